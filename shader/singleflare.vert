#version 130
// Joint light flares. Position (cx, cy, x, y): the corner in the flare's
// plane and the light's x, y; texture (u, +-distance, z, roll in degrees),
// the sign marking upper (+) and lower (-) corners; colour per flare.
// Texture matrix 5 holds the camera's rotation.
void main()
{
    vec3 centre = vec3(gl_Vertex.zw, gl_MultiTexCoord0.z);
    float roll = radians(gl_MultiTexCoord0.w);
    float c = cos(roll);
    float s = sin(roll);
    vec2 corner = gl_Vertex.xy;
    vec2 rolled = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    vec3 offset = (vec4(rolled, 0.0, 0.0) * gl_TextureMatrix[5]).xyz;
    float signedDistance = gl_MultiTexCoord0.y;
    float upper = signedDistance > 0.0 || (signedDistance == 0.0 && corner.y > 0.0) ? 1.0 : 0.0;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, upper, 0.0, 1.0);
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre + offset, 1.0);
}
