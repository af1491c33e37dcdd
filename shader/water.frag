#version 130
// Water: two scrolling normal maps bent by the dudv picture, reflection and
// refraction pictures mixed by a Fresnel term, the deep-water tint
// "waterDepth", sun glitter, searchlight, cloud shadows and a shore fade from
// the height picture. 8 fetches.
#include "lib/searchlight.glsl"
#include "lib/cloudshadow.glsl"
uniform sampler2D water_normalmap;
uniform sampler2D water_reflection;
uniform sampler2D water_refraction;
uniform sampler2D water_dudvmap;
uniform sampler2D water_nmap;
uniform sampler2D water_2;
uniform sampler2D cShadowMap;
uniform sampler2D heightmap;
uniform vec4 waterDepth;
uniform float LightAtten;
uniform float heightalpha;
uniform vec4 viewpos;
uniform vec4 lightpos;
uniform float time;
uniform float time2;
uniform float modyf;
uniform float specularpower;
uniform float texscale;
uniform float shadowscale;
uniform vec2 windxy;
uniform float alp;
uniform float LightPower;
in vec3 worldPosition;
in vec4 clipPosition;
in vec4 eyePosition;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 bend = (texture2D(water_dudvmap, uv * 0.5 + vec2(time * 0.01, 0.0)).rg * 2.0 - 1.0) * 0.02;
    vec3 n1 = texture2D(water_normalmap, uv + bend + vec2(0.0, time2 * 0.02)).xyz * 2.0 - 1.0;
    vec3 n2 = texture2D(water_nmap, uv * 1.7 - bend + vec2(time2 * 0.015, 0.0)).xyz * 2.0 - 1.0;
    vec3 normal = normalize(vec3(n1.x + n2.x, 4.0, n1.y + n2.y));

    vec2 screen = clipPosition.xy / clipPosition.w * 0.5 + 0.5;
    vec2 ripple = normal.xz * 0.03;
    vec3 reflection = texture2D(water_reflection, screen + ripple).rgb;
    vec3 refraction = texture2D(water_refraction, screen - ripple).rgb;

    vec3 toEye = normalize(viewpos.xyz - worldPosition);
    float fresnel = clamp(pow(1.0 - max(dot(toEye, normal), 0.0), 2.0) + 0.1, 0.0, 1.0);
    vec3 deep = mix(refraction, waterDepth.rgb * 0.4, waterDepth.a * 0.5);
    vec3 colour = mix(deep, reflection, fresnel);
    colour = mix(colour, texture2D(water_2, uv * 0.25).rgb, 0.1);

    vec3 towardSun = normalize(lightpos.xyz + vec3(0.0, 1e-4, 0.0) - worldPosition * lightpos.w);
    vec3 h = normalize(towardSun + toEye);
    float glitter = pow(max(dot(normal, h), 0.0), 200.0) * specularpower * 2.0;
    colour = colour * mix(0.3, 1.0, modyf) + vec3(glitter) * modyf;
    colour *= cloudShadow(cShadowMap, worldPosition.xz, texscale, windxy, shadowscale);
    vec3 eyeNormal = mat3(gl_ModelViewMatrix) * normal;
    // The binder gives the water ten times the ground's searchlight power; the
    // light reaching the water's colour is the same as on the ground.
    colour += searchlight(eyePosition.xyz, eyeNormal, LightPower * LightAtten) * 0.1;

    float shore = texture2D(heightmap, worldPosition.xz * texscale).r;
    float alpha = alp * clamp(1.0 - shore / max(heightalpha, 1e-4) * 0.25, 0.2, 1.0);
    gl_FragColor = vec4(colour, alpha);
}
