#version 130
// Tree billboards for the black silhouette and shadow passes (same streams and
// the same trimmed quads as the lit ones).
#include "lib/treetrim.glsl"
uniform vec3 cam;
uniform float treelodalpha2;

out float lodFade;

// The fragment shader's alpha threshold.
const float kVisibleAlpha = 0.3;

void main()
{
    TreeCorner corner = TrimmedTreeCorner(gl_Vertex, gl_MultiTexCoord0.xy);
    gl_TexCoord[0] = vec4(corner.uv, 0.0, 1.0);
    lodFade = clamp((length(gl_Vertex.xz - cam.xz) - treelodalpha2) / 20.0, 0.0, 1.0);
    vec4 eye = gl_ModelViewMatrix * vec4(corner.world, 1.0);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
    // A quad faded below the fragment's 0.3 alpha threshold shows no pixel
    // (texel alpha is at most 1): put it outside the view, unrasterised.
    if (lodFade < kVisibleAlpha)
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
