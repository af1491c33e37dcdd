// A tree billboard's corner, its quad shrunk to the part of its atlas column
// that can show a pixel ("treeboxes", measured from the atlas per column and
// mip level, a trapezoid about the tree's outline): the rest would only be
// rasterised to be discarded. Texture coordinates keep their place on the
// quad, so every pixel that shows samples the same texels. Which levels the
// fragments can sample follows from the texels a pixel covers, largest at the
// quad's farthest corner: texels per unit x distance^2 / (focal length x the
// quad plane's distance from the eye), half a level added for safety. Without perspective (the shadow map's view along the
// sunlight) a pixel covers the same texels all over the quad: texels per unit
// x the pixel's size / the share of the quad's facing along the view.
//
// The streams: position (x, y, z, a) with a the heading from the tree to the
// camera in radians minus 180 (so 180 is added back); texture (u, t): u is the
// left or right edge of the tree's atlas column, t is size + 1 at the foot and
// -size at the top. The quad stands across the heading.

// Texels across and down the atlas, 1 / focal length in pixels (under an
// orthographic projection minus a pixel's size in eye units), levels measured.
uniform vec4 treetrim;
// Per column c and level l at 2 (c * 16 + l): u from x to y, v from z to w;
// then its trapezoid's sides: u at the top (v = z) on the left and the right,
// and at the foot (v = w) on the left and the right.
uniform vec4 treeboxes[128];

const int kTreeLevelsPerColumn = 16;

// The highest mip level a fragment of the quad (foot at footEye, unit axes
// acrossEye and upEye in eye space, `height` high and wide) can sample.
int TreeHighestLevel(vec3 footEye, vec3 acrossEye, vec3 upEye, float height, float uTexels)
{
    vec3 facing = normalize(cross(acrossEye, upEye));
    float texelsPerUnit = max(uTexels, treetrim.y) / (height * length(upEye));
    float texelsPerPixel;
    if (treetrim.z < 0.0) {
        // Along eye z, a pixel's step on the quad's plane is at most its size / |facing.z|.
        texelsPerPixel = texelsPerUnit * -treetrim.z / max(abs(facing.z), 1e-6);
    } else {
        vec3 halfWidth = acrossEye * (height * 0.5);
        vec3 c0 = footEye - halfWidth, c1 = footEye + halfWidth;
        vec3 c2 = c0 + upEye * height, c3 = c1 + upEye * height;
        float farthest = max(max(dot(c0, c0), dot(c1, c1)), max(dot(c2, c2), dot(c3, c3)));
        float planeDistance = abs(dot(footEye, facing));
        texelsPerPixel = texelsPerUnit * farthest * treetrim.z / max(planeDistance, 1e-6);
    }
    float level = floor(log2(max(texelsPerPixel, 1e-6)) + 1.0);
    return int(clamp(level, 0.0, treetrim.w - 1.0));
}

struct TreeCorner {
    vec3 world;  // where the trimmed corner stands
    vec2 uv;     // its atlas coordinates, the foot on the picture's bottom row
};

TreeCorner TrimmedTreeCorner(vec4 vertex, vec2 texcoord)
{
    float heading = vertex.w + 180.0;
    vec3 across = vec3(cos(heading), 0.0, -sin(heading));
    float t = texcoord.y;
    bool foot = t > 0.0;
    float size = foot ? t - 1.0 : -t;
    float u = texcoord.x;
    // A tree stands 5.5 size high and its atlas cell is square, so the quad
    // is as wide as it is high; its u runs symmetrically about the column's middle.
    float height = size * 5.5;
    float column = floor(u * 4.0);
    float middle = (column + 0.5) * 0.25;
    float halfSpan = abs(u - middle);
    vec3 footPoint = foot ? vertex.xyz : vertex.xyz - vec3(0.0, height, 0.0);

    vec3 footEye = (gl_ModelViewMatrix * vec4(footPoint, 1.0)).xyz;
    mat3 rotation = mat3(gl_ModelViewMatrix);
    int level = TreeHighestLevel(footEye, rotation * across, rotation * vec3(0.0, 1.0, 0.0), height,
                                 2.0 * halfSpan * treetrim.x);
    int entry = 2 * (int(column) * kTreeLevelsPerColumn + level);
    vec4 box = treeboxes[entry];
    vec4 sides = treeboxes[entry + 1];
    // The quad's side is brought in to the trapezoid's where that lies
    // wholly within the quad, and to the box's otherwise: either holds every
    // sample that can show. Both corners of a side decide alike.
    bool right = u > middle;
    float topSide = right ? sides.y : sides.x, footSide = right ? sides.w : sides.z;
    bool within = right ? max(topSide, footSide) <= u : min(topSide, footSide) >= u;
    if (!within) {
        topSide = right ? box.y : box.x;
        footSide = topSide;
    }
    float side = foot ? footSide : topSide;
    float uTrim = right ? min(u, side) : max(u, side);
    // Pictures load top row first: the foot takes the picture's bottom row.
    float v = foot ? min(1.0, box.w) : max(0.0, box.z);
    TreeCorner corner;
    corner.world = footPoint + vec3(0.0, (1.0 - v) * height, 0.0) + across * ((uTrim - middle) / halfSpan * height * 0.5);
    corner.uv = vec2(uTrim, v);
    return corner;
}
