#version 130
// Screen-space ambient occlusion from the normal + depth image ("normalMap":
// rgb the normal, a the depth): 10 hemisphere samples reflected by a noise
// normal ("rnm"), radius "rad" shrinking with depth, occluders closer than
// "falloff" ignored.
uniform sampler2D rnm;
uniform sampler2D normalMap;
uniform float offset;
uniform float falloff;
uniform float rad;
uniform float totStrength;
uniform float strength;

const int SAMPLES = 10;

void main()
{
    vec3 sphere[SAMPLES] = vec3[SAMPLES](
        vec3(-0.010735935, 0.01647018, 0.0062425877), vec3(-0.06533369, 0.3647007, -0.13746321),
        vec3(-0.6539235, -0.016726388, -0.53000957), vec3(0.40958285, 0.0052428036, -0.5591124),
        vec3(-0.1465366, 0.09899267, 0.15571679), vec3(-0.44122112, -0.5458797, 0.04912532),
        vec3(0.03755566, -0.10961345, -0.33040273), vec3(0.019100213, 0.29652783, 0.066237666),
        vec3(0.8765323, 0.011236004, 0.28265962), vec3(0.29264435, -0.40794238, 0.15964167));
    vec2 uv = gl_TexCoord[0].st;
    vec3 noiseNormal = normalize(texture2D(rnm, uv * offset).xyz * 2.0 - 1.0);
    vec4 centre = texture2D(normalMap, uv);
    vec3 normal = centre.xyz * 2.0 - 1.0;
    float depth = centre.a;
    float radius = rad / max(depth, 0.0001);
    float occlusion = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        vec3 ray = radius * reflect(sphere[i], noiseNormal);
        vec2 at = uv + sign(dot(ray, normal)) * ray.xy;
        vec4 occluder = texture2D(normalMap, at);
        float difference = depth - occluder.a;
        float facing = 1.0 - dot(occluder.xyz * 2.0 - 1.0, normal);
        occlusion += step(falloff, difference) * facing * (1.0 - smoothstep(falloff, strength, difference));
    }
    float ao = 1.0 - totStrength * occlusion / float(SAMPLES);
    gl_FragColor = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
