#version 130
// God rays: a radial blur of the sun-occlusion image towards the sun at
// "sunf" (fraction of the image): 8 taps "sampleDist" apart, summed at
// "sampleStrength", faded by "ralpha".
uniform sampler2D dtexture;
uniform float sampleDist;
uniform float sampleStrength;
uniform vec2 sunf;
uniform float ralpha;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 toSun = sunf - uv;
    vec4 centre = texture2D(dtexture, uv);
    vec4 sum = centre;
    for (int i = 1; i <= 8; ++i)
        sum += texture2D(dtexture, uv + toSun * sampleDist * float(i) * 0.1);
    sum /= 9.0;
    float t = clamp(length(toSun) * sampleStrength, 0.0, 1.0);
    gl_FragColor = vec4(mix(centre.rgb, sum.rgb, t), ralpha);
}
