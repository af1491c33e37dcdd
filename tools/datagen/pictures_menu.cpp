// Menu, hangar and map-board pictures: backgrounds, the statistics panel, the
// monitor frame and the icons drawn on the maps.
#include <algorithm>
#include <cmath>
#include <utility>

#include "pictures_draw.h"

namespace datagen {
namespace {

const Colour kWhite{0.95f, 0.96f, 0.97f};
const Colour kAmber{1.0f, 0.62f, 0.12f};
const Colour kRed{0.9f, 0.15f, 0.1f};
const Colour kGreen{0.3f, 0.9f, 0.35f};
const Colour kBlue{0.25f, 0.6f, 1.0f};
const Colour kShadow{0.0f, 0.0f, 0.0f, 0.55f};

// A blueprint: deep blue with a fine grid and a brighter grid every fourth line.
Canvas Blueprint(int w, int h, Colour base) {
    Canvas canvas(w, h);
    const float cell = w / 32.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w - 0.5f, v = (y + 0.5f) / h - 0.5f;
            const float vignette = 1.0f - 0.8f * (u * u + v * v);
            canvas.Blend(x, y, base.r * vignette, base.g * vignette, base.b * vignette, 1);
        }
    for (int i = 0; i * cell <= w; ++i) {
        const float a = i % 4 == 0 ? 0.18f : 0.07f;
        Line(canvas, i * cell, 0, i * cell, float(h), 1.0f, {0.6f, 0.8f, 1.0f, a});
    }
    for (int i = 0; i * cell <= h; ++i) {
        const float a = i % 4 == 0 ? 0.18f : 0.07f;
        Line(canvas, 0, i * cell, float(w), i * cell, 1.0f, {0.6f, 0.8f, 1.0f, a});
    }
    return canvas;
}

void HangarBackground(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024);
    WriteCanvas(context, path, Blueprint(w, w / 2, {0.06f, 0.16f, 0.3f}), 3);
}
void ProfileBackground(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024);
    WriteCanvas(context, path, Blueprint(w, w / 2, {0.12f, 0.13f, 0.16f}), 3);
}

void StatsBack(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = w / 2;
    Canvas canvas(w, h);
    FillRect(canvas, 2, 2, w - 2.0f, h - 2.0f, {0.08f, 0.1f, 0.13f, 0.9f}, h * 0.04f);
    FillRect(canvas, h * 0.04f, h * 0.04f, w - h * 0.04f, h * 0.16f, {1.0f, 0.62f, 0.12f, 0.85f}, h * 0.02f);
    for (int row = 0; row < 8; ++row) {
        const float y = h * (0.22f + row * 0.095f);
        FillRect(canvas, h * 0.04f, y, w - h * 0.04f, y + h * 0.08f, {1, 1, 1, row % 2 ? 0.03f : 0.07f});
    }
    WriteCanvas(context, path, canvas);
}

// A monitor's bezel round a clear screen, with a power light.
void MonitorFrame(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 1024);
    Canvas canvas(s, s);
    const float f = s * 0.06f;
    Canvas screen(s, s);
    FillRect(screen, f, f, s - f, s - f, {1, 1, 1}, s * 0.02f);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float t = float(y) / s;
            canvas.Blend(x, y, 0.16f - 0.06f * t, 0.17f - 0.06f * t, 0.19f - 0.06f * t, 1 - screen.at(x, y)[3]);
        }
    Line(canvas, f, f - 1, s - f, f - 1, 2, {1, 1, 1, 0.2f});
    FillCircle(canvas, s - f * 1.2f, s - f * 0.5f, s * 0.007f, kGreen);
    WriteCanvas(context, path, canvas);
}

// ---- map icons

void HeliSymbol(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    FillRect(canvas, cx - s * 0.12f, cy - s * 0.16f, cx + s * 0.12f, cy + s * 0.14f, colour, s * 0.1f);
    Line(canvas, cx, cy + s * 0.1f, cx, cy + s * 0.42f, s * 0.05f, colour);
    Line(canvas, cx - s * 0.1f, cy + s * 0.42f, cx + s * 0.1f, cy + s * 0.42f, s * 0.05f, colour);
    Line(canvas, cx - s * 0.28f, cy - s * 0.28f, cx + s * 0.28f, cy + s * 0.28f, s * 0.03f, colour);
    Line(canvas, cx - s * 0.28f, cy + s * 0.28f, cx + s * 0.28f, cy - s * 0.28f, s * 0.03f, colour);
}

void Target(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    Ring(canvas, cx, cy, s * 0.36f, s * 0.07f, colour);
    Ring(canvas, cx, cy, s * 0.18f, s * 0.07f, colour);
    FillCircle(canvas, cx, cy, s * 0.05f, colour);
}

void Person(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    FillCircle(canvas, cx, cy - s * 0.26f, s * 0.1f, colour);
    FillRect(canvas, cx - s * 0.14f, cy - s * 0.12f, cx + s * 0.14f, cy + s * 0.12f, colour, s * 0.06f);
    Line(canvas, cx - s * 0.07f, cy + s * 0.1f, cx - s * 0.09f, cy + s * 0.38f, s * 0.08f, colour);
    Line(canvas, cx + s * 0.07f, cy + s * 0.1f, cx + s * 0.09f, cy + s * 0.38f, s * 0.08f, colour);
}

