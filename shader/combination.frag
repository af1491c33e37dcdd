#version 130
// Ambient occlusion laid over the scene.
uniform sampler2D AOMap;
uniform sampler2D ScreenRenderMap;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 scene = texture2D(ScreenRenderMap, uv);
    float ao = texture2D(AOMap, uv).r;
    gl_FragColor = vec4(scene.rgb * ao, scene.a);
}
