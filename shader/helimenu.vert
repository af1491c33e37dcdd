#version 130
// Drawn in place by the GL stack; lighting works in eye space.
out vec4 eyePosition;
out vec3 eyeNormal;
out float modelHeight;

void main()
{
    eyePosition = gl_ModelViewMatrix * gl_Vertex;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    modelHeight = gl_Vertex.y;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
