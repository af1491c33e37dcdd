#version 130
// God-ray overlay: the ray image added where the scene is far (sky), so the
// rays do not paint over near objects. "dist" = (near, far) linearises depth.
uniform sampler2D dtexture;
uniform sampler2D depth;
uniform vec2 dist;
uniform float alpha;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float z = texture2D(depth, uv).r;
    float n = dist.x;
    float f = dist.y;
    float linear = (2.0 * n) / (f + n - (2.0 * z - 1.0) * (f - n));
    vec4 rays = texture2D(dtexture, uv);
    gl_FragColor = vec4(rays.rgb, clamp(linear, 0.0, 1.0) * alpha);
}
