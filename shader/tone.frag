#version 130
// Reinhard tone mapping with a white point, scaled by the scene's average
// luminance ("avgLuminance") and "exposure".
uniform sampler2D sceneTextureSampler;
uniform float whitePoint;
uniform float exposure;
uniform float avgLuminance;

void main()
{
    vec4 c = texture2D(sceneTextureSampler, gl_TexCoord[0].st);
    float lum = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    float scaled = lum * exposure / max(avgLuminance, 0.001);
    float mapped = scaled * (1.0 + scaled / (whitePoint * whitePoint)) / (1.0 + scaled);
    gl_FragColor = vec4(c.rgb * (mapped / max(lum, 0.0001)), c.a);
}
