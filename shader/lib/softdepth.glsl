// Soft edges against the scene: the scene depth of this pixel ("rozm" is the
// window size) and this fragment's depth, both made linear with the program's
// "persp" (near, far); "scale" sets how quickly the sprite fades in behind it.
float linearDepth(float windowDepth, vec2 nearFar)
{
    float n = nearFar.x;
    float f = nearFar.y;
    return (2.0 * n) / (f + n - (2.0 * windowDepth - 1.0) * (f - n));
}

float softFade(sampler2D sceneDepth, vec2 windowSize, vec2 nearFar, float scale)
{
    float scene = linearDepth(texture2D(sceneDepth, gl_FragCoord.xy / windowSize).r, nearFar);
    float here = linearDepth(gl_FragCoord.z, nearFar);
    return clamp((scene - here) * scale, 0.0, 1.0);
}
