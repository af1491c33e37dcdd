#version 130
// Water running down the screen: the noise picture, scrolled by "timer" and
// stretched by "tscale", bends the view.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float tscale;
uniform float timer;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 n = texture2D(noiseMap, vec2(uv.x * tscale, uv.y + timer)).rg - 0.5;
    gl_FragColor = texture2D(colorMap, uv + n * 0.02);
}
