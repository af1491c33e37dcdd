// The pilot's tuning ("models/player_phy.ini"), the ragdoll rope
// ("models/rope2/rope.ms3d" with "rope_ragdoll.ini"), the ships of the
// "#s_model" slots with their "ship_phy.ini", and the hookable sling loads.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mesh.h"
#include "models_vehicles.h"

namespace datagen {
namespace {

constexpr float kPi = 3.14159265358979f;

void PutPixel(Image& image, int x, int y, Vec3 c) {
    uint8_t* px = image.at(x, y);
    px[0] = static_cast<uint8_t>(255 * std::min(1.0f, std::max(0.0f, c.x)));
    px[1] = static_cast<uint8_t>(255 * std::min(1.0f, std::max(0.0f, c.y)));
    px[2] = static_cast<uint8_t>(255 * std::min(1.0f, std::max(0.0f, c.z)));
}

// ---- the pilot on foot -------------------------------------------------------------

// Walking speed = linear_fforce / linear_fdrag (4 units per second, twice
// that running); the capsule of mass 50 reaches it in about half a second.
// The pilot's control drives only the horizontal axes and never turns.
const char kPlayerPhy[] =
    "#linear_speed 1\n"
    "#linear_fdrag 200\n"
    "#linear_fforce 800\n"
    "#linear_speed_up 0\n"
    "#linear_speed_front 1\n"
    "#linear_speed_right 1\n"
    "#angular_speed_up 0\n"
    "#angular_speed_front 0\n"
    "#angular_speed_right 0\n"
    "#linear_stabilise_speed_up 0\n"
    "#linear_stabilise_speed_front 0\n"
    "#linear_stabilise_speed_right 0\n"
    "#angular_stabilise_speed_up 0\n"
    "#angular_stabilise_speed_front 0\n"
    "#angular_stabilise_speed_right 0\n"
    "#angular_speed 1\n"
    "#angular_fdrag 0\n"
    "#angular_fforce 0\n";

// ---- the ragdoll rope ----------------------------------------------------------------

constexpr int kRopeBones = 12;
constexpr float kRopeSegment = 0.5f;

// A rope hanging down from its first joint: one segment per bone, each bound
// to its own joint, the joints a chain.
Mesh BuildRope() {
    Mesh m;
    const int material = m.AddMaterial("rope", "rope.png");
    const int group = m.AddGroup("rope", material);
    for (int i = 0; i < kRopeBones; ++i) {
        const std::string name = "bone" + std::to_string(i);
        m.AddJoint(name, i ? "bone" + std::to_string(i - 1) : "", {0, i ? -kRopeSegment : 0.0f, 0});
        const size_t first = m.vertices.size();
        const float top = -kRopeSegment * static_cast<float>(i);
        AddCylinder(m, group, {0, top, 0}, {0, top - kRopeSegment, 0}, 0.05f, 0.05f, 6, {0, 0, 1, 1});
        BindFrom(m, first, i);
    }
    return m;
}

std::string RopeRagdollIni() {
    std::string out = "#init_bone " + std::to_string(kRopeBones) + "\n";
    char line[200];
    for (int i = 0; i < kRopeBones; ++i) {
        // index, joint, shape from the joint's vertices, parent, material,
        // shape, mass, limits (degrees), minimum weight, no collision with the parent
        snprintf(line, sizeof(line), "#bone %d bone%d #V_JOINT bone%d %d #M_RUBBER #C_CAPSULE 2 -30 -10 -30 30 10 30 0 1\n",
                 i, i, i, i ? i - 1 : 0);
        out += line;
    }
    out += "#spring_bone 0 #XYZ 0.2 5\n";
    return out;
}

Image PaintRope(int size) {
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Twisted strands: diagonal bands.
            const float band = std::sin(2 * kPi * (static_cast<float>(x + y) / static_cast<float>(size) * 4));
            PutPixel(image, x, y, Vec3(0.78f, 0.7f, 0.5f) * (0.8f + 0.2f * band));
        }
    return image;
}

void WriteRope(const Context& context) {
    WriteFile(OutputPath(context, "models/player_phy.ini"), kPlayerPhy);
    SaveMs3d(context, "models/rope2/rope.ms3d", BuildRope());
    WriteFile(OutputPath(context, "models/rope2/rope_ragdoll.ini"), RopeRagdollIni());
    WritePng(context, "models/rope2/rope.png", PaintRope(context.small ? 32 : 128));
}

// ---- ships -----------------------------------------------------------------------------

struct ShipDesign {
    const char* folder;
    float length, beam, freeboard, draught;
    Vec3 hull, deck, house;
    int decks;  // superstructure levels
    bool mast;  // a fishing boat's mast and boom
};

const ShipDesign kShips[kShipTypes] = {
    {"models/ships/motorboat", 8, 2.6f, 0.8f, 0.5f, {0.95f, 0.95f, 0.95f}, {0.6f, 0.45f, 0.3f}, {0.2f, 0.3f, 0.5f}, 1,
     false},
    {"models/ships/fishingboat", 16, 5, 1.6f, 1.4f, {0.15f, 0.3f, 0.55f}, {0.5f, 0.5f, 0.48f}, {0.95f, 0.95f, 0.9f}, 1,
     true},
    {"models/ships/ferry", 52, 12, 4, 2.6f, {0.95f, 0.95f, 0.95f}, {0.35f, 0.4f, 0.38f}, {0.95f, 0.95f, 0.95f}, 3,
     false},
};

// Atlas: hull side (top half), deck, superstructure with windows, dark details.
const UvRect kHullUv{0, 0, 1, 0.5f};
const UvRect kDeckUv{0, 0.5f, 0.5f, 0.75f};
const UvRect kHouseUv{0.5f, 0.5f, 1, 0.75f};
const UvRect kDarkUv{0, 0.75f, 0.5f, 1};

// The lowest deckhouse level's rear wall, z in the ship's frame.
float HouseRear(const ShipDesign& s) { return -s.length * 0.5f * (s.decks > 1 ? 0.8f : 0.35f); }

Mesh BuildShip(const ShipDesign& s) {
    Mesh m;
    const int material = m.AddMaterial("ship", "ship.png");
    const int hull = m.AddGroup("hull", material);
    const float half = s.length * 0.5f, beam = s.beam * 0.5f;
    // The waterline is y = 0: a pointed bow at +z, a square stern.
    std::vector<Section> sections = {
        {-half, 0, s.freeboard * 0.5f - s.draught * 0.3f, beam * 0.85f, s.freeboard * 0.5f + s.draught * 0.3f,
         s.freeboard * 0.5f + s.draught * 0.3f, 6},
        {-half * 0.6f, 0, (s.freeboard - s.draught) * 0.5f, beam, (s.freeboard + s.draught) * 0.5f,
         (s.freeboard + s.draught) * 0.5f, 5},
        {half * 0.35f, 0, (s.freeboard - s.draught) * 0.5f, beam * 0.95f, (s.freeboard + s.draught) * 0.5f,
         (s.freeboard + s.draught) * 0.5f, 4},
        {half * 0.8f, 0, (s.freeboard * 1.1f - s.draught * 0.5f) * 0.5f, beam * 0.5f,
         (s.freeboard * 1.1f + s.draught * 0.5f) * 0.5f, (s.freeboard * 1.1f + s.draught * 0.5f) * 0.5f, 3},
        {half, 0, s.freeboard * 0.6f, 0.05f, s.freeboard * 0.55f, 0.05f, 2}};
    AddLoft(m, hull, sections, 20, kHullUv);
    const int deck = m.AddGroup("deck", material);
    AddBox(m, deck, {-beam * 0.92f, s.freeboard - 0.1f, -half * 0.98f}, {beam * 0.92f, s.freeboard, half * 0.45f},
           kDeckUv);
    const int house = m.AddGroup("house", material);
    // A boat's wheelhouse sits amidships; a ferry's passenger decks run most of her length.
    const bool ferry = s.decks > 1;
    float y = s.freeboard, width = beam * (ferry ? 0.88f : 0.7f);
    float front = half * (ferry ? 0.45f : 0.2f), rear = HouseRear(s);
    const float level = 1.2f + s.length * 0.03f;
    for (int d = 0; d < s.decks; ++d) {
        AddBox(m, house, {-width, y, rear}, {width, y + level, front}, kHouseUv);
        y += level;
        width *= 0.85f;
        front -= s.length * 0.04f;
        rear += s.length * 0.06f;
    }
    const int detail = m.AddGroup("detail", material);
    AddCylinder(m, detail, {0, y, (front + rear) * 0.5f - level * 0.3f}, {0, y + level * 0.8f, (front + rear) * 0.5f - level * 0.5f},
                level * 0.3f, level * 0.26f, 10, kDarkUv);
    if (s.mast) {
        AddCylinder(m, detail, {0, s.freeboard, half * 0.35f}, {0, s.freeboard + 6, half * 0.35f}, 0.12f, 0.08f, 8,
                    kDarkUv);
        AddCylinder(m, detail, {0, s.freeboard + 1.5f, half * 0.35f}, {0, s.freeboard + 3, -half * 0.7f}, 0.08f, 0.06f,
                    8, kDarkUv);
    }
    return m;
}

Image PaintShip(const ShipDesign& s, int size) {
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Vec3 c;
            if (v < 0.5f) {
                // Round the hull: v 0 keel, 0.25 and 0.75 the sides; the boot
                // top (red antifouling) below the waterline, a stripe above.
                const float height = -std::cos(2 * kPi * v * 2);
                c = height < -0.1f ? Vec3(0.55f, 0.12f, 0.1f) : s.hull;
                if (std::fabs(height - 0.55f) < 0.06f)
                    c = Vec3(0.1f, 0.2f, 0.45f);
            } else if (v < 0.75f && u < 0.5f) {
                c = s.deck * (std::fmod(u * 40, 1.0f) < 0.08f ? 0.8f : 1.0f);
            } else if (v < 0.75f) {
                c = s.house;
                const float wy = (v - 0.5f) * 4, wx = std::fmod((u - 0.5f) * 16, 1.0f);
                if (wy > 0.25f && wy < 0.6f && wx > 0.2f && wx < 0.8f)
                    c = Vec3(0.12f, 0.18f, 0.25f);
            } else {
                c = Vec3(0.15f, 0.15f, 0.16f);
            }
            PutPixel(image, x, y, c);
        }
    return image;
}

