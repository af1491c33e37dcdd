#version 130
// Old television look: scan lines rolling with "timer" and a darker rim.
uniform sampler2D dtexture;
uniform float timer;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(dtexture, uv);
    float lines = 0.85 + 0.15 * sin((uv.y + timer) * 900.0);
    vec2 d = uv - 0.5;
    float rim = clamp(1.2 - dot(d, d) * 2.0, 0.0, 1.0);
    float grey = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    gl_FragColor = vec4(mix(c.rgb, vec3(grey), 0.4) * lines * rim, c.a);
}
