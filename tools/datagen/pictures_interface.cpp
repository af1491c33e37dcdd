// Interface pictures: the loading screen, menu buttons and logos, the pointer,
// the GUI border pieces, the cockpit gauges and the small icons of the boards.
// Markings are white on dark glass with an amber accent, drawn at sizes that
// stay sharp on a 1280 x 720 screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "pictures_draw.h"
#include "world/compass.h"

namespace datagen {
namespace {

const Colour kWhite{0.95f, 0.96f, 0.97f};
const Colour kAmber{1.0f, 0.62f, 0.12f};
const Colour kGreen{0.3f, 0.9f, 0.35f};
const Colour kPanel{0.07f, 0.09f, 0.11f, 0.92f};
const Colour kShadow{0.0f, 0.0f, 0.0f, 0.55f};

Colour WithAlpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }

// The instruments draw their pictures on quads whose v = 0 edge is the bottom.
void WriteInstrument(const Context& context, const std::string& path, const Canvas& canvas) {
    WriteCanvasBottomRowFirst(context, path, canvas);
}

// A gauge body: a dark face with a metal bezel, shared by every round meter.
void GaugeFace(Canvas& canvas, float cx, float cy, float r) {
    FillCircle(canvas, cx, cy + r * 0.02f, r, kShadow);
    RadialGlow(canvas, cx, cy, r, {0.55f, 0.57f, 0.6f}, {0.25f, 0.26f, 0.28f}, 0.5f);
    RadialGlow(canvas, cx, cy, r * 0.92f, {0.12f, 0.14f, 0.17f}, {0.04f, 0.05f, 0.06f}, 1.5f);
}

// The needle: the game stretches the whole picture along the needle, pivot at
// the centre, and turns it counter-clockwise from pointing right; so the
// pointer runs from the centre to the right edge, the short tail to the left,
// and the shape fills the height (squeezed to a few pixels on screen).
void Needle(Canvas& canvas, Colour colour) {
    const float s = float(canvas.w), c = s / 2;
    FillPolygon(canvas, {s * 0.28f, s * 0.2f, c + s * 0.04f, s * 0.02f, s * 0.99f, c, c + s * 0.04f, s * 0.98f,
                         s * 0.28f, s * 0.8f},
                colour);
    FillRect(canvas, s * 0.28f, s * 0.25f, c, s * 0.75f, Shade(colour, 0.6f));
}

// Numbers round a dial: labels[i] at the i-th of count even steps from a0 to a1.
void DialNumbers(Canvas& canvas, float cx, float cy, float r, int count, float a0, float a1, int first, int step,
                 float height) {
    for (int i = 0; i < count; ++i) {
        float x, y;
        DialPoint(cx, cy, r, a0 + (a1 - a0) * float(i) / float(count - 1), x, y);
        Text(canvas, std::to_string(first + i * step), x, y, height, height * 0.14f, kWhite);
    }
}

// A dial whose numbers sit where the game's needle law points for them: angles
// in degrees, 0 up, clockwise. The label's place is given in dial radii from
// the centre, right and down.
struct DialLayout {
    const char* label;
    int numbers, step;
    float a0, a1;
    float labelX, labelY;
};

void WriteDial(const Context& context, const std::string& path, const DialLayout& dial) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f, r = s * 0.48f;
    GaugeFace(canvas, c, c, r);
    const int n = dial.numbers;
    DialTicks(canvas, c, c, r * 0.86f, r * 0.78f, (n - 1) * 5 + 1, dial.a0, dial.a1, s * 0.006f, kWhite);
    DialTicks(canvas, c, c, r * 0.86f, r * 0.70f, n, dial.a0, dial.a1, s * 0.014f, kWhite);
    DialNumbers(canvas, c, c, r * 0.54f, n, dial.a0, dial.a1, 0, dial.step, s * 0.062f);
    Text(canvas, dial.label, c + r * dial.labelX, c + r * dial.labelY, s * 0.05f, s * 0.008f, kAmber);
    WriteInstrument(context, path, canvas);
}

// One turn of the altimeter's needle is 10 units of height (36 degrees each).
void Altimeter(const Context& context, const std::string& path) {
    WriteDial(context, path, {"ALT", 10, 1, 0, 324, 0, 0.3f});
}
// The speed needle turns 1.8 degrees per unit of the speed it shows, from straight up.
void Speed(const Context& context, const std::string& path) {
    WriteDial(context, path, {"SPEED", 10, 20, 0, 324, 0, 0.3f});
}
// The torque arc grows from the bottom up the right side, half a turn from 0 to
// 100 per cent; the vertical-speed needle rests pointing left, so the left half
// stays free for it.
void Torque(const Context& context, const std::string& path) {
    WriteDial(context, path, {"TRQ %", 6, 20, 180, 0, -0.45f, 0.35f});
}

void Clock(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f, r = s * 0.48f;
    GaugeFace(canvas, c, c, r);
    DialTicks(canvas, c, c, r * 0.86f, r * 0.8f, 60, 0, 360, s * 0.005f, kWhite, false);
    DialTicks(canvas, c, c, r * 0.86f, r * 0.7f, 12, 0, 360, s * 0.016f, kWhite, false);
    for (int h = 1; h <= 12; ++h) {
        float x, y;
        DialPoint(c, c, r * 0.56f, h * 30.0f, x, y);
        Text(canvas, std::to_string(h), x, y, s * 0.062f, s * 0.01f, kWhite);
    }
    WriteInstrument(context, path, canvas);
}

