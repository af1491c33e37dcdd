#version 130
// Water: two scrolling normal maps bent by the dudv picture; what lies under
// the surface (the refraction picture) seen through a depth of water that
// tints it towards the deep-water colour ("waterDepth" mixed with the "water_2"
// picture); the sky and shore mirrored on top by a Fresnel term; sun glitter,
// searchlight and cloud shadows. The depth comes from the terrain's own
// heights in tenths of a unit, filtered between its points, so the shallows
// brighten smoothly towards the shore whatever the triangles' line along it.
// 8 fetches.
#include "lib/searchlight.glsl"
#include "lib/cloudshadow.glsl"
uniform sampler2D water_normalmap;
uniform sampler2D water_reflection;
uniform sampler2D water_refraction;
uniform sampler2D water_dudvmap;
uniform sampler2D water_nmap;
uniform sampler2D water_2;
uniform sampler2D cShadowMap;
uniform sampler2D seadepth;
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

// The depth picture holds a byte per terrain point, in steps of a tenth of a
// unit; terrain point (i, k), at (25 i, 25 k), is the centre of texel
// (i, k). Beyond the map lies the open sea of its edge points.
float seaDepth(vec2 worldXZ)
{
    vec2 uv = (clamp(worldXZ, 0.0, 12475.0) + 12.5) * texscale;
    return texture2D(seadepth, uv).r * 25.5;
}

// How much of the ground under `depth` units of water still shows: all of it
// at the shore line, a half under about four units, nothing in open sea.
float waterClarity(float depth)
{
    return exp(-max(depth, 0.0) * heightalpha * 2.0);
}

// Fresnel reflectance of water (Schlick): a few per cent looking straight
// down, all of the sky at a grazing view.
float waterFresnel(float cosView)
{
    float k = 1.0 - clamp(cosView, 0.0, 1.0);
    return 0.02 + 0.98 * k * k * k * k * k;
}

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

    vec3 deepColour = mix(texture2D(water_2, uv * 0.25).rgb, waterDepth.rgb * 0.4, waterDepth.a);
    float depth = seaDepth(worldPosition.xz);
    vec3 below = mix(deepColour, refraction, waterClarity(depth));
    vec3 toEye = normalize(viewpos.xyz - worldPosition);
    vec3 colour = mix(below, reflection, waterFresnel(dot(toEye, normal)));

    vec3 towardSun = normalize(lightpos.xyz + vec3(0.0, 1e-4, 0.0) - worldPosition * lightpos.w);
    vec3 h = normalize(towardSun + toEye);
    float glitter = pow(max(dot(normal, h), 0.0), 200.0) * specularpower * 2.0;
    colour = colour * mix(0.3, 1.0, modyf) + vec3(glitter) * modyf;
    colour *= cloudShadow(cShadowMap, worldPosition.xz, texscale, windxy, shadowscale);
    vec3 eyeNormal = mat3(gl_ModelViewMatrix) * normal;
    // The binder gives the water ten times the ground's searchlight power; the
    // light reaching the water's colour is the same as on the ground.
    colour += searchlight(eyePosition.xyz, eyeNormal, LightPower * LightAtten) * 0.1;

    // Opaque: the land under the water is not drawn yet when the water is,
    // so anything less would let the sky behind show through the sea.
    gl_FragColor = vec4(colour, alp);
}
