#version 130
// Screen quad shared by the ambient occlusion and its composite.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