void Arrow(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 512));
    Needle(canvas, kAmber);
    WriteInstrument(context, path, canvas);
}

// The torque arc's fill: the game lays the picture over the whole disk and cuts the arc from it.
void TorqueArc(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 128);
    Canvas canvas(s, s);
    FillRect(canvas, 0, 0, float(s), float(s), WithAlpha(kAmber, 0.6f));
    WriteInstrument(context, path, canvas);
}

// The pictures the game turns by the nose's heading stand with north where
// the world's compass puts it for them: drawn north up, then given that turn.
Canvas TurnedToDialNorth(Canvas canvas) {
    static_assert(compass::kDialNorthClockwise == 180, "a half turn is all this draws");
    const size_t texels = canvas.px.size() / 4;
    for (size_t i = 0; i < texels / 2; ++i)
        std::swap_ranges(&canvas.px[i * 4], &canvas.px[i * 4 + 4], &canvas.px[(texels - 1 - i) * 4]);
    return canvas;
}

// The panel compass: the rose on a gauge face, turned by the game under its pointer.
void CompassRose(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f, r = s * 0.47f;
    GaugeFace(canvas, c, c, s * 0.48f);
    DialTicks(canvas, c, c, r, r * 0.93f, 72, 0, 360, s * 0.004f, kWhite, false);
    DialTicks(canvas, c, c, r, r * 0.86f, 12, 0, 360, s * 0.01f, kWhite, false);
    const char* names[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        float x, y;
        DialPoint(c, c, r * 0.72f, i * 90.0f, x, y);
        Text(canvas, names[i], x, y, s * 0.08f, s * 0.014f, i == 0 ? kAmber : kWhite);
    }
    WriteInstrument(context, path, TurnedToDialNorth(canvas));
}

// The compass's fixed pointer: a mark at the top of the face over the turning rose.
void HeadingArrow(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 256)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    FillPolygon(canvas, {c - s * 0.06f, s * 0.02f, c + s * 0.06f, s * 0.02f, c, s * 0.14f}, kAmber);
    Line(canvas, c, s * 0.3f, c, s * 0.7f, s * 0.012f, kAmber);
    Line(canvas, c - s * 0.14f, s * 0.42f, c + s * 0.14f, s * 0.42f, s * 0.012f, kAmber);
    WriteInstrument(context, path, canvas);
}

// The attitude gauge's heading mark: the game draws this picture 0.42 H wide
// round the gauge's centre and turns it with the heading, so the mark is a
// small wedge on the face's ring (0.093 H to 0.12 H out) pointing at the
// centre, standing where the nose points on a north-up dial. The heading
// figure is printed from 0.125 H above the centre: the wedge stays inside
// that, or it would cover the figure whenever the nose points north.
void CompassArrow(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 256)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    const float tip = c - c * 0.44f, base = c - c * 0.57f, half = c * 0.08f;
    FillPolygon(canvas, {c - half, base, c + half, base, c, tip}, kAmber);
    WriteInstrument(context, path, TurnedToDialNorth(canvas));
}

// The attitude gauge's horizon: sky over ground with a pitch ladder, filling
// the square (the game clips it to its discs and turns it with the bank).
void Horizon(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f, r = s * 0.46f;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float t = std::min(std::fabs(y + 0.5f - c) / r, 1.0f);
            if (y + 0.5f < c)
                canvas.Blend(x, y, 0.2f + 0.2f * t, 0.45f + 0.2f * t, 0.8f + 0.1f * t, 1);
            else
                canvas.Blend(x, y, 0.45f - 0.15f * t, 0.3f - 0.1f * t, 0.15f, 1);
        }
    Line(canvas, 0, c, float(s), c, s * 0.008f, kWhite);
    for (int i = -3; i <= 3; ++i) {
        if (i == 0)
            continue;
        const float half = (i % 2 == 0 ? 0.22f : 0.12f) * r;
        Line(canvas, c - half, c + i * r * 0.15f, c + half, c + i * r * 0.15f, s * 0.005f, kWhite);
    }
    WriteInstrument(context, path, canvas);
}

// The attitude gauge's overlay: bezel, bank marks and the fixed aircraft symbol.
void AttitudeOverlay(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f;
    Ring(canvas, c, c, s * 0.47f, s * 0.05f, {0.3f, 0.31f, 0.33f});
    DialTicks(canvas, c, c, s * 0.44f, s * 0.40f, 7, -60, 60, s * 0.008f, kWhite);
    const Colour w = kAmber;
    Line(canvas, c - s * 0.25f, c, c - s * 0.08f, c, s * 0.014f, w);
    Line(canvas, c + s * 0.08f, c, c + s * 0.25f, c, s * 0.014f, w);
    Line(canvas, c - s * 0.08f, c, c, c + s * 0.04f, s * 0.014f, w);
    Line(canvas, c, c + s * 0.04f, c + s * 0.08f, c, s * 0.014f, w);
    FillCircle(canvas, c, c, s * 0.012f, w);
    WriteInstrument(context, path, canvas);
}

