// The world's buildings and objects: houses, apartments, the hospital with its
// marked roof pad, the fire station, the harbour's quay, crane and warehouse,
// the airport terminal and tower, the base hangar, helipads, lamp posts and
// fences. The game draws a building with its first material's textures only,
// so every model maps one shared atlas of horizontal strips (one storey of a
// facade each) and square markings, with its normal map beside it.
#include "models_buildings.h"

#include <cmath>
#include <functional>
#include <map>

#include "datagen.h"
#include "image.h"
#include "models_vehicles.h"
#include "pictures_draw.h"
#include "world_mesh.h"

namespace datagen {

namespace {

const std::string kFolder = "models/buildings/";
constexpr int kStrips = 8;
enum Strip { kPlaster, kBrick, kRoofTiles, kConcrete, kMetal, kGlass, kRedPaint, kMarkings };
constexpr float kStorey = 3.2f;

// ---- the atlas ------------------------------------------------------------------

void Windows(Canvas& canvas, float y0, float y1, float w, int count, Colour frame) {
    for (int i = 0; i < count; ++i) {
        const float cx = (i + 0.5f) * w / count;
        FillRect(canvas, cx - w * 0.11f, y0 + (y1 - y0) * 0.28f, cx + w * 0.11f, y0 + (y1 - y0) * 0.78f, frame);
        FillRect(canvas, cx - w * 0.095f, y0 + (y1 - y0) * 0.31f, cx + w * 0.095f, y0 + (y1 - y0) * 0.75f,
                 {0.2f, 0.28f, 0.38f});
        Line(canvas, cx, y0 + (y1 - y0) * 0.31f, cx, y0 + (y1 - y0) * 0.75f, w * 0.01f, frame);
    }
}

// Fills columns x0..x1 and rows y0..y1 with colours from `a` to `b` by the grain.
void FillGrained(Canvas& canvas, const std::vector<float>& grain, int x0, int y0, int x1, int y1, Colour a,
                 Colour b) {
    const int n = canvas.w;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float t = grain[size_t(y) * n + x];
            canvas.Blend(x, y, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
        }
}

// The concrete of walls, roofs and pads.
constexpr Colour kConcreteDark{0.55f, 0.55f, 0.53f}, kConcreteLight{0.72f, 0.72f, 0.7f};

Canvas DrawAtlas(int n) {
    Canvas canvas(n, n);
    const float s = float(n) / kStrips;
    const std::vector<float> grain = TileableNoise(n, n, 16, 4, HashName("buildings/atlas"));
    auto fill = [&](int strip, Colour a, Colour b) {
        FillGrained(canvas, grain, 0, int(strip * s), n, int((strip + 1) * s), a, b);
    };
    const float w = float(n);
    fill(kPlaster, {0.78f, 0.74f, 0.64f}, {0.9f, 0.87f, 0.78f});
    Windows(canvas, kPlaster * s, (kPlaster + 1) * s, w, 2, {0.95f, 0.95f, 0.93f});
    fill(kBrick, {0.5f, 0.24f, 0.17f}, {0.66f, 0.33f, 0.23f});
    for (int row = 0; row < 16; ++row) {
        const float y = kBrick * s + row * s / 16;
        Line(canvas, 0, y, w, y, s / 80, {0.75f, 0.72f, 0.66f, 0.7f});
        for (float x = (row % 2) * w / 64; x < w; x += w / 32)
            Line(canvas, x, y, x, y + s / 16, s / 80, {0.75f, 0.72f, 0.66f, 0.7f});
    }
    Windows(canvas, kBrick * s, (kBrick + 1) * s, w, 2, {0.92f, 0.9f, 0.85f});
    fill(kRoofTiles, {0.45f, 0.16f, 0.1f}, {0.62f, 0.24f, 0.15f});
    for (int row = 0; row < 8; ++row)
        Line(canvas, 0, kRoofTiles * s + row * s / 8, w, kRoofTiles * s + row * s / 8, s / 40, {0.3f, 0.1f, 0.06f});
    fill(kConcrete, kConcreteDark, kConcreteLight);
    for (int i = 1; i < 4; ++i)
        Line(canvas, i * w / 4, kConcrete * s, i * w / 4, (kConcrete + 1) * s, s / 60, {0.45f, 0.45f, 0.44f});
    fill(kMetal, {0.55f, 0.6f, 0.64f}, {0.68f, 0.72f, 0.76f});
    for (float x = 0; x < w; x += w / 48)
        Line(canvas, x, kMetal * s, x, (kMetal + 1) * s, w / 200, {0.42f, 0.46f, 0.5f});
    fill(kGlass, {0.12f, 0.22f, 0.3f}, {0.22f, 0.36f, 0.46f});
    for (float x = 0; x < w; x += w / 8)
        Line(canvas, x, kGlass * s, x, (kGlass + 1) * s, w / 120, {0.8f, 0.82f, 0.84f});
    Line(canvas, 0, kGlass * s + s / 2, w, kGlass * s + s / 2, s / 30, {0.8f, 0.82f, 0.84f});
    fill(kRedPaint, {0.68f, 0.08f, 0.06f}, {0.8f, 0.12f, 0.08f});
    for (int i = 1; i < 6; ++i)
        Line(canvas, 0, kRedPaint * s + i * s / 6, w, kRedPaint * s + i * s / 6, s / 50, {0.95f, 0.9f, 0.88f});
    // Markings, four squares: a helipad, the hospital's pad, hazard stripes, wood.
    const float y0 = kMarkings * s, q = w / 4;
    // The hazard stripes first: the squares beside them cover their ends.
    FillRect(canvas, 2 * q, y0, 3 * q, y0 + s, {0.95f, 0.8f, 0.1f});
    for (float x = 2 * q - s; x < 3 * q; x += s / 2)
        FillPolygon(canvas, {x, y0 + s, x + s / 4, y0 + s, x + s / 4 + s, y0, x + s, y0}, {0.1f, 0.1f, 0.1f});
    // Both pads are concrete: at dusk a building takes well under half the
    // light the snow and grass round it take, and dark asphalt went black.
    FillGrained(canvas, grain, 0, int(y0), int(2 * q), int(y0 + s), kConcreteDark, kConcreteLight);
    Ring(canvas, q / 2, y0 + s / 2, s * 0.42f, s * 0.05f, {0.95f, 0.8f, 0.1f});
    Text(canvas, "H", q / 2, y0 + s / 2, s * 0.45f, s * 0.08f, {0.96f, 0.96f, 0.96f});
    FillCircle(canvas, q * 1.5f, y0 + s / 2, s * 0.46f, {0.95f, 0.95f, 0.95f});
    FillRect(canvas, q * 1.5f - s * 0.34f, y0 + s * 0.39f, q * 1.5f + s * 0.34f, y0 + s * 0.61f, {0.85f, 0.1f, 0.1f});
    FillRect(canvas, q * 1.5f - s * 0.11f, y0 + s * 0.16f, q * 1.5f + s * 0.11f, y0 + s * 0.84f, {0.85f, 0.1f, 0.1f});
    Text(canvas, "H", q * 1.5f, y0 + s / 2, s * 0.2f, s * 0.05f, {0.96f, 0.96f, 0.96f});
    FillRect(canvas, 3 * q, y0, 4 * q, y0 + s, {0.52f, 0.37f, 0.23f});
    for (float x = 3 * q; x < 4 * q; x += q / 6)
        Line(canvas, x, y0, x, y0 + s, q / 80, {0.35f, 0.24f, 0.14f});
    return canvas;
}

void WriteAtlas(const Context& context) {
    const int n = PictureSize(context, 1024);
    Canvas canvas = DrawAtlas(n);
    const Image colour = canvas.ToImage(3);
    WritePng(context, kFolder + "atlas.png", colour);
    std::vector<float> height(size_t(n) * n);
    for (size_t i = 0; i < height.size(); ++i)
        height[i] = (colour.px[i * 3] + colour.px[i * 3 + 1] + colour.px[i * 3 + 2]) / (3 * 255.0f);
    WritePng(context, kFolder + "atlas_NRM.png", NormalMapFromHeight(height, n, n, 2.5f));
}

// ---- model helpers ----------------------------------------------------------------

// A model with the atlas as its only material and one group.
WorldMesh AtlasModel(const std::string& comment) {
    WorldMesh mesh;
    const int material = mesh.AddMaterial("atlas", "atlas.png", "#TextureUnit4 atlas_NRM.png");
    mesh.AddGroup("body", material);
    mesh.SetComment(comment);
    return mesh;
}

// Storeys of a facade strip stacked from y0: one box per storey.
void Storeys(WorldMesh& mesh, float x0, float z0, float x1, float z1, float y0, int storeys, int strip) {
    for (int i = 0; i < storeys; ++i) {
        const float a = y0 + i * kStorey, b = a + kStorey;
        mesh.SetStrip(strip, kStrips, a, b);
        mesh.Box({x0, a, z0}, {x1, b, z1});
    }
}

void FlatRoof(WorldMesh& mesh, float x0, float z0, float x1, float z1, float y) {
    mesh.SetStrip(kConcrete, kStrips, y, y + 0.6f);
    mesh.Box({x0 - 0.2f, y, z0 - 0.2f}, {x1 + 0.2f, y + 0.3f, z1 + 0.2f});
    // A low parapet round the edge.
    mesh.Box({x0 - 0.2f, y + 0.3f, z0 - 0.2f}, {x1 + 0.2f, y + 0.9f, z0 + 0.1f});
    mesh.Box({x0 - 0.2f, y + 0.3f, z1 - 0.1f}, {x1 + 0.2f, y + 0.9f, z1 + 0.2f});
    mesh.Box({x0 - 0.2f, y + 0.3f, z0 - 0.2f}, {x0 + 0.1f, y + 0.9f, z1 + 0.2f});
    mesh.Box({x1 - 0.1f, y + 0.3f, z0 - 0.2f}, {x1 + 0.2f, y + 0.9f, z1 + 0.2f});
}

// A marked pad: a thin slab with the marking square of the atlas on its top.
// A markings cell is twice as wide as the strip is high, and its marks are
// drawn round the cell's centre in strip heights: the disc takes the middle
// square, so the ring stays round instead of a long oval whose ends ran out
// to the pad's edge.
void MarkedPad(WorldMesh& mesh, Vec3 centre, float radius, int square) {
    mesh.SetStrip(kConcrete, kStrips, centre.y - 0.3f, centre.y);
    mesh.Cylinder(centre - Vec3{0, 0.3f, 0}, radius, 0.3f, 24, false);
    mesh.SetStrip(-1, 1, 0, 1);
    const float v0 = float(kMarkings) / kStrips, v1 = float(kMarkings + 1) / kStrips;
    const float u0 = square * 0.25f + (0.25f - (v1 - v0)) / 2;
    mesh.SetDiscRect(u0 + 0.005f, v0 + 0.005f, u0 + (v1 - v0) - 0.005f, v1 - 0.005f);
    mesh.Disc(centre + Vec3{0, 0.01f, 0}, radius, 24);
}

// Root joints for a walker ring round a building: the "#walker" joint holds
// the ring's size and point 0; the others one point each.
void WalkerRing(WorldMesh& mesh, const std::vector<Vec3>& points, int actorSlot, float radius) {
    const int count = int(points.size());
    for (int p = 0; p < count; ++p) {
        const std::string point = "#walker_index " + std::to_string(p) + " " + std::to_string(radius) + " 30 20";
        if (p == 0)
            mesh.AddJoint("#walker", points[p],
                          "#walker_max " + std::to_string(count) + " #walker_actor_index " +
                              std::to_string(actorSlot) + " " + point);
        else
            mesh.AddJoint("walk" + std::to_string(p), points[p], point);
    }
}

// ---- the models ---------------------------------------------------------------------

// A gabled house: walls of `storeys`, a tiled roof, a chimney that smokes.
void House(WorldMesh& mesh, float w, float d, int storeys, int wallStrip, bool detail) {
    const float top = storeys * kStorey;
    Storeys(mesh, -w / 2, -d / 2, w / 2, d / 2, 0, storeys, wallStrip);
    mesh.SetStrip(kRoofTiles, kStrips, top, top + 2.6f);
    mesh.GableRoof(-w / 2 - 0.4f, w / 2 + 0.4f, -d / 2 - 0.5f, d / 2 + 0.5f, top, top + 2.6f);
    if (!detail)
        return;
    mesh.SetStrip(kBrick, kStrips, top, top + 3.4f);
    mesh.Box({w / 4, top + 0.5f, -0.5f}, {w / 4 + 0.8f, top + 3.4f, 0.3f});
    mesh.SetStrip(kRedPaint, kStrips, 0, 2.2f);
    mesh.Box({-0.6f, 0, d / 2}, {0.6f, 2.2f, d / 2 + 0.08f});  // the door
    mesh.AddJoint("#smoke", {w / 4 + 0.4f, top + 3.6f, -0.1f}, "3");
}

void HouseSmall(WorldMesh& mesh, bool detail) { House(mesh, 8, 7, 1, kPlaster, detail); }
void HouseBrick(WorldMesh& mesh, bool detail) { House(mesh, 9, 8, 2, kBrick, detail); }

void Apartments(WorldMesh& mesh, int detail) {
    if (detail == 0) {
        mesh.SetStrip(kPlaster, kStrips, 0, 4 * kStorey);
        mesh.Box({-7, 0, -5}, {7, 4 * kStorey, 5});
        return;
    }
    Storeys(mesh, -7, -5, 7, 5, 0, 4, kPlaster);
    FlatRoof(mesh, -7, -5, 7, 5, 4 * kStorey);
    if (detail > 1) {
        mesh.SetStrip(kConcrete, kStrips, 0, 0.3f);
        mesh.Box({-2, 0, 5}, {2, 0.3f, 7});  // the entrance step
        mesh.SetStrip(kMetal, kStrips, 4 * kStorey, 4 * kStorey + 2);
        mesh.Box({3, 4 * kStorey + 0.3f, -2}, {5, 4 * kStorey + 2, 0});  // lift housing
    }
}

// Three storeys round a glazed ground floor; the flat roof carries the marked pad.
void Hospital(WorldMesh& mesh, int detail) {
    const float roof = kHospitalRoof - 0.2f;
    if (detail == 0) {
        mesh.SetStrip(kPlaster, kStrips, 0, roof);
        mesh.Box({-15, 0, -10}, {15, roof, 10});
        MarkedPad(mesh, {kHospitalPadX, kHospitalRoof, kHospitalPadZ}, 6, 1);
        return;
    }
    mesh.SetStrip(kGlass, kStrips, 0, roof - 3 * kStorey);
    mesh.Box({-15, 0, -10}, {15, roof - 3 * kStorey, 10});
    Storeys(mesh, -15, -10, 15, 10, roof - 3 * kStorey, 3, kPlaster);
    FlatRoof(mesh, -15, -10, 15, 10, roof);
    MarkedPad(mesh, {kHospitalPadX, kHospitalRoof + 0.3f, kHospitalPadZ}, 6, 1);
    if (detail > 1) {
        // The red cross on the front and the canopy over the entrance.
        mesh.SetStrip(kRedPaint, kStrips, roof - 3, roof - 0.5f);
        mesh.Box({-1.2f, roof - 3.5f, 10}, {1.2f, roof - 0.5f, 10.1f});
        mesh.Box({-2.5f, roof - 2.6f, 10}, {2.5f, roof - 1.4f, 10.1f});
        mesh.SetStrip(kConcrete, kStrips, 2.8f, 3.2f);
        mesh.Box({-4, 2.8f, 10}, {4, 3.2f, 14});
        mesh.Beam({-3.8f, 0, 13.8f}, {-3.8f, 2.8f, 13.8f}, 0.15f);
        mesh.Beam({3.8f, 0, 13.8f}, {3.8f, 2.8f, 13.8f}, 0.15f);
        WalkerRing(mesh, {{0, 0, 12}, {8, 0, 12}, {14, 0, 16}, {-14, 0, 16}, {-8, 0, 12}}, -1, 1.0f);
    }
}

void FireStation(WorldMesh& mesh, bool detail) {
    Storeys(mesh, -10, -7, 10, 7, 0, 2, kBrick);
    FlatRoof(mesh, -10, -7, 10, 7, 2 * kStorey);
    if (!detail)
        return;
    mesh.SetStrip(kRedPaint, kStrips, 0, 4.2f);
    for (float x : {-6.5f, 0.0f, 6.5f})
        mesh.Box({x - 2.6f, 0, 7}, {x + 2.6f, 4.2f, 7.1f});  // the engine doors
    // The hose tower.
    Storeys(mesh, 7, -7, 10, -4, 2 * kStorey, 3, kBrick);
    FlatRoof(mesh, 7, -7, 10, -4, 5 * kStorey);
    WalkerRing(mesh, {{-9, 0, 9}, {9, 0, 9}, {12, 0, 0}, {9, 0, -9}}, 10, 1.0f);
}

// The quay: a concrete deck on the sea edge, its face to +x, with bollards;
// the harbour's people walk along it.
void Quay(WorldMesh& mesh) {
    mesh.SetComment("#collision TRIANGLE");
    mesh.SetStrip(kConcrete, kStrips, -6, 0);
    mesh.Box({-12, -6, -30}, {12, 0, 30}, true);
    mesh.SetStrip(kRedPaint, kStrips, 0, 0.8f);
    for (float z = -25; z <= 25; z += 10)
        mesh.Cylinder({10.8f, 0, z}, 0.35f, 0.8f, 8);
    WalkerRing(mesh, {{8, 0, -26}, {8, 0, 26}, {-6, 0, 26}, {-6, 0, -26}}, -1, 1.5f);
}

// The harbour crane: a tower on a portal, a cabin and a long jib over the water.
void Crane(WorldMesh& mesh, bool detail) {
    mesh.SetStrip(kRedPaint, kStrips, 0, 24);
    for (float x : {-3.0f, 3.0f})
        for (float z : {-3.0f, 3.0f})
            mesh.Beam({x, 0, z}, {x * 0.3f, 8, z * 0.3f}, 0.35f);
    mesh.Box({-1.2f, 8, -1.2f}, {1.2f, 22, 1.2f});
    mesh.SetStrip(kMetal, kStrips, 22, 25);
    mesh.Box({-2, 22, -2}, {2, 25, 2});
    mesh.SetStrip(kRedPaint, kStrips, 25, 26.5f);
    mesh.Box({-8, 25, -0.8f}, {26, 26.5f, 0.8f});
    mesh.Box({-10, 23, -1.5f}, {-6, 25, 1.5f});  // the counterweight
    if (detail) {
        mesh.Beam({0, 26.5f, 0}, {0, 31, 0}, 0.25f);
        mesh.Beam({0, 31, 0}, {25, 26.5f, 0}, 0.08f, 4);
        mesh.Beam({0, 31, 0}, {-9, 26.5f, 0}, 0.08f, 4);
        mesh.Beam({22, 25, 0}, {22, 14, 0}, 0.04f, 4);  // the hook's cable
        mesh.SetStrip(kMarkings, kStrips, 13, 14);
        mesh.Box({21.6f, 13, -0.4f}, {22.4f, 14, 0.4f});
        // A warning light blinks on the jib's tip.
        mesh.AddJoint("jib light", {26, 26.8f, 0}, "#flare_group0_num0");
    }
}

void Warehouse(WorldMesh& mesh, bool detail) {
    mesh.SetStrip(kMetal, kStrips, 0, 7);
    mesh.Box({-15, 0, -9}, {15, 7, 9});
    mesh.SetStrip(kMetal, kStrips, 7, 9.5f);
    mesh.GableRoof(-15.3f, 15.3f, -9.3f, 9.3f, 7, 9.5f);
    if (detail) {
        mesh.SetStrip(kRedPaint, kStrips, 0, 5);
        mesh.Box({-4, 0, 9}, {4, 5, 9.1f});
        mesh.Box({-4, 0, -9.1f}, {4, 5, -9});
    }
}

// The airport terminal: a long low hall with a glass front.
void Terminal(WorldMesh& mesh, bool detail) {
    mesh.SetStrip(kGlass, kStrips, 0, 4.5f);
    mesh.Box({-20, 0, -8}, {20, 4.5f, 8});
    Storeys(mesh, -20, -8, 20, 8, 4.5f, 1, kConcrete);
    FlatRoof(mesh, -20, -8, 20, 8, 4.5f + kStorey);
    if (detail) {
        mesh.SetStrip(kConcrete, kStrips, 3.6f, 4);
        mesh.Box({-12, 3.6f, -12}, {12, 4, -8});  // the canopy over the apron
        WalkerRing(mesh, {{-16, 0, -10}, {16, 0, -10}, {16, 0, 10}, {-16, 0, 10}}, -1, 1.5f);
    }
}

// The control tower: a shaft, a glazed cab and a mast with a light.
void Tower(WorldMesh& mesh, bool detail) {
    mesh.SetStrip(kConcrete, kStrips, 0, 18);
    mesh.Cylinder({0, 0, 0}, 2.2f, 18, detail ? 12 : 6, false);
    mesh.SetStrip(kGlass, kStrips, 18, 21);
    mesh.Cylinder({0, 18, 0}, 4, 3, detail ? 12 : 6, true, 4.6f);
    mesh.SetStrip(kConcrete, kStrips, 21, 21.6f);
    mesh.Cylinder({0, 21, 0}, 4.8f, 0.6f, detail ? 12 : 6);
    if (detail) {
        mesh.Beam({0, 21.6f, 0}, {0, 26, 0}, 0.1f, 4);
        mesh.AddJoint("mast light", {0, 26.2f, 0}, "#flare_group0_num0");
        // The radar on the cab's roof turns round and round.
        const int radar = mesh.AddJoint("radar", {2.5f, 21.6f, 0});
        mesh.BindToJoint(radar);
        mesh.SetStrip(kMetal, kStrips, 21.6f, 23.2f);
        mesh.Beam({2.5f, 21.6f, 0}, {2.5f, 22.4f, 0}, 0.08f, 4);
        mesh.Box({2.35f, 22.4f, -1.1f}, {2.65f, 22.8f, 1.1f});
        mesh.BindToJoint(-1);
        mesh.SpinJoint(radar, 96);
    }
}

// A helipad on the ground with four edge lights that blink in turn. Its
// collision is its own triangles, as the hospital's pad: the engine's
// cylinder lies along X, and the hull the engine builds of a wide flat disc
// keeps only some of its rim, so its side became a ramp too steep to walk up
// where the whole riser is a step.
void Helipad(WorldMesh& mesh) {
    mesh.SetComment("#collision TRIANGLE #nodetail");
    MarkedPad(mesh, {0, 0.3f, 0}, 10, 0);
    for (int i = 0; i < 4; ++i) {
        const float a = i * 1.5707963f;
        mesh.AddJoint("pad light " + std::to_string(i), {10.3f * std::sin(a), 0.4f, 10.3f * std::cos(a)},
                      "#flare_group0_num" + std::to_string(i));
    }
}

void LampPost(WorldMesh& mesh) {
    mesh.SetComment("#collision CONVEXHULL #nodetail #strength 500");  // upright: not the engine's X cylinder
    mesh.SetStrip(kMetal, kStrips, 0, 6);
    mesh.Cylinder({0, 0, 0}, 0.12f, 6, 6, false, 0.08f);
    mesh.Beam({0, 5.9f, 0}, {1.2f, 6.1f, 0}, 0.06f, 4);
    mesh.SetStrip(kConcrete, kStrips, 5.9f, 6.2f);
    mesh.Box({0.9f, 5.9f, -0.2f}, {1.5f, 6.15f, 0.2f});
    mesh.AddJoint("lamp", {1.2f, 5.85f, 0}, "#flare_group0_num0");
}

// A mesh fence panel between two posts, its wire alpha tested.
void Fence(WorldMesh& mesh) {
    mesh.SetComment("#collision BOX #alpha_zero #nodetail");
    mesh.SetStrip(kMetal, kStrips, 0, 2);
    mesh.Beam({-3, 0, 0}, {-3, 2, 0}, 0.05f, 4);
    mesh.Beam({3, 0, 0}, {3, 2, 0}, 0.05f, 4);
    mesh.Box({-3, 0.1f, -0.02f}, {3, 1.9f, 0.02f});
}

// The base's hangar: an arched metal hall with a wide door facing the pad.
void BaseHangar(WorldMesh& mesh, bool detail) {
    const int segments = detail ? 10 : 4;
    mesh.SetStrip(kMetal, kStrips, 0, 10);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 3.14159f * i / segments, a1 = 3.14159f * (i + 1) / segments;
        const Vec3 p0{-14 * std::cos(a0), 2 + 8 * std::sin(a0), -12}, p1{-14 * std::cos(a1), 2 + 8 * std::sin(a1), -12};
        mesh.Quad(p0, p1, p1 + Vec3{0, 0, 24}, p0 + Vec3{0, 0, 24});
        mesh.Triangle({0, 2, 12}, p1 + Vec3{0, 0, 24}, p0 + Vec3{0, 0, 24});
        mesh.Triangle({0, 2, -12}, p0, p1);
    }
    mesh.Box({-14, 0, -12}, {14, 2, 12});
    if (detail) {
        mesh.SetStrip(kRedPaint, kStrips, 0, 7);
        mesh.Box({-8, 0, -12.1f}, {8, 7, -12});
    }
}

void Shop(WorldMesh& mesh, bool detail) {
    mesh.SetStrip(kGlass, kStrips, 0, kStorey);
    mesh.Box({-6, 0, -5}, {6, kStorey, 5});
    Storeys(mesh, -6, -5, 6, 5, kStorey, 1, kPlaster);
    mesh.SetStrip(kRoofTiles, kStrips, 2 * kStorey, 2 * kStorey + 2);
    mesh.GableRoof(-6.3f, 6.3f, -5.3f, 5.3f, 2 * kStorey, 2 * kStorey + 2);
    if (detail) {
        mesh.SetStrip(kRedPaint, kStrips, 2.6f, 3.0f);
        mesh.Quad({-5, 3, 5}, {-5, 2.4f, 6.5f}, {5, 2.4f, 6.5f}, {5, 3, 5});  // the awning
    }
}

// ---- the table ------------------------------------------------------------------------

struct Maker {
    BuildingModel model;
    const char* comment;
    // Builds level `detail` (the full model has the highest, lod n has lods - 1 - n).
    std::function<void(WorldMesh&, int detail)> build;
};

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {{kSlotHouseSmall, kFolder + "house_small.ms3d", 1}, "#collision CONVEXHULL #strength 4000",
         [](WorldMesh& m, int d) { HouseSmall(m, d > 0); }},
        {{kSlotHouseBrick, kFolder + "house_brick.ms3d", 1}, "#collision CONVEXHULL #strength 5000",
         [](WorldMesh& m, int d) { HouseBrick(m, d > 0); }},
        {{kSlotApartments, kFolder + "apartments.ms3d", 2}, "#collision BOX #strength 9000", Apartments},
        {{kSlotHospital, kFolder + "hospital.ms3d", 2}, "#collision TRIANGLE #strength 9000", Hospital},
        {{kSlotFireStation, kFolder + "firestation.ms3d", 1}, "#collision TRIANGLE #strength 8000",
         [](WorldMesh& m, int d) { FireStation(m, d > 0); }},
        {{kSlotQuay, kFolder + "quay.ms3d", 0}, nullptr, [](WorldMesh& m, int) { Quay(m); }},
        {{kSlotCrane, kFolder + "crane.ms3d", 1}, "#collision TRIANGLE #strength 9000",
         [](WorldMesh& m, int d) { Crane(m, d > 0); }},
        {{kSlotWarehouse, kFolder + "warehouse.ms3d", 1}, "#collision BOX #strength 8000",
         [](WorldMesh& m, int d) { Warehouse(m, d > 0); }},
        {{kSlotTerminal, kFolder + "terminal.ms3d", 1}, "#collision TRIANGLE #strength 9000",
         [](WorldMesh& m, int d) { Terminal(m, d > 0); }},
        {{kSlotTower, kFolder + "tower.ms3d", 1}, "#collision CONVEXHULL #strength 9000 #anim_speed 0.4",
         [](WorldMesh& m, int d) { Tower(m, d > 0); }},
        {{kSlotHelipad, kFolder + "helipad.ms3d", 0}, nullptr, [](WorldMesh& m, int) { Helipad(m); }},
        {{kSlotLampPost, kFolder + "lamppost.ms3d", 0}, nullptr, [](WorldMesh& m, int) { LampPost(m); }},
        {{kSlotFence, kFolder + "fence.ms3d", 0}, nullptr, [](WorldMesh& m, int) { Fence(m); }},
        {{kSlotBaseHangar, kFolder + "basehangar.ms3d", 1}, "#collision TRIANGLE #strength 9000",
         [](WorldMesh& m, int d) { BaseHangar(m, d > 0); }},
        {{kSlotShop, kFolder + "shop.ms3d", 1}, "#collision CONVEXHULL #strength 5000",
         [](WorldMesh& m, int d) { Shop(m, d > 0); }},
    };
    return makers;
}

