#version 130
// Dark lens orbs over the deferred-light image: the orb picture dims the
// background where it rises above "cut".
uniform sampler2D backtexture;
uniform sampler2D orbstexture;
uniform float col;
uniform float cut;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 scene = texture2D(backtexture, uv);
    float orb = max(texture2D(orbstexture, uv).r - cut, 0.0);
    gl_FragColor = vec4(scene.rgb * (1.0 - clamp(orb * col, 0.0, 1.0)), scene.a);
}