// The heading tape: 360 degrees across the picture, tiling, numbers every 30,
// north where the game's strip expects it.
void HeadingTape(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 2048), h = PictureSize(context, 128);
    Canvas canvas(w, h);
    FillRect(canvas, 0, 0, float(w), float(h), kPanel);
    for (int d = 0; d < 360; d += 5) {
        const float x = std::fmod(compass::kTapeNorthU + d / 360.0f, 1.0f) * float(w);
        const float length = d % 30 == 0 ? 0.4f : d % 10 == 0 ? 0.25f : 0.14f;
        for (float xx : {x, x + w})
            Line(canvas, xx, h * 0.02f, xx, h * length, w * 0.0012f, kWhite);
        if (d % 30 == 0) {
            const char* named = d == 0 ? "N" : d == 90 ? "E" : d == 180 ? "S" : d == 270 ? "W" : nullptr;
            const std::string label = named ? named : std::to_string(d / 10);
            for (float xx : {x, x + w, x - w})
                Text(canvas, label, xx, h * 0.68f, h * 0.34f, h * 0.05f, named ? kAmber : kWhite);
        }
    }
    WriteInstrument(context, path, canvas);
}

// The tape's frame: a rim, ends that fade the tape out, and the centre mark.
void TapeFrame(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = PictureSize(context, 96);
    Canvas canvas(w, h);
    for (int x = 0; x < w; ++x) {
        const float edge = std::min(x + 0.5f, w - x - 0.5f) / (w * 0.18f);
        const float a = 1 - std::clamp(edge, 0.0f, 1.0f);
        for (int y = 0; y < h; ++y)
            canvas.Blend(x, y, 0.04f, 0.05f, 0.06f, a);
    }
    const float t = h * 0.07f;
    Line(canvas, 0, t, float(w), t, t, {0.3f, 0.31f, 0.33f});
    Line(canvas, 0, h - t, float(w), h - t, t, {0.3f, 0.31f, 0.33f});
    const float c = w / 2.0f;
    FillPolygon(canvas, {c - h * 0.14f, h * 0.1f, c + h * 0.14f, h * 0.1f, c, h * 0.36f}, kAmber);
    WriteInstrument(context, path, canvas);
}

// The bar behind the top strip's clock.
void ClockBar(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = PictureSize(context, 128);
    Canvas canvas(w, h);
    FillRect(canvas, 2, 2, w - 2.0f, h - 2.0f, kPanel, h * 0.3f);
    Ring(canvas, h * 0.5f, h * 0.5f, h * 0.2f, h * 0.05f, kAmber);
    WriteInstrument(context, path, canvas);
}

void Panel(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = PictureSize(context, 256);
    Canvas canvas(w, h);
    FillRect(canvas, 1, 1, w - 1.0f, h - 1.0f, kPanel, h * 0.08f);
    FillRect(canvas, h * 0.03f, h * 0.03f, w - h * 0.03f, h * 0.09f, {1, 1, 1, 0.06f}, h * 0.02f);
    WriteInstrument(context, path, canvas);
}

// The frame of the bar that fills while a zone is held: the game stretches
// it over a quad eight times as wide as it is high and runs the fill inside
// its outer 2.5 % across and 18 % up and down. A round picture squashed
// into that quad read as a flat disc floating over the town.
void WaitTime(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = w / 8;
    Canvas canvas(w, h);
    const float edge = h * 0.1f;
    FillRect(canvas, 0, 0, float(w), float(h), {0.07f, 0.09f, 0.11f, 0.6f}, h * 0.3f);
    FillRect(canvas, 0, 0, float(w), edge, kAmber);
    FillRect(canvas, 0, h - edge, float(w), float(h), kAmber);
    FillRect(canvas, 0, 0, edge, float(h), kAmber);
    FillRect(canvas, w - edge, 0, float(w), float(h), kAmber);
    WriteCanvas(context, path, canvas);
}

// A status icon of two square cells: the left one shown while the state is
// off (grey), the right one while it is on (green); `symbol` draws into a cell
// of side s centred at (cx, cy).
template <typename Symbol>
void StatusIcon(const Context& context, const std::string& path, Symbol symbol) {
    const int s = PictureSize(context, 128);
    Canvas canvas(2 * s, s);
    const Colour off{0.45f, 0.47f, 0.5f};
    for (int cell = 0; cell < 2; ++cell) {
        const float x0 = float(cell * s), c = s / 2.0f;
        FillRect(canvas, x0 + 2, 2, x0 + s - 2.0f, s - 2.0f, kPanel, s * 0.18f);
        symbol(canvas, x0 + c, c, float(s), cell == 0 ? off : kGreen);
    }
    WriteInstrument(context, path, canvas);
}

void AutoHover(const Context& context, const std::string& path) {
    StatusIcon(context, path, [](Canvas& canvas, float cx, float cy, float s, Colour colour) {
        Ring(canvas, cx, cy, s * 0.36f, s * 0.05f, colour);
        Text(canvas, "H", cx, cy, s * 0.4f, s * 0.07f, colour);
    });
}

void Precision(const Context& context, const std::string& path) {
    StatusIcon(context, path, [](Canvas& canvas, float cx, float cy, float s, Colour colour) {
        Ring(canvas, cx, cy, s * 0.22f, s * 0.04f, colour);
        for (int i = 0; i < 4; ++i) {
            float x0, y0, x1, y1;
            DialPoint(cx, cy, s * 0.4f, i * 90.0f, x0, y0);
            DialPoint(cx, cy, s * 0.12f, i * 90.0f, x1, y1);
            Line(canvas, x0, y0, x1, y1, s * 0.04f, colour);
        }
    });
}

