#version 130
// Helicopter preview in the hangar computer: colour and normal pictures lit
// from the fixed "lightpos", paint and glass mirroring their environment
// pictures ("bodyenv", "glassenv", raised by "envex") and a specular.
#include "lib/sun.glsl"
#include "lib/surface.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D env_texture2;
uniform float specularpower;
uniform vec4 lightpos;
uniform float glassenv;
uniform float bodyenv;
uniform float spec_o;
uniform float spec_h;
uniform float envex;
in vec4 eyePosition;
in vec3 eyeNormal;
in float modelHeight;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(eyeNormal) + bump * 0.25);
    vec3 toLight = lightpos.xyz - eyePosition.xyz * lightpos.w;
    float glass = glassShare(c.a);
    vec2 envUv = sphereMapUv(eyePosition.xyz, normal);
    vec3 env = mix(texture2D(env_texture, envUv).rgb, texture2D(env_texture2, envUv).rgb, glass);
    vec3 colour = c.rgb * sunLight(normal, toLight, 2.0, 1.0);
    colour = mix(colour, env, clamp(mix(bodyenv, glassenv * 0.25, glass) * (0.5 + envex) * 0.4, 0.0, 1.0));
    colour += vec3(surfaceSpecular(eyePosition.xyz, normal, toLight, spec_o * specularpower, spec_h));
    gl_FragColor = vec4(colour, mix(1.0, 0.5, glass));
}
