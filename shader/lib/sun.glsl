// Sun light shared by the world's programs: a soft ambient floor plus the
// diffuse term, scaled by the binder's "sunpower" (about 2 by day) and darkened
// at night by "modyf" (1 at full day, 0.22 at the darkest).
float sunDiffuse(vec3 normal, vec3 towardSun)
{
    return max(dot(normalize(normal), normalize(towardSun)), 0.0);
}

// `inSun` is the cascaded shadow's share of the sun reaching the surface (1 in
// the open). A shadow takes away the direct sun only: the sky still lights
// what lies in it, so a surface in full shadow keeps the ambient floor, as the
// ground round it does when the sun stands low.
vec3 sunLightShaded(vec3 normal, vec3 towardSun, float sunPower, float dayLight, float inSun)
{
    float lit = 0.35 + 0.65 * sunDiffuse(normal, towardSun) * inSun;
    return vec3(lit * sunPower * 0.5 * mix(0.25, 1.0, clamp(dayLight, 0.0, 1.0)));
}

vec3 sunLight(vec3 normal, vec3 towardSun, float sunPower, float dayLight)
{
    return sunLightShaded(normal, towardSun, sunPower, dayLight, 1.0);
}

float sunSpecular(vec3 normal, vec3 towardSun, vec3 towardEye, float hardness)
{
    vec3 h = normalize(normalize(towardSun) + normalize(towardEye));
    return pow(max(dot(normalize(normal), h), 0.0), max(hardness, 1.0));
}
