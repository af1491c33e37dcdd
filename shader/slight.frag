#version 130
// Searchlight cone on screen: the cone picture with slowly drifting dust
// ("noiseMap" scrolled by "timer"), softened by "blur_offset".
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float timer;
uniform vec2 blur_offset;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 cone = texture2D(colorMap, uv) + texture2D(colorMap, uv + blur_offset)
              + texture2D(colorMap, uv - blur_offset);
    float dust = texture2D(noiseMap, uv * 3.0 + vec2(timer, timer * 0.5)).r;
    gl_FragColor = cone * (0.333 * (0.7 + 0.6 * dust)) * gl_Color;
}