void EngineIcon(const Context& context, const std::string& path) {
    StatusIcon(context, path, [](Canvas& canvas, float cx, float cy, float s, Colour colour) {
        Ring(canvas, cx, cy, s * 0.36f, s * 0.05f, colour);
        for (int i = 0; i < 3; ++i) {
            float x, y;
            DialPoint(cx, cy, s * 0.28f, i * 120.0f + 15, x, y);
            Line(canvas, cx, cy, x, y, s * 0.09f, colour);
        }
    });
}

void MapFrame(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 512);
    Canvas canvas(s, s);
    const float c = s / 2.0f;
    Ring(canvas, c, c, s * 0.47f, s * 0.05f, {0.22f, 0.24f, 0.27f});
    Ring(canvas, c, c, s * 0.445f, s * 0.008f, kAmber);
    DialTicks(canvas, c, c, s * 0.49f, s * 0.455f, 36, 0, 360, s * 0.006f, kWhite, false);
    WriteCanvas(context, path, canvas);
}

// The loading screen's logo and the menu's: a rotor disc beside the name.
void Wordmark(Canvas& canvas, float cx, float cy, float height) {
    const float r = height * 0.9f, text = TextWidth("KORAVEL", height);
    const float left = cx - (r * 2.6f + text) / 2;
    const float ex = left + r * 1.1f, tx = left + r * 2.6f + text / 2;
    Ring(canvas, ex, cy, r, height * 0.12f, kAmber);
    for (int i = 0; i < 4; ++i) {
        float x, y;
        DialPoint(ex, cy, r * 0.85f, 20.0f + i * 90.0f, x, y);
        Line(canvas, ex, cy, x, y, height * 0.14f, kWhite);
    }
    FillCircle(canvas, ex, cy, height * 0.16f, kAmber);
    Text(canvas, "KORAVEL", tx + height * 0.03f, cy + height * 0.03f, height, height * 0.16f, kShadow);
    Text(canvas, "KORAVEL", tx, cy, height, height * 0.14f, kWhite);
}

void LoadingLogo(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = PictureSize(context, 256);
    Canvas canvas(w, h);
    Wordmark(canvas, w * 0.5f, h * 0.42f, h * 0.38f);
    Text(canvas, "AIR RESCUE", w * 0.58f, h * 0.82f, h * 0.11f, h * 0.02f, kAmber);
    WriteCanvas(context, path, canvas);
}

void MenuLogo(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = PictureSize(context, 256);
    Canvas canvas(w, h);
    Wordmark(canvas, w * 0.5f, h * 0.5f, h * 0.42f);
    WriteCanvas(context, path, canvas);
}

void PublisherLogo(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = PictureSize(context, 256);
    Canvas canvas(w, h);
    const float c = h * 0.5f, x = w * 0.18f;
    FillCircle(canvas, x, c, h * 0.32f, {0.15f, 0.45f, 0.75f});
    FillStar(canvas, x, c, h * 0.26f, h * 0.06f, 4, kWhite);  // a compass star
    Text(canvas, "OSTRELLE", w * 0.6f + h * 0.012f, c + h * 0.012f, h * 0.3f, h * 0.05f, kShadow);
    Text(canvas, "OSTRELLE", w * 0.6f, c, h * 0.3f, h * 0.05f, kWhite);
    WriteCanvas(context, path, canvas);
}

void Cursor(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 64));
    Canvas canvas{int(s), int(s)};
    const std::vector<float> arrow = {0.06f, 0.04f, 0.06f, 0.78f, 0.24f, 0.62f, 0.38f, 0.92f,
                                      0.5f,  0.86f, 0.37f, 0.57f, 0.6f,  0.57f};
    std::vector<float> shadow, body;
    for (size_t i = 0; i < arrow.size(); ++i) {
        shadow.push_back(arrow[i] * s + s * 0.04f);
        body.push_back(arrow[i] * s);
    }
    // Not convex: drawn as the shaft and the head.
    auto draw = [&](const std::vector<float>& p, Colour colour) {
        FillPolygon(canvas, {p[0], p[1], p[2], p[3], p[12], p[13]}, colour);
        FillPolygon(canvas, {p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]}, colour);
    };
    draw(shadow, kShadow);
    draw(body, {0.1f, 0.1f, 0.1f});
    for (size_t i = 0; i < body.size(); i += 2) {  // a thin white rim reads on any background
        const size_t j = (i + 2) % body.size();
        Line(canvas, body[i], body[i + 1], body[j], body[j + 1], s * 0.035f, kWhite);
    }
    WriteCanvas(context, path, canvas);
}

void Spinner(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    Canvas canvas(s, s);
    const float c = s / 2.0f;
    for (int i = 0; i < 12; ++i) {
        float x, y;
        DialPoint(c, c, s * 0.38f, i * 30.0f, x, y);
        FillCircle(canvas, x, y, s * (0.03f + 0.004f * i), WithAlpha(kAmber, 0.15f + 0.07f * i));
    }
    WriteCanvas(context, path, canvas);
}

void LoadingBar(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 512), h = PictureSize(context, 64);
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = float(y) / float(h);
            canvas.Blend(x, y, 1.0f, 0.5f + 0.3f * (1 - t), 0.1f, 1.0f);
        }
    FillRect(canvas, 0, 0, float(w), h * 0.35f, {1, 1, 1, 0.25f});
    WriteCanvas(context, path, canvas);
}

