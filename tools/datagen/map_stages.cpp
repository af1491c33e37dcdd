// The stages every map shares: see map_stages.h.
#include "map_stages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map01_layout.h"

namespace datagen {

using map01::kMapSize;

void MapTexelToWorld(int c, int r, int n, float& x, float& z) {
    x = (c + 0.5f) * kMapSize / n;
    z = (n - 1 - r + 0.5f) * kMapSize / n;
}

namespace {

// Thermal erosion: where a cell stands too far above a neighbour, part of the
// difference slides down, so ridges round off and valleys fill; then one
// gentle blur softens what it left behind.
void Erode(HeightField& field, int passes) {
    const int n = field.size;
    const float talus = 0.45f * kMapSize / n;  // the steepest slope that stays
    std::vector<float> delta(field.h.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(delta.begin(), delta.end(), 0.0f);
        for (int j = 1; j < n - 1; ++j)
            for (int i = 1; i < n - 1; ++i) {
                const size_t here = size_t(j) * n + i;
                for (const size_t k : {here + 1, here - 1, here + n, here - n}) {
                    const float drop = field.h[here] - field.h[k];
                    if (drop > talus) {
                        delta[here] -= (drop - talus) * 0.12f;
                        delta[k] += (drop - talus) * 0.12f;
                    }
                }
            }
        for (size_t k = 0; k < delta.size(); ++k)
            field.h[k] += delta[k];
    }
    std::vector<float> blurred = field.h;
    for (int j = 1; j < n - 1; ++j)
        for (int i = 1; i < n - 1; ++i) {
            float sum = 0;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    sum += field.h[size_t(j + b) * n + i + a];
            blurred[size_t(j) * n + i] = sum / 9;
        }
    field.h.swap(blurred);
}

}  // namespace

FootStart PilotBesideHelicopter(float padX, float padZ, float heading) {
    const float r = heading * 3.14159265f / 180;
    // The helicopter's left side: its model's +x axis turned by the heading.
    const float sideX = std::cos(r), sideZ = -std::sin(r);
    FootStart start{padX + kPilotStartDistance * sideX, padZ + kPilotStartDistance * sideZ, 0};
    // Looking back along the side, (-sideX, -sideZ), is the view heading h
    // with (sin h, -cos h) = (-sideX, -sideZ).
    const float view = std::atan2(-sideX, sideZ) * 180 / 3.14159265f;
    start.heading = view < 0 ? view + 360 : view;
    return start;
}

HeightField ErodedHeights(int size, float (*rawHeight)(float x, float z), int passes) {
    HeightField field;
    field.size = size;
    field.h.resize(size_t(size) * size);
    ParallelFor(size, [&](int j) {
        for (int i = 0; i < size; ++i)
            field.h[size_t(j) * size + i] = rawHeight((i + 0.5f) * kMapSize / size, (j + 0.5f) * kMapSize / size);
    });
    Erode(field, passes);
    return field;
}

void WriteHeightImage(const Context& context, const std::string& folder, const HeightField& field) {
    const int n = field.size;
    Image image(n, n, 3);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Thirds of a grey step spread over the channels: three times the
            // height resolution of a grey picture.
            const int thirds = map01::HeightToThirds(field.Cell(c, n - 1 - r));
            uint8_t* p = image.at(c, r);
            p[0] = uint8_t(thirds / 3 + (thirds % 3 > 0));
            p[1] = uint8_t(thirds / 3 + (thirds % 3 > 1));
            p[2] = uint8_t(thirds / 3);
        }
    WritePng(context, folder + "heightmap.png", image);
}

namespace {

// The level build reads cell j's vegetation from texel trunc(2.048 j) of the
// 1024-texel pictures; a cell's texels run from its own to the next cell's.
constexpr int kVegetationTexels = 1024;
constexpr float kVegetationTexelsPerCell = 2.048f;

int VegetationTexel(int cell) { return int(kVegetationTexelsPerCell * float(cell)); }

int CellAt(float world) { return std::clamp(int(std::floor(world / kTerrainCellSize)), 0, kTerrainCells - 1); }

// A cell's blades stand up to a cell below and above its corner, and the near
// ones are drawn twice more, shifted by up to a cell either way: blades of
// cells j - 1 .. j + 2 can stand on cell j's ground.
constexpr int kBladeReachBelow = 1, kBladeReachAbove = 2;

// Bare: the cells of `range` and every cell whose blades reach into them.
void MarkCells(std::vector<bool>& bare, const CellRange& range) {
    const int last = kTerrainCells - 1;
    for (int k = std::max(0, range.k0 - kBladeReachBelow); k <= std::min(last, range.k1 + kBladeReachAbove); ++k)
        for (int j = std::max(0, range.j0 - kBladeReachBelow); j <= std::min(last, range.j1 + kBladeReachAbove); ++j)
            bare[size_t(k) * kTerrainCells + j] = true;
}

void MarkRoadCells(std::vector<bool>& bare, const Image& roads) {
    const float texel = kMapSize / float(roads.w);
    for (int r = 0; r < roads.h; ++r)
        for (int c = 0; c < roads.w; ++c) {
            const uint8_t* p = roads.at(c, r);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            // The texel's whole square, which may straddle a cell edge.
            const float x0 = float(c) * texel, z0 = float(roads.h - 1 - r) * texel;
            MarkCells(bare, {CellAt(x0), CellAt(x0 + texel * 0.999f), CellAt(z0), CellAt(z0 + texel * 0.999f)});
        }
}

}  // namespace

