#version 130
// The bird picture, its clear parts left out.
uniform sampler2D dtexture;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    if (c.a < 0.1)
        discard;
    gl_FragColor = c;
}
