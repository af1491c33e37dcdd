#version 130
// Lens orbs: the orb picture laid along the line from the sun ("lpos", screen
// fraction) through the screen centre, strong where the sun is bright and
// cut off below "cut".
uniform sampler2D normaltexture;
uniform sampler2D backtexture;
uniform sampler2D orbstexture;
uniform vec2 res;
uniform float col;
uniform float cut;
uniform vec2 lpos;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 aspect = vec2(res.x / max(res.y, 1.0), 1.0);
    vec2 mirrored = vec2(1.0) - lpos;
    vec4 scene = texture2D(backtexture, uv);
    float sunBright = max(texture2D(normaltexture, lpos).r - cut, 0.0);
    vec2 orbUv = (uv - mirrored) * aspect + 0.5;
    vec4 orb = texture2D(orbstexture, orbUv);
    gl_FragColor = scene + orb * sunBright * col;
}
