#version 130
// The eye-space normal, bent by the object's normal map, packed to 0..1.
uniform sampler2D NormalMap;
in vec3 eyeNormal;

void main()
{
    vec3 bump = texture2D(NormalMap, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
    vec3 n = normalize(normalize(eyeNormal) + vec3(bump.xy, 0.0) * 0.3);
    gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
