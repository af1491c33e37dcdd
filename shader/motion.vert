#version 130
// Screen quad for the motion blur. The reprojection of a pixel is linear in
// its screen position and its depth: PrevMatrix * InvMatrix * (x, y, z, 1) is
// the part of (x, y) ("reprojected", exact across the quad) plus z times the
// product's third column ("perDepth"). Worked out here at the corners, the
// pixels are left one multiply-add per component.
uniform mat4 PrevMatrix;
uniform mat4 InvMatrix;
out vec4 reprojected;
out vec4 perDepth;

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec2 uv = gl_MultiTexCoord0.st;
    reprojected = PrevMatrix * (InvMatrix * vec4(uv * 2.0 - 1.0, 0.0, 1.0));
    perDepth = PrevMatrix * InvMatrix[2];
    gl_Position = ftransform();
}
