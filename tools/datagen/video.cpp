// The "videos" stage: the two intro videos, drawn frame by frame and encoded
// with FFmpeg's libraries as MJPEG in AVI (full-range 4:2:0, bit-exact, so the
// bytes are the same every run), each with its Ogg soundtrack beside it.
//   video/ostrelle-logo.avi + .ogg: the publisher's swallow drawing itself in a ring, its name.
//   video/intro.avi + .ogg: a helicopter crossing a sunrise over the sea, then the game's title.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_TRUETYPE_STATIC
#include <stb_truetype.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "audio.h"
#include "datagen.h"
#include "music.h"
#include "sfx.h"
#include "sounds.h"
#include "synth.h"

namespace datagen {

namespace {

// WriteVideo's frame count, the time given to the drawing functions and the encoder's time base
// all come from this, so picture and sound stay in step when it changes.
const int kFramesPerSecond = 25;
const int kSoundRate = 44100;
// Absolute paths: Typeface throws if a face cannot be read, so the stage needs these DejaVu fonts
// installed. Another font file also changes the lettering's width and pixels.
const char* const kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kLightFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";

// ---- pictures ---------------------------------------------------------------------

struct Colour {
    float r, g, b;
};
// t is not clamped here; a value outside 0..1 extrapolates past a or b, so callers clamp it where
// it could leave that range.
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// Takes 0xRRGGBB: 0xe8b04a has red 0xe8 = 232, so r = 232 / 255, about 0.91. No gamma curve is
// applied here or in ToYuv, so the digits reach the video's colour conversion as written.
Colour Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// An eased ramp: 0 before `from`, 1 after `to`, with zero slope at both ends, so motions start and
// stop without a jerk. Smooth(0.25, 1.35, 0.8) is halfway and gives 0.5; a quarter of the way
// gives 0.0625 * 2.5 = 0.156. The two bounds must differ, as their difference is the divisor.
float Smooth(float from, float to, float t) {
    const float x = Clamp01((t - from) / (to - from));
    return x * x * (3 - 2 * x);
}

// A frame being drawn: linear 0..1 RGB, rows top first.
class Picture {
public:
    // Starts black. The size is computed in size_t, so that large frames do not overflow int.
    Picture(int width, int height) : w(width), h(height), rgb(size_t(width) * height * 3, 0.0f) {}

    template <class Shade>
    void Fill(Shade&& shade) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Shaders get the pixel's centre, half a pixel in from its corner; Shape samples
                // at the same points, so backgrounds and shapes line up.
                const Colour c = shade(x + 0.5f, y + 0.5f);
                float* p = At(x, y);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
    }
    // Pixels outside the frame are dropped here, which lets glyphs, ridges and moving shapes hang
    // over the edges without tests of their own. Alpha is capped at 1, since more would overshoot
    // the colour.
    void Blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= w || y >= h || alpha <= 0)
            return;
        float* p = At(x, y);
        alpha = std::min(alpha, 1.0f);
        p[0] += (c.r - p[0]) * alpha;
        p[1] += (c.g - p[1]) * alpha;
        p[2] += (c.b - p[2]) * alpha;
    }
    // Paints a shape given by its signed distance (pixels, negative inside)
    // over the box it lies in, anti-aliased over one pixel.
    template <class Distance>
    void Shape(float x0, float y0, float x1, float y1, Colour c, float alpha, Distance&& distance) {
        // The box is widened by a pixel for the soft edge and cut to the frame; a box wholly
        // outside leaves xa > xb or ya > yb, and nothing is drawn. A shape that reaches beyond the
        // box it is given is cut off there.
        const int xa = std::max(0, static_cast<int>(x0) - 1), xb = std::min(w - 1, static_cast<int>(x1) + 1);
        const int ya = std::max(0, static_cast<int>(y0) - 1), yb = std::min(h - 1, static_cast<int>(y1) + 1);
        // Coverage is 0.5 - distance: a pixel centre on the edge is half covered, one half a pixel
        // inside is full, one half a pixel outside is empty. This holds only if the distance is in
        // pixels, so shapes with their own units must scale their result back.
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                Blend(x, y, c, alpha * Clamp01(0.5f - distance(x + 0.5f, y + 0.5f)));
    }
    // Multiplies every pixel: fades to black.
    void Dim(float level) {
        for (float& v : rgb)
            v *= level;
    }
    // No bounds check: Fill stays inside the frame by its loops and Blend tests first. A new
    // caller must do one or the other.
    float* At(int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; }

    int w, h;
    std::vector<float> rgb;
};

// ---- signed distances ---------------------------------------------------------------------

struct Point {
    float x, y;
};

