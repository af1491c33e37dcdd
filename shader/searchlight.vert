#version 130
// The searchlight cone: a mesh in front of the helicopter, brightest along
// its axis.
out float along;

void main()
{
    along = gl_MultiTexCoord0.t;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
