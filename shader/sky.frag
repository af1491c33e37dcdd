#version 130
// Sky: clear ("texture0", "texture1") and overcast ("texture2", "texture3")
// pictures blended by the cloud change "sbc", with contrast "con".
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform float sbc;
uniform float con;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 clear = texture2D(texture0, uv) * texture2D(texture1, uv) * 2.0;
    vec4 overcast = texture2D(texture2, uv) * texture2D(texture3, uv) * 2.0;
    vec4 c = mix(clear, overcast, clamp(sbc, 0.0, 1.0));
    gl_FragColor = vec4((c.rgb - 0.5) * (1.0 + con) + 0.5, c.a) * gl_Color;
}