// Projects p onto the line through a and b and clamps the foot to the segment, so beyond an end
// the distance is to that end. Subtracting a radius from the result makes a round-ended bar. The
// points must differ, or the division is 0 / 0.
float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The distance to a polygon's outline, negative inside (even-odd rule).
float PolygonDistance(Point p, const std::vector<Point>& polygon) {
    float best = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too and the
    // list need not repeat its first point.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        best = std::min(best, SegmentDistance(p, a, b));
        // Counts the edges crossed by a ray going right from p. Comparing both ends with the same
        // strict > counts a vertex at the ray's height once, and skips horizontal edges, whose b.y
        // - a.y would be a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

float EllipseDistance(Point p, Point centre, float rx, float ry) {
    // Scaled circle distance: exact enough for anti-aliasing thin edges of round shapes.
    const float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
    // k is 1 on the outline, so the edge itself is exact; away from it the smaller radius
    // understates distances along the longer axis. With radii 62 and 27, a point 10 beyond the
    // long tip has k = 72 / 62 and reads about 4.4.
    const float k = std::sqrt(dx * dx + dy * dy);
    return (k - 1.0f) * std::min(rx, ry);
}

// One scale for both axes keeps the shape's proportions; `at` is where its origin lands, in
// pixels.
std::vector<Point> Placed(const std::vector<Point>& shape, Point at, float scale) {
    std::vector<Point> out;
    for (const Point& p : shape)
        out.push_back({at.x + p.x * scale, at.y + p.y * scale});
    return out;
}

void Bounds(const std::vector<Point>& points, float& x0, float& y0, float& x1, float& y1) {
    // Starting inside out lets the first point set all four sides. An empty list leaves the box
    // inverted, which Shape draws as nothing.
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
}

// ---- lettering ---------------------------------------------------------------------

class Typeface {
public:
    explicit Typeface(const char* path) {
        // A missing file leaves data_ empty, and the test below turns that into the same error as
        // an unusable font.
        std::ifstream file(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data_.empty() || !stbtt_InitFont(&font_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
            throw std::runtime_error(std::string("cannot read the font ") + path);
    }

    // The width of a line at `pixels` high with `spacing` extra pixels between letters.
    float Width(const std::string& text, float pixels, float spacing) const {
        // Must advance exactly as Draw does, with no kerning, or lines drawn from it would not be
        // centred. Spacing counts between letters only: three letters have two gaps.
        const float scale = stbtt_ScaleForPixelHeight(&font_, pixels);
        float width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance, bearing;
            // One char is taken as one code point, here and in Draw, so texts must be plain ASCII;
            // a multi-byte UTF-8 letter would be looked up as separate bytes.
            stbtt_GetCodepointHMetrics(&font_, text[i], &advance, &bearing);
            width += advance * scale + (i + 1 < text.size() ? spacing : 0);
        }
        return width;
    }

    // Draws a line centred on `centreX` with its baseline at `baseline`;
    // `reveal(i)` gives each letter's opacity and `rise(i)` lifts it.
    template <class Reveal, class Rise>
    void Draw(Picture& picture, const std::string& text, float centreX, float baseline, float pixels, float spacing,
              Colour colour, Reveal&& reveal, Rise&& rise) const {
        const float scale = stbtt_ScaleForPixelHeight(&font_, pixels);
        // The pen position stays fractional all along the line; rounding it per letter would make
        // the gaps uneven and the title shake while its size changes.
        float x = centreX - Width(text, pixels, spacing) / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            const float alpha = reveal(i);
            int advance, bearing;
            // Fetched for invisible letters too, because the pen must move past them: letters that
            // appear later already have their place.
            stbtt_GetCodepointHMetrics(&font_, text[i], &advance, &bearing);
            if (alpha > 0) {
                const float y = baseline - rise(i);
                // The whole part of the position picks the pixels and the fraction goes to the
                // rasteriser: at x = 100.3 the glyph is drawn from pixel 100 with a shift of 0.3.
                // Slow movements thus glide instead of stepping by whole pixels.
                const float shiftX = x - std::floor(x), shiftY = y - std::floor(y);
                int gw, gh, ox, oy;
                unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&font_, scale, scale, shiftX, shiftY, text[i],
                                                                        &gw, &gh, &ox, &oy);
                // ox and oy are the bitmap's offset from the pen on the baseline, with oy usually
                // negative as y runs down. A space has an empty bitmap, so these loops do nothing
                // for it.
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx)
                        picture.Blend(static_cast<int>(std::floor(x)) + ox + gx, static_cast<int>(std::floor(y)) + oy + gy,
                                      colour, alpha * glyph[gy * gw + gx] / 255.0f);
                // The bitmap was allocated by stb_truetype for this call and is ours to free.
                stbtt_FreeBitmap(glyph, nullptr);
            }
            x += advance * scale + spacing;
        }
    }

private:
    // font_ keeps a pointer into these bytes rather than a copy, so data_ must stay unchanged for
    // as long as font_ is used.
    std::vector<unsigned char> data_;
    stbtt_fontinfo font_;
};

// Captures alpha by value, so the returned function stays valid after this call ends.
auto AllLetters(float alpha) {
    return [alpha](size_t) { return alpha; };
}
auto NoRise() {
    return [](size_t) { return 0.0f; };
}

// ---- the publisher's logo ---------------------------------------------------------------------

// A swallow seen from below, wings swept back, tail forked; in a unit box.
const std::vector<Point> kSwallow = {
    {0.00f, -0.34f}, {0.07f, -0.22f}, {0.30f, -0.30f}, {0.60f, -0.46f}, {0.42f, -0.22f}, {0.18f, -0.02f},
    {0.10f, 0.12f},  {0.24f, 0.50f},  {0.04f, 0.20f},  {0.00f, 0.24f},  {-0.04f, 0.20f}, {-0.24f, 0.50f},
    {-0.10f, 0.12f}, {-0.18f, -0.02f}, {-0.42f, -0.22f}, {-0.60f, -0.46f}, {-0.30f, -0.30f}, {-0.07f, -0.22f},
};

// Loads both fonts when constructed. WriteVideo makes one per video and the frames drawn in
// parallel share it, using it through const methods.
struct LogoFaces {
    Typeface bold{kBoldFace};
    Typeface light{kLightFace};
};