CellRange FootprintCells(const Placed& building) {
    const FloorExtent e = BuildingFloorExtent(building.slot);
    if (e.x0 == e.x1 || e.z0 == e.z1)
        return {0, -1, 0, -1};
    // The footprint's corners turned as the building file's matrix turns them.
    const float a = building.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const float lx : {e.x0, e.x1})
        for (const float lz : {e.z0, e.z1}) {
            const float x = building.x + lx * c + lz * s, z = building.z - lx * s + lz * c;
            x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
        }
    return {CellAt(x0), CellAt(x1), CellAt(z0), CellAt(z1)};
}

std::vector<bool> BareCells(const Image& roads, const std::vector<Placed>& buildings) {
    std::vector<bool> bare(size_t(kTerrainCells) * kTerrainCells, false);
    MarkRoadCells(bare, roads);
    for (const Placed& building : buildings)
        MarkCells(bare, FootprintCells(building));
    return bare;
}

void WriteTerrainNormals(const Context& context, const std::string& folder, const HeightField& field,
                         const std::vector<bool>& bareCells) {
    const int n = kVegetationTexels;
    const float texel = kMapSize / n;
    Image image = PaintMapPicture(n, [&](float x, float z, uint8_t* p) {
        const float sx = (field.At(x + texel, z) - field.At(x - texel, z)) / (2 * texel);
        const float sz = (field.At(x, z + texel) - field.At(x, z - texel)) / (2 * texel);
        const float length = std::sqrt(sx * sx + sz * sz + 1);
        p[0] = uint8_t(std::lround((-sx / length * 0.5f + 0.5f) * 255));
        p[1] = uint8_t(std::lround((-sz / length * 0.5f + 0.5f) * 255));
        p[2] = uint8_t(std::lround((1 / length * 0.5f + 0.5f) * 255));
    });
    for (int k = 0; k < kTerrainCells; ++k)
        for (int j = 0; j < kTerrainCells; ++j) {
            if (!bareCells[size_t(k) * kTerrainCells + j])
                continue;
            // Texel row z is picture row n - 1 - z.
            for (int tz = VegetationTexel(k); tz < std::min(n, VegetationTexel(k + 1)); ++tz)
                for (int tx = VegetationTexel(j); tx < std::min(n, VegetationTexel(j + 1)); ++tx)
                    image.at(tx, n - 1 - tz)[2] = 0;
        }
    WritePng(context, folder + "heightmap_NRM_NRM.png", image);
}

namespace {

// The picture with its rows the other way up.
Image RowsReversed(const Image& image) {
    Image out = image;
    const size_t row = size_t(image.w) * image.c;
    for (int y = 0; y < image.h; ++y)
        std::copy_n(&image.px[size_t(image.h - 1 - y) * row], row, &out.px[size_t(y) * row]);
    return out;
}

}  // namespace

void WriteRoadPictures(const Context& context, const std::string& folder, const Image& roads) {
    WritePng(context, folder + "roadmap.png", roads);
    Image smaller = HalfSize(roads);
    if (!context.small)
        smaller = HalfSize(HalfSize(smaller));
    // The game turns a picture's rows over as it loads it, so that the bottom
    // row (z = 0) comes first; a DDS goes up block by block as it is stored,
    // so its rows are stored bottom first, or every road would lie mirrored
    // about the map's middle (the airfield's runway 500 units into the woods).
    WriteDds(context, folder + "roadmap.dds", RowsReversed(smaller));
}

void WriteTerrainSurface(const Context& context, const std::string& folder, const TerrainSurface& surface,
                         const std::string& seedName) {
    const int n = PictureSize(context, 512);
    const std::vector<float> noise =
        Contrast(TileableNoise(n, n, surface.period, surface.octaves, HashName(seedName)), surface.contrast);
    Canvas canvas(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float t = noise[size_t(y) * n + x];
            canvas.Blend(x, y, surface.dark.r + (surface.light.r - surface.dark.r) * t,
                         surface.dark.g + (surface.light.g - surface.dark.g) * t,
                         surface.dark.b + (surface.light.b - surface.dark.b) * t, 1);
        }
    WriteCanvas(context, folder + surface.colour, canvas, 3);
    if (!surface.normal)
        return;
    const Image normal = NormalMapFromHeight(noise, n, n, surface.bump);
    const std::string path = folder + surface.normal;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0)
        WriteDds(context, path, normal);
    else
        WritePng(context, path, normal);
}

