#version 130
// Far grass: per vertex (offset across the view, height, 0) and texture
// (u, v, x, z) with the blade's foot position in the last two. Texture
// matrix 4 holds the camera's turn about the vertical.
out vec3 worldPosition;
out vec4 eyePosition;

void main()
{
    vec3 offset = (vec4(gl_Vertex.x, 0.0, 0.0, 0.0) * gl_TextureMatrix[4]).xyz;
    vec3 world = vec3(gl_MultiTexCoord0.z, gl_Vertex.y, gl_MultiTexCoord0.w) + offset;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xy, 0.0, 1.0);
    worldPosition = world;
    eyePosition = gl_ModelViewMatrix * vec4(world, 1.0);
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
