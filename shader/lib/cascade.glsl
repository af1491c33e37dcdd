// Cascaded shadow lookup. The engine binds the depth array (comparison on) to
// unit 6 and loads split i's eye-to-shadow-map matrix into texture matrix 2 + i;
// "far_d" holds each split's far end as a window depth (0 for splits not in use).
// One comparison per fragment; "ShadowPower" 0 (shadows off, no array bound)
// skips the lookup, and a program built with NO_SHADOW has none.
float cascadeLit(sampler2DArrayShadow depthArray, vec4 eyePosition, vec4 farBounds, float windowDepth,
                 int splitsUsable)
{
    vec4 coord;
    float layer;
    if (windowDepth < farBounds.x) {
        coord = gl_TextureMatrix[2] * eyePosition;
        layer = 0.0;
    } else if (windowDepth < farBounds.y && splitsUsable > 1) {
        coord = gl_TextureMatrix[3] * eyePosition;
        layer = 1.0;
    } else if (windowDepth < farBounds.z && splitsUsable > 2) {
        coord = gl_TextureMatrix[4] * eyePosition;
        layer = 2.0;
    } else if (windowDepth < farBounds.w && splitsUsable > 3) {
        coord = gl_TextureMatrix[5] * eyePosition;
        layer = 3.0;
    } else {
        return 1.0;
    }
    coord.xyz /= coord.w;
    return texture(depthArray, vec4(coord.xy, layer, coord.z));
}

// How much of the cascade's darkening applies: 1 near, falling to 0 over the
// last `fadeRange` units before `shadowFar` (either 0 turns the fade off).
float shadowDistanceFade(float eyeDistance, float shadowFar, float fadeRange)
{
    if (shadowFar <= 0.0 || fadeRange <= 0.0)
        return 1.0;
    return clamp((shadowFar - eyeDistance) / fadeRange, 0.0, 1.0);
}

// The light reaching a fragment: 1 in the open, 1 - power in full shadow.
float cascadeShadow(sampler2DArrayShadow depthArray, vec4 eyePosition, vec4 farBounds, float power,
                    float fade, int splitsUsable)
{
#ifdef NO_SHADOW
    return 1.0;
#else
    if (power <= 0.0 || fade <= 0.0)
        return 1.0;
    float lit = cascadeLit(depthArray, eyePosition, farBounds, gl_FragCoord.z, splitsUsable);
    return 1.0 - power * fade * (1.0 - lit);
#endif
}
