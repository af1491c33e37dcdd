#version 130
// Full terrain: positions (x, y, z, edge flag) where the flag marks the strip
// along the map's border; normals per vertex. Drawn under user clip planes in
// the mirror passes.
out vec3 worldPosition;
out vec4 eyePosition;
out vec3 worldNormal;
out float mapEdge;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    worldPosition = position.xyz;
    worldNormal = gl_Normal;
    mapEdge = gl_Vertex.w;
    eyePosition = gl_ModelViewMatrix * position;
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