// Paints back to front: background, ring, swallow, name, sheen, and the fade last so that it
// covers everything. The times are seconds of the full-length video. A frame depends only on the
// arguments, which is what lets WriteVideo draw frames in parallel.
void DrawLogoFrame(Picture& picture, double t, double length, const LogoFaces& faces) {
    const float w = static_cast<float>(picture.w), h = static_cast<float>(picture.h);
    const float unit = h / 540.0f;  // drawn for 540 lines, scaled to the frame
    const Point centre{w / 2, h * 0.40f};
    const Colour deep = Hex(0x0a1424), lit = Hex(0x1d3658);
    picture.Fill([&](float x, float y) {
        // Offsets are measured in frame widths and heights, so the glow is an oval of the frame's
        // own proportions; it reaches the deep colour at d = 1 / 1.6 = 0.625.
        const float d = std::hypot((x - centre.x) / w, (y - centre.y) / h);
        return Mix(lit, deep, Clamp01(d * 1.6f));
    });
    const float ft = static_cast<float>(t);
    // The ring draws itself round from the top.
    const float radius = 110 * unit, thickness = 7 * unit;
    // The drawn arc in radians: 0 until 0.25 s, pi (half the ring) at 0.8 s, the full circle from
    // 1.35 s.
    const float sweep = 2 * static_cast<float>(synth::kPi) * Smooth(0.25f, 1.35f, ft);
    const Colour gold = Hex(0xe8b04a), white = Hex(0xf4f1ea);
    if (sweep > 0) {
        picture.Shape(centre.x - radius - thickness, centre.y - radius - thickness, centre.x + radius + thickness,
                      centre.y + radius + thickness, gold, 1.0f, [&](float x, float y) {
                          const float dx = x - centre.x, dy = y - centre.y;
                          float angle = std::atan2(dx, -dy);  // 0 at the top, clockwise
                          // atan2 gives the left half negative angles; moved up by a full turn
                          // they run from pi to 2 pi and can be compared with the sweep.
                          if (angle < 0)
                              angle += 2 * static_cast<float>(synth::kPi);
                          // Distance to the circle line less half the thickness: with radius 110
                          // and thickness 7, a pixel 112 from the centre gets 2 - 3.5 = -1.5,
                          // inside the band.
                          const float ring = std::fabs(std::hypot(dx, dy) - radius) - thickness / 2;
                          if (angle <= sweep)
                              return ring;
                          // Beyond the drawn arc: the distance to its round ends.
                          const Point start{centre.x, centre.y - radius};
                          // The moving end uses the same angle convention as above: a quarter
                          // sweep puts it at the right, (centre.x + radius, centre.y).
                          const Point end{centre.x + radius * std::sin(sweep), centre.y - radius * std::cos(sweep)};
                          return std::min(std::hypot(x - start.x, y - start.y), std::hypot(x - end.x, y - end.y)) -
                                 thickness / 2;
                      });
    }
    // The swallow flies in: growing and settling as the ring closes.
    const float birdIn = Smooth(0.9f, 1.8f, ft);
    if (birdIn > 0) {
        // Shrinks from 180 to 150 units while the offset below the ring's centre goes from 28 to 8
        // units, so the bird comes up into place as it fades in.
        const float scale = (150 + 30 * (1 - birdIn)) * unit;
        const std::vector<Point> bird = Placed(kSwallow, {centre.x, centre.y + 8 * unit + 20 * unit * (1 - birdIn)}, scale);
        float x0, y0, x1, y1;
        Bounds(bird, x0, y0, x1, y1);
        picture.Shape(x0, y0, x1, y1, white, birdIn, [&](float x, float y) { return PolygonDistance({x, y}, bird); });
    }
    // The name, letter by letter, rising into place; the line under it.
    const std::string name = "OSTRELLE";
    // Letter i starts 0.09 s after the one before and is opaque 0.4 s later, while its lift takes
    // 0.6 s to go from 14 units to 0, so it is still settling onto the baseline when fully
    // visible. The last letter, i = 7, starts at 2.13 s and rests at 2.73 s.
    faces.bold.Draw(
        picture, name, centre.x, h * 0.77f, 64 * unit, 14 * unit, white,
        [&](size_t i) { return Smooth(1.5f + 0.09f * i, 1.9f + 0.09f * i, ft); },
        [&](size_t i) { return 14 * unit * (1 - Smooth(1.5f + 0.09f * i, 2.1f + 0.09f * i, ft)); });
    faces.light.Draw(picture, "INTERACTIVE", centre.x, h * 0.86f, 24 * unit, 12 * unit, gold,
                     AllLetters(Smooth(2.3f, 2.8f, ft)), NoRise());
    // A sheen passes over it all.
    const float sheen = Smooth(2.7f, 3.5f, ft);
    if (sheen > 0 && sheen < 1) {
        // The band's centre runs from 0.3 widths left of the frame to 0.3 widths right of it.
        // Adding 0.4 y to x slants it, and the squared falloff gives it soft sides about 60 units
        // wide.
        const float band = -0.3f * w + sheen * 1.6f * w;
        for (int y = 0; y < picture.h; ++y)
            for (int x = 0; x < picture.w; ++x) {
                const float d = (x + 0.4f * y - band) / (60 * unit);
                picture.Blend(x, y, white, 0.10f * std::exp(-d * d));
            }
    }
    // In from black and out to black.
    picture.Dim(Smooth(0.0f, 0.4f, ft) * (1 - Smooth(static_cast<float>(length) - 0.5f, static_cast<float>(length), ft)));
}

// ---- the game's intro ---------------------------------------------------------------------

// A ridge line: the sum of a few waves, `y` down from the top.
float Ridge(float x, float base, float height, float seed) {
    // The weights add up to 1.01, so the line stays within about `height` of `base`; a positive
    // sum moves it up, as y runs down. The seed shifts each wave by a different amount, so two
    // seeds give different outlines rather than one outline displaced.
    return base - height * (0.5f * std::sin(x * 2.1f + seed) + 0.28f * std::sin(x * 5.3f + 2 * seed) +
                            0.14f * std::sin(x * 11.7f + 3 * seed) + 0.06f * std::sin(x * 29.3f + 5 * seed) +
                            0.03f * std::sin(x * 61.0f + 7 * seed));
}

