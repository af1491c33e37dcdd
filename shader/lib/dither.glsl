// Ordered dither for the cross-fades of the near trees' two levels of detail:
// a 4 x 4 Bayer pattern fixed to the screen, thresholds (k + 0.5) / 16. Drawn
// with depth writes on and no sorting, a model fading out keeps the pixels
// whose threshold lies below its fade; its partner fading in uses the pattern
// mirrored, so between them every pixel is covered once and none twice.
//
// The pattern's value comes from the bits of the pixel's place in its 4 x 4
// cell, 4 (2 (x0 ^ y0) + y0) + 2 (x1 ^ y1) + y1 for the low (0) and high (1)
// bits, rather than from a table: a software renderer reads a table indexed
// per pixel one pixel at a time, and the leaves of every near tree and of its
// shadow ask for it at each pixel they cover.
float orderedDither(bool mirrored)
{
    vec2 p = mod(floor(gl_FragCoord.xy), 4.0);
    vec2 low = mod(p, 2.0);
    vec2 high = floor(p * 0.5);
    float k = 4.0 * (2.0 * abs(low.x - low.y) + low.y) + 2.0 * abs(high.x - high.y) + high.y;
    float t = (k + 0.5) / 16.0;
    return mirrored ? 1.0 - t : t;
}
