#version 130
// Hangar shell and interior: colour and normal pictures lit by the hangar's
// lamp ("lightpos", eye space), the environment picture on glass and paint,
// a specular and cascaded shadows. "black" 1 draws the ray-occlusion image.
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
#include "lib/surface.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture2;
uniform float specularpower;
uniform float glassenv;
uniform float bodyenv;
uniform float spec_o;
uniform float spec_h;
uniform vec3 lightpos;
uniform float envex;
uniform float black;
uniform float ShadowPower;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
in vec4 eyePosition;
in vec3 eyeNormal;
in float modelHeight;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(eyeNormal) + bump * 0.25);
    vec3 toLamp = lightpos - eyePosition.xyz;
    float glass = glassShare(c.a);
    vec3 colour = c.rgb * sunLight(normal, toLamp, 2.0, 1.0);
    vec3 env = texture2D(env_texture2, sphereMapUv(eyePosition.xyz, normal)).rgb;
    colour = mix(colour, env, clamp(mix(bodyenv, glassenv, glass) * (0.5 + envex) * 0.3, 0.0, 1.0));
    colour += vec3(surfaceSpecular(eyePosition.xyz, normal, toLamp, spec_o * specularpower, spec_h));
    colour *= cascadeShadow(stex, eyePosition, far_d, ShadowPower, 1.0, 4);
    gl_FragColor = vec4(colour * (1.0 - black), 1.0);
}
