#version 130
// Map picture: the drawn map ("rtexture") over its background ("btexture").
uniform sampler2D rtexture;
uniform sampler2D btexture;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 front = texture2D(rtexture, uv);
    vec4 back = texture2D(btexture, uv);
    gl_FragColor = vec4(mix(back.rgb, front.rgb, front.a), max(back.a, front.a)) * gl_Color;
}