// The helicopter's side view (facing right) as a signed distance, in its own
// units (about 320 long); `rotor` turns the blades' blur.
float HelicopterDistance(Point p, float rotor) {
    // Static because this runs for each pixel in the helicopter's box; their first initialisation
    // is thread-safe in C++, which matters as frames are drawn in parallel. Coordinates have y
    // down and the nose towards positive x.
    static const std::vector<Point> kBoom = {{-40, -12}, {-152, -6}, {-152, 1}, {-40, 8}};
    static const std::vector<Point> kFin = {{-152, 1}, {-170, -32}, {-158, -32}, {-138, 0}};
    static const std::vector<Point> kMast = {{-5, -24}, {5, -24}, {5, -36}, {-5, -36}};
    // The smallest of several distances is the distance to their union, so each min adds a part to
    // the silhouette, in any order. Subtracting a constant from a segment's distance gives the bar
    // that half-thickness.
    float d = EllipseDistance(p, {6, 0}, 62, 27);
    d = std::min(d, EllipseDistance(p, {40, 4}, 30, 20));
    d = std::min(d, PolygonDistance(p, kBoom));
    d = std::min(d, PolygonDistance(p, kFin));
    d = std::min(d, PolygonDistance(p, kMast));
    // Skids and their struts.
    d = std::min(d, SegmentDistance(p, {-50, 38}, {52, 38}) - 2.5f);
    d = std::min(d, SegmentDistance(p, {52, 38}, {60, 33}) - 2.5f);
    d = std::min(d, SegmentDistance(p, {-24, 24}, {-28, 38}) - 2.0f);
    d = std::min(d, SegmentDistance(p, {26, 24}, {30, 38}) - 2.0f);
    // The main rotor: two blades seen edge on, foreshortened as they turn.
    const float reach = 160 * std::fabs(std::cos(rotor));
    // The blades are one flat bar across the mast, as long as the turn shows it: 320 units at
    // rotor = 0, 160 at a third of pi.
    d = std::min(d, SegmentDistance(p, {-reach, -38}, {reach, -38}) - 2.0f);
    return d;
}

