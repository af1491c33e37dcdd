#version 130
// Birds. Position (x, y, z, heading in radians); the colour stream holds the
// corner (body diagonal and wing tips), turned about the vertical by the
// heading.
void main()
{
    float a = gl_Vertex.w;
    vec3 corner = gl_Color.xyz;
    vec3 turned = vec3(corner.x * cos(a) + corner.z * sin(a), corner.y,
                       -corner.x * sin(a) + corner.z * cos(a));
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = vec4(1.0);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz + turned, 1.0);
}