namespace {

// How the grass programs map the decal: a blade triangle takes one of four
// columns (u = 0, 0.25, 0.5 or 0.75), its tip at (u + 0.123, top) and its
// foot corners at u and u + 0.23 on the bottom row, and stands twice as wide
// as it is high.
const int kGrassColumns = 4;
const float kColumnStep = 0.25f, kTipAcross = 0.123f, kFootAcross = 0.23f;
// The picture is this many times as wide as high, so that a texel is about as
// wide as it is high on the blade (0.23 of the width over twice the height):
// a square picture stretched so would make every blade nine times too fat.
const int kGrassDecalAspect = 8;
const int kBladesPerTuft = 360;

// One column's triangle in texels, y = 0 the top row.
struct TuftTriangle {
    float left, tip, right, height;
    // The triangle's edges at height y.
    float Left(float y) const { return tip + (left - tip) * y / height; }
    float Right(float y) const { return tip + (right - tip) * y / height; }
    // The highest row the triangle reaches at x.
    float Top(float x) const {
        return x < tip ? height * (tip - x) / (tip - left) : height * (x - tip) / (right - tip);
    }
};

// A blade from the foot to its tip, nearly upright, tapering to a point and
// bending a little, drawn as short quads. It stays inside the triangle, so the
// triangle's edge never cuts a blade square: blades near the tuft's sides are
// the short ones.
void DrawBlade(Canvas& canvas, const TuftTriangle& tuft, Random& random, Colour green) {
    const int kSegments = 5;
    const float margin = 0.008f * tuft.height;
    const float footX = random.Range(tuft.left + margin, tuft.right - margin);
    const float leanX = footX + random.Range(-0.06f, 0.06f) * tuft.height;
    const float tipX = std::clamp(leanX, tuft.left + margin, tuft.right - margin);
    const float room = tuft.height - tuft.Top(tipX) - margin;
    if (room < 2 * margin)
        return;  // no room for a blade in the tuft's very corner
    const float tipY = tuft.height - room * random.Range(0.3f, 0.97f);
    const float bend = random.Range(-0.08f, 0.08f) * tuft.height;
    const float footWidth = random.Range(0.01f, 0.018f) * tuft.height;
    const Colour shade = Shade(green, random.Range(0.8f, 1.15f));
    auto point = [&](float t, float& x, float& y) {
        y = tuft.height + (tipY - tuft.height) * t;
        x = footX + (tipX - footX) * t + bend * t * t;
        x = std::clamp(x, tuft.Left(y) + margin, tuft.Right(y) - margin);
    };
    for (int k = 0; k < kSegments; ++k) {
        const float t0 = float(k) / kSegments, t1 = float(k + 1) / kSegments;
        float x0, y0, x1, y1;
        point(t0, x0, y0);
        point(t1, x1, y1);
        const float length = std::hypot(x1 - x0, y1 - y0);
        if (length <= 0)
            continue;
        // Half widths across the segment; darker low in the tuft, where the
        // blades shade each other.
        const float r0 = footWidth * (1 - t0) / 2, r1 = footWidth * (1 - t1) / 2 + 0.05f;
        const float nx = -(y1 - y0) / length, ny = (x1 - x0) / length;
        FillPolygon(canvas, {x0 + nx * r0, y0 + ny * r0, x1 + nx * r1, y1 + ny * r1, x1 - nx * r1, y1 - ny * r1,
                             x0 - nx * r0, y0 - ny * r0},
                    Shade(shade, 0.7f + 0.4f * (t0 + t1) / 2));
    }
}

// Clear texels take the tuft's mean colour: the filter and the mipmaps then
// blend blade edges toward green, never toward black.
void TintClearTexels(Canvas& canvas, Colour green) {
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            float* p = canvas.at(x, y);
            if (p[3] <= 0) {
                p[0] = green.r * 0.85f;
                p[1] = green.g * 0.85f;
                p[2] = green.b * 0.85f;
            }
        }
}

}  // namespace

void WriteGrassDecal(const Context& context, const std::string& folder, Colour green) {
    const int n = PictureSize(context, 256);
    const float width = float(kGrassDecalAspect * n);
    Canvas canvas(kGrassDecalAspect * n, n);
    const std::string path = folder + "vegetation/bush.png";
    Random random(path);
    for (int column = 0; column < kGrassColumns; ++column) {
        // The columns' own offsets (0.001 beyond the quarter) are far below a texel.
        const float u = column * kColumnStep * width;
        const TuftTriangle tuft{u, u + kTipAcross * width, u + kFootAcross * width, float(n)};
        for (int blade = 0; blade < kBladesPerTuft; ++blade)
            DrawBlade(canvas, tuft, random, green);
    }
    TintClearTexels(canvas, green);
    WriteCanvas(context, path, canvas, 4);
}

}  // namespace datagen
