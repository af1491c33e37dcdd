#version 130
// Hangar screen glow: the picture brightened by "strength".
uniform sampler2D colorMap;
uniform float strength;

void main()
{
    vec4 c = texture2D(colorMap, gl_TexCoord[0].st);
    gl_FragColor = vec4(c.rgb * (1.0 + strength), c.a) * gl_Color;
}
