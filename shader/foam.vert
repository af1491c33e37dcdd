#version 130
// Shore foam mesh: positions (x, y, z, row flag) only.
out vec3 worldPosition;
out float eyeDistance;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    worldPosition = position.xyz;
    vec4 eye = gl_ModelViewMatrix * position;
    eyeDistance = length(eye.xyz);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
}