void WriteBuildings(const Context& context) {
    const auto& makers = Makers();
    // One job per file: every model and each of its levels of detail, and the atlas.
    struct Job {
        const Maker* maker;
        int lod;  // -1 the full model
    };
    std::vector<Job> jobs;
    for (const Maker& maker : makers)
        for (int lod = -1; lod < maker.model.lods; ++lod)
            jobs.push_back({&maker, lod});
    ParallelFor(int(jobs.size()) + 1, [&](int i) {
        if (i == int(jobs.size()))
            return WriteAtlas(context);
        const Job& job = jobs[size_t(i)];
        const int lods = job.maker->model.lods;
        WorldMesh mesh = AtlasModel(job.maker->comment ? job.maker->comment : "");
        job.maker->build(mesh, job.lod < 0 ? lods : lods - 1 - job.lod);
        const std::string path = OutputPath(context, job.maker->model.path);
        mesh.Save(job.lod < 0 ? path : LodPath(path, job.lod));
    });
}

}  // namespace

const std::vector<BuildingModel>& WorldBuildings() {
    static const std::vector<BuildingModel> models = [] {
        std::vector<BuildingModel> list;
        for (const Maker& maker : Makers())
            list.push_back(maker.model);
        return list;
    }();
    return models;
}

FloorExtent BuildingFloorExtent(int slot) {
    // Built once, from the same makers that write the files.
    static const std::map<int, FloorExtent> extents = [] {
        std::map<int, FloorExtent> out;
        for (const Maker& maker : Makers()) {
            WorldMesh mesh = AtlasModel("");
            maker.build(mesh, maker.model.lods);
            out[maker.model.slot] = mesh.Extent();
        }
        return out;
    }();
    const auto found = extents.find(slot);
    return found == extents.end() ? FloorExtent{0, 0, 0, 0} : found->second;
}

const std::vector<BuildingModel>& SlingLoads() {
    // The loads' stage writes them in slot order (crate, container, water
    // tank, fire bucket) and owns their file names.
    static const std::vector<BuildingModel> loads = [] {
        std::vector<BuildingModel> list;
        for (int n = 0; n < kLoadTypes; ++n)
            list.push_back({kSlotCrate + n, LoadModelPath(n), 0});
        return list;
    }();
    return loads;
}

}  // namespace datagen

DATAGEN_STAGE(buildings, datagen::WriteBuildings);
