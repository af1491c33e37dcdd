#version 130
// One point light added into the light image: the view position comes back
// from the depth ("depthTexture") through "ProjectionBiasInverse", the normal
// from the normal image; light "lcolor" x "power" falls to 0 at "radius".
// "ble1" is a developer tuning counter: a small extra rim that is 0 by default.
uniform sampler2D normalTexture;
uniform sampler2D depthTexture;
uniform vec2 screen;
uniform mat4 ProjectionBiasInverse;
uniform vec3 lcolor;
uniform float power;
uniform float radius;
uniform float ble1;
in vec3 lightCentre;

void main()
{
    vec2 uv = gl_FragCoord.xy / max(screen, vec2(1.0));
    float depth = texture2D(depthTexture, uv).r;
    vec4 view = ProjectionBiasInverse * vec4(uv, depth, 1.0);
    vec3 position = view.xyz / view.w;
    vec3 texel = texture2D(normalTexture, uv).xyz;
    vec3 toLight = lightCentre - position;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / max(radius, 0.0001), 0.0, 1.0);
    // White is where no object drew its normal (terrain, sky): it faces every
    // light, so landing lights brighten the ground.
    float facing = 1.0;
    if (any(lessThan(texel, vec3(0.99))))
        facing = max(dot(normalize(texel * 2.0 - 1.0), toLight / max(distance, 0.0001)), 0.0);
    float diffuse = facing + ble1 * 0.001;
    gl_FragColor = vec4(lcolor * power * diffuse * falloff * falloff, 1.0);
}
