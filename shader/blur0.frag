#version 130
// 3 x 3 blur (9 taps) spaced by "blur_offset" in both axes, with alpha.
uniform sampler2D blurtexture;
uniform vec2 blur_offset;
uniform float alpha;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture2D(blurtexture, uv + vec2(float(x), float(y)) * blur_offset);
    gl_FragColor = vec4(sum.rgb / 9.0, alpha);
}
