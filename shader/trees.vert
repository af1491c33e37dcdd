#version 130
// Tree billboards. Position (x, y, z, a) with a the heading from the tree to
// the camera in radians minus 180 (so 180 is added back); texture (u, t): u
// is the left or right edge of the tree's atlas column, t is size + 1 at the
// foot and -size at the top. The quad stands across the heading.
uniform vec3 cam;
uniform float treelodalpha2;
uniform float texscale;

out vec2 worldXZ;
out vec2 mapUv;
out float eyeDistance;
out float lodFade;

// The fragment shader's alpha threshold.
const float kVisibleAlpha = 0.3;

void main()
{
    float heading = gl_Vertex.w + 180.0;
    vec3 across = vec3(cos(heading), 0.0, -sin(heading));
    float t = gl_MultiTexCoord0.y;
    bool foot = t > 0.0;
    float size = foot ? t - 1.0 : -t;
    float u = gl_MultiTexCoord0.x;
    float side = fract(u * 4.0) > 0.5 ? 1.0 : -1.0;
    // A tree stands 5.5 size high and its atlas cell is square, so the quad
    // is as wide as it is high.
    vec3 world = gl_Vertex.xyz + across * (side * size * 5.5 * 0.5);
    // Pictures load top row first: the foot takes the picture's bottom row.
    gl_TexCoord[0] = vec4(u, foot ? 1.0 : 0.0, 0.0, 1.0);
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
