#version 130
// Full terrain. The map-wide pictures (normal "NormalMap", colour "GroundMap",
// roads "RoadMap", scale "texscale") choose the ground; tiled materials (grass
// "ColorMap", sand, rock and dirt with their normal maps, "texturescale") are
// fetched only where they show: rock on slopes, sand low down, dirt on roads.
// Detail pictures fade out with distance and are skipped beyond it. Then sun,
// cloud shadow, one cascaded-shadow comparison, searchlight and fog.
// A grass pixel near the camera costs 8 fetches, one far away 6.
// A draw leaves out what its pieces cannot show: NO_SAND (all above the sand
// line), NO_DETAIL (all beyond the detail range), NO_ROCK (no slope steep
// enough, even bent by the normal map) and NO_ROAD (no road under them); a
// software renderer would run those blocks for every pixel otherwise.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/searchlight.glsl"
#include "lib/cloudshadow.glsl"
#include "lib/cascade.glsl"
uniform sampler2D NormalMap;
uniform sampler2D ColorMap;
uniform sampler2D SandMap;
uniform sampler2D RockMap;
uniform sampler2D RoadMap;
uniform sampler2D DirtMap;
uniform sampler2D DirtNMap;
uniform sampler2D RockNMap;
uniform sampler2D DetailMap;
uniform sampler2D GroundMap;
uniform sampler2D cShadowMap;
uniform sampler2D SDetailMap;
uniform sampler2D NDetailMap;
uniform float texscale;
uniform float detailsize;
uniform float LightAtten;
uniform float shadowsize;
uniform float fog2;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform vec3 lpos;
uniform float modyf;
uniform float texturescale;
uniform float ShadowPower;
uniform float shadowdistfade;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
uniform vec2 windxy;
uniform float shadowscale;
uniform float LightPower;
in vec3 worldPosition;
in vec4 eyePosition;
in vec3 worldNormal;
in float mapEdge;

const float DETAIL_RANGE = 150.0;

void main()
{
    vec2 mapUv = worldPosition.xz * texscale;
    vec2 tileUv = worldPosition.xz * 0.04 * texturescale;
    float eyeDistance = length(eyePosition.xyz);

    vec3 bend = texture2D(NormalMap, mapUv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(worldNormal) + vec3(bend.x, 0.0, bend.y) * 0.5);
    vec3 ground = texture2D(GroundMap, mapUv).rgb;
    float road = texture2D(RoadMap, mapUv).r;
    vec3 colour = texture2D(ColorMap, tileUv).rgb;

#ifndef NO_ROCK
    float rock = smoothstep(0.75, 0.55, normal.y);
    if (rock > 0.0) {
        vec3 rockNormal = texture2D(RockNMap, tileUv).xyz * 2.0 - 1.0;
        colour = mix(colour, texture2D(RockMap, tileUv * 0.5).rgb, rock);
        normal = normalize(normal + rockNormal.xzy * (0.3 * rock));
    }
#endif
#ifndef NO_SAND
    float sand = clamp((20.0 - worldPosition.y) / 8.0, 0.0, 1.0);
    if (sand > 0.0) {
        vec3 sandColour = texture2D(SandMap, tileUv).rgb;
#ifndef NO_DETAIL
        if (eyeDistance < DETAIL_RANGE)
            sandColour *= mix(1.0, texture2D(SDetailMap, worldPosition.xz * detailsize * texscale).r * 2.0,
                              1.0 - eyeDistance / DETAIL_RANGE);
#endif
        colour = mix(colour, sandColour, sand);
    }
#endif
#ifndef NO_ROAD
    if (road > 0.02) {
        vec3 dirtNormal = texture2D(DirtNMap, tileUv).xyz * 2.0 - 1.0;
        colour = mix(colour, texture2D(DirtMap, tileUv).rgb, road);
        normal = normalize(normal + dirtNormal.xzy * (0.3 * road));
    }
#endif
    colour *= ground * 2.0;

#ifndef NO_DETAIL
    if (eyeDistance < DETAIL_RANGE && mapEdge < 0.5) {
        float nearness = 1.0 - eyeDistance / DETAIL_RANGE;
        vec2 detailUv = worldPosition.xz * detailsize * texscale;
        colour *= mix(1.0, texture2D(DetailMap, detailUv).r * 2.0, nearness);
        vec3 detailNormal = texture2D(NDetailMap, detailUv).xyz * 2.0 - 1.0;
        normal = normalize(normal + detailNormal.xzy * (0.25 * nearness));
    }
#endif

    float fade = shadowDistanceFade(eyeDistance, shadowsize, shadowdistfade);
    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, fade, 4);
    vec3 light = sunLightShaded(normal, lpos, sunpower, modyf, inSun);
    light *= cloudShadow(cShadowMap, worldPosition.xz, texscale, windxy, shadowscale);
    vec3 eyeNormal = mat3(gl_ModelViewMatrix) * normal;
    light += searchlight(eyePosition.xyz, eyeNormal, LightPower * LightAtten);
    colour = applyFog(colour * light, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, 1.0);
}
