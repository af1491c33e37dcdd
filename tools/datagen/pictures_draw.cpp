// Anti-aliased drawing on a Canvas: every shape is a signed distance d (negative
// inside) and a texel takes coverage clamp(0.5 - d), so edges fall off over one
// texel whatever the size of the picture.
#include "pictures_draw.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265358979f;

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Calls shade(x, y, px, py) for every texel of the box, (px, py) its centre.
template <class Shade>
void ForBox(Canvas& canvas, float x0, float y0, float x1, float y1, Shade shade) {
    // The box grows by a texel on each side because the soft rim reaches past the shape, then is
    // clipped to the canvas. Shapes may therefore hang over the border or miss the picture: x0 =
    // 300 on a canvas 256 wide starts at 299 and ends at 255, so the loop never runs.
    const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    const int ix1 = std::min(canvas.w - 1, int(std::ceil(x1)) + 1),
              iy1 = std::min(canvas.h - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            shade(x, y, x + 0.5f, y + 0.5f);
}

void BlendCoverage(Canvas& canvas, int x, int y, Colour colour, float coverage) {
    if (coverage > 0)
        canvas.Blend(x, y, colour.r, colour.g, colour.b, colour.a * coverage);
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, clamped so that points
    // beyond an end measure to that end. A segment of no length takes t = 0 and becomes a point,
    // which the dots in Glyphs() rely on.
    const float t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Glyphs as strokes on a 4 x 6 grid (y down): each stroke a string of "xy" digit pairs.
const std::map<char, std::vector<const char*>>& Glyphs() {
    // Built once on the first call; C++ makes that initialisation thread-safe, which matters
    // because pictures are drawn in parallel. A stroke such as "004016" runs (0,0), (4,0), (1,6),
    // and a repeated pair such as "2626" makes a dot.
    static const std::map<char, std::vector<const char*>> glyphs = {
        {'0', {"103041453616050110"}},
        {'1', {"112026", "1636"}},
        {'2', {"01103041420646"}},
        {'3', {"01103041423313", "334445361605"}},
        {'4', {"300444", "3036"}},
        {'5', {"400002324345361605"}},
        {'6', {"3010010516364544331304"}},
        {'7', {"004016"}},
        {'8', {"103041423313020110", "133344453616050413"}},
        {'9', {"4233130201103041453616"}},
        {'A', {"062046", "1434"}},
        {'B', {"06003041423303", "3344453606"}},
        {'C', {"4130100105163645"}},
        {'D', {"00063645413000"}},
        {'E', {"40000646", "0333"}},
        {'F', {"400006", "0333"}},
        {'G', {"41301001051636454323"}},
        {'H', {"0006", "4046", "0343"}},
        {'I', {"1030", "2026", "1636"}},
        {'J', {"4045361605"}},
        {'K', {"0006", "4004", "1346"}},
        {'L', {"000646"}},
        {'M', {"0600234046"}},
        {'N', {"06004640"}},
        {'O', {"103041453616050110"}},
        {'P', {"06003041423303"}},
        {'Q', {"103041453616050110", "2446"}},
        {'R', {"06003041423303", "2346"}},
        {'S', {"413010010213334445361605"}},
        {'T', {"0040", "2026"}},
        {'U', {"000516364540"}},
        {'V', {"002640"}},
        {'W', {"0016233640"}},
        {'X', {"0046", "4006"}},
        {'Y', {"0023", "4023", "2326"}},
        {'Z', {"00400646"}},
        {'.', {"2626"}},
        {'-', {"1333"}},
        {'+', {"1333", "2224"}},
        {'/', {"4006"}},
        {':', {"2222", "2424"}},
        {'%', {"4006", "0101", "3535"}},
    };
    return glyphs;
}

// Glyphs are 4 units wide, so this leaves a gap of 1.5. TextWidth and Text must both use it, or
// text drifts off centre.
constexpr float kAdvance = 5.5f;  // grid units from one glyph to the next

}  // namespace

void WritePictures(const Context& context, const std::vector<Picture>& pictures) {
    // Draw functions may run at the same time and in any order, so they must not share changing
    // state, and no two entries may write the same path.
    ParallelFor(int(pictures.size()), [&](int i) { pictures[size_t(i)].draw(context, pictures[size_t(i)].path); });
}

std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    for (const auto* table : {&SkyPictures(), &InterfacePictures(), &EffectPictures(), &MenuPictures()})
        all.insert(all.end(), table->begin(), table->end());
    return all;
}

