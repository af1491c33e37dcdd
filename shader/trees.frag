#version 130
// Billboard: the tree's atlas column lit by the ground's normal ("NormalMap")
// under the sun, tinted a little by the ground colour ("GrassMap") and by
// "trcol", varied by the dirt normal picture, under cloud shadows, fogged.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cloudshadow.glsl"
uniform sampler2D dtexture;
uniform sampler2D NormalMap;
uniform sampler2D cShadowMap;
uniform sampler2D GrassMap;
uniform sampler2D DirtNMap;
uniform float fog2;
uniform vec3 lpos;
uniform vec3 trcol;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float sunpower;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;
uniform float texturescale;
in vec2 worldXZ;
in vec2 mapUv;
in float eyeDistance;
in float lodFade;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    float alpha = c.a * lodFade;
    if (alpha < 0.3)
        discard;
    vec3 ground = texture2D(NormalMap, mapUv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(vec3(ground.x, 1.5, ground.y));
    vec3 tint = texture2D(GrassMap, worldXZ * 0.04 * texturescale).rgb;
    float grain = texture2D(DirtNMap, gl_TexCoord[0].st * 4.0).b;
    vec3 colour = c.rgb * trcol * mix(vec3(1.0), tint * 1.5, 0.15) * (0.9 + 0.2 * grain);
    colour *= sunLight(normal, lpos, sunpower, modyf);
    colour *= cloudShadow(cShadowMap, worldXZ, texscale, windxy, shadowscale);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, alpha);
}
