#version 130
// Relief shading of a height picture under a fixed light ("lpos"): the slope
// from neighbouring heights ("shad" apart) darkens the colour picture.
uniform sampler2D color;
uniform sampler2D height;
uniform float shad;
uniform vec3 lpos;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float h = texture2D(height, uv).r;
    float hx = texture2D(height, uv + vec2(shad, 0.0)).r;
    float hz = texture2D(height, uv + vec2(0.0, shad)).r;
    vec3 n = normalize(vec3(h - hx, 0.05, h - hz));
    float lit = 0.4 + 0.6 * max(dot(n, normalize(lpos)), 0.0);
    vec4 c = texture2D(color, uv);
    gl_FragColor = vec4(c.rgb * lit, c.a) * gl_Color;
}
