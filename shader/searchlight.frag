#version 130
// Additive glow of the cone, fading towards its far end.
in float along;

void main()
{
    float glow = clamp(1.0 - along, 0.0, 1.0);
    gl_FragColor = vec4(gl_Color.rgb * glow * 0.25, glow * gl_Color.a);
}
