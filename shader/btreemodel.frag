#version 130
// Black where the picture is solid, dithered out as the model fades.
uniform sampler2D color_texture;
in float lodFade;

float screenDither()
{
    return fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    if (texture2D(color_texture, gl_TexCoord[0].st).a < 0.5 || lodFade <= screenDither())
        discard;
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
