#version 130
// Near grass: three vertices per blade at its foot (x, h, z, w); w is -t and
// +t (t = u + 10.25) for the two foot corners and u for the tip, u being the
// blade's column in the grass atlas; the one-float attribute is the blade
// size. "pos" shifts the whole copy (cell units). Texture matrix 4 holds the
// camera's turn about the vertical: its transpose turns the blade to face it.
// A blade grows from nothing, where its foot is within reach of the eye, to
// its full size a few steps away: one standing in the grass looks over it
// instead of into a screen of a few hugely magnified blades.
const float bladeGone = 0.8;
const float bladeGrown = 3.0;
uniform float wind;
uniform float windstrength;
uniform vec2 pos;

out vec3 worldPosition;
out vec4 eyePosition;

void main()
{
    float w = gl_Vertex.w;
    float size = gl_MultiTexCoord0.x;
    vec2 local;
    float u;
    vec2 atlas;
    if (w < -5.0) {
        u = -w - 10.25;
        local = vec2(-size, 0.0);
        atlas = vec2(u, 1.0);
    } else if (w > 5.0) {
        u = w - 10.25;
        local = vec2(size, 0.0);
        atlas = vec2(u + 0.23, 1.0);
    } else {
        u = w;
        local = vec2(0.0, size);
        atlas = vec2(u + 0.123, 0.0);
    }
    vec3 foot = gl_Vertex.xyz + vec3(pos.x, 0.0, pos.y) * 25.0;
    float grown = smoothstep(bladeGone, bladeGrown, length((gl_ModelViewMatrix * vec4(foot, 1.0)).xyz));
    local *= grown;
    float sway = local.y > 0.0 ? sin(wind + (foot.x + foot.z) * 0.05) * windstrength * 10.0 * grown : 0.0;
    vec3 offset = (vec4(local.x + sway, 0.0, 0.0, 0.0) * gl_TextureMatrix[4]).xyz;
    vec3 world = foot + offset + vec3(0.0, local.y, 0.0);
    gl_TexCoord[0] = vec4(atlas, 0.0, 1.0);
    worldPosition = world;
    eyePosition = gl_ModelViewMatrix * vec4(world, 1.0);
    gl_ClipVertex = eyePosition;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
