// Ordered dither for the cross-fades of the near trees' two levels of detail:
// a 4 x 4 Bayer pattern fixed to the screen, thresholds (k + 0.5) / 16. Drawn
// with depth writes on and no sorting, a model fading out keeps the pixels
// whose threshold lies below its fade; its partner fading in uses the pattern
// mirrored, so between them every pixel is covered once and none twice.
float orderedDither(bool mirrored)
{
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 p = ivec2(mod(gl_FragCoord.xy, 4.0));
    float t = (bayer[p.y * 4 + p.x] + 0.5) / 16.0;
    return mirrored ? 1.0 - t : t;
}