// Paints back to front: sky and sea, hills, helicopter, title, fade. Like the logo it depends only
// on its arguments, so frames can be drawn in any order; sizes go through `unit` or the frame's
// sides, so the small test video shows the same picture.
void DrawIntroFrame(Picture& picture, double t, double length, const LogoFaces& faces) {
    const float w = static_cast<float>(picture.w), h = static_cast<float>(picture.h);
    const float unit = h / 540.0f;
    const float ft = static_cast<float>(t);
    const float horizon = h * 0.66f;
    // Dawn: the sun low over the sea, rising a little.
    const Point sun{w * 0.68f, horizon - (30 + 12 * ft) * unit};
    const Colour zenith = Hex(0x14294d), glow = Hex(0xf2a35a), seaDark = Hex(0x08192b), seaLit = Hex(0x2c4a63);
    picture.Fill([&](float x, float y) {
        if (y < horizon) {
            // 0 at the horizon, 1 at the top. The power of 0.6 turns the sky blue quickly above
            // the glow: a tenth of the way up is already 25% zenith colour.
            const float up = 1 - y / horizon;
            Colour sky = Mix(glow, zenith, std::pow(up, 0.6f));
            const float d = std::hypot(x - sun.x, y - sun.y) / h;
            sky = Mix(sky, Hex(0xffe3a8), Clamp01(0.9f * std::exp(-d * 7)));
            // The disc: solid to 24 units from the sun's centre, gone at 26. The centre starts 30
            // units above the horizon and climbs, so the disc never touches the water.
            return Mix(sky, Hex(0xfff6dc), Clamp01((26 * unit - std::hypot(x - sun.x, y - sun.y)) / (2 * unit)));
        }
        // Runs from 0 at the horizon towards 1 at the bottom; the branch above ensures it is not
        // negative, as the square root needs.
        const float down = (y - horizon) / (h - horizon);
        Colour sea = Mix(seaLit, seaDark, std::sqrt(down));
        // The sun's path on the water, broken by the swell.
        const float column = std::exp(-std::pow((x - sun.x) / (w * (0.03f + 0.08f * down)), 2));
        // Half plus two quarter-size waves stays within 0..1. Dividing by `unit` keeps the
        // ripples' size relative to the frame.
        const float ripple = 0.5f + 0.25f * std::sin(y * 0.9f / unit + std::sin(x * 0.05f / unit + ft * 3) * 2) +
                             0.25f * std::sin(y * 2.3f / unit - std::sin(x * 0.11f / unit - ft * 2) * 3);
        return Mix(sea, Hex(0xffd9a0), Clamp01(column * ripple * (1 - down) * 0.8f));
    });
    // Two ranges of hills, the far one paler, drifting at different speeds.
    const Colour far = Hex(0x5a4a6e), near = Hex(0x2a2440);
    // The far layer goes first so that the near one covers it.
    for (int layer = 0; layer < 2; ++layer) {
        // Drift is in frame widths per second. Adding it to u moves the hills left, the near ones
        // faster, 0.018 against 0.008, which gives depth and suits a helicopter flying right.
        const float drift = ft * (layer ? 0.018f : 0.008f);
        const Colour c = layer ? near : far;
        for (int x = 0; x < picture.w; ++x) {
            const float u = x / w + drift;
            const float top = Ridge(u * (layer ? 1.3f : 0.9f), horizon - (layer ? 14 : 40) * unit,
                                    (layer ? 45 : 60) * unit, layer ? 4.0f : 1.0f);
            // Fills down from the ridge to the horizon with a soft first row: for top = 300.2, row
            // 300 is covered by 0.3 and row 301 fully. Where the ridge dips below the horizon the
            // loop does not run and the sea stays as it is.
            for (int y = std::max(0, static_cast<int>(top) - 1); y < static_cast<int>(horizon); ++y)
                picture.Blend(x, y, c, Clamp01(y + 0.5f - top));
        }
    }
    // The helicopter crosses from left to right, bobbing gently.
    const float across = (ft - 0.2f) / 3.2f;  // 0 at the left edge, 1 at the right, gone before the title
    // Skips the work while the helicopter is well out of the frame. At t = 0 it is centred 0.29
    // widths left of the frame, more than its half-length of 153 units, so it flies in rather than
    // popping up.
    if (across > -0.3f && across < 1.3f) {
        const float scale = 0.85f * unit;
        const Point at{-0.2f * w + across * 1.4f * w, h * 0.36f + 6 * unit * std::sin(ft * 2.2f)};
        const float tilt = -0.08f;  // nose down, flying forward
        // 37 radians per second is 1.48 per frame at 25 frames a second, so the visible blade
        // length jumps, for instance from 160 to about 15 units, and reads as a spinning flicker.
        const float rotor = ft * 37.0f;
        const Colour dark = Hex(0x0b0f1a);
        // The box must hold the tilted silhouette with its widest rotor; enlarge it when adding
        // parts to HelicopterDistance.
        picture.Shape(at.x - 180 * scale, at.y - 60 * scale, at.x + 180 * scale, at.y + 50 * scale, dark, 1.0f,
                      [&](float x, float y) {
                          // Takes the pixel into the helicopter's own units, unscaled and
                          // unturned, instead of moving the polygons.
                          const float dx = (x - at.x) / scale, dy = (y - at.y) / scale;
                          const float c = std::cos(tilt), s = std::sin(tilt);
                          // Multiplied by scale to turn the distance back into pixels, which
                          // Shape's edge softening expects.
                          return HelicopterDistance({c * dx + s * dy, -s * dx + c * dy}, rotor) * scale;
                      });
        // The tail rotor's disc and the beacon blinking on the tail.
        const Point tail{at.x - 156 * scale, at.y - 4 * scale + 156 * scale * std::sin(tilt)};
        picture.Shape(tail.x - 20 * scale, tail.y - 20 * scale, tail.x + 20 * scale, tail.y + 20 * scale, dark, 0.35f,
                      [&](float x, float y) { return std::hypot(x - tail.x, y - tail.y) - 17 * scale; });
        // On for the first 0.12 s of each second, about three frames.
        if (std::fmod(ft, 1.0f) < 0.12f) {
            const Point beacon{at.x - 4 * scale, at.y - 29 * scale};
            picture.Shape(beacon.x - 12 * scale, beacon.y - 12 * scale, beacon.x + 12 * scale, beacon.y + 12 * scale,
                          Hex(0xff4030), 0.9f, [&](float x, float y) { return std::hypot(x - beacon.x, y - beacon.y) - 3.5f * scale; });
        }
    }
    // The title arrives, settling from a little larger, and the line under it.
    const float titleIn = Smooth(3.0f, 3.8f, ft);
    if (titleIn > 0) {
        // Shrinks from 116 to 96 units. Draw centres the line for the size it is given, so the
        // word closes in evenly from both sides.
        const float size = (96 + 20 * (1 - titleIn)) * unit;
        // The shadow, 3 units right and 4 down at 45% opacity, has to be drawn before the title
        // that covers it.
        faces.bold.Draw(picture, "KORAVEL", w / 2 + 3 * unit, h * 0.30f + 4 * unit, size, 10 * unit, Hex(0x000000),
                        AllLetters(0.45f * titleIn), NoRise());
        faces.bold.Draw(picture, "KORAVEL", w / 2, h * 0.30f, size, 10 * unit, Hex(0xfdf8ee), AllLetters(titleIn), NoRise());
        faces.light.Draw(picture, "AIR RESCUE", w / 2, h * 0.39f, 28 * unit, 16 * unit, Hex(0xffd08a),
                         AllLetters(Smooth(3.7f, 4.3f, ft)), NoRise());
    }
    picture.Dim(Smooth(0.0f, 0.5f, ft) * (1 - Smooth(static_cast<float>(length) - 0.6f, static_cast<float>(length), ft)));
}

// ---- soundtracks ---------------------------------------------------------------------

using synth::Signal;

