#version 130
// One-axis (vertical) Gaussian blur of 9 taps, "blur_offset" apart, with alpha.
uniform sampler2D blurtexture;
uniform float blur_offset;
uniform float alpha;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 step = vec2(0.0, blur_offset);
    float weights[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
    vec4 sum = texture2D(blurtexture, uv) * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture2D(blurtexture, uv + step * float(i)) * weights[i];
        sum += texture2D(blurtexture, uv - step * float(i)) * weights[i];
    }
    gl_FragColor = vec4(sum.rgb, alpha);
}
