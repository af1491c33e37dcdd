// The traffic: actor sources 22 to 26, the vehicles that walker programs drive
// along the roads (a wrecked car for accident scenes, a hatchback, a saloon, a
// van and a box truck). A body is lofted through side-profile sections along
// its length; head and tail lights are joints commented with the walker light
// groups, so the game draws their flares.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "people_rig.h"
#include "pictures_draw.h"

namespace datagen {
namespace {

// One cross-section of a body at `z`: half width at the sill and belt, the
// half width of the roof, and the heights of sill, belt and roof. Where the
// roof equals the belt the section is the bonnet or the boot.
struct Section {
    float z, halfWidth, sill, belt, roof, roofHalfWidth;
};

struct VehicleDesign {
    const char* name;
    Colour paint;
    std::vector<Section> body;
    float wheelRadius, wheelHalfTrack, wheelWidth;
    std::vector<float> wheelZ;
    bool cargoBox;  // a box body behind the cab (the truck)
    bool wrecked;   // dented, scorched and with broken glass
};

Colour Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

// Front at +z, wheels standing on y = 0.
std::vector<VehicleDesign> Designs() {
    const std::vector<Section> saloon = {
        {-2.3f, 0.8f, 0.3f, 0.62f, 0.62f, 0.7f},    {-2.2f, 0.86f, 0.28f, 0.9f, 0.9f, 0.75f},
        {-1.5f, 0.88f, 0.28f, 0.95f, 0.95f, 0.76f}, {-0.9f, 0.88f, 0.28f, 0.95f, 1.42f, 0.66f},
        {0.5f, 0.88f, 0.28f, 0.95f, 1.45f, 0.66f},  {1.3f, 0.88f, 0.28f, 0.92f, 0.92f, 0.75f},
        {2.2f, 0.85f, 0.3f, 0.78f, 0.78f, 0.72f},   {2.32f, 0.78f, 0.34f, 0.62f, 0.62f, 0.66f},
    };
    const std::vector<Section> hatchback = {
        {-1.95f, 0.82f, 0.3f, 0.92f, 0.92f, 0.72f}, {-1.9f, 0.84f, 0.28f, 0.95f, 1.38f, 0.64f},
        {0.4f, 0.85f, 0.28f, 0.95f, 1.45f, 0.66f},  {1.15f, 0.85f, 0.28f, 0.92f, 0.92f, 0.74f},
        {1.9f, 0.82f, 0.3f, 0.78f, 0.78f, 0.7f},    {2.0f, 0.76f, 0.34f, 0.62f, 0.62f, 0.64f},
    };
    const std::vector<Section> van = {
        {-2.5f, 0.95f, 0.35f, 1.1f, 2.15f, 0.92f}, {0.9f, 0.97f, 0.33f, 1.1f, 2.2f, 0.94f},
        {1.9f, 0.97f, 0.33f, 1.1f, 1.15f, 0.9f},   {2.45f, 0.93f, 0.35f, 0.95f, 0.95f, 0.86f},
        {2.55f, 0.88f, 0.38f, 0.7f, 0.7f, 0.8f},
    };
    const std::vector<Section> cab = {
        {1.6f, 1.1f, 0.5f, 1.5f, 2.85f, 1.05f},
        {3.1f, 1.12f, 0.5f, 1.5f, 2.9f, 1.0f},
        {3.5f, 1.1f, 0.5f, 1.3f, 1.3f, 1.0f},
        {3.6f, 1.05f, 0.55f, 0.9f, 0.9f, 0.95f},
    };
    return {
        {"dcar", Rgb(95, 110, 90), saloon, 0.33f, 0.78f, 0.2f, {-1.4f, 1.45f}, false, true},
        {"veh1", Rgb(190, 25, 30), hatchback, 0.31f, 0.75f, 0.2f, {-1.25f, 1.25f}, false, false},
        {"veh2", Rgb(30, 70, 150), saloon, 0.33f, 0.78f, 0.2f, {-1.4f, 1.45f}, false, false},
        {"veh3", Rgb(235, 236, 232), van, 0.36f, 0.86f, 0.22f, {-1.7f, 1.75f}, false, false},
        {"veh4", Rgb(230, 140, 20), cab, 0.5f, 0.95f, 0.3f, {-2.6f, -1.4f, 2.6f}, true, false},
    };
}

// Where the parts lie in the vehicle's texture.
const UvRect kSideUv{0, 0, 1, 0.2f};         // lower sides, u along the length
const UvRect kWindowUv{0, 0.2f, 1, 0.35f};   // side windows and pillars
const UvRect kTopUv{0, 0.35f, 1, 0.55f};     // bonnet, screens, roof, boot
const UvRect kUnderUv{0, 0.55f, 1, 0.6f};    // underside
const UvRect kFrontUv{0, 0.6f, 0.5f, 0.8f};  // the front face
const UvRect kRearUv{0.5f, 0.6f, 1, 0.8f};   // the rear face
const UvRect kTyreUv{0, 0.8f, 0.25f, 1};
const UvRect kHubUv{0.25f, 0.8f, 0.5f, 1};
const UvRect kCargoUv{0.5f, 0.8f, 1, 1};

// The section's outline, right sill round to left sill (six points, x and y).
std::vector<Vec3> Outline(const Section& s) {
    return {{-s.halfWidth, s.sill, s.z},    {-s.halfWidth, s.belt, s.z}, {-s.roofHalfWidth, s.roof, s.z},
            {s.roofHalfWidth, s.roof, s.z}, {s.halfWidth, s.belt, s.z},  {s.halfWidth, s.sill, s.z}};
}

// A small dent: a point pushed in by a fraction of its distance from the centre line.
Vec3 Dent(Vec3 p, Random& random) {
    const float k = random.Range(0.0f, 0.08f);
    return {p.x * (1 - k), p.y - k * 0.3f, p.z};
}

void AddBody(RigMesh& mesh, int group, const VehicleDesign& d) {
    const float z0 = d.body.front().z, z1 = d.body.back().z;
    auto u = [&](float z) { return (z - z0) / (z1 - z0); };
    const UvRect* bands[6] = {&kSideUv, &kWindowUv, &kTopUv, &kWindowUv, &kSideUv, &kUnderUv};
    Random random(std::string(d.name) + " dents");
    std::vector<std::vector<Vec3>> outlines;
    for (const Section& s : d.body) {
        std::vector<Vec3> o = Outline(s);
        if (d.wrecked)
            for (Vec3& p : o)
                p = Dent(p, random);
        outlines.push_back(o);
    }
    for (size_t i = 0; i + 1 < outlines.size(); ++i)
        for (int e = 0; e < 6; ++e) {
            const int f = (e + 1) % 6;
            const Vec3 a = outlines[i][e], b = outlines[i][f], c = outlines[i + 1][f], dd = outlines[i + 1][e];
            // Each band has the belt line at its bottom: the right side's edges
            // (0 and 1) run up the car, the left side's run down it.
            const bool upward = e == 0 || e == 1;
            const float va = upward ? 1.0f : 0.0f, vb = 1 - va;
            const UvRect& band = *bands[e];
            // Sections run towards +z, so a, d, c, b turns counter-clockwise seen from outside.
            const int ia = mesh.AddVertex(a, 0), ib = mesh.AddVertex(b, 0), ic = mesh.AddVertex(c, 0),
                      id = mesh.AddVertex(dd, 0);
            const float uv[4][2] = {{band.U(u(a.z)), band.V(va)},
                                    {band.U(u(dd.z)), band.V(va)},
                                    {band.U(u(c.z)), band.V(vb)},
                                    {band.U(u(b.z)), band.V(vb)}};
            mesh.AddQuad(group, ia, id, ic, ib, uv, 0);
        }
    // The end faces, mapped flat onto the front and rear pictures.
    auto face = [&](const std::vector<Vec3>& outline, const UvRect& rect, bool front) {
        const Section& s = front ? d.body.back() : d.body.front();
        const float width = 2 * s.halfWidth, height = std::max(s.roof, s.belt) - s.sill;
        auto uvOf = [&](Vec3 p, float out[2]) {
            const float across = front ? (p.x + s.halfWidth) / width : (s.halfWidth - p.x) / width;
            out[0] = rect.U(across);
            out[1] = rect.V(1 - (p.y - s.sill) / height);
        };
        std::vector<int> ids;
        for (const Vec3& p : outline)
            ids.push_back(mesh.AddVertex(p, 0));
        for (int k = 1; k + 1 < 6; ++k) {
            float uv[3][2];
            const int a = ids[0], b = front ? ids[k + 1] : ids[k], c = front ? ids[k] : ids[k + 1];
            uvOf(mesh.vertices[a].p, uv[0]);
            uvOf(mesh.vertices[b].p, uv[1]);
            uvOf(mesh.vertices[c].p, uv[2]);
            mesh.AddTriangle(group, a, b, c, uv, 0);
        }
    };
    face(outlines.back(), kFrontUv, true);
    face(outlines.front(), kRearUv, false);
}

void AddWheels(RigMesh& mesh, int group, const VehicleDesign& d) {
    for (float z : d.wheelZ)
        for (float side : {-1.0f, 1.0f}) {
            const float inner = side * (d.wheelHalfTrack - d.wheelWidth * 0.5f);
            const float outer = side * (d.wheelHalfTrack + d.wheelWidth * 0.5f);
            const float r = d.wheelRadius;
            // Rows inside the rects, clear of their edges, so filtering never reaches a neighbour.
            mesh.AddLoft(group, {{{inner, r, z}, r, r, 0, 0.2f}, {{outer, r, z}, r, r, 0, 0.8f}}, {side, 0, 0}, 12,
                         kTyreUv, true, true, 20);
            const float hubOut = outer + side * 0.01f;
            mesh.AddLoft(group,
                         {{{outer, r, z}, r * 0.6f, r * 0.6f, 0, 0.2f}, {{hubOut, r, z}, r * 0.6f, r * 0.6f, 0, 0.8f}},
                         {side, 0, 0}, 12, kHubUv, false, true, 21);
        }
}

// Light joints: roots placed where the lamps are painted, so the flares sit on them.
void AddLights(RigMesh& mesh, const VehicleDesign& d) {
    const Section& front = d.body.back();
    const Section& rear = d.body.front();
    const float frontY = front.sill + (front.belt - front.sill) * 0.6f;
    const float rearY = d.cargoBox ? 0.95f : rear.sill + (std::max(rear.belt, rear.roof) - rear.sill) * 0.6f;
    const float rearZ = d.cargoBox ? -3.62f : rear.z - 0.02f;
    int n = 0;
    for (float side : {1.0f, -1.0f}) {
        RigJoint head{side > 0 ? "headlight_l" : "headlight_r",
                      "",
                      {side * front.halfWidth * 0.7f, frontY, front.z + 0.02f},
                      {},
                      "#walker_flare_group5_num" + std::to_string(n),
                      {},
                      {}};
        RigJoint tail{side > 0 ? "taillight_l" : "taillight_r",
                      "",
                      {side * rear.halfWidth * 0.75f, rearY, rearZ},
                      {},
                      "#walker_flare_group4_num" + std::to_string(n),
                      {},
                      {}};
        mesh.AddJoint(head);
        mesh.AddJoint(tail);
        ++n;
    }
    if (d.cargoBox)  // orange marker lamps on the box's front corners
        for (float side : {1.0f, -1.0f}) {
            RigJoint marker{side > 0 ? "marker_l" : "marker_r",
                            "",
                            {side * 1.2f, 3.35f, 1.45f},
                            {},
                            "#walker_flare_group2_num" + std::to_string(side > 0 ? 0 : 1),
                            {},
                            {}};
            mesh.AddJoint(marker);
        }
}

RigMesh BuildVehicle(const VehicleDesign& d) {
    RigMesh mesh;
    RigJoint body;
    body.name = "body";
    mesh.AddJoint(body);
    RigMaterial material;
    material.name = d.name;
    material.texture = std::string(d.name) + ".png";
    material.specular[0] = material.specular[1] = material.specular[2] = 0.5f;
    material.shininess = 40;
    const int group = mesh.AddGroup("body", mesh.AddMaterial(material));
    AddBody(mesh, group, d);
    AddWheels(mesh, group, d);
    if (d.cargoBox)
        mesh.AddBox(group, {-1.25f, 0.75f, -3.6f}, {1.25f, 3.3f, 1.5f}, 0, kCargoUv);
    AddLights(mesh, d);
    return mesh;
}

// ---- the texture -----------------------------------------------------------------

void PaintVehicle(Canvas& c, const VehicleDesign& d, int size) {
    const Colour glass = d.wrecked ? Rgb(150, 160, 165) : Rgb(40, 55, 70), trim = Rgb(25, 25, 28);
    const float z0 = d.body.front().z, z1 = d.body.back().z;
    auto u = [&](float z) { return (z - z0) / (z1 - z0); };
    const TexelArea side = TexelsOf(kSideUv, size), window = TexelsOf(kWindowUv, size), top = TexelsOf(kTopUv, size);
    FillRect(c, side.x0, side.y0, side.x1, side.y1, d.paint);
    FillRect(c, side.x0, side.Y(0.8f), side.x1, side.y1, trim);  // sill
    FillRect(c, window.x0, window.y0, window.x1, window.y1, d.paint);
    FillRect(c, top.x0, top.y0, top.x1, top.y1, d.paint);
    // Glass wherever the roof stands above the belt: side windows with
    // pillars, the windscreen and the rear screen on the top band.
    for (size_t i = 0; i + 1 < d.body.size(); ++i) {
        const Section &a = d.body[i], &b = d.body[i + 1];
        const bool aHigh = a.roof > a.belt + 0.05f, bHigh = b.roof > b.belt + 0.05f;
        if (aHigh || bHigh) {
            FillRect(c, window.X(u(a.z)) + 2, window.Y(0.12f), window.X(u(b.z)) - 2, window.Y(0.92f), glass);
            if (aHigh != bHigh)
                FillRect(c, top.X(u(a.z)), top.y0, top.X(u(b.z)), top.y1, glass);
        }
    }
    for (float s : {0.35f, 0.62f})  // door seams
        Line(c, side.X(s), side.y0, side.X(s), side.Y(0.8f), 1, Shade(d.paint, 0.6f));
    const TexelArea under = TexelsOf(kUnderUv, size);
    FillRect(c, under.x0, under.y0, under.x1, under.y1, trim);
    // Front: grille between the headlamps; rear: tail lamps and the plate.
    const TexelArea front = TexelsOf(kFrontUv, size), rear = TexelsOf(kRearUv, size);
    FillRect(c, front.x0, front.y0, front.x1, front.y1, d.paint);
    FillRect(c, front.X(0.3f), front.Y(0.45f), front.X(0.7f), front.Y(0.7f), trim);
    for (float s : {0.15f, 0.85f})
        FillRect(c, front.X(s - 0.1f), front.Y(0.3f), front.X(s + 0.1f), front.Y(0.48f), Rgb(240, 240, 225),
                 (front.y1 - front.y0) * 0.04f);
    FillRect(c, front.x0, front.Y(0.78f), front.x1, front.y1, trim);  // bumper
    FillRect(c, rear.x0, rear.y0, rear.x1, rear.y1, d.paint);
    if (!d.cargoBox)
        FillRect(c, rear.X(0.15f), rear.y0, rear.X(0.85f), rear.Y(0.28f), glass);
    for (float s : {0.12f, 0.88f})
        FillRect(c, rear.X(s - 0.08f), rear.Y(0.32f), rear.X(s + 0.08f), rear.Y(0.48f), Rgb(200, 20, 20));
    FillRect(c, rear.X(0.38f), rear.Y(0.55f), rear.X(0.62f), rear.Y(0.68f), Rgb(235, 235, 235));
    FillRect(c, rear.x0, rear.Y(0.8f), rear.x1, rear.y1, trim);
    const TexelArea tyre = TexelsOf(kTyreUv, size), hub = TexelsOf(kHubUv, size);
    FillRect(c, tyre.x0, tyre.y0, tyre.x1, tyre.y1, Rgb(30, 30, 32));
    for (int i = 0; i < 8; ++i)  // tread
        FillRect(c, tyre.X(i / 8.0f), tyre.y0, tyre.X(i / 8.0f) + 1, tyre.y1, Rgb(18, 18, 18));
    FillRect(c, hub.x0, hub.y0, hub.x1, hub.y1, Rgb(170, 172, 176));
    const TexelArea cargo = TexelsOf(kCargoUv, size);
    FillRect(c, cargo.x0, cargo.y0, cargo.x1, cargo.y1, Rgb(235, 235, 230));
    for (int i = 0; i < 6; ++i)  // ribs of the box
        FillRect(c, cargo.X(i / 6.0f), cargo.y0, cargo.X(i / 6.0f) + 1.5f, cargo.y1, Rgb(200, 200, 198));
    if (d.wrecked) {
        Random random("wreck soot");
        for (int i = 0; i < 14; ++i)  // soot and rust about the crumpled front
            FillCircle(c, random.Range(size * 0.6f, size), random.Range(0, size * 0.55f), random.Range(2, size * 0.04f),
                       i % 2 ? Colour{0.1f, 0.08f, 0.06f, 0.6f} : Colour{0.45f, 0.22f, 0.1f, 0.6f});
        for (int i = 0; i < 12; ++i)  // cracks in the glass
            Line(c, random.Range(0, size), window.Y(random.Uniform()), random.Range(0, size),
                 window.Y(random.Uniform()), 1, Rgb(230, 235, 235));
    }
    const std::vector<float> grain = TileableNoise(c.w, c.h, 8, 2, HashName(d.name));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float* p = c.at(x, y);
            const float k = 0.94f + 0.1f * grain[size_t(y) * c.w + x];
            for (int i = 0; i < 3; ++i)
                p[i] = std::min(1.0f, p[i] * k);
            p[3] = 1;
        }
}

void WriteTraffic(const Context& context) {
    const std::vector<VehicleDesign> designs = Designs();
    ParallelFor(static_cast<int>(designs.size()), [&](int i) {
        const VehicleDesign& d = designs[i];
        const int slot = kPeopleSources + i;
        BuildVehicle(d).Save(OutputPath(context, ActorModelPath(slot)));
        const int size = context.small ? 64 : 256;
        Canvas canvas(size, size);
        PaintVehicle(canvas, d, size);
        WritePng(context, std::string("models/actors/") + d.name + ".png", canvas.ToImage(3));
    });
}

}  // namespace

DATAGEN_STAGE(traffic, WriteTraffic);

}  // namespace datagen
