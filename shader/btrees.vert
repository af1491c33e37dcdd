#version 130
// Tree billboards for the black silhouette pass (same streams as the lit ones).
uniform vec3 cam;
uniform float treelodalpha2;

out float lodFade;

// The fragment shader's alpha threshold.
const float kVisibleAlpha = 0.3;

void main()
{
    float heading = gl_Vertex.w + 180.0;
    vec3 across = vec3(cos(heading), 0.0, -sin(heading));
    float t = gl_MultiTexCoord0.y;
    bool foot = t > 0.0;
    float size = foot ? t - 1.0 : -t;
    float u = gl_MultiTexCoord0.x;
    float side = fract(u * 4.0) > 0.5 ? 1.0 : -1.0;
    // A tree stands 5.5 size high and its atlas cell is square, so the quad
    // is as wide as it is high.
    vec3 world = gl_Vertex.xyz + across * (side * size * 5.5 * 0.5);
    // Pictures load top row first: the foot takes the picture's bottom row.
    gl_TexCoord[0] = vec4(u, foot ? 1.0 : 0.0, 0.0, 1.0);
    lodFade = clamp((length(gl_Vertex.xz - cam.xz) - treelodalpha2) / 20.0, 0.0, 1.0);
    vec4 eye = gl_ModelViewMatrix * vec4(world, 1.0);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
    // A quad faded below the fragment's 0.3 alpha threshold shows no pixel
    // (texel alpha is at most 1): put it outside the view, unrasterised.
    if (lodFade < kVisibleAlpha)
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