// A floating ship holds its height with the position pull and levels itself
// with the angle pull; the pulls scale with the mass the mission gives (about
// a tonne per metre of length).
std::string ShipPhyIni(const ShipDesign& s) {
    const float mass = 1000 * s.length;
    char text[800];
    snprintf(text, sizeof(text),
             "#linear_speed 1\n"
             "#linear_fdrag %.0f\n"
             "#linear_fforce %.0f\n"
             "#linear_speed_up 1\n"
             "#linear_speed_front 1\n"
             "#linear_speed_right 1\n"
             "#angular_speed_up 1\n"
             "#angular_speed_front 1\n"
             "#angular_speed_right 1\n"
             "#linear_stabilise_speed_up 4\n"
             "#linear_stabilise_speed_front 0\n"
             "#linear_stabilise_speed_right 0\n"
             "#angular_stabilise_speed_up 60\n"
             "#angular_stabilise_speed_front 0\n"
             "#angular_stabilise_speed_right 60\n"
             "#angular_speed 1\n"
             "#angular_fdrag %.0f\n"
             "#angular_fforce %.0f\n",
             static_cast<double>(mass * 2), static_cast<double>(mass * 2.5f), static_cast<double>(mass * s.length * 0.3f),
             static_cast<double>(mass * s.length * 0.05f));
    return text;
}

