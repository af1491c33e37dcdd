#version 130
// Particles. Streams per vertex: position (x, y, z, size); corner
// (cx, cy, du, dv) in quad units and inside the atlas cell; colour stream
// (cell u, cell v, roll in radians, alpha). Texture matrix 5 holds the
// camera's rotation: its transpose turns a screen-plane corner into the world.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
uniform float fog2;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float modyf;
uniform float sunpower;
uniform vec3 lpos;
// Adjustments no binder sets (they read 0, which changes nothing): a world
// shift, an alpha cut, an atlas shift, a corner shift and "modyf", a darkness
// (0 full light, 1 dark) that can only darken the particles further.
uniform vec3 cpos;
uniform float calpha;
uniform vec2 txcrd;
uniform vec2 sincos;

out float fogFactor;
out float dayLight;

// The binder hands the particles their own sun power, 0.4 (0.9 - darkness),
// darkness being the time of day's 0 at noon to 0.78 at night: the darkness
// comes back from it, and with it the light the ground gets in clear weather
// (sun power 2 + 2 darkness, dimmed by the day's light), so that a particle is
// lit as the ground under it is, and is as dark as the night round it.
float darknessOf(float particleSunPower)
{
    return clamp(0.9 - particleSunPower * 2.5, 0.0, 0.78);
}

// Fire (atlas cell 0) and the explosion's flash (cell 17) give their own
// light: the night must not darken them as it does dust and smoke.
bool glows(vec2 cell)
{
    return distance(cell, vec2(0.0, 0.0)) < 0.01 || distance(cell, vec2(0.25, 0.5)) < 0.01;
}

void main()
{
    vec3 centre = gl_Vertex.xyz + cpos;
    float size = gl_Vertex.w;
    vec2 corner = gl_MultiTexCoord0.xy + sincos;
    float roll = gl_Color.z;
    float c = cos(roll);
    float s = sin(roll);
    vec2 rolled = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c) * size;
    vec3 offset = (vec4(rolled, 0.0, 0.0) * gl_TextureMatrix[5]).xyz;
    vec4 eye = gl_ModelViewMatrix * vec4(centre + offset, 1.0);

    float darkness = max(darknessOf(sunpower), modyf);
    dayLight = 1.0 - darkness;
    vec3 ground = sunLight(vec3(0.0, 1.0, 0.0), lpos + vec3(0.0, 1e-4, 0.0), 2.0 + 2.0 * darkness, dayLight);
    vec3 light = glows(gl_Color.xy) ? vec3(1.0) : ground;
    gl_FrontColor = vec4(light, gl_Color.w * (1.0 - calpha));
    gl_TexCoord[0] = vec4(gl_Color.xy + gl_MultiTexCoord0.zw + txcrd, 0.0, 1.0);
    // "fog2" (8) is the density every world program uses in rain; sprites take it as
    // their distance scale so they fog like the ground behind them.
    fogFactor = fogAmount(length(eye.xyz) * fog2 * 0.125, fogcolors, 0.0, 0.0);
    gl_Position = gl_ProjectionMatrix * eye;
}