// The floor of 16 applies to the small size only: 512 becomes 128, while 32 becomes 16 rather than
// 8. Drawing code should derive its measures from the result so that both sizes show the same
// picture.
int PictureSize(const Context& context, int size) { return context.small ? std::max(16, size / 4) : size; }

void WriteCanvas(const Context& context, const std::string& path, const Canvas& canvas, int channels) {
    // The length test keeps size() - 4 from wrapping round on short paths. The match is
    // case-sensitive, and any other suffix is written as PNG.
    const bool dds = path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0;
    if (dds)
        WriteDds(context, path, canvas.ToImage(channels));
    else
        WritePng(context, path, canvas.ToImage(channels));
}

void WriteCanvasBottomRowFirst(const Context& context, const std::string& path, const Canvas& canvas) {
    Canvas stored(canvas.w, canvas.h);
    const size_t row = size_t(canvas.w) * 4;
    // Row y of the copy takes row h - 1 - y of the original, four values per texel; with h = 4,
    // row 0 receives row 3. The caller's canvas is left as drawn.
    for (int y = 0; y < canvas.h; ++y)
        std::copy_n(canvas.px.begin() + std::ptrdiff_t(row * size_t(canvas.h - 1 - y)), row,
                    stored.px.begin() + std::ptrdiff_t(row * size_t(y)));
    WriteCanvas(context, path, stored);
}

float Smooth(float e0, float e1, float x) {
    // e0 and e1 must differ, since their difference is the divisor. A quarter of the way along,
    // the result is 0.0625 * 2.5 = 0.156.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::vector<float> Contrast(std::vector<float> noise, float gain) {
    // With gain 2 a value of 0.6 becomes 0.7, and anything below 0.25 or above 0.75 saturates.
    for (float& v : noise)
        v = std::clamp((v - 0.5f) * gain + 0.5f, 0.0f, 1.0f);
    return noise;
}

void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Colour colour, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half extents of the core rectangle, shrunk by the radius that the distance below gives back.
    // The radius should be at most half the shorter side, or an extent goes negative.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    ForBox(canvas, x0, y0, x1, y1, [&](int x, int y, float px, float py) {
        const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        // Outside the core this is the distance to it, round at the corners; inside it is 0 and
        // the min() term supplies the negative depth. For a 10 x 6 box of radius 2 the middle of
        // the right side gives 2 + 0 - 2 = 0, on the edge, and the square corner gives 2.83 - 2 =
        // 0.83, so it is cut away.
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
        BlendCoverage(canvas, x, y, colour, Coverage(d));
    });
}

void FillCircle(Canvas& canvas, float cx, float cy, float radius, Colour colour) {
    ForBox(canvas, cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float px, float py) {
        BlendCoverage(canvas, x, y, colour, Coverage(std::hypot(px - cx, py - cy) - radius));
    });
}

void Ring(Canvas& canvas, float cx, float cy, float radius, float width, Colour colour) {
    // The band is centred on the radius: radius 10 and width 2 cover 9 to 11.
    const float outer = radius + width / 2;
    ForBox(canvas, cx - outer, cy - outer, cx + outer, cy + outer, [&](int x, int y, float px, float py) {
        BlendCoverage(canvas, x, y, colour, Coverage(std::fabs(std::hypot(px - cx, py - cy) - radius) - width / 2));
    });
}

void Line(Canvas& canvas, float x0, float y0, float x1, float y1, float width, Colour colour) {
    // Measuring from the segment gives round caps that reach half the width past each end; equal
    // end points draw a dot.
    const float r = width / 2;
    ForBox(canvas, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
           [&](int x, int y, float px, float py) {
               BlendCoverage(canvas, x, y, colour, Coverage(SegmentDistance(px, py, x0, y0, x1, y1) - r));
           });
}

