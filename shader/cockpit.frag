#version 130
// Cockpit interior: colour and normal pictures lit by light 0 (weaker while
// the sun "lightpos" stands low) and by the time of day, the glass mirroring
// the environment picture ("glassenv", "bodyenv" elsewhere), a specular,
// cascaded shadows (the binder gives power 0) and fog. "param" brightens,
// "yy" is the water line in model height; "mirror" and "refr" mark passes.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
#include "lib/surface.glsl"
uniform sampler2D normal_texture;
uniform sampler2D color_texture;
uniform sampler2D env_texture2;
uniform float param;
uniform float specularpower;
uniform float spec_o;
uniform float spec_h;
uniform float bodyenv;
uniform vec4 lightpos;
uniform float fog2;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float glassenv;
uniform float ShadowPower;
uniform float refr;
uniform float yy;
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
    float glass = glassShare(c.a);
    float sunHeight = clamp(normalize(lightpos.xyz + vec3(0.0, 1e-4, 0.0)).y * 2.0, 0.3, 1.0);
    vec3 colour = c.rgb * sunLight(normal, gl_LightSource[0].position.xyz, 2.0, modyf) * sunHeight * (1.0 + param);
    vec3 env = texture2D(env_texture2, sphereMapUv(eyePosition.xyz, normal)).rgb;
    colour = mix(colour, env * mix(0.3, 1.0, modyf), clamp(mix(bodyenv, glassenv, glass) * 0.2, 0.0, 1.0));
    colour += vec3(surfaceSpecular(eyePosition.xyz, normal, gl_LightSource[0].position.xyz,
                                   spec_o * specularpower, spec_h)) * modyf;
    colour *= modelHeight < yy ? 0.7 : 1.0;
    colour *= cascadeShadow(stex, eyePosition, far_d, ShadowPower, 1.0, 4);
    colour *= 1.0 - 0.15 * mirror;
    colour = mix(colour, vec3(0.1, 0.2, 0.25), 0.4 * refr);
    colour = applyFog(colour, length(eyePosition.xyz), fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, mix(1.0, 0.3, glass));
}
