#version 130
// Normals of lit objects for the deferred lights.
out vec3 eyeNormal;

void main()
{
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
