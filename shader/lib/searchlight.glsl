// The helicopter's searchlight is fixed-function light 1 (eye space); the
// binders give its strength as "LightPower", 0 while it is off; a program
// built with NO_SEARCHLIGHT has none.
vec3 searchlight(vec3 eyePosition, vec3 eyeNormal, float lightPower)
{
#ifdef NO_SEARCHLIGHT
    return vec3(0.0);
#else
    if (lightPower <= 0.0)
        return vec3(0.0);
    vec3 toLight = gl_LightSource[1].position.xyz - eyePosition;
    float distance2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(max(distance2, 1e-6));
    float spot = dot(-l, normalize(gl_LightSource[1].spotDirection));
    if (spot < gl_LightSource[1].spotCosCutoff)
        return vec3(0.0);
    spot = pow(max(spot, 0.0), gl_LightSource[1].spotExponent);
    float diffuse = max(dot(normalize(eyeNormal), l), 0.0);
    return gl_LightSource[1].diffuse.rgb * (diffuse * spot * lightPower / (1.0 + distance2));
#endif
}
