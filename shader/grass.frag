#version 130
// Grass blade: the blade picture cut at "acut", coloured by the ground's
// tiled grass ("ColorMap") so blades match the terrain, left out on roads
// ("RoadMap"), under cloud and cascaded shadows. Texture matrix 4 holds the
// camera's turn here, so only the two nearest splits are looked up.
#include "lib/cloudshadow.glsl"
#include "lib/cascade.glsl"
uniform sampler2D RoadMap;
uniform sampler2D ColorMap;
uniform sampler2D cShadowMap;
uniform sampler2D grasstexture;
uniform float acut;
uniform float tersize;
uniform float ShadowPower;
uniform float texturescale;
uniform float sunpower;
uniform vec2 winds;
uniform float shadowscale;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
in vec3 worldPosition;
in vec4 eyePosition;

void main()
{
    vec4 blade = texture2D(grasstexture, gl_TexCoord[0].st);
    if (blade.a < acut)
        discard;
    vec2 mapUv = worldPosition.xz * tersize;
    if (texture2D(RoadMap, mapUv).r > 0.5)
        discard;
    vec3 ground = texture2D(ColorMap, worldPosition.xz * 0.04 * texturescale).rgb;
    vec3 colour = blade.rgb * ground * 2.0 * (0.4 + sunpower);
    colour *= cloudShadow(cShadowMap, worldPosition.xz, tersize, winds, shadowscale);
    colour *= cascadeShadow(stex, eyePosition, far_d, ShadowPower, 1.0, 2);
    gl_FragColor = vec4(colour, 1.0);
}
