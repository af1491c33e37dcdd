#version 130
// The terrain's eye-space normal bent by the map normal picture and, on
// slopes and dirt, by the tiled rock and dirt normal maps.
uniform sampler2D NormalMap;
uniform sampler2D DirtNMap;
uniform sampler2D RockNMap;
uniform float texscale;
uniform float texturescale;
in vec3 eyeNormal;
in vec2 worldXZ;

void main()
{
    vec3 map = texture2D(NormalMap, worldXZ * texscale).xyz * 2.0 - 1.0;
    vec2 tiled = worldXZ * 0.04 * texturescale;
    vec3 dirt = texture2D(DirtNMap, tiled).xyz * 2.0 - 1.0;
    vec3 rock = texture2D(RockNMap, tiled).xyz * 2.0 - 1.0;
    vec3 n = normalize(normalize(eyeNormal) + 0.3 * vec3(map.xy + dirt.xy * 0.5 + rock.xy * 0.5, 0.0));
    gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
