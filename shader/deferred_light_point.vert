#version 130
// A light's sphere; the light's centre in eye space goes to the fragments.
out vec3 lightCentre;

void main()
{
    lightCentre = (gl_ModelViewMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    gl_Position = ftransform();
}
