#version 130
// Normal + depth image for the ambient occlusion.
out vec3 eyeNormal;
out float eyeDepth;

void main()
{
    vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz, 1.0);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    eyeDepth = -eye.z;
    gl_Position = gl_ProjectionMatrix * eye;
}
