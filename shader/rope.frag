#version 130
// Rope: its picture under the sun and the sky above, cascaded shadows fading out at
// "shadowsize", fog. "param" brightens; "mirror" and "refr" mark the
// reflection and refraction passes.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
uniform sampler2D color_texture;
uniform float param;
uniform float fog2;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float ShadowPower;
uniform float refr;
uniform float shadowsize;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;
in vec3 eyeNormal;

void main()
{
    vec4 c = texture2D(color_texture, gl_TexCoord[0].st);
    float eyeDistance = length(eyePosition.xyz);
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, shadowDistanceFade(eyeDistance, shadowsize, 50.0), 4);
    vec3 colour = c.rgb * sunLightShaded(eyeNormal, gl_LightSource[0].position.xyz, sunpower, modyf, inSun) * (1.0 + param);
    colour *= 0.85 + 0.15 * normalize(worldNormal).y;
    colour *= 1.0 - 0.15 * mirror;
    colour = mix(colour, vec3(0.1, 0.2, 0.25), 0.4 * refr);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, c.a);
}
