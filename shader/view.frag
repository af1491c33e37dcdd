#version 130
// One layer ("layer") of the shadow depth array ("tex") as grey.
uniform sampler2DArray tex;
uniform float layer;
in vec2 uv;

void main()
{
    float d = texture(tex, vec3(uv, layer)).r;
    gl_FragColor = vec4(vec3(d), 1.0);
}
