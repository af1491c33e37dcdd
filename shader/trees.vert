#version 130
// Tree billboards, each quad trimmed to where its atlas column can show a
// pixel (lib/treetrim.glsl describes the streams and the trimming).
#include "lib/treetrim.glsl"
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
    TreeCorner corner = TrimmedTreeCorner(gl_Vertex, gl_MultiTexCoord0.xy);
    gl_TexCoord[0] = vec4(corner.uv, 0.0, 1.0);
    worldXZ = corner.world.xz;
    mapUv = corner.world.xz * texscale;
    float groundDistance = length(gl_Vertex.xz - cam.xz);
    lodFade = clamp((groundDistance - treelodalpha2) / 20.0, 0.0, 1.0);
    vec4 eye = gl_ModelViewMatrix * vec4(corner.world, 1.0);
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