void Cross(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    FillRect(canvas, cx - s * 0.1f, cy - s * 0.32f, cx + s * 0.1f, cy + s * 0.32f, colour);
    FillRect(canvas, cx - s * 0.32f, cy - s * 0.1f, cx + s * 0.32f, cy + s * 0.1f, colour);
}

void Anchor(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    Ring(canvas, cx, cy - s * 0.3f, s * 0.07f, s * 0.05f, colour);
    Line(canvas, cx, cy - s * 0.22f, cx, cy + s * 0.32f, s * 0.06f, colour);
    Line(canvas, cx - s * 0.18f, cy - s * 0.1f, cx + s * 0.18f, cy - s * 0.1f, s * 0.06f, colour);
    Line(canvas, cx - s * 0.3f, cy + s * 0.12f, cx, cy + s * 0.34f, s * 0.06f, colour);
    Line(canvas, cx + s * 0.3f, cy + s * 0.12f, cx, cy + s * 0.34f, s * 0.06f, colour);
}

void Pad(Canvas& canvas, float cx, float cy, float s, Colour colour) {
    Ring(canvas, cx, cy, s * 0.36f, s * 0.06f, colour);
    Text(canvas, "H", cx, cy, s * 0.36f, s * 0.07f, colour);
}

using Symbol = void (*)(Canvas&, float, float, float, Colour);

// A strip of four round markers with symbols, one cell each along u: the
// hangar map draws one cell (a quarter of u, the whole of v) per icon, on a
// quad whose v = 0 edge is the bottom.
void IconStrip(const Context& context, const std::string& path, const std::pair<Symbol, Colour> (&icons)[4]) {
    const int cell = PictureSize(context, 64);
    Canvas canvas(cell * 4, cell);
    for (int i = 0; i < 4; ++i) {
        const float cx = cell * (i + 0.5f), cy = cell * 0.5f;
        FillCircle(canvas, cx, cy + cell * 0.02f, cell * 0.46f, kShadow);
        FillCircle(canvas, cx, cy, cell * 0.44f, {0.08f, 0.1f, 0.12f, 0.85f});
        icons[i].first(canvas, cx, cy, cell * 0.8f, icons[i].second);
    }
    WriteCanvasBottomRowFirst(context, path, canvas);
}

// The places of the map: hospital, port, airport, helipad.
void MapIcons(const Context& context, const std::string& path) {
    IconStrip(context, path, {{Cross, kRed}, {Anchor, kBlue}, {HeliSymbol, kWhite}, {Pad, kGreen}});
}
// A mission's objectives: a target point, a search area, a place to set a
// load down, an object to hook.
void MissionIcons(const Context& context, const std::string& path) {
    IconStrip(context, path, {{Target, kRed}, {Person, kAmber}, {Target, kGreen}, {Anchor, kWhite}});
}

// The minimap's aircraft arrow. The minimap lays the file's first row at the
// quad's bottom, so the arrow drawn pointing up here points south on screen:
// where a nose with a first angle of 0 points, before the game turns it
// (world/compass.h).
void MapArrow(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 64)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    FillPolygon(canvas, {c, s * 0.06f, c + s * 0.3f, s * 0.9f, c, s * 0.72f, c - s * 0.3f, s * 0.9f}, kAmber);
    WriteCanvas(context, path, canvas);
}
void MapTarget(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 64));
    Canvas canvas{int(s), int(s)};
    Target(canvas, s / 2, s / 2, s, kRed);
    WriteCanvas(context, path, canvas);
}
// The two rings under the rope's top. The game lays each picture over a flat
// ring whose hole is the inner half of its radius, tinted orange or green, so
// only a band over the picture's outer half shows: a bold white band the tint
// colours, the one still looking for its load with a dark arrowhead in it
// pointing up the picture, which the game turns toward the load.
void RopeRingBand(Canvas& canvas, float s) { Ring(canvas, s / 2, s / 2, s * 0.375f, s * 0.2f, kWhite); }
void MapTargetDirection(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 64)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    RopeRingBand(canvas, s);
    FillPolygon(canvas, {c, s * 0.04f, c + s * 0.13f, s * 0.22f, c - s * 0.13f, s * 0.22f}, kShadow);
    WriteCanvas(context, path, canvas);
}
void MapHeliTarget(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 64));
    Canvas canvas{int(s), int(s)};
    RopeRingBand(canvas, s);
    HeliSymbol(canvas, s / 2, s / 2, s * 0.4f, kGreen);
    WriteCanvas(context, path, canvas);
}

}  // namespace

const std::vector<Picture>& MenuPictures() {
    static const std::vector<Picture> pictures = {
        {"gfx/maps/mapicons.png", MapIcons},
        {"gfx/menu/profilebackground.png", ProfileBackground},
        {"gfx/heliback.png", HangarBackground},
        {"gfx/statsback.dds", StatsBack},
        {"gfx/monitorframe.dds", MonitorFrame},
        {"gfx/maps/mapiconsmissions.png", MissionIcons},
        {"gfx/maps/map_arrow.png", MapArrow},
        {"gfx/maps/map_target.png", MapTarget},
        {"gfx/maps/map_target_dir.png", MapTargetDirection},
        {"gfx/maps/map_heli_target.png", MapHeliTarget},
    };
    return pictures;
}

}  // namespace datagen
