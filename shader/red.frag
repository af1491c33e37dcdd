#version 130
// Solid red, for debugging.
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
