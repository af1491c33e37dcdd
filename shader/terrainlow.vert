#version 130
// Low-detail terrain for the mirror and refraction passes (drawn under user
// clip planes): positions (x, y, z, edge flag) and normals.
out vec3 worldPosition;
out vec3 worldNormal;
out float eyeDistance;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    worldPosition = position.xyz;
    worldNormal = gl_Normal;
    vec4 eye = gl_ModelViewMatrix * position;
    eyeDistance = length(eye.xyz);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
}