namespace {

// Signed distance to a convex polygon: the largest distance to its edge lines
// (exact inside, close enough within a texel outside for the anti-aliased rim).
float ConvexDistance(const std::vector<float>& xy, float winding, float px, float py) {
    const size_t n = xy.size() / 2;
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const float ex = xy[2 * j] - xy[2 * i], ey = xy[2 * j + 1] - xy[2 * i + 1];
        const float length = std::hypot(ex, ey);
        // The cross product over the edge length is the distance in texels from the edge's line,
        // and the winding makes it positive outside for either point order. Repeated points give
        // an edge of no length, skipped to avoid dividing by zero.
        if (length > 0)
            d = std::max(d, winding * ((px - xy[2 * i]) * ey - (py - xy[2 * i + 1]) * ex) / length);
    }
    return d;
}

float Winding(const std::vector<float>& xy) {
    const size_t n = xy.size() / 2;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Shoelace sum, twice the signed area; only its sign is used. With y down, (0,0), (1,0),
        // (1,1), (0,1) sums to 2, so clockwise on screen gives +1.
        area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    return area > 0 ? 1.0f : -1.0f;
}

// The union of convex polygons, filled in one pass so shared edges leave no seam.
void FillConvexUnion(Canvas& canvas, const std::vector<std::vector<float>>& polygons, Colour colour) {
    // The bounds start inverted, so a list without points gives an empty box and draws nothing.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    std::vector<float> windings;
    for (const auto& xy : polygons) {
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            minX = std::min(minX, xy[i]), maxX = std::max(maxX, xy[i]);
            minY = std::min(minY, xy[i + 1]), maxY = std::max(maxY, xy[i + 1]);
        }
        // Pushed for every polygon, even one too short to draw, so that windings[k] keeps matching
        // polygons[k].
        windings.push_back(Winding(xy));
    }
    auto distance = [&](float px, float py) {
        float d = 1e9f;
        for (size_t k = 0; k < polygons.size(); ++k)
            if (polygons[k].size() >= 6)
                d = std::min(d, ConvexDistance(polygons[k], windings[k], px, py));
        return d;
    };
    ForBox(canvas, minX, minY, maxX, maxY, [&](int x, int y, float px, float py) {
        const float d = distance(px, py);
        // More than a texel from any edge the coverage is 0 or 1 anyway, so the costly sampling
        // runs only near edges. On an edge shared by two pieces both distances are 0, which would
        // give 0.5 and show as a seam.
        if (polygons.size() == 1 || std::fabs(d) > 1.0f) {
            BlendCoverage(canvas, x, y, colour, Coverage(d));
            return;
        }
        // Near an edge of a union, where two pieces meet inside the shape the
        // edge distances mislead: count 4 x 4 samples instead.
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                inside += distance(px - 0.375f + sx * 0.25f, py - 0.375f + sy * 0.25f) < 0;
        BlendCoverage(canvas, x, y, colour, float(inside) / 16.0f);
    });
}

}  // namespace

void FillPolygon(Canvas& canvas, const std::vector<float>& xy, Colour colour) {
    if (xy.size() >= 6)
        FillConvexUnion(canvas, {xy}, colour);
}

void FillStar(Canvas& canvas, float cx, float cy, float outer, float inner, int points, Colour colour) {
    std::vector<std::vector<float>> kites;
    // Each point is a kite of centre, notch, tip and notch, because the whole star is not convex.
    // Neighbours share a notch: with 5 points the step is 72, so kite 0 has notches at -36 and 36
    // and kite 1 at 36 and 108. The kites stay convex, as ConvexDistance needs, with at least 3
    // points and `inner` below `outer`.
    const float step = 360.0f / float(points);
    for (int i = 0; i < points; ++i) {
        float tx, ty, lx, ly, rx, ry;
        DialPoint(cx, cy, outer, i * step, tx, ty);
        DialPoint(cx, cy, inner, i * step - step / 2, lx, ly);
        DialPoint(cx, cy, inner, i * step + step / 2, rx, ry);
        kites.push_back({cx, cy, lx, ly, tx, ty, rx, ry});
    }
    FillConvexUnion(canvas, kites, colour);
}