void WriteShip(const Context& context, int slot) {
    const ShipDesign& s = kShips[slot];
    const std::string folder = std::string(s.folder) + "/";
    SaveMs3d(context, folder + "ship.ms3d", BuildShip(s));
    WritePng(context, folder + "ship.png", PaintShip(s, context.small ? 64 : 512));
    WriteFile(OutputPath(context, folder + "ship_phy.ini"), ShipPhyIni(s));
}

void WriteShips(const Context& context) { ParallelFor(kShipTypes, [&](int i) { WriteShip(context, i); }); }

// ---- sling loads ----------------------------------------------------------------------

enum class LoadShape { crate, container, tank, bucket };

struct LoadDesign {
    const char* path;
    LoadShape shape;
    Vec3 size;    // width, height, length (a round load: diameter, height)
    float mass;   // kg
    Vec3 colour;
    const char* collision;  // the round loads stand upright: their hull, not the engine's X cylinder
};

const LoadDesign kLoads[kLoadTypes] = {
    {"models/loads/crate.ms3d", LoadShape::crate, {1.6f, 1.2f, 1.6f}, 350, {0.62f, 0.45f, 0.25f}, "BOX"},
    {"models/loads/container.ms3d", LoadShape::container, {2.44f, 2.59f, 6.06f}, 2400, {0.15f, 0.35f, 0.6f}, "BOX"},
    {"models/loads/watertank.ms3d", LoadShape::tank, {2.2f, 2.0f, 2.2f}, 1600, {0.85f, 0.85f, 0.82f}, "CONVEXHULL"},
    {"models/loads/firebucket.ms3d", LoadShape::bucket, {1.8f, 1.6f, 1.8f}, 900, {0.95f, 0.45f, 0.08f}, "CONVEXHULL"},
};

// Model origin at the load's foot; joint 0 the apex where the hook takes it,
// joints 1 to 4 the sling points at its top corners (or round its rim). All
// are root joints, positions in model space.
// "models/loads/crate.ms3d" -> "crate".
std::string LoadName(const LoadDesign& d) {
    const std::string path = d.path;
    const size_t slash = path.rfind('/') + 1;
    return path.substr(slash, path.rfind('.') - slash);
}