void Button(Canvas& canvas, Colour top, Colour bottom, Colour rim) {
    const float w = float(canvas.w), h = float(canvas.h);
    FillRect(canvas, 2, 4, w - 2, h - 1, kShadow, h * 0.25f);
    Canvas body(canvas.w, canvas.h);
    FillRect(body, 3, 3, w - 3, h - 5, {1, 1, 1}, h * 0.22f);
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const float t = float(y) / h;
            canvas.Blend(x, y, top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                         top.b + (bottom.b - top.b) * t, body.at(x, y)[3]);
        }
    FillRect(canvas, h * 0.15f, 6, w - h * 0.15f, h * 0.4f, {1, 1, 1, 0.12f}, h * 0.12f);
    for (int y = 0; y < canvas.h; ++y)  // a rim one texel inside the body's edge
        for (int x = 1; x + 1 < canvas.w; ++x) {
            const float a = body.at(x, y)[3];
            const float edge = a * (1 - std::min({body.at(x - 1, y)[3], body.at(x + 1, y)[3],
                                                  body.at(x, std::max(0, y - 1))[3],
                                                  body.at(x, std::min(canvas.h - 1, y + 1))[3]}));
            canvas.Blend(x, y, rim.r, rim.g, rim.b, rim.a * std::min(1.0f, edge * 2));
        }
}

void ButtonNormal(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 128));
    Button(canvas, {0.2f, 0.24f, 0.28f}, {0.08f, 0.1f, 0.12f}, {0.5f, 0.55f, 0.6f});
    WriteCanvas(context, path, canvas);
}
// The options' value box: the menu shows u 0..0.25 of it as the left arrow
// and 0.25..0.5 as the right one, each a lit button cell with its arrow; the
// right half is not shown.
// A cell drawn on its own canvas goes into the strip at column x0, whole.
void PasteCell(Canvas& strip, const Canvas& cell, int x0) {
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x)
            std::copy(cell.at(x, y), cell.at(x, y) + 4, strip.at(x0 + x, y));
}

const Colour kSymbolDark{0.12f, 0.12f, 0.14f};
const Colour kSymbolLight{0.95f, 0.95f, 0.97f};

// A cross in the middle of a button, as tall as half of it.
void DeleteCross(Canvas& button, Colour colour) {
    const float cx = button.w / 2.0f, cy = button.h / 2.0f, r = button.h * 0.22f;
    const float width = button.h * 0.09f;
    Line(button, cx - r, cy - r, cx + r, cy + r, width, colour);
    Line(button, cx - r, cy + r, cx + r, cy - r, width, colour);
}

// An arrow pointing back (left) in the middle of a button.
void BackArrow(Canvas& button, Colour colour) {
    const float cx = button.w / 2.0f, cy = button.h / 2.0f, r = button.h * 0.22f;
    const float width = button.h * 0.09f;
    Line(button, cx - r, cy, cx + r, cy, width, colour);
    Line(button, cx - r, cy, cx - r * 0.2f, cy - r * 0.8f, width, colour);
    Line(button, cx - r, cy, cx - r * 0.2f, cy + r * 0.8f, width, colour);
}

void ValueBox(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 128));
    const int cell = canvas.w / 4;
    const float cx = cell / 2.0f, cy = canvas.h / 2.0f;
    const float half_w = cell * 0.16f, half_h = canvas.h * 0.26f;
    const int kSamples = 4;
    for (int side = 0; side < 2; ++side) {
        Canvas box(cell, canvas.h);
        Button(box, {1.0f, 0.7f, 0.25f}, {0.75f, 0.38f, 0.05f}, {1.0f, 0.9f, 0.6f});
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                int inside = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float px = x + (sx + 0.5f) / kSamples, py = y + (sy + 0.5f) / kSamples;
                        // From the tip (0) to the base (1) across the arrow's width.
                        const float along = side == 0 ? (px - (cx - half_w)) / (2 * half_w)
                                                      : ((cx + half_w) - px) / (2 * half_w);
                        inside += along >= 0 && along <= 1 && std::fabs(py - cy) <= half_h * along ? 1 : 0;
                    }
                if (inside > 0)
                    box.Blend(x, y, 0.22f, 0.1f, 0.02f, float(inside) / (kSamples * kSamples));
            }
        PasteCell(canvas, box, side * cell);
    }
    // The third cell is the profile screen's delete icon: a light button (the
    // screen tints it red under the pointer) with a dark cross.
    Canvas icon(cell, canvas.h);
    Button(icon, {0.92f, 0.92f, 0.94f}, {0.7f, 0.71f, 0.74f}, {1.0f, 1.0f, 1.0f});
    DeleteCross(icon, kSymbolDark);
    PasteCell(canvas, icon, 2 * cell);
    WriteCanvas(context, path, canvas);
}
// The profile screen's delete confirmation: its left half cancels (a back
// arrow), its right half deletes for good (the delete icon's cross).
void ButtonQuiet(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 128));
    const int half = canvas.w / 2;
    for (int side = 0; side < 2; ++side) {
        Canvas button(half, canvas.h);
        Button(button, {0.35f, 0.36f, 0.38f, 0.8f}, {0.2f, 0.21f, 0.23f, 0.8f}, {0.45f, 0.46f, 0.5f});
        if (side == 0)
            BackArrow(button, kSymbolLight);
        else
            DeleteCross(button, kSymbolLight);
        PasteCell(canvas, button, side * half);
    }
    WriteCanvas(context, path, canvas);
}

