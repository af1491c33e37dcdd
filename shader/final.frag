#version 130
// Last smoothing pass: a light edge-aware blend of the four diagonal
// neighbours, pixel size from "rt_wh".
uniform sampler2D tex0;
uniform vec2 rt_wh;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 px = 0.5 / max(rt_wh, vec2(1.0));
    vec4 c = texture2D(tex0, uv);
    vec4 n = texture2D(tex0, uv + vec2(px.x, px.y)) + texture2D(tex0, uv + vec2(-px.x, px.y))
           + texture2D(tex0, uv + vec2(px.x, -px.y)) + texture2D(tex0, uv + vec2(-px.x, -px.y));
    float contrast = length(n.rgb * 0.25 - c.rgb);
    gl_FragColor = mix(c, n * 0.25, clamp(contrast * 4.0, 0.0, 0.5));
}
