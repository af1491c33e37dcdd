// Painted and glass surfaces of vehicles and models: a sphere-mapped
// environment picture seen along the reflected view, and a specular
// highlight "spec_o" strong and "spec_h" hard.
vec2 sphereMapUv(vec3 eyePosition, vec3 eyeNormal)
{
    vec3 r = reflect(normalize(eyePosition), normalize(eyeNormal));
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / max(m, 1e-4) + 0.5;
}

float surfaceSpecular(vec3 eyePosition, vec3 eyeNormal, vec3 towardLightEye, float strength, float hardness)
{
    vec3 h = normalize(normalize(towardLightEye) - normalize(eyePosition));
    return strength * pow(max(dot(normalize(eyeNormal), h), 0.0), max(hardness * 16.0, 1.0));
}

// Glass where the colour picture is see-through, paint elsewhere.
float glassShare(float textureAlpha)
{
    return 1.0 - smoothstep(0.4, 0.6, textureAlpha);
}