// GUI border pieces: 32 x 32, the frame line two texels in from the outer side.
void Border(const Context& context, const std::string& path, bool left, bool right, bool up, bool down) {
    const int s = 32;
    Canvas canvas(s, s);
    const float x0 = left ? 6.0f : -8.0f, x1 = right ? s - 6.0f : s + 8.0f;
    const float y0 = up ? 6.0f : -8.0f, y1 = down ? s - 6.0f : s + 8.0f;
    FillRect(canvas, x0 - 4, y0 - 4, x1 + 4, y1 + 4, {0, 0, 0, 0.35f}, 12);
    FillRect(canvas, x0, y0, x1, y1, kPanel, 8);
    FillRect(canvas, x0 + 2, y0 + 2, x1 - 2, y1 - 2, {0.7f, 0.74f, 0.78f, 0.9f}, 6);
    FillRect(canvas, x0 + 4, y0 + 4, x1 - 4, y1 - 4, kPanel, 4);
    WriteCanvas(context, path, canvas);
}
void BorderL(const Context& c, const std::string& p) { Border(c, p, true, false, false, false); }
void BorderR(const Context& c, const std::string& p) { Border(c, p, false, true, false, false); }
void BorderU(const Context& c, const std::string& p) { Border(c, p, false, false, true, false); }
void BorderD(const Context& c, const std::string& p) { Border(c, p, false, false, false, true); }
void BorderC(const Context& c, const std::string& p) { Border(c, p, false, false, false, false); }
void BorderLD(const Context& c, const std::string& p) { Border(c, p, true, false, false, true); }
void BorderLU(const Context& c, const std::string& p) { Border(c, p, true, false, true, false); }
void BorderRD(const Context& c, const std::string& p) { Border(c, p, false, true, false, true); }
void BorderRU(const Context& c, const std::string& p) { Border(c, p, false, true, true, false); }

// Mission icons: a round badge with a symbol.
void Badge(Canvas& canvas, Colour colour) {
    const float s = float(canvas.w), c = s / 2;
    FillCircle(canvas, c, c + s * 0.02f, s * 0.46f, kShadow);
    FillCircle(canvas, c, c, s * 0.45f, kPanel);
    Ring(canvas, c, c, s * 0.42f, s * 0.05f, colour);
}

void FlightIcon(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Badge(canvas, kAmber);
    FillRect(canvas, c - s * 0.14f, c - s * 0.06f, c + s * 0.1f, c + s * 0.1f, kWhite, s * 0.07f);
    Line(canvas, c, c, c + s * 0.28f, c - s * 0.02f, s * 0.04f, kWhite);
    Line(canvas, c - s * 0.3f, c - s * 0.12f, c + s * 0.26f, c - s * 0.12f, s * 0.03f, kWhite);
    Line(canvas, c - s * 0.16f, c + s * 0.17f, c + s * 0.12f, c + s * 0.17f, s * 0.03f, kWhite);
    WriteCanvas(context, path, canvas);
}
void DoorIcon(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Badge(canvas, kAmber);
    FillRect(canvas, c - s * 0.15f, c - s * 0.24f, c + s * 0.15f, c + s * 0.24f, kWhite, s * 0.02f);
    FillRect(canvas, c - s * 0.1f, c - s * 0.19f, c + s * 0.1f, c + s * 0.24f, kPanel);
    FillCircle(canvas, c + s * 0.05f, c + s * 0.02f, s * 0.025f, kWhite);
    WriteCanvas(context, path, canvas);
}
void LandingIcon(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Badge(canvas, kGreen);
    Text(canvas, "H", c, c, s * 0.4f, s * 0.07f, kWhite);
    WriteCanvas(context, path, canvas);
}
void PutIcon(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Badge(canvas, kGreen);
    Line(canvas, c, c - s * 0.24f, c, c + s * 0.05f, s * 0.06f, kWhite);
    FillPolygon(canvas, {c - s * 0.14f, c + s * 0.02f, c + s * 0.14f, c + s * 0.02f, c, c + s * 0.2f}, kWhite);
    Line(canvas, c - s * 0.2f, c + s * 0.25f, c + s * 0.2f, c + s * 0.25f, s * 0.04f, kWhite);
    WriteCanvas(context, path, canvas);
}

// Digits 0..9 in cells 0.091 of the width, the colon at 0.91.
void Numbers(const Context& context, const std::string& path) {
    const int w = PictureSize(context, 1024), h = PictureSize(context, 128);
    Canvas canvas(w, h);
    for (int d = 0; d <= 10; ++d) {
        const float x = (d * 0.091f + 0.0455f) * w;
        Text(canvas, d == 10 ? ":" : std::to_string(d), d == 10 ? (0.91f + 0.0414f) * w : x, h * 0.5f, h * 0.7f,
             h * 0.1f, kWhite);
    }
    WriteCanvas(context, path, canvas);
}