// A stereo mix built up with Add and Note and closed by one call to Finish, which changes the two
// channels in place and so must come last. Levels need no care while mixing, as Finish scales the
// peak.
struct Track {
    explicit Track(double seconds) : left(synth::Frames(seconds, kSoundRate)), right(left.size()) {}
    // Mixes a sound in from `at` seconds; what runs past the end is cut.
    void Add(const Signal& sound, double at, float gain, float pan) {
        const size_t from = synth::Frames(at, kSoundRate);
        // Equal-power panning: -1 to 1 maps to 0 to a quarter turn, and the squares of the two
        // gains always add up to gain squared. The centre gives 0.707 on both sides, so a sound
        // keeps its loudness as it moves.
        const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * synth::kPi / 4;
        const float toLeft = gain * static_cast<float>(std::cos(angle)), toRight = gain * static_cast<float>(std::sin(angle));
        for (size_t i = 0; i < sound.size() && from + i < left.size(); ++i) {
            left[from + i] += sound[i] * toLeft;
            right[from + i] += sound[i] * toRight;
        }
    }
    void Note(music::Instrument instrument, double at, double seconds, int pitch, float velocity, float gain, float pan,
              Random& random) {
        Signal sound;
        const music::Note note{0, seconds, static_cast<double>(pitch), velocity};
        // Renders the note once per side and places the two 0.3 left and right of `pan`, for
        // width; Add clamps what goes beyond the edges. The Random is shared by the whole track,
        // so adding or reordering notes can change the sound of later ones.
        for (int side = 0; side < 2; ++side) {
            music::RenderNote(instrument, note, 1.0, 0.5f, side, random, sound);
            Add(sound, at, gain * 0.7f, pan + (side ? 0.3f : -0.3f));
        }
    }
    // The hall's tail added, the ends faded, the peaks and loudness set; interleaved.
    std::vector<float> Finish(float wet) {
        const size_t n = left.size();
        // The reverb runs over the track's own length, so its tail is cut at the end; the
        // half-second fade after it hides that cut and therefore has to follow it.
        synth::Reverb hall(kSoundRate, 0.85f, 0.4f);
        for (size_t i = 0; i < n; ++i) {
            float l, r;
            hall.Process(left[i], right[i], l, r);
            left[i] += wet * l;
            right[i] += wet * r;
        }
        synth::FadeEdges(left, synth::Frames(0.01, kSoundRate), synth::Frames(0.5, kSoundRate));
        synth::FadeEdges(right, synth::Frames(0.01, kSoundRate), synth::Frames(0.5, kSoundRate));
        // Both channels share the louder one's peak and get one gain, which keeps the stereo
        // balance. The target is -1.5 dB, about 0.84 of full scale; a silent track keeps gain 1
        // instead of dividing by zero.
        const float peak = std::max(synth::Peak(left), synth::Peak(right));
        const float gain = peak > 0 ? synth::DbToGain(-1.5f) / peak : 1.0f;
        std::vector<float> out(2 * n);
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = left[i] * gain;
            out[2 * i + 1] = right[i] * gain;
        }
        return out;
    }
    // Keep this order: the constructor takes right's size from left, and members are initialised
    // as declared.
    Signal left, right;
};

// The ring's sweep, bells as the letters land, a warm chord under them.
std::vector<float> LogoSoundtrack(double seconds) {
    Track track(seconds);
    // Seeded by the file's name, so the soundtrack comes out the same every run.
    Random random("video/ostrelle-logo.ogg");
    // The times below are those of the 4 s video, scaled to the real length as WriteVideo scales
    // the pictures. In the 0.32 s test video k is 0.08, so a cue at 1.5 s sounds at 0.12 s.
    const double k = seconds / 4.0;
    Signal whoosh(synth::Frames(1.4 * k, kSoundRate));
    synth::WhiteNoise noise(random.Next());
    synth::Svf band;
    for (size_t i = 0; i < whoosh.size(); ++i) {
        const double x = static_cast<double>(i) / whoosh.size();
        // The band rises evenly in pitch from 400 to 4800 Hz, and the half sine below swells it
        // from silence and back, so it has no click at either end. The filter's cutoff can be set
        // for each sample.
        band.Set(400 * std::pow(12.0, x), 1.2, kSoundRate);
        whoosh[i] = band.Process(noise.Next()).band * static_cast<float>(std::sin(synth::kPi * x));
    }
    track.Add(whoosh, 0.15 * k, 0.5f, -0.4f);
    for (int pitch : {57, 64, 69, 73})  // A major
        track.Note(music::Instrument::Pad, 1.3 * k, 2.4 * k, pitch, 0.6f, 0.5f, 0, random);
    const int bells[] = {81, 85, 88, 93, 97};
    // Starts and spacing match the first five letters in DrawLogoFrame, 1.5 s and 0.09 s apart;
    // change both together. The pan steps from left to right as the letters do.
    for (int b = 0; b < 5; ++b)
        track.Note(music::Instrument::Bell, (1.5 + 0.09 * b) * k, 1.0, bells[b], 0.7f, 0.35f, -0.4f + 0.2f * b, random);
    // A last, high bell just after the sheen sets off at 2.7 s.
    track.Note(music::Instrument::Bell, 2.8 * k, 1.0, 100, 0.4f, 0.2f, 0.5f, random);
    return track.Finish(0.5f);
}

