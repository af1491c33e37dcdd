// Effect pictures: the particle atlas, rain and snow sheets, leaves and birds,
// lens orbs and flares, the water maps, searchlight and the small tiling
// noises the shaders read. Normal maps come from height fields.
#include <algorithm>
#include <cmath>

#include "pictures_draw.h"

namespace datagen {
namespace {

void WriteNormalMap(const Context& context, const std::string& path, const std::vector<float>& height, int w, int h,
                    float strength) {
    WritePng(context, path, NormalMapFromHeight(height, w, h, strength));
}

// ---- particle atlas: 4 cells across, 8 down; type t in cell (t mod 4, t div 4)

enum class Puff { Fire, Spark, Smoke, Dust, Water, Debris, SignalSmoke, Explosion, Spray, Glow };

// The particle drawn in one cell (texels x0, y0, size s), shaped by the cell's own noise.
void DrawParticle(Canvas& canvas, int x0, int y0, int s, Puff puff, const std::vector<float>& noise, Random& random) {
    const float c = s / 2.0f;
    // Clear at the cell's border, so mipmaps never bleed into the neighbours.
    auto border_fade = [&](int x, int y) {
        return Smooth(0.0f, 0.1f, std::min({x, y, s - 1 - x, s - 1 - y}) / float(s));
    };
    auto soft = [&](float r_scale, Colour inner, Colour outer, float wobble) {
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const float n = noise[size_t(y) * s + x];
                const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / (c * r_scale) + (n - 0.5f) * wobble;
                const float a = (1 - Smooth(0.2f, 1.0f, r)) * border_fade(x, y);
                if (a <= 0)
                    continue;
                const float t = std::clamp(r, 0.0f, 1.0f);
                canvas.Blend(x0 + x, y0 + y, inner.r + (outer.r - inner.r) * t, inner.g + (outer.g - inner.g) * t,
                             inner.b + (outer.b - inner.b) * t, a * (inner.a + (outer.a - inner.a) * t));
            }
    };
    switch (puff) {
    case Puff::Fire: soft(0.9f, {1, 0.9f, 0.5f, 1}, {0.9f, 0.25f, 0.02f, 0.6f}, 0.6f); break;
    case Puff::Spark: soft(0.35f, {1, 1, 0.85f, 1}, {1, 0.6f, 0.2f, 0.5f}, 0.1f); break;
    case Puff::Smoke: soft(0.95f, {0.45f, 0.45f, 0.46f, 0.8f}, {0.3f, 0.3f, 0.31f, 0.3f}, 0.8f); break;
    // The rotor raises the one dust cell over every ground, snow and earth alike:
    // a pale grey that the world's light colours, never a tint of its own.
    case Puff::Dust: soft(0.6f, {0.86f, 0.86f, 0.85f, 0.5f}, {0.8f, 0.8f, 0.79f, 0.1f}, 0.5f); break;
    case Puff::Water:
        for (int i = 0; i < 14; ++i)
            FillCircle(canvas, x0 + c + random.Range(-0.3f, 0.3f) * s, y0 + c + random.Range(-0.3f, 0.3f) * s,
                       s * random.Range(0.02f, 0.06f), {0.75f, 0.85f, 0.95f, 0.85f});
        break;
    case Puff::Debris:
        for (int i = 0; i < 8; ++i) {
            const float x = x0 + c + random.Range(-0.3f, 0.3f) * s, y = y0 + c + random.Range(-0.3f, 0.3f) * s;
            const float a = random.Range(0, 6.28f), l = s * random.Range(0.04f, 0.12f);
            Line(canvas, x, y, x + std::cos(a) * l, y + std::sin(a) * l, s * 0.03f,
                 i % 2 ? Colour{0.25f, 0.45f, 0.15f} : Colour{0.4f, 0.28f, 0.15f});
        }
        break;
    case Puff::SignalSmoke: soft(0.95f, {1.0f, 0.35f, 0.25f, 0.85f}, {0.9f, 0.5f, 0.4f, 0.3f}, 0.8f); break;
    case Puff::Explosion: soft(0.95f, {1, 0.85f, 0.45f, 1}, {0.35f, 0.2f, 0.12f, 0.7f}, 0.9f); break;
    case Puff::Spray: soft(0.9f, {0.9f, 0.95f, 1.0f, 0.6f}, {0.8f, 0.88f, 0.95f, 0.15f}, 0.9f); break;
    case Puff::Glow: soft(0.7f, {1, 1, 1, 1}, {1, 1, 1, 0}, 0.0f); break;
    }
}

void Flares(const Context& context, const std::string& path) {
    const int cell = PictureSize(context, 128), w = cell * 4, h = cell * 8;
    Canvas canvas(w, h);
    Random random(path);
    // The types the game spawns: 0 fire, 2-4 smoke, 6 dust, 7 water, 14 debris,
    // 15 signal smoke, 17 explosion puff, 18 spray; other cells hold soft variants.
    const Puff kinds[32] = {Puff::Fire,  Puff::Spark,  Puff::Smoke, Puff::Smoke,       Puff::Smoke,     Puff::Glow,
                            Puff::Dust,  Puff::Water,  Puff::Smoke, Puff::Fire,        Puff::Spark,     Puff::Glow,
                            Puff::Dust,  Puff::Smoke,  Puff::Debris, Puff::SignalSmoke, Puff::Glow,     Puff::Explosion,
                            Puff::Spray, Puff::Smoke,  Puff::Fire,  Puff::Dust,        Puff::Spray,     Puff::Glow,
                            Puff::Smoke, Puff::Smoke,  Puff::Fire,  Puff::Spark,       Puff::Explosion, Puff::Dust,
                            Puff::Spray, Puff::Glow};
    for (int t = 0; t < 32; ++t) {
        const auto noise = Contrast(TileableNoise(cell, cell, 3, 2, HashName(path) + uint32_t(t) * 7u), 1.8f);
        DrawParticle(canvas, (t % 4) * cell, (t / 4) * cell, cell, kinds[t], noise, random);
    }
    WriteCanvas(context, path, canvas);
}

// Rain: thin streaks that tile vertically and horizontally.
void Rain(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 256), h = PictureSize(context, 512);
    Canvas canvas(w, h);
    Random random(path);
    for (int i = 0; i < 160; ++i) {
        const float x = random.Range(0, float(w)), y = random.Range(0, float(h)), l = random.Range(0.04f, 0.1f) * h;
        const Colour colour{0.8f, 0.85f, 0.92f, random.Range(0.25f, 0.6f)};
        for (float dx : {-float(w), 0.0f, float(w)})
            for (float dy : {-float(h), 0.0f, float(h)})
                Line(canvas, x + dx, y + dy, x + dx - l * 0.05f, y + dy + l, std::max(1.0f, w * 0.005f), colour);
    }
    WriteCanvas(context, path, canvas);
}

