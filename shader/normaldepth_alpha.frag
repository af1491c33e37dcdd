#version 130
// As the plain normal + depth image, with the texture's holes left out.
uniform sampler2D colortexture;
uniform float dist;
in vec3 eyeNormal;
in float eyeDepth;

void main()
{
    if (texture2D(colortexture, gl_TexCoord[0].st).a < 0.5)
        discard;
    gl_FragColor = vec4(normalize(eyeNormal) * 0.5 + 0.5, eyeDepth / max(dist, 0.0001));
}
