#version 130
// The leaf atlas bound on unit 0, its clear parts left out.
uniform sampler2D leaftexture;

void main()
{
    vec4 c = texture2D(leaftexture, gl_TexCoord[0].st);
    if (c.a < 0.3)
        discard;
    gl_FragColor = c * gl_Color;
}