void Snow(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 256), h = PictureSize(context, 512);
    Canvas canvas(w, h);
    Random random(path);
    for (int i = 0; i < 220; ++i) {
        const float x = random.Range(0, float(w)), y = random.Range(0, float(h)), r = random.Range(0.006f, 0.016f) * w;
        for (float dx : {-float(w), 0.0f, float(w)})
            for (float dy : {-float(h), 0.0f, float(h)})
                RadialGlow(canvas, x + dx, y + dy, r * 1.6f, {1, 1, 1, 0.95f}, {1, 1, 1, 0}, 1.5f);
    }
    WriteCanvas(context, path, canvas);
}

// Four leaves side by side.
void Leaves(const Context& context, const std::string& path) {
    const int h = PictureSize(context, 128), w = h * 4;
    Canvas canvas(w, h);
    const Colour greens[4] = {{0.25f, 0.45f, 0.12f}, {0.4f, 0.55f, 0.15f}, {0.55f, 0.45f, 0.12f}, {0.65f, 0.3f, 0.1f}};
    for (int i = 0; i < 4; ++i) {
        const float c = h * (i + 0.5f), m = h * 0.5f;
        // A leaf: two arcs of circles meeting at the tips, drawn as a lens.
        for (int y = 0; y < h; ++y)
            for (int x = i * h; x < (i + 1) * h; ++x) {
                const float u = (x + 0.5f - c) / (h * 0.42f), v = (y + 0.5f - m) / (h * 0.42f);
                const float d = std::fabs(u) - 0.45f * (1 - v * v);  // < 0 inside the lens
                if (std::fabs(v) < 1)
                    canvas.Blend(x, y, greens[i].r, greens[i].g, greens[i].b,
                                 std::clamp(-d * h * 0.42f + 0.5f, 0.0f, 1.0f));
            }
        Line(canvas, c, m - h * 0.4f, c, m + h * 0.46f, h * 0.02f, {0.2f, 0.25f, 0.1f, 0.8f});
    }
    WriteCanvas(context, path, canvas);
}

