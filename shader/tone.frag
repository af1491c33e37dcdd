#version 130
// Reinhard tone mapping with a white point. The luminance is scaled by the
// exposure and the scene's average luminance ("exposure", "avgLuminance"),
// and the curve is normalised so that white stays white: the frame arrives
// already in display range, and only its highlights want a soft shoulder, not
// a lift of every shadow towards grey. Built whole, it grades the frame and
// adds the bloom's glow first, for a frame whose grading or bloom pass would
// be followed by nothing else before this one; NO_GRADING and NO_GLOW leave
// them to their own passes.
#include "lib/grading.glsl"
uniform sampler2D sceneTextureSampler;
// The mean of the bloom's glows at the small size, its alpha the share added.
uniform sampler2D glow;
uniform float whitePoint;
uniform float exposure;
uniform float avgLuminance;
// The frame overlay (a dark vignette) laid over the picture before the curve
// when "overlayOn" is 1, as blending it in a pass of its own would.
uniform sampler2D frameOverlay;
uniform float overlayOn;

float reinhard(float scaled)
{
    float white = max(whitePoint, 0.001);
    return scaled * (1.0 + scaled / (white * white)) / (1.0 + scaled);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(sceneTextureSampler, uv);
#ifndef NO_GRADING
    // Held within 0..1 as the graded frame's own picture would hold it.
    c.rgb = clamp(gradedColour(sceneTextureSampler, uv, c.rgb), 0.0, 1.0);
#endif
#ifndef NO_GLOW
    // Added as blending it onto the frame adds it, held at white as there.
    vec4 g = texture2D(glow, uv);
    c.rgb = min(c.rgb + g.rgb * g.a, vec3(1.0));
#endif
    if (overlayOn > 0.5) {
        // The overlay's picture runs top down.
        vec4 o = texture2D(frameOverlay, vec2(uv.x, 1.0 - uv.y));
        c.rgb = mix(c.rgb, o.rgb, o.a);
    }
    float lum = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    float key = max(exposure * avgLuminance, 0.001);
    float mapped = reinhard(lum * key) / reinhard(key);
    gl_FragColor = vec4(c.rgb * (mapped / max(lum, 0.0001)), c.a);
}
