#version 130
// The flare picture in the light's colour, hidden softly behind nearer scene
// depth ("depthtex").
#include "lib/softdepth.glsl"
uniform sampler2D dtexture;
uniform sampler2D depthtex;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st) * gl_Color;
    gl_FragColor = vec4(c.rgb, c.a * softFade(depthtex, rozm, persp, scale));
}
