#version 130
// Buildings: colour and normal pictures (the normal map left out for
// "nodetail"), sun with a specular in the sun's colour, environment and
// screen reflections where "mirror" asks, wet streaks in rain ("raindens"),
// window glow at night ("modyf2"), cloud and cascaded shadows, searchlight
// and fog. Clear texels are holes; half-clear ones are glass. "alphazero"
// writes alpha 0 for the post passes.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/searchlight.glsl"
#include "lib/cloudshadow.glsl"
#include "lib/cascade.glsl"
#include "lib/surface.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D cShadowMap;
uniform sampler2D noise_texture;
uniform sampler2D wet_texture;
uniform sampler2D ref_texture;
uniform float specmin;
uniform float fog2;
uniform vec2 resol;
uniform vec3 lpos;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float modyf2;
uniform float mirror;
uniform float specularpower;
uniform float ShadowPower;
uniform vec3 specularcolor;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;
uniform float alphazero;
uniform float nodetail;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
uniform float LightAtten;
uniform float raindens;
uniform float LightPower;
uniform float roty;
uniform float shadowsize;
uniform float shadowdistfade;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;

// The sun's glint takes the sun's hue only: the binder's sun colour grows
// with the night (past 10 in red at midnight, orange throughout), which lit a
// wall turned to the sunken sun as a bright orange edge. No glint comes from a
// sun under the horizon.
vec3 sunGlintColour()
{
    float strongest = max(max(specularcolor.r, specularcolor.g), max(specularcolor.b, 1e-3));
    float sunUp = smoothstep(-0.05, 0.1, normalize(lpos).y);
    return specularcolor / max(strongest, 1.0) * sunUp;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    if (c.a < 0.1)
        discard;
    vec3 normal = normalize(worldNormal);
    if (nodetail < 0.5) {
        vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
        normal = normalize(normal + bump * 0.3);
    }
    float eyeDistance = length(eyePosition.xyz);
    vec3 eyeNormal = mat3(gl_ModelViewMatrix) * normal;
    vec3 towardSunEye = mat3(gl_ModelViewMatrix) * lpos;

    float fade = shadowDistanceFade(eyeDistance, shadowsize, shadowdistfade);
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, fade, 4);
    // The building profile of "sunpower" falls with the night by itself (2.4
    // at noon, 1.3 to 1.6 at night) about as the ground's profile times the
    // night's dimming does: dimmed by "modyf" once more, buildings at night
    // took 0.4 of the ground's light, and a pad on the snow drew black.
    vec3 colour = c.rgb * sunLightShaded(normal, lpos, sunpower, 1.0, inSun);
    float shine = max(specularpower, specmin);
    colour += sunGlintColour() * surfaceSpecular(eyePosition.xyz, eyeNormal, towardSunEye, 1.0, 2.0) * shine * inSun;

    if (mirror > 0.0) {
        float turn = radians(roty);
        vec3 r = reflect(normalize(eyePosition.xyz), normalize(eyeNormal));
        vec2 envUv = vec2(r.x * cos(turn) - r.z * sin(turn), r.y) * 0.5 + 0.5;
        vec3 env = texture2D(env_texture, envUv).rgb;
        vec3 screenReflection = texture2D(ref_texture, gl_FragCoord.xy / max(resol, vec2(1.0))).rgb;
        colour = mix(colour, mix(env, screenReflection, 0.5), mirror * (1.0 - c.a) * 0.6);
    }
    if (raindens > 0.0) {
        float streak = texture2D(wet_texture, uv * 2.0).r * texture2D(noise_texture, uv * 0.5).r;
        colour *= 1.0 - 0.35 * raindens * streak;
    }
    colour += c.rgb * (1.0 - c.a) * modyf2 * 0.5;

    colour *= cloudShadow(cShadowMap, worldPosition.xz, texscale, windxy, shadowscale);
    colour += c.rgb * searchlight(eyePosition.xyz, eyeNormal, LightPower * LightAtten);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, alphazero > 0.5 ? 0.0 : 1.0);
}
