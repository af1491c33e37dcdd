#version 130
// Black where the picture is solid, dithered against its partner level as the model fades.
uniform sampler2D color_texture;
in float lodFade;
in float lodMirror;

#include "lib/dither.glsl"

void main()
{
    if (texture2D(color_texture, gl_TexCoord[0].st).a < 0.5 || lodFade <= orderedDither(lodMirror > 0.5))
        discard;
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