void Bird(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    const Colour dark{0.08f, 0.08f, 0.1f};
    FillCircle(canvas, c, c, s * 0.05f, dark);
    FillPolygon(canvas, {c - s * 0.04f, c - s * 0.02f, c - s * 0.44f, c - s * 0.14f, c - s * 0.2f, c + s * 0.02f},
                dark);
    FillPolygon(canvas, {c + s * 0.04f, c - s * 0.02f, c + s * 0.44f, c - s * 0.14f, c + s * 0.2f, c + s * 0.02f},
                dark);
    FillPolygon(canvas, {c - s * 0.03f, c, c + s * 0.03f, c, c, c + s * 0.18f}, dark);
    WriteCanvas(context, path, canvas);
}

// Lens orbs: soft bokeh discs that light up against the sun; their normal map
// bends the view through each drop.
std::vector<float> OrbHeight(int w, int h, const std::string& seed) {
    std::vector<float> height(size_t(w) * h, 0.0f);
    Random random(seed);
    for (int i = 0; i < 40; ++i) {
        const float x = random.Range(0, float(w)), y = random.Range(0, float(h)), r = random.Range(0.02f, 0.07f) * w;
        for (int yy = std::max(0, int(y - r)); yy < std::min(h, int(y + r) + 1); ++yy)
            for (int xx = std::max(0, int(x - r)); xx < std::min(w, int(x + r) + 1); ++xx) {
                const float d = std::hypot(xx + 0.5f - x, yy + 0.5f - y) / r;
                if (d < 1)
                    height[size_t(yy) * w + xx] = std::max(height[size_t(yy) * w + xx], std::sqrt(1 - d * d));
            }
    }
    return height;
}
void Orbs(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = w / 2;
    Canvas canvas(w, h);
    const auto height = OrbHeight(w, h, "gfx/orbs");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = height[size_t(y) * w + x];
            if (v > 0)
                canvas.Blend(x, y, 1, 0.95f, 0.85f, (0.15f + 0.5f * (1 - v)) * Smooth(0.0f, 0.2f, v));
        }
    WriteCanvas(context, path, canvas);
}
void OrbsNormal(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = w / 2;
    WriteNormalMap(context, path, OrbHeight(w, h, "gfx/orbs"), w, h, 4.0f);
}

// ---- water

