#version 130
// rgb: the eye-space normal packed to 0..1; a: the depth over "dist" units.
uniform float dist;
in vec3 eyeNormal;
in float eyeDepth;

void main()
{
    gl_FragColor = vec4(normalize(eyeNormal) * 0.5 + 0.5, eyeDepth / max(dist, 0.0001));
}
