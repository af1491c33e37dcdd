#version 130
// The object's placement is on the GL stack (it is drawn in place);
// "modelview" is the same placement given transposed, so gl_Vertex * modelview
// is the world position used for the sun. Nothing is transformed twice.
uniform mat4 modelview;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 eyePosition;
out vec3 eyeNormal;

void main()
{
    worldPosition = (gl_Vertex * modelview).xyz;
    worldNormal = (vec4(gl_Normal, 0.0) * modelview).xyz;
    eyePosition = gl_ModelViewMatrix * gl_Vertex;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
