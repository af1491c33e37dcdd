#version 130
// Ships and the hangar's helicopter: colour and normal pictures, the sun
// ("lightpos"), environment reflections ("env_texture" on paint, the second
// picture on glass), a specular, cascaded shadows fading out towards
// "shadowsize" and fog. "param" brightens (200: twice), "b4r" 1 draws black for the
// god-ray image; "mirror" and "refr" mark the reflection and refraction passes.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
#include "lib/surface.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D env_texture2;
uniform float fog2;
uniform float specularpower;
uniform float bodyenv;
uniform vec3 lightpos;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float param;
uniform float modyf;
uniform float mirror;
uniform float envex;
uniform float ShadowPower;
uniform float b4r;
uniform float refr;
uniform float glassenv;
uniform float spec_o;
uniform float spec_h;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
uniform float shadowsize;
uniform float shadowdistfade;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;
in vec3 eyeNormal;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(worldNormal) + bump * 0.25);
    float glass = glassShare(c.a);
    vec2 envUv = sphereMapUv(eyePosition.xyz, eyeNormal);
    vec3 env = mix(texture2D(env_texture, envUv).rgb, texture2D(env_texture2, envUv).rgb, glass);
    float shine = mix(bodyenv, glassenv * 0.25, glass) * (0.5 + envex);

    // "param" is a boost in half-percent steps: the hangar's 200 doubles its dim light.
    float eyeDistance = length(eyePosition.xyz);
    float fade = shadowDistanceFade(eyeDistance, shadowsize, shadowdistfade);
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, fade, 4);
    vec3 colour = c.rgb * sunLightShaded(normal, lightpos - worldPosition, sunpower, modyf, inSun) * (1.0 + 0.005 * param);
    colour = mix(colour, env * mix(0.3, 1.0, modyf), clamp(shine * 0.3, 0.0, 1.0));
    colour += vec3(surfaceSpecular(eyePosition.xyz, eyeNormal, gl_LightSource[0].position.xyz,
                                   spec_o * specularpower, spec_h)) * modyf * inSun;
    colour *= 1.0 - 0.15 * mirror;
    colour = mix(colour, vec3(0.1, 0.2, 0.25), 0.4 * refr);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour * (1.0 - b4r), mix(1.0, 0.5, glass));
}
