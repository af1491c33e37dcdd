#version 130
// Motion blur by reprojection: this pixel's depth ("tex2") gives its view
// position through this frame's inverse view; last frame's view says where it
// was (the two views are the vertex program's), and the colour ("tex") is
// smeared along that path. A zero previous view (first blurred frame) leaves
// the image as is.
uniform sampler2D tex;
uniform sampler2D tex2;
uniform float power;
const int TAPS = 16;
in vec4 reprojected;
in vec4 perDepth;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 colour = texture2D(tex, uv);
    float depth = texture2D(tex2, uv).r;
    vec4 before = reprojected + (depth * 2.0 - 1.0) * perDepth;
    if (before.w <= 0.0) {
        gl_FragColor = colour;
        return;
    }
    vec2 previous = (before.xy / before.w) * 0.5 + 0.5;
    // The smear reaches "power" of the way back along the motion, its taps at
    // most a pixel apart: further apart, a quick turn shows separate ghost
    // copies of the picture instead of a blur, so a longer smear is cut short.
    vec2 smear = (uv - previous) * power;
    float reach = length(smear * vec2(textureSize(tex, 0)));
    float longest = float(TAPS - 1);
    if (reach > longest)
        smear *= longest / reach;
    vec2 step = smear / longest;
    vec4 sum = colour;
    for (int i = 1; i < TAPS; ++i)
        sum += texture2D(tex, uv - step * float(i));
    gl_FragColor = sum / float(TAPS);
}