// Ridged noise: sharp crests and broad troughs, as wind-driven waves have.
std::vector<float> WaveHeight(int s, int period, const std::string& seed) {
    auto height = TileableNoise(s, s, period, 3, HashName(seed));
    for (float& v : height)
        v = 1.0f - std::fabs(v * 2 - 1);
    return height;
}
void WaterNormal1(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    WriteNormalMap(context, path, WaveHeight(s, 8, path), s, s, 7.0f * s / 512);
}
void WaterNormal2(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    WriteNormalMap(context, path, WaveHeight(s, 16, path), s, s, 6.0f * s / 512);
}
// Distortion: two independent noises in red and green, 128 = no shift.
void WaterDudv(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    const auto u = Contrast(TileableNoise(s, s, 8, 4, HashName(path + "u")), 1.6f);
    const auto v = Contrast(TileableNoise(s, s, 8, 4, HashName(path + "v")), 1.6f);
    Image image(s, s, 3);
    for (int i = 0; i < s * s; ++i) {
        image.px[size_t(i) * 3] = uint8_t(std::lround(u[size_t(i)] * 255));
        image.px[size_t(i) * 3 + 1] = uint8_t(std::lround(v[size_t(i)] * 255));
        image.px[size_t(i) * 3 + 2] = 0;
    }
    WritePng(context, path, image);
}
void WaterColour(Canvas& canvas, Colour deep, Colour light, const std::string& seed) {
    const auto n = Contrast(TileableNoise(canvas.w, canvas.h, 8, 5, HashName(seed)), 1.5f);
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const float t = n[size_t(y) * canvas.w + x];
            canvas.Blend(x, y, deep.r + (light.r - deep.r) * t, deep.g + (light.g - deep.g) * t,
                         deep.b + (light.b - deep.b) * t, 1);
        }
}
void Water(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 512));
    WaterColour(canvas, {0.03f, 0.16f, 0.24f}, {0.08f, 0.32f, 0.38f}, path);
    WriteCanvas(context, path, canvas, 3);
}
void Water2(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 512));
    WaterColour(canvas, {0.05f, 0.2f, 0.2f}, {0.15f, 0.38f, 0.32f}, path);
    WriteCanvas(context, path, canvas, 3);
}
std::vector<float> FoamHeight(int s) {
    auto cells = Contrast(TileableNoise(s, s, 16, 4, HashName("gfx/water/foam")), 2.5f);
    for (float& v : cells)
        v = Smooth(0.5f, 0.8f, v);
    return cells;
}
void Foam(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    const auto foam = FoamHeight(s);
    Canvas canvas(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            canvas.Blend(x, y, 0.95f, 0.97f, 1, foam[size_t(y) * s + x]);
    WriteCanvas(context, path, canvas);
}
void FoamNormal(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    WriteNormalMap(context, path, FoamHeight(s), s, s, 3.0f);
}

// Drops of water on the camera lens.
void WaterEyeNormal(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = w;
    WriteNormalMap(context, path, OrbHeight(w, h, path), w, h, 3.0f);
}

// A flat normal map: no bumps.
void FlatNormal(const Context& context, const std::string& path) {
    Image image(16, 16, 3);
    for (size_t i = 0; i < image.px.size(); i += 3) {
        image.px[i] = 128;
        image.px[i + 1] = 128;
        image.px[i + 2] = 255;
    }
    WritePng(context, path, image);
}

// ---- lights

void Searchlight(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 256)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    RadialGlow(canvas, c, c, c, {1, 0.98f, 0.9f, 1}, {1, 0.95f, 0.85f, 0}, 2.5f);
    WriteCanvas(context, path, canvas);
}
void SearchlightNormal(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    std::vector<float> height(size_t(s) * s);
    for (int y = 0; y < s; ++y)  // a lens of concentric ridges (a Fresnel glass)
        for (int x = 0; x < s; ++x) {
            const float r = std::hypot(x + 0.5f - s / 2.0f, y + 0.5f - s / 2.0f) / (s / 2.0f);
            height[size_t(y) * s + x] = r < 1 ? 0.5f + 0.5f * std::sin(r * 40) * (1 - r) : 0.5f;
        }
    WriteNormalMap(context, path, height, s, s, 1.5f);
}
void SearchlightNoiseNormal(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    WriteNormalMap(context, path, TileableNoise(s, s, 16, 4, HashName(path)), s, s, 2.0f);
}
// The joint lights' flare, laid out as their quads read it: the glow's square
// quad samples the left eighth of the picture across its whole height, so the
// glow is drawn there as an ellipse eight times taller than wide, which the
// quad turns round; the streaks' long quads (twenty times wider than tall,
// and up to a screen wide near the camera) sample the other seven eighths,
// which hold one thin horizontal line that fades towards both ends. Anything
// else in that part would be stretched into a band across the view.
void LightFlare(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    const float glowWidth = float(s) / 8, half = float(s) / 2;
    Canvas canvas{s, s};
    for (int y = 0; y < s; ++y) {
        const float across = (float(y) + 0.5f - half) / half;  // -1..1 over the height
        for (int x = 0; x < s; ++x) {
            float alpha;
            if (float(x) < glowWidth) {
                const float dx = (float(x) + 0.5f - glowWidth / 2) / (glowWidth / 2);
                const float r = std::sqrt(dx * dx + across * across);
                alpha = std::pow(std::max(0.0f, 1 - r), 2.0f);
            } else {
                const float along = (float(x) + 0.5f - glowWidth) / (float(s) - glowWidth);  // 0..1
                const float ends = std::max(0.0f, 1 - std::fabs(2 * along - 1));
                alpha = ends * ends * std::exp(-(across * across) / (0.1f * 0.1f));
            }
            float* texel = canvas.at(x, y);
            texel[0] = texel[1] = texel[2] = 1;
            texel[3] = alpha;
        }
    }
    WriteCanvas(context, path, canvas);
}
void Lens(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 256)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    std::vector<float> hexagon;
    for (int i = 0; i < 6; ++i) {
        float x, y;
        DialPoint(c, c, s * 0.42f, 30.0f + i * 60, x, y);
        hexagon.push_back(x), hexagon.push_back(y);
    }
    FillPolygon(canvas, hexagon, {0.7f, 0.85f, 1.0f, 0.1f});
    Ring(canvas, c, c, s * 0.38f, s * 0.03f, {0.9f, 0.8f, 1.0f, 0.25f});
    // The sun's glare adds this picture's colour to the frame and ignores
    // its alpha, so the colour is stored already weighted by its coverage:
    // a faint ghost of the lens, not a bright disc over the sky.
    for (size_t i = 0; i < canvas.px.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            canvas.px[i + k] *= canvas.px[i + 3];
    WriteCanvas(context, path, canvas);
}
void MapCircle(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Ring(canvas, c, c, s * 0.44f, s * 0.06f, {1, 1, 1});
    WriteCanvas(context, path, canvas);
}

