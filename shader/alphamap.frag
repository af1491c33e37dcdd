#version 130
// Map picture whose brightness is its alpha.
uniform sampler2D dtexture;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    gl_FragColor = vec4(c.rgb, max(max(c.r, c.g), c.b)) * gl_Color;
}
