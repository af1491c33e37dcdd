#version 130
// Billboard: the tree's atlas column under the ground's light and tint (from
// the vertices), tinted by "trcol", varied by the dirt normal picture, fogged.
#include "lib/fog.glsl"
uniform sampler2D dtexture;
uniform sampler2D DirtNMap;
uniform float fog2;
uniform vec3 trcol;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
in float eyeDistance;
in float lodFade;
in vec3 groundLight;
in vec3 groundTint;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    float alpha = c.a * lodFade;
    if (alpha < 0.3)
        discard;
    float grain = texture2D(DirtNMap, gl_TexCoord[0].st * 4.0).b;
    vec3 colour = c.rgb * trcol * groundTint * (0.9 + 0.2 * grain);
    colour *= groundLight;
    colour = applyFog(colour, eyeDistance, fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, alpha);
}
