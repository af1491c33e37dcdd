#version 130
// Cloud: its slice of the cloud picture in "clouds_col", lit more on top
// ("top_cloud_light") and darker below ("y_cloud_shadow"), glowing near the
// sun, faded by "vis" x "cloudsalpha" and softly against the scene depth.
#include "lib/softdepth.glsl"
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform float y_cloud_shadow;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform vec3 clouds_col;
uniform float top_cloud_light;
uniform float vis;
uniform float cloudsalpha;
in float sunGlow;

void main()
{
    vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
    float height = gl_TexCoord[0].t;
    float shade = mix(y_cloud_shadow, 1.0 + (top_cloud_light - 1.0) * 0.1, height);
    vec3 colour = c.rgb * clouds_col * shade + vec3(sunGlow * 0.3);
    float alpha = c.a * vis * cloudsalpha * softFade(Ztexture, rozm, persp, scale);
    gl_FragColor = vec4(colour, clamp(alpha, 0.0, 1.0));
}
