#version 130
// Low terrain: grass, sand and rock by height and slope, map normal, sun and
// fog. In the mirror passes land lower than "param" (world units) x "landcut"
// is cut away; the refraction pass ("param" 0) keeps it all, since what lies
// under the water is what it shows. "poziom" is the alpha the image keeps for
// the water pass.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
uniform sampler2D NormalMap;
uniform sampler2D ColorMap;
uniform sampler2D SandMap;
uniform sampler2D RockMap;
uniform sampler2D DirtNMap;
uniform sampler2D RockNMap;
uniform float texscale;
uniform float param;
uniform float fog2;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform vec3 lpos;
uniform float poziom;
uniform float modyf;
uniform float texturescale;
uniform float landcut;
in vec3 worldPosition;
in vec3 worldNormal;
in float eyeDistance;

void main()
{
    if (param > 0.0 && worldPosition.y < param * landcut)
        discard;
    vec2 tileUv = worldPosition.xz * 0.04 * texturescale;
    vec3 bend = texture2D(NormalMap, worldPosition.xz * texscale).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(worldNormal) + vec3(bend.x, 0.0, bend.y) * 0.5);
    vec3 colour = texture2D(ColorMap, tileUv).rgb;
    float rock = smoothstep(0.75, 0.55, normal.y);
    if (rock > 0.0) {
        colour = mix(colour, texture2D(RockMap, tileUv * 0.5).rgb, rock);
        normal = normalize(normal + (texture2D(RockNMap, tileUv).xzy * 2.0 - 1.0) * (0.3 * rock));
    }
    float sand = clamp((20.0 - worldPosition.y) / 8.0, 0.0, 1.0);
    if (sand > 0.0) {
        colour = mix(colour, texture2D(SandMap, tileUv).rgb, sand);
        normal = normalize(normal + (texture2D(DirtNMap, tileUv).xzy * 2.0 - 1.0) * (0.2 * sand));
    }
    colour *= sunLight(normal, lpos, sunpower, modyf);
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, poziom);
}
