// Cascaded shadow lookup. The engine binds the depth array (comparison on) to
// unit 6 and loads split 0's eye-to-shadow-map matrix into texture matrix 2.
// Every split looks along the same light view through its own box, so split
// i's coordinates are split 0's scaled and moved per axis: texture matrix 2 + i
// holds that scale on its diagonal and the move in its last column. One matrix
// product per fragment instead of one per split (a software renderer runs every
// branch). "far_d" holds each split's far end as a window depth (0 for splits
// not in use). One comparison per fragment; "ShadowPower" 0 (shadows off, no
// array bound) skips the lookup, and a program built with NO_SHADOW has none.
// Split i's scale (the diagonal) and offset (the last column) of split 0's
// coordinates, from its texture matrix.
void splitFromFirst(mat4 m, out vec3 scale, out vec3 offset)
{
    scale = vec3(m[0][0], m[1][1], m[2][2]);
    offset = m[3].xyz;
}

float cascadeLit(sampler2DArrayShadow depthArray, vec4 eyePosition, vec4 farBounds, float windowDepth,
                 int splitsUsable)
{
    vec3 scale = vec3(1.0);
    vec3 offset = vec3(0.0);
    float layer;
    if (windowDepth < farBounds.x) {
        layer = 0.0;
    } else if (windowDepth < farBounds.y && splitsUsable > 1) {
        splitFromFirst(gl_TextureMatrix[3], scale, offset);
        layer = 1.0;
    } else if (windowDepth < farBounds.z && splitsUsable > 2) {
        splitFromFirst(gl_TextureMatrix[4], scale, offset);
        layer = 2.0;
    } else if (windowDepth < farBounds.w && splitsUsable > 3) {
        splitFromFirst(gl_TextureMatrix[5], scale, offset);
        layer = 3.0;
    } else {
        return 1.0;
    }
    vec4 coord = gl_TextureMatrix[2] * eyePosition;
    vec3 mapped = coord.xyz / coord.w * scale + offset;
    return texture(depthArray, vec4(mapped.xy, layer, mapped.z));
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
