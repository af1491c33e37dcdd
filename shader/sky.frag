#version 130
// Sky: the clear, cloudy and overcast panoramas ("texture0" to "texture2")
// blended by the cloud cover "sbc", the sunset panorama ("texture3") showing
// through as the day darkens, and the whole dimmed by the darkness "con"
// (0.1 at full day, up to 0.9 at night). Each panorama is a finished colour:
// multiplying two of them would square the sky and burn the hazy horizon white.
// Built with NO_CLOUDY_SKY for a sky without cover, NO_SUNSET for one the
// sunset cannot show on: the panoramas they would blend in at no weight.
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform float sbc;
uniform float con;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float cover = clamp(sbc, 0.0, 1.0);
    vec4 day = texture2D(texture0, uv);
#ifndef NO_CLOUDY_SKY
    day = mix(day, texture2D(texture1, uv), smoothstep(0.0, 0.5, cover));
    day = mix(day, texture2D(texture2, uv), smoothstep(0.5, 1.0, cover));
#endif
    float night = clamp((con - 0.1) / 0.7, 0.0, 1.0);
    vec4 c = day;
#ifndef NO_SUNSET
    // The sunset glows while the light fades and is gone by full night.
    float dusk = 4.0 * night * (1.0 - night) * (1.0 - cover);
    c = mix(day, texture2D(texture3, uv), dusk * 0.6);
#endif
    gl_FragColor = vec4(c.rgb * mix(1.0, 0.12, night), c.a) * gl_Color;
}
