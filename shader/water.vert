#version 130
// Water plane at y = 0 (drawn under user clip planes): world position, the
// tiled texture coordinates, and the clip position for the screen-space
// reflection and refraction pictures.
out vec3 worldPosition;
out vec4 clipPosition;
out vec4 eyePosition;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    worldPosition = position.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    eyePosition = gl_ModelViewMatrix * position;
    gl_ClipVertex = eyePosition;
    clipPosition = gl_ProjectionMatrix * eyePosition;
    gl_Position = clipPosition;
}
