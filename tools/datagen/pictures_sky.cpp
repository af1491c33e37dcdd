// Sky and environment pictures. The sky and environment maps are plain 2D
// panoramas (longitude across, the zenith at the top row, the horizon at mid
// height), tiling left to right; the sun, moon, cloud sheet and cloud shadows
// go with them.
#include <algorithm>
#include <cmath>

#include "pictures_draw.h"

namespace datagen {
namespace {

struct SkyLook {
    Colour zenith, horizon, ground;  // ground: below the horizon (haze over land)
    float cloud_cover;               // 0 clear .. 1 overcast
    Colour cloud_light, cloud_dark;
};

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Colour Mix(Colour a, Colour b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

Canvas SkyPanorama(int w, int h, const SkyLook& look, const std::string& seed) {
    Canvas canvas(w, h);
    const auto noise = Contrast(TileableNoise(w, h, 4, 6, HashName(seed)), 2.2f);
    for (int y = 0; y < h; ++y) {
        const float elevation = 1.0f - (y + 0.5f) / (h * 0.5f);  // 1 zenith, 0 horizon, < 0 below
        for (int x = 0; x < w; ++x) {
            // The horizon's haze fades into the zenith's colour over the lower third of the sky.
            Colour c = elevation >= 0 ? Mix(look.horizon, look.zenith, 1.0f - std::exp(-elevation * 4.0f))
                                      : Mix(look.horizon, look.ground, Smooth(0.0f, 0.12f, -elevation));
            if (elevation > 0) {
                // Clouds thin out towards the horizon, where perspective squeezes them.
                const float n = noise[size_t(y) * w + x];
                const float density = Smooth(1.0f - look.cloud_cover, 1.15f - look.cloud_cover * 0.6f, n) *
                                      Smooth(0.0f, 0.12f, elevation);
                const Colour cloud = Mix(look.cloud_light, look.cloud_dark, std::clamp((n - 0.5f) * 1.5f, 0.0f, 1.0f));
                c = Mix(c, cloud, density);
            }
            canvas.Blend(x, y, c.r, c.g, c.b, 1.0f);
        }
    }
    return canvas;
}

void WriteSky(const Context& context, const std::string& path, const SkyLook& look, int width) {
    const int w = PictureSize(context, width);
    WriteCanvas(context, path, SkyPanorama(w, w / 2, look, path), 3);
}

// The horizons stay close to the world's fog colour (a hazy mid blue), so
// that far land melts into the sky instead of standing dark against a white
// band.
const SkyLook kClearDay{{0.16f, 0.36f, 0.75f}, {0.5f, 0.63f, 0.8f}, {0.45f, 0.5f, 0.52f}, 0.38f,
                        {1, 1, 1}, {0.75f, 0.78f, 0.83f}};
const SkyLook kCloudy{{0.25f, 0.42f, 0.7f}, {0.56f, 0.63f, 0.73f}, {0.42f, 0.45f, 0.47f}, 0.55f,
                      {0.96f, 0.96f, 0.97f}, {0.6f, 0.63f, 0.68f}};
const SkyLook kOvercast{{0.42f, 0.45f, 0.5f}, {0.55f, 0.57f, 0.6f}, {0.35f, 0.36f, 0.37f}, 0.9f,
                        {0.7f, 0.71f, 0.73f}, {0.38f, 0.4f, 0.43f}};
const SkyLook kSunset{{0.13f, 0.18f, 0.4f}, {0.98f, 0.62f, 0.33f}, {0.25f, 0.2f, 0.22f}, 0.35f,
                      {1.0f, 0.75f, 0.55f}, {0.45f, 0.3f, 0.38f}};
const SkyLook kDusk{{0.05f, 0.07f, 0.16f}, {0.35f, 0.33f, 0.42f}, {0.12f, 0.12f, 0.14f}, 0.3f,
                    {0.42f, 0.38f, 0.45f}, {0.15f, 0.15f, 0.2f}};

void Sky1(const Context& c, const std::string& p) { WriteSky(c, p, kClearDay, 2048); }
void Sky2(const Context& c, const std::string& p) { WriteSky(c, p, kCloudy, 2048); }
void Sky3(const Context& c, const std::string& p) { WriteSky(c, p, kOvercast, 2048); }
void Sky4(const Context& c, const std::string& p) { WriteSky(c, p, kSunset, 2048); }
void Env(const Context& c, const std::string& p) { WriteSky(c, p, kClearDay, 512); }
void Env2(const Context& c, const std::string& p) { WriteSky(c, p, kCloudy, 512); }
void Env3(const Context& c, const std::string& p) { WriteSky(c, p, kOvercast, 512); }
void Env4(const Context& c, const std::string& p) { WriteSky(c, p, kDusk, 512); }

// The loading background: a sunset sky over a row of hazy hills.
void LoadingBackground(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = w / 2;
    Canvas canvas = SkyPanorama(w, h * 2, kSunset, path);
    Canvas view(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* p = canvas.at(x, y + h / 3);
            view.Blend(x, y, p[0], p[1], p[2], 1);
        }
    const auto ridge = TileableNoise(w, 1, 8, 4, HashName(path + "ridge"));
    for (int layer = 0; layer < 2; ++layer)
        for (int x = 0; x < w; ++x) {
            const float top =
                h * (0.62f + 0.1f * layer) - ridge[size_t((x + layer * w / 3) % w)] * h * (0.25f - 0.08f * layer);
            const Colour hill = layer ? Colour{0.1f, 0.09f, 0.12f} : Colour{0.3f, 0.22f, 0.28f};
            for (int y = std::max(0, int(top)); y < h; ++y)
                view.Blend(x, y, hill.r, hill.g, hill.b, std::clamp(y + 1 - top, 0.0f, 1.0f));
        }
    WriteCanvas(context, path, view, 3);
}

void Sun(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 256)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    RadialGlow(canvas, c, c, c, {1, 0.95f, 0.8f, 0.9f}, {1, 0.8f, 0.5f, 0}, 0.6f);
    FillCircle(canvas, c, c, s * 0.12f, {1, 1, 0.96f});
    WriteCanvas(context, path, canvas);
}

// The sun as seen through the rotor: a wide halo with soft rays.
void SunFlare(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c, r = std::hypot(dx, dy) / c;
            if (r >= 1)
                continue;
            const float angle = std::atan2(dy, dx);
            const float rays = std::pow(std::fabs(std::cos(angle * 6)), 30.0f) * 0.5f +
                               std::pow(std::fabs(std::cos(angle * 3 + 0.4f)), 60.0f) * 0.4f;
            const float glow = std::pow(1 - r, 3.0f) + rays * std::pow(1 - r, 1.5f) * 0.6f;
            canvas.Blend(x, y, 1.0f, 0.92f, 0.78f, std::min(1.0f, glow));
        }
    WriteCanvas(context, path, canvas);
}

void Moon(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    Canvas canvas(s, s);
    const float c = s / 2.0f, r = s * 0.4f;
    RadialGlow(canvas, c, c, s * 0.5f, {0.8f, 0.85f, 1.0f, 0.35f}, {0.8f, 0.85f, 1.0f, 0}, 0.7f);
    const auto noise = Contrast(TileableNoise(s, s, 4, 5, HashName(path)), 2.0f);
    Canvas disc(s, s);
    FillCircle(disc, c, c, r, {1, 1, 1});
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float n = noise[size_t(y) * s + x];
            const float shade = 0.72f + 0.25f * n;
            canvas.Blend(x, y, shade * 0.95f, shade * 0.95f, shade, disc.at(x, y)[3]);
        }
    Random random(path);
    for (int i = 0; i < 9; ++i) {  // a few darker maria
        float x, y;
        DialPoint(c, c, r * random.Range(0.0f, 0.7f), random.Range(0, 360), x, y);
        RadialGlow(canvas, x, y, r * random.Range(0.08f, 0.25f), {0.45f, 0.46f, 0.5f, 0.3f}, {0.45f, 0.46f, 0.5f, 0},
                   2);
    }
    WriteCanvas(context, path, canvas);
}