Mesh BuildLoad(const LoadDesign& d) {
    Mesh m;
    const int material = m.AddMaterial("load", LoadName(d) + ".png");
    const int group = m.AddGroup("load", material);
    const float w = d.size.x * 0.5f, h = d.size.y, l = d.size.z * 0.5f;
    switch (d.shape) {
    case LoadShape::crate:
    case LoadShape::container:
        AddBox(m, group, {-w, 0, -l}, {w, h, l}, {0, 0, 1, 0.5f});
        break;
    case LoadShape::tank:
        AddCylinder(m, group, {0, 0, 0}, {0, h, 0}, w, w, 20, {0, 0, 1, 0.5f});
        AddBox(m, group, {-w * 0.9f, 0, -0.1f}, {w * 0.9f, 0.15f, 0.1f}, {0, 0.5f, 1, 1});  // skid frame
        break;
    case LoadShape::bucket:
        AddCylinder(m, group, {0, 0, 0}, {0, h, 0}, w * 0.75f, w, 20, {0, 0, 1, 0.5f}, false);
        AddCylinder(m, group, {0, 0, 0}, {0, 0.05f, 0}, w * 0.75f, w * 0.75f, 20, {0, 0.5f, 1, 1});
        break;
    }
    const float apex = h + std::max(w, l) * 1.1f;
    m.AddJoint("apex", "", {0, apex, 0}, "#apex");
    const float c = d.shape == LoadShape::crate || d.shape == LoadShape::container ? 1.0f : 0.7071f;
    const Vec3 corners[4] = {{w * c, h, l * c}, {-w * c, h, l * c}, {-w * c, h, -l * c}, {w * c, h, -l * c}};
    for (int i = 0; i < 4; ++i)
        m.AddJoint("sling" + std::to_string(i + 1), "", corners[i]);
    char comment[120];
    snprintf(comment, sizeof(comment), "#mass %.0f #collision %s #strength %.0f", static_cast<double>(d.mass),
             d.collision, static_cast<double>(d.mass * 25));
    m.comment = comment;
    return m;
}

Image PaintLoad(const LoadDesign& d, int size) {
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Vec3 c = d.colour;
            switch (d.shape) {
            case LoadShape::crate:  // planks and a cross brace
                if (std::fmod(v * 12, 1.0f) < 0.08f || std::fabs(u - v * 2) < 0.04f || std::fabs(u - (1 - v * 2)) < 0.04f)
                    c = c * 0.7f;
                break;
            case LoadShape::container:  // corrugation
                c = c * (0.85f + 0.15f * std::sin(u * 120));
                break;
            case LoadShape::tank:
                if (std::fabs(v - 0.1f) < 0.02f || std::fabs(v - 0.4f) < 0.02f)
                    c = Vec3(0.4f, 0.4f, 0.42f);
                break;
            case LoadShape::bucket:
                if (std::fabs(std::fmod(u * 8, 1.0f) - 0.5f) < 0.03f)
                    c = Vec3(0.2f, 0.2f, 0.2f);  // straps
                break;
            }
            if (v > 0.5f)
                c = Vec3(0.3f, 0.3f, 0.32f);
            PutPixel(image, x, y, c);
        }
    return image;
}

void WriteLoads(const Context& context) {
    ParallelFor(kLoadTypes, [&](int i) {
        const LoadDesign& d = kLoads[i];
        SaveMs3d(context, d.path, BuildLoad(d));
        WritePng(context, "models/loads/" + LoadName(d) + ".png", PaintLoad(d, context.small ? 32 : 256));
    });
}

}  // namespace

const char* ShipFolder(int slot) { return slot >= 0 && slot < kShipTypes ? kShips[slot].folder : nullptr; }
DeckSpot ShipDeckSpot(int slot, float x, float z, float heading) {
    const ShipDesign& s = kShips[slot >= 0 && slot < kShipTypes ? slot : 0];
    // The deck runs aft to 0.98 of the half length; the deckhouse ends at
    // HouseRear. Midway between, and off the centreline where a boom runs.
    const float half = s.length * 0.5f, stern = -half * 0.98f;
    const float across = s.mast ? s.beam * 0.25f : 0, along = (stern + HouseRear(s)) / 2;
    // The game's turn: the ship's x axis goes to (cos h, -sin h) on the map, its z axis to (sin h, cos h).
    const float h = heading * 3.14159265f / 180, c = std::cos(h), n = std::sin(h);
    return {x + across * c + along * n, s.freeboard, z - across * n + along * c};
}
const char* LoadModelPath(int n) { return n >= 0 && n < kLoadTypes ? kLoads[n].path : nullptr; }
float LoadMass(int n) { return n >= 0 && n < kLoadTypes ? kLoads[n].mass : 0; }

}  // namespace datagen

DATAGEN_STAGE(rope, datagen::WriteRope);
DATAGEN_STAGE(ships, datagen::WriteShips);
DATAGEN_STAGE(loads, datagen::WriteLoads);
