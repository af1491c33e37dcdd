#version 130
// Depth-aware smoothing: neighbours on the same surface (similar depth) are
// averaged in, edges against other depths are kept sharp.
uniform sampler2D colorBuffer;
uniform sampler2D depthBuffer;
uniform float depthScale;
uniform vec2 rozm;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 px = 1.0 / max(rozm, vec2(1.0));
    float centreDepth = texture2D(depthBuffer, uv).r;
    vec4 sum = texture2D(colorBuffer, uv);
    float weight = 1.0;
    vec2 offsets[4] = vec2[4](vec2(px.x, 0.0), vec2(-px.x, 0.0), vec2(0.0, px.y), vec2(0.0, -px.y));
    for (int i = 0; i < 4; ++i) {
        float d = texture2D(depthBuffer, uv + offsets[i]).r;
        float w = clamp(1.0 - abs(d - centreDepth) * 1000.0 * depthScale, 0.0, 1.0);
        sum += texture2D(colorBuffer, uv + offsets[i]) * w;
        weight += w;
    }
    gl_FragColor = sum / weight;
}