// Four clouds, one per horizontal quarter; a cloud quad is twice as wide as high.
void Clouds(const Context& context, const std::string& path) {
    const int cell = PictureSize(context, 256), w = cell * 4, h = cell;
    Canvas canvas(w, h);
    Random random(path);
    for (int q = 0; q < 4; ++q) {
        // Noise read at half height, so its billows look round once the quad squeezes them.
        const auto noise = Contrast(TileableNoise(cell, cell, 4, 4, HashName(path) + uint32_t(q)), 2.0f);
        // A few overlapping lumps make the cloud's outline.
        float lumps[5][3];
        for (auto& lump : lumps) {
            lump[0] = random.Range(0.25f, 0.75f);
            lump[1] = random.Range(0.45f, 0.65f);
            lump[2] = random.Range(0.16f, 0.26f);
        }
        for (int y = 0; y < h; ++y)
            for (int xx = 0; xx < cell; ++xx) {
                const float u = (xx + 0.5f) / cell, v = (y + 0.5f) / h;
                float body = 0;
                for (const auto& lump : lumps) {
                    // v counts double: the quad is squeezed to half height on screen.
                    const float d = std::hypot(u - lump[0], (v - lump[1]) * 0.5f) / lump[2];
                    body = std::max(body, 1 - d);
                }
                const int x = q * cell + xx;
                const float n = noise[size_t(y / 2) * cell + xx];
                const float density = Smooth(0.05f, 0.45f, body + (n - 0.5f) * 0.5f);
                const float edge = std::min({u, 1 - u, v, 1 - v}) * 20;  // clear at the cell borders
                const float light = 0.78f + 0.22f * (1 - v) - 0.15f * n;
                canvas.Blend(x, y, light, light, std::min(1.0f, light * 1.03f), density * std::min(1.0f, edge));
            }
    }
    WriteCanvas(context, path, canvas);
}

