#version 130
// Particle: its atlas cell, faded by its alpha and softly against the scene
// depth ("Ztexture"), fogged towards "fogcolors2" dimmed by the day's light,
// as the ground behind it is.
#include "lib/softdepth.glsl"
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform vec4 fogcolors2;
in float fogFactor;
in float dayLight;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    float alpha = c.a * gl_Color.a * softFade(Ztexture, rozm, persp, scale);
    vec3 lit = min(c.rgb * gl_Color.rgb, vec3(1.0));
    gl_FragColor = vec4(mix(lit, fogcolors2.rgb * dayLight, fogFactor), alpha);
}
