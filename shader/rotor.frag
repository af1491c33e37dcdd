#version 130
// Rotor blades: the picture (with its see-through disc) under the sun and fog.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
uniform sampler2D color_texture;
uniform float fog2;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;
in vec3 eyeNormal;

void main()
{
    vec4 c = texture2D(color_texture, gl_TexCoord[0].st);
    vec3 colour = c.rgb * sunLight(vec3(0.0, 1.0, 0.0), vec3(0.0, 1.0, 0.0), sunpower, modyf)
                * (0.8 + 0.2 * abs(normalize(worldNormal).y));
    colour = applyFog(colour, length(eyePosition.xyz), fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour, c.a);
}
