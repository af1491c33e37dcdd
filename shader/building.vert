#version 130
// Placed buildings. "modelview" is the building's own placement, given
// transposed, so gl_Vertex * modelview is the world position; the GL stack
// holds the camera only. Drawn under user clip planes in the mirror pass.
uniform mat4 modelview;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 eyePosition;

void main()
{
    vec4 world = gl_Vertex * modelview;
    worldPosition = world.xyz;
    worldNormal = (vec4(gl_Normal, 0.0) * modelview).xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    eyePosition = gl_ModelViewMatrix * world;
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
