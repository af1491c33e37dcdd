#version 130
// Shadow debug view: the engine draws the corners in normalised device
// coordinates, so they pass straight through.
out vec2 uv;

void main()
{
    uv = gl_Vertex.xy * 0.5 + 0.5;
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
