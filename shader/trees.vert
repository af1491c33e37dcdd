#version 130
// Tree billboards, each quad trimmed to where its atlas column can show a
// pixel (lib/treetrim.glsl describes the streams and the trimming). What the
// ground under the tree gives it changes little across a quad: the sun on the
// ground's normal ("NormalMap"), the cloud shadows and the tint of the ground
// colour ("GrassMap") are fetched at the corners and carried to the fragments,
// which keeps three of the five fetches out of every pixel.
#include "lib/treetrim.glsl"
#include "lib/sun.glsl"
#include "lib/cloudshadow.glsl"
uniform vec3 cam;
uniform float treelodalpha2;
uniform float texscale;
uniform sampler2D NormalMap;
uniform sampler2D cShadowMap;
uniform sampler2D GrassMap;
uniform float texturescale;
uniform vec3 lpos;
uniform float modyf;
uniform float sunpower;
uniform vec2 windxy;
uniform float shadowscale;

out float eyeDistance;
out float lodFade;
out vec3 groundLight;
out vec3 groundTint;

// The fragment shader's alpha threshold.
const float kVisibleAlpha = 0.3;

void main()
{
    TreeCorner corner = TrimmedTreeCorner(gl_Vertex, gl_MultiTexCoord0.xy);
    gl_TexCoord[0] = vec4(corner.uv, 0.0, 1.0);
    vec2 worldXZ = corner.world.xz;
    vec3 ground = texture2D(NormalMap, worldXZ * texscale).xyz * 2.0 - 1.0;
    vec3 normal = normalize(vec3(ground.x, 1.5, ground.y));
    groundLight = sunLight(normal, lpos, sunpower, modyf) *
                  cloudShadow(cShadowMap, worldXZ, texscale, windxy, shadowscale);
    groundTint = mix(vec3(1.0), texture2D(GrassMap, worldXZ * 0.04 * texturescale).rgb * 1.5, 0.15);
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
