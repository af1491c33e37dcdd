#version 130
// Colour grading of the final image in a pass of its own.
#include "lib/grading.glsl"
uniform sampler2D blurtexture;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sharp = texture2D(blurtexture, uv);
    gl_FragColor = vec4(gradedColour(blurtexture, uv, sharp.rgb), sharp.a);
}
