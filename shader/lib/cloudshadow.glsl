// Cloud shadows: the cloud-shadow picture laid over the world's xz plane at
// "texscale" and scrolled with the wind ("windxy"/"winds"). "shadowscale"
// weights it; 0 leaves the ground unshadowed.
float cloudShadow(sampler2D shadowPicture, vec2 worldXZ, float texScale, vec2 windOffset, float weight)
{
    float lit = texture2D(shadowPicture, worldXZ * texScale + windOffset).r;
    return mix(1.0, lit, clamp(weight, 0.0, 1.0));
}
