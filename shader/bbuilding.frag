#version 130
// Black where the building's picture is solid; "alphazero" writes alpha 0.
uniform sampler2D color_texture;
uniform float alphazero;

void main()
{
    if (texture2D(color_texture, gl_TexCoord[0].st).a < 0.1)
        discard;
    gl_FragColor = vec4(0.0, 0.0, 0.0, alphazero > 0.5 ? 0.0 : 1.0);
}
