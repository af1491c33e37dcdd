#version 130
// Terrain normals for the deferred lights (x, y, z, edge flag positions).
out vec3 eyeNormal;
out vec2 worldXZ;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    worldXZ = position.xz;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
