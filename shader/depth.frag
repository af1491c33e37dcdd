#version 130
// Depth of field: the blurred image ("colortexture" holds it) over the sharp
// one grows with the linear depth ("dep" = near, far), weighted by "alpha".
uniform sampler2D depthtexture;
uniform sampler2D colortexture;
uniform vec2 dep;
uniform float alpha;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float z = texture2D(depthtexture, uv).r;
    float n = dep.x;
    float f = dep.y;
    float linear = (2.0 * n) / (f + n - (2.0 * z - 1.0) * (f - n));
    vec4 blurred = texture2D(colortexture, uv);
    gl_FragColor = vec4(blurred.rgb, clamp(linear * alpha, 0.0, 1.0));
}
