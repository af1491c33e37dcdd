#version 130
// People: colour and normal pictures under the sun (light 0, weaker while
// the sun ("lightpos") stands low), darker under the water (the person's
// feet stand at the height "yy"), cascaded shadows fading out at
// "shadowsize", the helicopter's searchlight ("LightPower", as on the
// ground), fog. "param" brightens; "mirror" and "refr" mark the reflection
// and refraction passes.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
#include "lib/searchlight.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform float param;
uniform float fog2;
uniform vec4 lightpos;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float ShadowPower;
uniform float refr;
uniform float yy;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
uniform float shadowsize;
uniform float LightPower;
in vec4 eyePosition;
in vec3 eyeNormal;
in float modelHeight;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    if (c.a < 0.1)
        discard;
    vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(eyeNormal) + bump * 0.25);
    float sunHeight = clamp(normalize(lightpos.xyz + vec3(0.0, 1e-4, 0.0)).y * 2.0, 0.3, 1.0);
    float eyeDistance = length(eyePosition.xyz);
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, shadowDistanceFade(eyeDistance, shadowsize, 50.0), 4);
    vec3 light = sunLightShaded(normal, gl_LightSource[0].position.xyz, sunpower, modyf, inSun) * sunHeight;
    light += searchlight(eyePosition.xyz, normal, LightPower);
    vec3 colour = c.rgb * light;
    // "yy" is the height the person stands at: what of him lies under the
    // water's level (a swimmer's body) is darker.
    colour *= (1.0 + param) * (yy + modelHeight < 0.0 ? 0.6 : 1.0);
    colour *= 1.0 - 0.15 * mirror;
    colour = mix(colour, vec3(0.1, 0.2, 0.25), 0.4 * refr);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, c.a);
}
