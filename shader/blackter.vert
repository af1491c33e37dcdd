#version 130
// Black terrain for the sun-occlusion image (positions x, y, z, edge flag).
void main()
{
    vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz, 1.0);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
}