// ---- small tiling patterns

void Noise(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    Image image(s, s, 4);
    for (int k = 0; k < 4; ++k) {
        const auto n = Contrast(TileableNoise(s, s, 8, 5, HashName(path) + uint32_t(k)), 1.6f);
        for (int i = 0; i < s * s; ++i)
            image.px[size_t(i) * 4 + k] = uint8_t(std::lround(n[size_t(i)] * 255));
    }
    WritePng(context, path, image);
}
void SsaoNoise(const Context& context, const std::string& path) {
    // Random unit vectors in the xy plane, as the ambient-occlusion kernel rotations.
    const int s = 64;
    Image image(s, s, 3);
    Random random(path);
    for (size_t i = 0; i < image.px.size(); i += 3) {
        const float a = random.Range(0, 6.2831853f);
        image.px[i] = uint8_t(std::lround((std::cos(a) * 0.5f + 0.5f) * 255));
        image.px[i + 1] = uint8_t(std::lround((std::sin(a) * 0.5f + 0.5f) * 255));
        image.px[i + 2] = 0;
    }
    WritePng(context, path, image);
}
void Detail(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    const auto n = Contrast(TileableNoise(s, s, 32, 4, HashName(path)), 1.4f);
    Canvas canvas(s, s);
    for (int i = 0; i < s * s; ++i)
        canvas.Blend(i % s, i / s, n[size_t(i)], n[size_t(i)], n[size_t(i)], 1);
    WriteCanvas(context, path, canvas, 3);
}
// Wetness: where puddles gather (bright) and where surfaces stay dry.
void Wet(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    const auto n = Contrast(TileableNoise(s, s, 4, 5, HashName(path)), 2.0f);
    Canvas canvas(s, s);
    for (int i = 0; i < s * s; ++i) {
        const float v = Smooth(0.35f, 0.75f, n[size_t(i)]);
        canvas.Blend(i % s, i / s, v, v, v, 1);
    }
    WriteCanvas(context, path, canvas, 3);
}
void WhitePattern(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 128);
    Canvas canvas(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const bool line = (x + y) % (s / 4) < std::max(1, s / 32);
            canvas.Blend(x, y, 1, 1, 1, line ? 0.6f : 0.15f);
        }
    WriteCanvas(context, path, canvas);
}
// Faint light bands: the menus stretch two layers of them over the whole
// screen and slide them across its background, which must show through.
void Stripes(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 64);
    Canvas canvas(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float phase = std::fmod(float(x + y) / (s / 2.0f), 1.0f);
            canvas.Blend(x, y, 1, 1, 1, 0.07f * Smooth(0.45f, 0.55f, phase) * (1 - Smooth(0.95f, 1.0f, phase)));
        }
    WriteCanvas(context, path, canvas);
}
void Underline(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = 16;
    Canvas canvas(w, h);
    for (int x = 0; x < w; ++x) {
        const float fade = Smooth(0, 0.15f, float(x) / w) * Smooth(0, 0.15f, 1 - float(x) / w);
        for (int y = 6; y < 10; ++y)
            canvas.Blend(x, y, 1.0f, 0.62f, 0.12f, fade * (y == 6 || y == 9 ? 0.5f : 1));
    }
    WriteCanvas(context, path, canvas);
}
// A soft dark vignette round the screen's edges, clear in the middle.
void Frame(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = PictureSize(context, 512);
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
            canvas.Blend(x, y, 0, 0, 0, Smooth(0.6f, 1.45f, std::hypot(u, v)));
        }
    WriteCanvas(context, path, canvas);
}
void Black(const Context& context, const std::string& path) {
    Canvas canvas(16, 16);
    FillRect(canvas, 0, 0, 16, 16, {0, 0, 0, 1});
    WriteCanvas(context, path, canvas);
}
void BlackHalf(const Context& context, const std::string& path) {
    Canvas canvas(16, 16);
    FillRect(canvas, 0, 0, 16, 16, {0, 0, 0, 0.6f});
    WriteCanvas(context, path, canvas);
}

}  // namespace

