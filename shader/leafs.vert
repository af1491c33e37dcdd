#version 130
// Falling leaves. Vertex (cx, cy, tumble angle, z), texture (u, +-spin, x, y):
// the corner, the angle about the leaf's x axis, the centre split over the
// last components, and the spin about the vertical whose sign marks upper (+)
// and lower (-) corners.
void main()
{
    vec3 centre = vec3(gl_MultiTexCoord0.zw, gl_Vertex.w);
    float tumble = gl_Vertex.z;
    float spin = abs(gl_MultiTexCoord0.y);
    vec3 corner = vec3(gl_Vertex.x, gl_Vertex.y * cos(tumble), gl_Vertex.y * sin(tumble));
    vec3 turned = vec3(corner.x * cos(spin) + corner.z * sin(spin), corner.y,
                       -corner.x * sin(spin) + corner.z * cos(spin));
    float signedSpin = gl_MultiTexCoord0.y;
    float upper = signedSpin > 0.0 || (signedSpin == 0.0 && gl_Vertex.y > 0.0) ? 1.0 : 0.0;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, upper, 0.0, 1.0);
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre + turned, 1.0);
}
