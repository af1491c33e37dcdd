// Distance fog shared by the world's programs.
// `base` is the clear-weather density ("fogcolors"), `rain` the rain thickening
// ("fogscale", 0.3 x rain) weighted by "fog2"; the fog colour is "fogcolors2",
// dimmed by the time of day ("modyf", 1 at full day).
float fogAmount(float eyeDistance, float base, float rain, float rainWeight)
{
    float density = base * (1.0 + rainWeight * rain) * 0.001;
    float d = eyeDistance * density;
    return clamp(1.0 - exp(-d * d), 0.0, 1.0);
}

vec3 applyFog(vec3 colour, float eyeDistance, float base, float rain, float rainWeight,
              vec4 fogColour, float dayLight)
{
    return mix(colour, fogColour.rgb * dayLight, fogAmount(eyeDistance, base, rain, rainWeight));
}
