#version 130
// Helicopter body (and the add-on airplane): colour and normal pictures, the
// sun, an environment reflection stronger on glass ("glassenv") than on paint
// ("bodyenv"), raised by "envex", a specular ("spec_o", "spec_h"), rain seen
// on the windows ("rain_texture" in screen space, "screenwh", "rainpower"),
// cascaded shadows and fog. "mirror" and "refr" mark the reflection and
// refraction passes; "b4r" 1 draws black for the god-ray occlusion image.
#include "lib/fog.glsl"
#include "lib/sun.glsl"
#include "lib/cascade.glsl"
#include "lib/surface.glsl"
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D rain_texture;
uniform float specularpower;
uniform float glassenv;
uniform float bodyenv;
uniform float spec_o;
uniform float spec_h;
uniform float rainpower;
uniform vec2 screenwh;
uniform vec4 lightpos;
uniform float fog2;
uniform float sunpower;
uniform float fogcolors;
uniform vec4 fogcolors2;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float envex;
uniform float ShadowPower;
uniform float b4r;
uniform float refr;
uniform sampler2DArrayShadow stex;
uniform vec4 far_d;
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 eyePosition;
in vec3 eyeNormal;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(color_texture, uv);
    vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
    vec3 normal = normalize(normalize(worldNormal) + bump * 0.25);
    vec3 towardSun = lightpos.xyz - worldPosition * lightpos.w;
    float glass = glassShare(c.a);

    float inSun = cascadeShadow(stex, eyePosition, far_d, ShadowPower, 1.0, 4);
    vec3 colour = c.rgb * sunLightShaded(normal, towardSun, sunpower, modyf, inSun);
    vec3 env = texture2D(env_texture, sphereMapUv(eyePosition.xyz, eyeNormal)).rgb;
    float shine = mix(bodyenv, glassenv, glass) * (0.5 + envex);
    colour = mix(colour, env * mix(0.3, 1.0, modyf), clamp(shine * 0.4, 0.0, 1.0));
    colour += vec3(surfaceSpecular(eyePosition.xyz, eyeNormal, gl_LightSource[0].position.xyz,
                                   spec_o * specularpower, spec_h)) * modyf * inSun;
    if (rainpower > 0.0) {
        vec4 rain = texture2D(rain_texture, gl_FragCoord.xy / max(screenwh, vec2(1.0)));
        colour = mix(colour, rain.rgb, rain.a * rainpower * glass);
    }
    colour *= 1.0 - 0.15 * mirror;
    colour = mix(colour, vec3(0.1, 0.2, 0.25), 0.4 * refr);
    colour = applyFog(colour, length(eyePosition.xyz), fogcolors, fogscale, fog2, fogcolors2, modyf);
    gl_FragColor = vec4(colour * (1.0 - b4r), mix(1.0, 0.45, glass));
}
