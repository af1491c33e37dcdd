#version 130
// Black where the billboard is solid.
uniform sampler2D dtexture;
in float lodFade;

void main()
{
    if (texture2D(dtexture, gl_TexCoord[0].st).a * lodFade < 0.3)
        discard;
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