// Two pictures side by side: normal on the left, lit under the mouse on the right.
void TwoStateClose(const Context& context, const std::string& path) {
    const int h = PictureSize(context, 128), w = h * 2;
    Canvas canvas(w, h);
    for (int half = 0; half < 2; ++half) {
        const float c = h * (half + 0.5f), m = h * 0.5f;
        FillCircle(canvas, c, m, h * 0.44f, half ? kAmber : kPanel);
        Ring(canvas, c, m, h * 0.42f, h * 0.04f, kWhite);
        Line(canvas, c - h * 0.17f, m - h * 0.17f, c + h * 0.17f, m + h * 0.17f, h * 0.07f, kWhite);
        Line(canvas, c - h * 0.17f, m + h * 0.17f, c + h * 0.17f, m - h * 0.17f, h * 0.07f, kWhite);
    }
    WriteCanvas(context, path, canvas);
}

void NextPrevButton(const Context& context, const std::string& path) {
    const int h = PictureSize(context, 128), w = h * 2;
    Canvas canvas(w, h);
    for (int half = 0; half < 2; ++half) {
        const float c = h * (half + 0.5f), m = h * 0.5f;
        FillCircle(canvas, c, m, h * 0.44f, half ? kAmber : kPanel);
        Ring(canvas, c, m, h * 0.42f, h * 0.04f, kWhite);
        // The arrow points left, the way "previous" goes; the next button is drawn mirrored.
        FillPolygon(canvas, {c + h * 0.12f, m - h * 0.2f, c - h * 0.2f, m, c + h * 0.12f, m + h * 0.2f}, kWhite);
    }
    WriteCanvas(context, path, canvas);
}

void Lock(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    Ring(canvas, c, c - s * 0.1f, s * 0.17f, s * 0.07f, {0.75f, 0.77f, 0.8f});
    FillRect(canvas, c - s * 0.28f, c - s * 0.05f, c + s * 0.28f, c + s * 0.36f, {0.85f, 0.6f, 0.15f}, s * 0.05f);
    FillCircle(canvas, c, c + s * 0.12f, s * 0.05f, kPanel);
    Line(canvas, c, c + s * 0.12f, c, c + s * 0.24f, s * 0.04f, kPanel);
    WriteCanvas(context, path, canvas);
}

void RatingStar(const Context& context, const std::string& path) {
    const float s = float(PictureSize(context, 128)), c = s / 2;
    Canvas canvas{int(s), int(s)};
    for (int layer = 0; layer < 2; ++layer) {
        const Colour colour = layer ? Colour{1.0f, 0.8f, 0.2f} : kShadow;
        const float dy = layer ? 0 : s * 0.03f, outer = s * 0.46f, inner = s * 0.19f;
        FillStar(canvas, c, c + dy, outer, inner, 5, colour);
    }
    WriteCanvas(context, path, canvas);
}

// Weather icons in eight square cells, one picture each, as the weather board
// picks them by an eighth of the width: clear, some cloud, overcast, light and
// heavy rain, light and heavy snow, night.
void WeatherIcons(const Context& context, const std::string& path) {
    const int h = PictureSize(context, 128), w = h * 8;
    Canvas canvas(w, h);
    const float m = h * 0.5f;
    const Colour sun = {1.0f, 0.82f, 0.25f}, white = {0.92f, 0.93f, 0.95f}, grey = {0.6f, 0.63f, 0.68f};
    const Colour dark = {0.45f, 0.48f, 0.53f}, drop = {0.4f, 0.65f, 1.0f};
    auto centre = [&](int cell) { return h * (cell + 0.5f); };
    auto cloud = [&](float cx, float cy, Colour colour) {
        FillCircle(canvas, cx - h * 0.14f, cy + h * 0.02f, h * 0.14f, colour);
        FillCircle(canvas, cx + h * 0.03f, cy - h * 0.06f, h * 0.19f, colour);
        FillCircle(canvas, cx + h * 0.2f, cy + h * 0.04f, h * 0.12f, colour);
        FillRect(canvas, cx - h * 0.14f, cy + h * 0.02f, cx + h * 0.2f, cy + h * 0.16f, colour);
    };
    // A cloud with `count` strokes of rain or flakes of snow under it.
    auto falling = [&](int cell, Colour colour, int count, bool snow) {
        const float cx = centre(cell) - h * 0.03f;
        cloud(cx, m - h * 0.1f, colour);
        const float step = 0.36f / count;
        for (int i = 0; i < count; ++i) {
            const float x = cx + h * (-0.17f + step * (i + 0.5f));
            if (snow)
                FillCircle(canvas, x, h * (0.74f + 0.07f * (i % 2)), h * 0.032f, kWhite);
            else
                Line(canvas, x + h * 0.02f, h * 0.68f, x - h * 0.02f, h * 0.86f, h * 0.03f, drop);
        }
    };
    RadialGlow(canvas, centre(0), m, h * 0.45f, {1, 0.85f, 0.3f, 0.6f}, {1, 0.7f, 0.2f, 0}, 1);
    FillCircle(canvas, centre(0), m, h * 0.22f, sun);
    FillCircle(canvas, centre(1) - h * 0.12f, h * 0.38f, h * 0.15f, sun);
    cloud(centre(1), m + h * 0.05f, white);
    cloud(centre(2) + h * 0.06f, m - h * 0.12f, grey);
    cloud(centre(2) - h * 0.04f, m + h * 0.1f, white);
    falling(3, grey, 2, false);
    falling(4, dark, 5, false);
    falling(5, white, 3, true);
    falling(6, grey, 6, true);
    FillCircle(canvas, centre(7), m, h * 0.24f, {0.9f, 0.9f, 0.8f});
    FillCircle(canvas, centre(7) - h * 0.07f, m - h * 0.05f, h * 0.05f, {0.78f, 0.78f, 0.7f});
    FillCircle(canvas, centre(7) + h * 0.08f, m + h * 0.08f, h * 0.04f, {0.78f, 0.78f, 0.7f});
    for (const float dx : {-0.34f, 0.33f})
        FillStar(canvas, centre(7) + h * dx, h * (0.2f + 0.5f * (dx > 0)), h * 0.06f, h * 0.025f, 4, kWhite);
    WriteCanvas(context, path, canvas);
}