// Cloud shadows over the land: white, with soft grey patches; tiling.
void CloudShadows(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const auto noise = Contrast(TileableNoise(s, s, 4, 5, HashName(path)), 2.2f);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float v = 1.0f - 0.5f * Smooth(0.55f, 0.8f, noise[size_t(y) * s + x]);
            canvas.Blend(x, y, v, v, v, 1);
        }
    WriteCanvas(context, path, canvas, 3);
}

// A vertical ramp of colour, nearly opaque all along: amber from the second
// row, green in the last. The held zone's bar takes its fill's colour from
// the row of its progress, amber as it starts to green when it is full (a
// ramp of white fading to clear left a pale see-through plate), and the
// developer overlay colours its frame-rate graph from it. The picture
// repeats, so a full bar's row (v = 1) meets the first row: that row is
// green too (at v = 0 the bar has no width).
void Gradient(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    Canvas canvas(s, s);
    const float amber[3] = {1.0f, 0.62f, 0.12f}, green[3] = {0.3f, 0.9f, 0.35f};
    for (int y = 0; y < s; ++y) {
        const float t = y == 0 ? 1.0f : (y - 1.0f) / (s - 2.0f);
        for (int x = 0; x < s; ++x)
            canvas.Blend(x, y, amber[0] + (green[0] - amber[0]) * t, amber[1] + (green[1] - amber[1]) * t,
                         amber[2] + (green[2] - amber[2]) * t, 0.9f);
    }
    WriteCanvas(context, path, canvas);
}

}  // namespace

const std::vector<Picture>& SkyPictures() {
    static const std::vector<Picture> pictures = {
        {"gfx/sky/sky4.dds", Sky4},
        {"gfx/logo/w1.dds", LoadingBackground},
        {"gfx/sky/sky1.dds", Sky1},
        {"gfx/sky/sky2.dds", Sky2},
        {"gfx/sky/sky3.dds", Sky3},
        {"gfx/sun.png", Sun},
        {"gfx/env.dds", Env},
        {"gfx/gradient.png", Gradient},
        {"gfx/clouds.png", Clouds},
        {"gfx/env2.dds", Env2},
        {"gfx/sunf.png", SunFlare},
        {"gfx/moon.png", Moon},
        {"gfx/env3.dds", Env3},
        {"gfx/env4.dds", Env4},
        {"gfx/sky/shadows.png", CloudShadows},
    };
    return pictures;
}

}  // namespace datagen
