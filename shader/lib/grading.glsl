// Colour grading of the final image: a soft blur over the offset grid
// ("toffset") held back by the circle mask ("mcircle"), contrast "con", the sun
// colour "col", "saturation", the map's grading factors "postcol" and
// brightness "brt".
uniform sampler2D mcircle;
uniform float con;
uniform vec3 col;
uniform float saturation;
uniform vec3 postcol;
uniform float brt;
uniform vec2 toffset[24];

// `sharp` is the picture's own colour at `uv`.
vec3 gradedColour(sampler2D picture, vec2 uv, vec3 sharp)
{
    // The soft image is the mean of nine bilinear taps on a 3 x 3 grid one
    // "toffset" step apart about this pixel (the written offsets run from -2
    // to 0 steps). The pixel lies on a texel centre and a step is under a
    // texel, so that mean weighs each axis's neighbours step/3 each: the mean
    // of four diagonal taps two thirds of a step out weighs them the same.
    // The grid's last entry is never written (0); reading it keeps all 24
    // entries the setter gives declared.
    vec2 grid = -0.5 * toffset[0];
    vec2 d = grid * (2.0 / 3.0);
    vec2 at = uv + toffset[23];
    vec3 soft = texture2D(picture, at + d).rgb + texture2D(picture, at - d).rgb
              + texture2D(picture, at + vec2(d.x, -d.y)).rgb + texture2D(picture, at + vec2(-d.x, d.y)).rgb;
    soft *= 0.25;
    float edge = 1.0 - texture2D(mcircle, uv).r;
    vec3 c = mix(sharp, soft, edge);
    c = (c - 0.5) * (1.0 + con * 0.1) + 0.5;
    c *= mix(vec3(1.0), col, 0.25);
    float grey = dot(c, vec3(0.3, 0.59, 0.11));
    c = mix(vec3(grey), c, 1.0 + saturation);
    // The map's factors are near 1; a map that names none leaves them all 0,
    // and then the picture keeps its colours.
    vec3 grade = dot(postcol, vec3(1.0)) > 0.0 ? postcol : vec3(1.0);
    // "brt" runs from 0.8 (a bright screen) to 2 (a black one): a light
    // exposure correction about 1.
    return c * grade * (1.0 + (brt - 1.0) * 0.1);
}
