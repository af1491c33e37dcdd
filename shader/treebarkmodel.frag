#version 130
// Near-tree bark: the model's picture under the sun, tinted near the
// ground by the ground's grass ("GrassMap") where the full model shows its
// detail ("alpha".z, plus "detailvis", which no binder sets), under cloud and
// cascaded shadows, fogged; dithered against its partner level as the model fades.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cloudshadow.glsl"
#include "lib/cascade.glsl"
uniform sampler2D color_texture;
uniform sampler2D GrassMap;
uniform sampler2D cShadowMap;
uniform float fog2;

uniform float modyf;
uniform float sunpower;
uniform vec3 lpos;
uniform vec3 alpha;
uniform float detailvis;
uniform float shadowsize;
uniform float ShadowPower;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;
uniform float texturescale;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
in float lodFade;
in float lodMirror;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;

#include "lib/dither.glsl"

void main()
{
    vec4 c = texture2D(color_texture, gl_TexCoord[0].st);
    if (c.a < 0.5 || lodFade <= orderedDither(lodMirror > 0.5))
        discard;
    float eyeDistance = length(eyePosition.xyz);
    vec3 colour = c.rgb;
    float detail = clamp(alpha.z + detailvis, 0.0, 1.0);
    vec3 ground = texture2D(GrassMap, worldPosition.xz * 0.04 * texturescale).rgb;
    colour = mix(colour, colour * ground * 2.0, 0.15 * detail);
    vec3 normal = gl_FrontFacing ? worldNormal : -worldNormal;
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, shadowDistanceFade(eyeDistance, shadowsize, 50.0), 4);
    colour *= sunLightShaded(normal, lpos, sunpower, modyf, inSun);
    colour *= cloudShadow(cShadowMap, worldPosition.xz, texscale, windxy, shadowscale);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, 1.0);
}
