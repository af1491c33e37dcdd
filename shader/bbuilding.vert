#version 130
// Black buildings (silhouettes and shadow casters): "modelview" is the
// building's placement, given transposed, so gl_Vertex * modelview is the
// world position.
uniform mat4 modelview;

void main()
{
    vec4 eye = gl_ModelViewMatrix * (gl_Vertex * modelview);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
}
