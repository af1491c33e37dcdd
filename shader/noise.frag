#version 130
// Film noise: two noise pictures moving with "timer" over the image.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform sampler2D noiserMap;
uniform float timer;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(colorMap, uv);
    float n1 = texture2D(noiseMap, uv + vec2(timer, timer * 1.3)).r;
    float n2 = texture2D(noiserMap, uv * 2.0 - vec2(timer * 0.7, timer)).r;
    gl_FragColor = vec4(c.rgb * (0.85 + 0.3 * n1 * n2), c.a);
}