void Board(Canvas& canvas, Colour rim) {
    const float w = float(canvas.w), h = float(canvas.h);
    FillRect(canvas, 4, 6, w - 2, h - 2, kShadow, w * 0.04f);
    FillRect(canvas, 2, 2, w - 4, h - 6, {0.1f, 0.12f, 0.15f, 0.55f}, w * 0.04f);
    for (const float inset : {0.0f, w * 0.012f}) {
        const float x0 = 2 + inset, x1 = w - 4 - inset, y0 = 2 + inset, y1 = h - 6 - inset;
        const float t = w * 0.006f;
        Line(canvas, x0 + w * 0.04f, y0, x1 - w * 0.04f, y0, t, rim);
        Line(canvas, x0 + w * 0.04f, y1, x1 - w * 0.04f, y1, t, rim);
        Line(canvas, x0, y0 + w * 0.04f, x0, y1 - w * 0.04f, t, rim);
        Line(canvas, x1, y0 + w * 0.04f, x1, y1 - w * 0.04f, t, rim);
    }
}
void WeatherBoard(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 512));
    Board(canvas, kAmber);
    WriteCanvas(context, path, canvas);
}
void WeatherBoardQuiet(const Context& context, const std::string& path) {
    Canvas canvas(PictureSize(context, 512), PictureSize(context, 512));
    Board(canvas, {0.5f, 0.52f, 0.55f, 0.8f});
    WriteCanvas(context, path, canvas);
}

void KeysBack(const Context& context, const std::string& path) {
    const int s = PictureSize(context, 256);
    Canvas canvas(s, s);
    FillRect(canvas, 0, 0, float(s), float(s), {0.03f, 0.05f, 0.07f, 0.7f}, s * 0.06f);
    WriteCanvas(context, path, canvas);
}

}  // namespace

// In the order the boot loader reads them.
const std::vector<Picture>& InterfacePictures() {
    static const std::vector<Picture> pictures = {
    {"gfx/logo/loading.png", LoadingLogo},
    {"gfx/menu/cursor.png", Cursor},
    {"gfx/logo/circle.png", Spinner},
    {"gfx/logo/loadingtab.png", LoadingBar},
    {"gfx/meters/autohover.png", AutoHover},
    {"gfx/menu/button.png", ButtonNormal},
    {"gfx/menu/button2.png", ValueBox},
    {"gfx/menu/logo.png", MenuLogo},
    {"gfx/menu/button3.png", ButtonQuiet},
    {"gfx/gui/l.png", BorderL},
    {"gfx/gui/r.png", BorderR},
    {"gfx/gui/u.png", BorderU},
    {"gfx/gui/d.png", BorderD},
    {"gfx/gui/c.png", BorderC},
    {"gfx/gui/ld.png", BorderLD},
    {"gfx/gui/lu.png", BorderLU},
    {"gfx/gui/rd.png", BorderRD},
    {"gfx/gui/ru.png", BorderRU},
    {"gfx/flight.png", FlightIcon},
    {"gfx/door.png", DoorIcon},
    {"gfx/landing.png", LandingIcon},
    {"gfx/put.png", PutIcon},
    {"gfx/meters/compasson.png", TapeFrame},
    {"gfx/meters/compassback.png", HeadingTape},
    {"gfx/weather.png", WeatherIcons},
    {"gfx/weathermap.png", WeatherBoard},
    {"gfx/meters/alt.png", Altimeter},
    {"gfx/meters/arrow.png", Arrow},
    {"gfx/meters/spd.png", Speed},
    {"gfx/meters/comarr.png", CompassArrow},
    {"gfx/meters/waittime.png", WaitTime},
    {"gfx/logo/ostrelle.png", PublisherLogo},
    {"gfx/meters/trn.png", Torque},
    {"gfx/meters/trn2.png", TorqueArc},
    {"gfx/meters/ang.png", AttitudeOverlay},
    {"gfx/meters/ang2.png", Horizon},
    {"gfx/meters/time2.png", ClockBar},
    {"gfx/meters/background.png", Panel},
    {"gfx/meters/heading.png", CompassRose},
    {"gfx/meters/headingarr.png", HeadingArrow},
    {"gfx/meters/clock.png", Clock},
    {"gfx/meters/keysback.png", KeysBack},
    {"gfx/meters/precission.png", Precision},
    {"gfx/meters/map.png", MapFrame},
    {"gfx/meters/engine.png", EngineIcon},
    {"gfx/menu/undiscov.png", Lock},
    {"gfx/numbers.png", Numbers},
    {"gfx/weatheronoff.png", TwoStateClose},
    {"gfx/nextprevbutton.png", NextPrevButton},
    {"gfx/mononoff.png", TwoStateClose},
    {"gfx/ratingstar.png", RatingStar},
    {"gfx/weathermap2.png", WeatherBoardQuiet},
    };
    return pictures;
}

}  // namespace datagen