void RadialGlow(Canvas& canvas, float cx, float cy, float radius, Colour inner, Colour outer, float power) {
    ForBox(canvas, cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float px, float py) {
        const float t = std::hypot(px - cx, py - cy) / radius;
        // The disc is cut here without a soft rim, so the edge fades smoothly only when `outer`
        // has alpha 0.
        if (t >= 1)
            return;
        // A power above 1 holds the inner colour longer: halfway out, 2.5 gives s = 0.18 instead
        // of 0.5.
        const float s = std::pow(t, power);
        const Colour c{inner.r + (outer.r - inner.r) * s, inner.g + (outer.g - inner.g) * s,
                       inner.b + (outer.b - inner.b) * s, inner.a + (outer.a - inner.a) * s};
        BlendCoverage(canvas, x, y, c, 1.0f);
    });
}

void DialPoint(float cx, float cy, float radius, float degrees, float& x, float& y) {
    const float a = degrees * kPi / 180.0f;
    // Sine drives x and minus cosine drives y because y grows downwards: 0 degrees lands above the
    // centre, 90 to its right.
    x = cx + radius * std::sin(a);
    y = cy - radius * std::cos(a);
}

void DialTicks(Canvas& canvas, float cx, float cy, float r0, float r1, int count, float a0, float a1, float width,
               Colour colour, bool include_last) {
    // Five ticks from 0 to 180 stand 45 apart and end on 180; without the last they stand 36 apart
    // and end on 144. Leave it out for a full circle, where a1 would fall on a0 again. A single
    // tick sits at a0.
    const int steps = include_last ? count - 1 : count;
    for (int i = 0; i < count; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(std::max(1, steps));
        float x0, y0, x1, y1;
        DialPoint(cx, cy, r0, a, x0, y0);
        DialPoint(cx, cy, r1, a, x1, y1);
        Line(canvas, x0, y0, x1, y1, width, colour);
    }
}

float TextWidth(const std::string& text, float height) {
    if (text.empty())
        return 0;
    // The gap after the last glyph is taken off: three characters at height 12 give (16.5 - 1.5) *
    // 2 = 30. Stroke thickness is not counted.
    return (float(text.size()) * kAdvance - (kAdvance - 4.0f)) * height / 6.0f;
}

void Text(Canvas& canvas, const std::string& text, float x, float y, float height, float width, Colour colour) {
    const float unit = height / 6.0f;
    float left = x - TextWidth(text, height) / 2;
    const float top = y - height / 2;
    for (const char c : text) {
        const auto glyph = Glyphs().find(c);
        if (glyph != Glyphs().end())
            for (const char* stroke : glyph->second) {
                const size_t points = std::char_traits<char>::length(stroke) / 2;
                // A stroke of n points makes n - 1 segments. The max() lets a stroke of one point
                // through once, with q clamped back to that point, so it draws a dot.
                for (size_t p = 0; p + 1 < std::max<size_t>(points, 2); ++p) {
                    const size_t q = std::min(p + 1, points - 1);
                    Line(canvas, left + (stroke[2 * p] - '0') * unit, top + (stroke[2 * p + 1] - '0') * unit,
                         left + (stroke[2 * q] - '0') * unit, top + (stroke[2 * q + 1] - '0') * unit, width, colour);
                }
            }
        // Advances for characters without a glyph too, so a space or a lower-case letter leaves a
        // blank, in step with TextWidth, which counts every character.
        left += kAdvance * unit;
    }
}

}  // namespace datagen

namespace {
// The combined list is a temporary that lives until WritePictures returns, so the draws can refer
// to its entries.
void WriteAllPictures(const datagen::Context& context) { datagen::WritePictures(context, datagen::AllPictures()); }
}  // namespace

DATAGEN_STAGE(pictures, WriteAllPictures);
