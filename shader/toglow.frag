#version 130
// Bright pass for the bloom: keeps what rises above the average, raised by "con".
uniform sampler2D dtexture;
uniform float con;
uniform float strength;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    vec3 bright = max(c.rgb * con - vec3(1.0), vec3(0.0));
    gl_FragColor = vec4(bright * strength, 1.0);
}
