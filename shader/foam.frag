#version 130
// Foam: the foam picture over the world at "tersize", stirred by the noise
// picture and "timer", lit by the sun, fogged. The foam mesh is a coarse copy
// of the whole land at its own heights and the frame draws it without a depth
// test, so only the band around the water line may show: elsewhere the foam
// would lie over (or poke through) the land and over the sea floor.
#include "lib/fog.glsl"
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float tersize;
uniform float timer;
uniform float sunpower;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
in vec3 worldPosition;
in float eyeDistance;

// Full foam within this height of the water line, none beyond kShoreOuter
// (the game leaves out the foam triangles that lie wholly beyond it).
const float kShoreInner = 2.0;
const float kShoreOuter = 8.0;

void main()
{
    float shore = 1.0 - smoothstep(kShoreInner, kShoreOuter, abs(worldPosition.y));
    if (shore <= 0.0)
        discard;
    vec2 uv = worldPosition.xz * tersize;
    float stir = texture2D(noiseMap, uv * 3.0 + vec2(timer * 0.01, 0.0)).r;
    vec4 foam = texture2D(colorMap, uv * 20.0 + vec2(stir * 0.05, timer * 0.005));
    vec3 colour = foam.rgb * sunpower * 0.5 * mix(0.3, 1.0, modyf);
    // The foam gets no clear-weather density or rain weight of its own: it fogs
    // with the clear-day density and the weight the other programs are given.
    colour = applyFog(colour, eyeDistance, 0.15, fogscale, 8.0, fogcolors2, modyf);
    gl_FragColor = vec4(colour, foam.a * stir * shore);
}
