#version 130
// Rain running on the cockpit glass: two noise layers falling at the speed
// of "timer" (which runs backwards) bend the view.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;

uniform float timer;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 a = texture2D(noiseMap, uv * 2.0 + vec2(0.0, timer)).rg - 0.5;
    vec2 b = texture2D(noiseMap, uv * 3.1 + vec2(0.37, timer * 1.7)).rg - 0.5;
    gl_FragColor = texture2D(colorMap, uv + (a + b) * 0.01);
}
