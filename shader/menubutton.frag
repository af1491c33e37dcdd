#version 130
// Menu button glow: the bloom picture tinted by the vertex colour.
uniform sampler2D BloomTexture;

void main()
{
    vec4 c = texture2D(BloomTexture, gl_TexCoord[0].st);
    gl_FragColor = c * gl_Color * 1.5;
}
