#version 130
// Menu and hangar background grading: a blur over the offset grid
// ("toffset", nine of its entries are written), mixed in by "strength",
// desaturated by "strengthdes", an S-curve of strength "con" (0 none, 1 full),
// a brightness "brt" (1 neutral) that lifts the mid-tones while black and
// white stay put, and a noise grain at "ran" of strength "noise". Scaling
// about mid-grey would turn black into grey and wash the picture out.
uniform sampler2D BTexture;
uniform float brt;
uniform float strength;
uniform float strengthdes;
uniform float con;
uniform float noise;
uniform vec2 ran;
uniform vec2 toffset[24];

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sharp = texture2D(BTexture, uv);
    // The written offsets run from -2 to 0 steps: centre them. The grid's last
    // entry is never written (0); reading it keeps all 24 entries the setter
    // gives declared.
    vec2 centre = -0.5 * toffset[0] + toffset[23];
    vec4 blurred = vec4(0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            blurred += texture2D(BTexture, uv + toffset[i * 5 + j] + centre);
    vec3 c = mix(sharp.rgb, blurred.rgb / 9.0, clamp(strength, 0.0, 1.0));
    float grey = dot(c, vec3(0.3, 0.59, 0.11));
    c = mix(c, vec3(grey), clamp(strengthdes, 0.0, 1.0));
    c = clamp(c, 0.0, 1.0);
    c = c * (1.0 + (brt - 1.0) * (1.0 - c) * 0.5);
    c = mix(c, smoothstep(0.0, 1.0, c), clamp(con, 0.0, 1.0));
    float grain = fract(sin(dot(uv + ran, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    gl_FragColor = vec4(c + grain * noise, sharp.a);
}
