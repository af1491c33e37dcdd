#version 130
// One-axis (horizontal) box blur of the ambient-occlusion image: 7 taps,
// "blur_offset" apart.
uniform sampler2D blurtexture;
uniform float blur_offset;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 step = vec2(blur_offset, 0.0);
    vec4 sum = vec4(0.0);
    for (int i = -3; i <= 3; ++i)
        sum += texture2D(blurtexture, uv + step * float(i));
    gl_FragColor = sum / 7.0;
}
