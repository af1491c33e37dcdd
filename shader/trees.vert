#version 130
// Tree billboards. Position (x, y, z, a) with a the heading from the tree to
// the camera in radians minus 180 (so 180 is added back); texture (u, t): u
// is the left or right edge of the tree's atlas column, t is size + 1 at the
// foot and -size at the top. The quad stands across the heading.
//
// The quad is shrunk to the part of its atlas column that can show a pixel
// ("treeboxes", measured from the atlas per column and mip level): the rest
// would only be rasterised to be discarded. Texture coordinates keep their
// place on the quad, so every pixel that shows is the same. Which levels the
// fragments can sample follows from the texels a pixel covers, largest at
// the quad's farthest corner: texels per unit x distance^2 / (focal length x
// the quad plane's distance from the eye), half a level added for safety.
uniform vec3 cam;
uniform float treelodalpha2;
uniform float texscale;
// Texels across and down the atlas, 1 / focal length in pixels, levels measured.
uniform vec4 treetrim;
// Per column c and level l at c * 16 + l: u from x to y, v from z to w.
uniform vec4 treeboxes[64];

out vec2 worldXZ;
out vec2 mapUv;
out float eyeDistance;
out float lodFade;

// The fragment shader's alpha threshold.
const float kVisibleAlpha = 0.3;
const int kLevelsPerColumn = 16;

// The highest mip level a fragment of the quad (foot at footEye, unit axes
// acrossEye and upEye in eye space, `height` high and wide) can sample.
int HighestLevel(vec3 footEye, vec3 acrossEye, vec3 upEye, float height, float uTexels)
{
    vec3 halfWidth = acrossEye * (height * 0.5);
    vec3 c0 = footEye - halfWidth, c1 = footEye + halfWidth;
    vec3 c2 = c0 + upEye * height, c3 = c1 + upEye * height;
    float farthest = max(max(dot(c0, c0), dot(c1, c1)), max(dot(c2, c2), dot(c3, c3)));
    float planeDistance = abs(dot(footEye, normalize(cross(acrossEye, upEye))));
    float texelsPerUnit = max(uTexels, treetrim.y) / (height * length(upEye));
    float texelsPerPixel = texelsPerUnit * farthest * treetrim.z / max(planeDistance, 1e-6);
    float level = floor(log2(max(texelsPerPixel, 1e-6)) + 1.0);
    return int(clamp(level, 0.0, treetrim.w - 1.0));
}

void main()
{
    float heading = gl_Vertex.w + 180.0;
    vec3 across = vec3(cos(heading), 0.0, -sin(heading));
    float t = gl_MultiTexCoord0.y;
    bool foot = t > 0.0;
    float size = foot ? t - 1.0 : -t;
    float u = gl_MultiTexCoord0.x;
    // A tree stands 5.5 size high and its atlas cell is square, so the quad
    // is as wide as it is high; its u runs symmetrically about the column's middle.
    float height = size * 5.5;
    float column = floor(u * 4.0);
    float middle = (column + 0.5) * 0.25;
    float halfSpan = abs(u - middle);
    vec3 footPoint = foot ? gl_Vertex.xyz : gl_Vertex.xyz - vec3(0.0, height, 0.0);

    vec3 footEye = (gl_ModelViewMatrix * vec4(footPoint, 1.0)).xyz;
    mat3 rotation = mat3(gl_ModelViewMatrix);
    int level = HighestLevel(footEye, rotation * across, rotation * vec3(0.0, 1.0, 0.0), height,
                             2.0 * halfSpan * treetrim.x);
    vec4 box = treeboxes[int(column) * kLevelsPerColumn + level];
    float uTrim = u > middle ? min(u, box.y) : max(u, box.x);
    float v = foot ? min(1.0, box.w) : max(0.0, box.z);
    vec3 world = footPoint + vec3(0.0, (1.0 - v) * height, 0.0) + across * ((uTrim - middle) / halfSpan * height * 0.5);
    // Pictures load top row first: the foot takes the picture's bottom row.
    gl_TexCoord[0] = vec4(uTrim, v, 0.0, 1.0);
    worldXZ = world.xz;
    mapUv = world.xz * texscale;
    float groundDistance = length(gl_Vertex.xz - cam.xz);
    lodFade = clamp((groundDistance - treelodalpha2) / 20.0, 0.0, 1.0);
    vec4 eye = gl_ModelViewMatrix * vec4(world, 1.0);
    eyeDistance = length(eye.xyz);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
    // The fragment keeps alpha = texel alpha (at most 1) x lodFade only from
    // 0.3 up: a quad faded below that shows no pixel, and near the camera it
    // would cover the screen. All four corners share the tree's foot, so the
    // whole quad goes outside the view and is never rasterised.
    if (lodFade < kVisibleAlpha)
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
