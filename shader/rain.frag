#version 130
// Rain texture scrolled down by "ymodyf", thinning as the camera climbs
// ("posy"), darker at night ("modyf"), soft against the scene depth.
#include "lib/softdepth.glsl"
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform float posy;
uniform float modyf;
uniform float ymodyf;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st + vec2(0.0, ymodyf));
    float alpha = c.a * clamp(posy * 10.0, 0.0, 1.0) * softFade(Ztexture, rozm, persp, scale);
    gl_FragColor = vec4(c.rgb * mix(0.3, 1.0, modyf), alpha);
}