const std::vector<Picture>& EffectPictures() {
    static const std::vector<Picture> pictures = {
        {"gfx/ssao_noise.png", SsaoNoise},
        {"gfx/leafs.png", Leaves},
        {"gfx/orbs_NRM.png", OrbsNormal},
        {"gfx/water/dudv.png", WaterDudv},
        {"gfx/water/normal01.png", WaterNormal1},
        {"gfx/water/water.png", Water},
        {"gfx/water/foam.png", Foam},
        {"gfx/water/foam_NRM.png", FoamNormal},
        {"gfx/water/normal02.png", WaterNormal2},
        {"gfx/orbs.png", Orbs},
        {"gfx/frame.png", Frame},
        {"gfx/rain.png", Rain},
        {"gfx/black.png", Black},
        {"gfx/flares/flares.png", Flares},
        {"gfx/black_bg.png", BlackHalf},
        {"gfx/bird.png", Bird},
        {"gfx/zeronmap.png", FlatNormal},
        {"gfx/water/water2.png", Water2},
        {"gfx/snow.png", Snow},
        {"gfx/searchlight.png", Searchlight},
        {"gfx/searchlight_NRM.png", SearchlightNormal},
        {"gfx/searchlightnoise_NRM.png", SearchlightNoiseNormal},
        {"gfx/watereye_NRM.png", WaterEyeNormal},
        {"gfx/whitepattern.png", WhitePattern},
        {"gfx/stripes.png", Stripes},
        {"gfx/line.png", Underline},
        {"gfx/noise.png", Noise},
        {"gfx/detail.png", Detail},
        {"gfx/lightflare.png", LightFlare},
        {"gfx/lens.png", Lens},
        {"gfx/mcircle.png", MapCircle},
        {"gfx/wet.png", Wet},
    };
    return pictures;
}

}  // namespace datagen
