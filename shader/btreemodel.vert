#version 130
// Near-tree foliage for the black silhouette and shadow-caster passes. The model is placed per tree:
// "pos" is the foot, "rot" = (sin, cos, size) its turn about the vertical and
// scale. "wind" is the sway phase, "windstrength" its size, "windrot" the
// wind's direction (sin, cos); higher vertices sway more. "alpha" =
// (fade distance, 1 for the level-of-detail model, ...) cross-fades the two
// models around "treelodalpha1" by the ground distance from "cam".
// "second" and "scale" are set by no binder and read 0: they add to the
// model flag and the size.
uniform float wind;
uniform float windstrength;
uniform vec2 windrot;
uniform vec4 pos;
uniform vec3 rot;
uniform vec3 cam;
uniform vec2 alpha;
uniform float treelodalpha1;
uniform float second;
uniform float scale;

out float lodFade;
out float lodMirror;  // 1 for the model fading in: it takes the mirrored pattern


void main()
{
    float size = rot.z * (1.0 + scale);
    vec3 local = gl_Vertex.xyz * size;
    vec3 turned = vec3(local.x * rot.y + local.z * rot.x, local.y, -local.x * rot.x + local.z * rot.y);
    float phase = wind + (pos.x + pos.z) * 0.01;
    float bend = sin(phase) * windstrength * max(local.y, 0.0) * 1.0;
    vec3 world = pos.xyz + turned + vec3(windrot.x, 0.0, windrot.y) * bend;

    float distance = length(pos.xz - cam.xz);
    float fadeOut = clamp((alpha.x - distance) / 20.0, 0.0, 1.0);
    float fadeIn = clamp((distance - treelodalpha1) / 20.0, 0.0, 1.0);
    lodMirror = clamp(alpha.y + second, 0.0, 1.0);
    lodFade = fadeOut * mix(1.0, fadeIn, lodMirror);

    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec4 eye = gl_ModelViewMatrix * vec4(world, 1.0);
    gl_ClipVertex = eye;
    gl_Position = gl_ProjectionMatrix * eye;
}