// A helicopter passing close overhead from left to right over a swelling
// chord, then the title's hit.
std::vector<float> IntroSoundtrack(double seconds) {
    Track track(seconds);
    Random random("video/intro.ogg");
    const double k = seconds / 6.0;
    for (int pitch : {50, 57, 62, 64, 66})  // D major with an added ninth
        track.Note(music::Instrument::Pad, 0.0, 5.5 * k, pitch, 0.55f, 0.45f, 0, random);
    // The rotor: slaps growing as it nears, panned across, duller far away.
    double phase = 0;
    const size_t frames = track.left.size();
    for (size_t i = 0; i < frames; ++i) {
        // Time on the picture's 6 s scale, so `across` matches DrawIntroFrame even in a shortened
        // video; keep its 0.2 and 3.2 equal to those there.
        const double t = static_cast<double>(i) / kSoundRate / k;
        const double across = (t - 0.2) / 3.2;  // as in the picture: 0 the left edge, 1 the right
        // The phase counts blade passes. The rate is up to 5% higher while approaching and 5%
        // lower when leaving, turning at across = 0.45, like the Doppler shift of a fly-past. It
        // advances in real time, so a shorter video has fewer slaps, not faster ones.
        phase += sfx::kMediumEngine.bladeHz * (1.0 - 0.05 * std::tanh((across - 0.45) * 6)) / kSoundRate;
        if (phase < 1.0)
            continue;
        // Keeps the remainder instead of resetting to 0, so rounding to whole samples does not
        // slow the beat.
        phase -= 1.0;
        // 1 at the closest point, across = 0.45, and down to 1/e at 0.10 and 0.80. It drives the
        // slap's strength, brightness and gain together.
        const float near = static_cast<float>(std::exp(-std::pow((across - 0.45) / 0.35, 2)));
        Signal slap = sfx::BladeSlap(sfx::kMediumEngine, 0.4f + 0.6f * near, random);
        // A fresh filter for each slap, so no state carries over: the cutoff goes from 500 Hz far
        // away to 6500 Hz overhead.
        synth::Biquad distance = synth::Biquad::LowPass(500 + 6000 * near, synth::kButterworthQ, kSoundRate);
        distance.Run(slap);
        track.Add(slap, static_cast<double>(i) / kSoundRate, 0.9f * near + 0.05f,
                  static_cast<float>(std::clamp(across * 1.6 - 0.8, -0.9, 0.9)));
    }
    // The title: brass and a low drum on a big D chord.
    for (int pitch : {50, 57, 62, 66, 69})
        track.Note(music::Instrument::Brass, 3.0 * k, 2.0 * k, pitch, 0.9f, 0.5f, 0, random);
    // The drum and the cymbal strike with the brass at 3.0 s, when DrawIntroFrame starts to show
    // the title. The drum's gain of 1.2 may push the mix past full scale, which Finish then brings
    // down.
    Signal hit;
    const music::Note drumNote{0, 1, static_cast<double>(music::drum::kLowTom), 1.0f};
    music::RenderNote(music::Instrument::Drums, drumNote, 1.0, 0.5f, 0, random, hit);
    track.Add(hit, 3.0 * k, 1.2f, 0);
    const music::Note crash{0, 1, static_cast<double>(music::drum::kCrash), 0.9f};
    music::RenderNote(music::Instrument::Drums, crash, 1.0, 0.5f, 0, random, hit);
    track.Add(hit, 3.0 * k, 0.5f, 0.2f);
    return track.Finish(0.45f);
}

// ---- encoding ---------------------------------------------------------------------

// Full-range (JPEG) BT.601 4:2:0 planes of a picture.
void ToYuv(const Picture& picture, AVFrame* frame) {
    // Adding 0.5 rounds to the nearest value; the clamp must come before the cast, since
    // converting an out-of-range float to uint8_t is undefined.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            const float* p = &picture.rgb[(size_t(y) * picture.w + x) * 3];
            // Rows are found through linesize, not the width, because FFmpeg may pad them.
            frame->data[0][y * frame->linesize[0] + x] = byte(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
        }
    // Each chroma sample averages a 2 x 2 block; odd sizes round up, so a height of 90 has 45 rows
    // and 91 would have 46.
    for (int y = 0; y < (picture.h + 1) / 2; ++y)
        for (int x = 0; x < (picture.w + 1) / 2; ++x) {
            float r = 0, g = 0, b = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // At an odd right or bottom edge the last column or row is used twice, so the
                    // block still has four samples.
                    const int sx = std::min(2 * x + dx, picture.w - 1), sy = std::min(2 * y + dy, picture.h - 1);
                    const float* p = &picture.rgb[(size_t(sy) * picture.w + sx) * 3];
                    r += p[0];
                    g += p[1];
                    b += p[2];
                    ++count;
                }
            r /= count;
            g /= count;
            b /= count;
            // In both chroma rows the weights add up to zero, so any grey gives 0.5, which is
            // stored as 128.
            frame->data[1][y * frame->linesize[1] + x] = byte(0.5f - 0.168736f * r - 0.331264f * g + 0.5f * b);
            frame->data[2][y * frame->linesize[2] + x] = byte(0.5f + 0.5f * r - 0.418688f * g - 0.081312f * b);
        }
}

// An AVI of MJPEG frames written to a file, frame by frame.
class AviWriter {
public:
    // Sets everything up through to the file header, so the order matters: encoder opened, its
    // parameters copied to the stream, file opened, header written. The container is named
    // outright, so the path may end in anything, as WriteVideo's ".tmp" does.
    AviWriter(const std::string& path, int width, int height) : path_(path) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        if (!codec)
            throw std::runtime_error("FFmpeg has no MJPEG encoder");
        if (avformat_alloc_output_context2(&format_, nullptr, "avi", path.c_str()) < 0 || !format_)
            throw std::runtime_error("FFmpeg cannot write AVI");
        // Together with the encoder's own flag below, keeps library version strings out of the
        // file, so its bytes do not depend on them.
        format_->flags |= AVFMT_FLAG_BITEXACT;
        stream_ = avformat_new_stream(format_, nullptr);
        encoder_ = avcodec_alloc_context3(codec);
        picture_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!stream_ || !encoder_ || !picture_ || !packet_)
            throw std::runtime_error("FFmpeg: out of memory");
        encoder_->width = width;
        encoder_->height = height;
        // One tick is one frame, so timestamps are plain frame numbers.
        encoder_->time_base = AVRational{1, kFramesPerSecond};
        encoder_->framerate = AVRational{kFramesPerSecond, 1};
        // Full-range 4:2:0, matching what ToYuv writes; the two must change together.
        encoder_->pix_fmt = AV_PIX_FMT_YUVJ420P;
        encoder_->color_range = AVCOL_RANGE_JPEG;
        encoder_->thread_count = 1;
        // QSCALE makes the encoder use the fixed quality below instead of aiming at a bit rate: a
        // lower factor means better pictures and a larger file.
        encoder_->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
        encoder_->global_quality = FF_QP2LAMBDA * 4;
        stream_->time_base = encoder_->time_base;
        if (avcodec_open2(encoder_, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0)
            throw std::runtime_error("FFmpeg cannot open the MJPEG encoder");
        picture_->format = encoder_->pix_fmt;
        picture_->width = width;
        picture_->height = height;
        // The conditions run left to right: the header is written into the file that avio_open has
        // just opened.
        if (av_frame_get_buffer(picture_, 0) < 0 || avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
            avformat_write_header(format_, nullptr) < 0)
            throw std::runtime_error("cannot write " + path);
    }
    ~AviWriter() {
        // FFmpeg's free functions accept null and clear the pointer, so this works after Finish
        // too, where the file is already closed. The stream belongs to format_ and goes with it.
        av_frame_free(&picture_);
        av_packet_free(&packet_);
        avcodec_free_context(&encoder_);
        if (format_) {
            avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
    }
    // The class owns raw FFmpeg pointers; a copy would free them twice.
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    void Add(const Picture& picture) {
        // The encoder may still hold a reference to the last frame's buffer; this gives picture_
        // its own buffer in that case, so drawing does not alter data in use.
        if (av_frame_make_writable(picture_) < 0)
            throw std::runtime_error("FFmpeg: frame not writable");
        ToYuv(picture, picture_);
        picture_->pts = frames_++;
        Send(picture_);
    }
    void Finish() {
        // A null frame tells the encoder that no more will come and brings out the packets it
        // still holds. They must be written before the trailer, and Add may not be called
        // afterwards.
        Send(nullptr);
        if (av_write_trailer(format_) != 0)
            throw std::runtime_error("cannot finish " + path_);
        avio_closep(&format_->pb);
    }

private:
    void Send(AVFrame* frame) {
        if (avcodec_send_frame(encoder_, frame) < 0)
            throw std::runtime_error("FFmpeg: the encoder refused a frame");
        // A frame sent may yield no packet or several, so this drains until the encoder wants more
        // input (EAGAIN) or, after the null frame, has finished (EOF).
        for (;;) {
            const int got = avcodec_receive_packet(encoder_, packet_);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0)
                throw std::runtime_error("FFmpeg: encoding failed");
            // AVI keeps one frame after another: one tick of the stream's time base each.
            packet_->stream_index = stream_->index;
            // Numbered in ticks without rescaling, which relies on the stream's time base being
            // one frame. Both stamps are equal because MJPEG frames are never reordered.
            packet_->pts = packet_->dts = written_++;
            packet_->duration = 1;
            // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
            if (av_interleaved_write_frame(format_, packet_) != 0)
                throw std::runtime_error("cannot write " + path_);
        }
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t frames_ = 0, written_ = 0;
};

// `draw` gets times on the full-length scale, whereas `soundtrack` gets the real length and scales
// its own cues.
struct Video {
    const char* stem;  // "video/intro": the .avi and the .ogg beside it
    double seconds;
    void (*draw)(Picture&, double t, double length, const LogoFaces&);
    std::vector<float> (*soundtrack)(double seconds);
};
// WriteVideos and VideoFiles both walk this table, so a new video needs just an entry here. The
// lengths must agree with the 4.0 and 6.0 by which the soundtracks divide.
const Video kVideos[] = {
    {"video/ostrelle-logo", 4.0, DrawLogoFrame, LogoSoundtrack},
    {"video/intro", 6.0, DrawIntroFrame, IntroSoundtrack},
};

void WriteVideo(const Context& context, const Video& video) {
    // The test size keeps the 16:9 shape, and 0.32 s makes 8 frames at 25 a second.
    const int width = context.small ? 160 : 960, height = context.small ? 90 : 540;
    const double seconds = context.small ? 0.32 : video.seconds;
    const int frames = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    // The soundtrack first: writing it makes the folder.
    Sound sound;
    sound.rate = kSoundRate;
    sound.channels = 2;
    sound.samples = video.soundtrack(seconds);
    WriteSound(context, std::string(video.stem) + ".ogg", sound);

    const std::string path = OutputPath(context, std::string(video.stem) + ".avi");
    // The video is written under this name and renamed when complete, so a run that fails halfway
    // leaves no broken file under the final name.
    const std::string temporary = path + ".tmp";
    const LogoFaces faces;
    {
        AviWriter writer(temporary, width, height);
        // Drawn a batch of frames at a time on all cores, encoded in order.
        const int batch = 16;
        // Batches limit memory: a full-size picture takes about 6 MB as floats, so 16 take about
        // 100 MB. The intro's 150 frames make nine full batches and one of 6.
        for (int first = 0; first < frames; first += batch) {
            const int count = std::min(batch, frames - first);
            std::vector<Picture> pictures(count, Picture(width, height));
            // A short (test) video tells the same story faster.
            const double pace = video.seconds / seconds;
            // Each call writes its own picture and just reads the rest, so no locking is needed.
            // In the test video pace is 4 / 0.32 = 12.5, so frame 3 of the logo shows the moment
            // 1.5 s.
            ParallelFor(count, [&](int i) {
                video.draw(pictures[i], pace * (first + i) / kFramesPerSecond, video.seconds, faces);
            });
            // One writer, frames in order: AviWriter numbers them as they arrive.
            for (const Picture& picture : pictures)
                writer.Add(picture);
        }
        // Called explicitly because the destructor writes neither the last packets nor the
        // trailer. The block then ends the writer before the rename.
        writer.Finish();
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

void WriteVideos(const Context& context) {
    ParallelFor(static_cast<int>(std::size(kVideos)), [&](int i) { WriteVideo(context, kVideos[i]); });
}

}  // namespace

// Names come from the table in the form WriteVideo uses, relative to the output folder.
std::vector<std::string> VideoFiles() {
    std::vector<std::string> files;
    for (const Video& video : kVideos) {
        files.push_back(std::string(video.stem) + ".avi");
        files.push_back(std::string(video.stem) + ".ogg");
    }
    return files;
}

}  // namespace datagen

DATAGEN_STAGE(videos, datagen::WriteVideos);
