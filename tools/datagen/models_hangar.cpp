// The menus' hangar (building slots 100 shell, 101 interior with its three
// screens, 102 shadow caster), its wall clock and the glow shapes of its
// hotspots, and the base models of the boot loader: the sky sphere, the disc,
// the two spheres and the mission target "!".
//
// Hangar units: the eye stands at (-16.2, 1.3, 9.4) in the office corner; the
// computer, television and tablet stand where the hub's hotspots are.
#include <cmath>

#include "datagen.h"
#include "image.h"
#include "pictures_draw.h"
#include "world_mesh.h"

namespace datagen {

namespace {

// The default disk: radius 1 in the x-y plane, facing +z. The game scales it
// in x and y only (a flat disk on the screen in 2D) and turns it about x to
// lay it on the ground; the texture spans it once.
Mesh UnitDisk(int segments) {
    Mesh m;
    const int group = m.AddGroup("disk", m.AddMaterial("disk", ""));
    m.vertices.push_back({{0, 0, 0}, 0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        const float x = std::cos(a), y = std::sin(a);
        m.vertices.push_back({{x, y, 0}, 0.5f + 0.5f * x, 0.5f - 0.5f * y});
    }
    for (int i = 0; i < segments; ++i) {
        const auto rim = [&](int k) { return static_cast<uint16_t>(1 + k % segments); };
        m.triangles.push_back({{0, rim(i), rim(i + 1)}, static_cast<uint8_t>(group)});
    }
    return m;
}

const std::string kHangar = "models/hangar/";

// The hangar hall: x -21..19, z -15..15, 12 high; the office corner at low x, high z.
constexpr float kX0 = -21, kX1 = 19, kZ0 = -15, kZ1 = 15, kHeight = 12;

// An axis-aligned box of the hangar, from its least to its greatest corner.
struct Bounds {
    Vec3 min, max;
};

// The three screens of the office corner. The computer and the television
// face the eye (towards -x), standing in planes of constant x; the tablet
// lies flat on the desk.
const Bounds kComputerScreen{{-15.25f, 0.85f, 8.6f}, {-15.25f, 1.3f, 9.2f}};
const Bounds kTelevisionScreen{{-14.36f, 1.25f, 4.7f}, {-14.36f, 2.1f, 5.9f}};
const Bounds kTabletScreen{{-15.3f, 0.77f, 9.6f}, {-15.1f, 0.77f, 9.8f}};

// A glow shape snug round a flat screen: `margin` beyond its edges and a
// centimetre to either side of its plane, so that the blurred glow frames it.
Bounds Around(const Bounds& screen, float margin) {
    const auto reach = [margin](float lo, float hi) { return lo == hi ? 0.01f : margin; };
    const Vec3 m{reach(screen.min.x, screen.max.x), reach(screen.min.y, screen.max.y),
                 reach(screen.min.z, screen.max.z)};
    return {screen.min - m, screen.max + m};
}

struct Hotspot {
    const char* file;
    Bounds glow;
};
// The glow shape drawn round each of the hub's hotspots.
const Hotspot kHotspots[] = {
    {"models/menuitems/monitor.ms3d", Around(kComputerScreen, 0.03f)},
    {"models/menuitems/tablet.ms3d", Around(kTabletScreen, 0.02f)},
    {"models/menuitems/tv.ms3d", Around(kTelevisionScreen, 0.04f)},
    {"models/menuitems/stats.ms3d", {{-19.76f, 1.1f, 8.2f}, {-19.64f, 2.3f, 10.0f}}},
    {"models/menuitems/exit.ms3d", {{-19.925f, -0.02f, 12.87f}, {-19.775f, 2.18f, 13.97f}}},
    {"models/menuitems/freeflight.ms3d", {{-16.83f, 0.83f, 4.88f}, {-16.33f, 1.33f, 5.38f}}},
};

// A screen's picture quad, its corners counter-clockwise as the eye sees it
// from the -x side, or from above for the flat tablet.
void ScreenQuad(WorldMesh& mesh, const Bounds& b) {
    if (b.min.y == b.max.y)
        mesh.PictureQuad({b.min.x, b.min.y, b.min.z}, {b.min.x, b.min.y, b.max.z}, {b.max.x, b.min.y, b.max.z},
                         {b.max.x, b.min.y, b.min.z});
    else
        mesh.PictureQuad({b.min.x, b.min.y, b.min.z}, {b.min.x, b.min.y, b.max.z}, {b.min.x, b.max.y, b.max.z},
                         {b.min.x, b.max.y, b.min.z});
}

// A plain tiling texture and its normal map, for the hangar's materials.
void WriteSurface(const Context& context, const std::string& name, Colour a, Colour b, int period, float bump) {
    const int n = PictureSize(context, 256);
    const std::vector<float> noise = Contrast(TileableNoise(n, n, period, 4, HashName(name)), 1.8f);
    Canvas canvas(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float t = noise[size_t(y) * n + x];
            canvas.Blend(x, y, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
        }
    for (int i = 1; i < 4; ++i)
        Line(canvas, 0, float(i * n / 4), float(n), float(i * n / 4), n / 200.0f, {a.r * 0.8f, a.g * 0.8f, a.b * 0.8f});
    WritePng(context, kHangar + name + ".png", canvas.ToImage(3));
    WritePng(context, kHangar + name + "_NRM.png", NormalMapFromHeight(noise, n, n, bump));
}

int HangarMaterial(WorldMesh& mesh, const std::string& name) {
    return mesh.AddMaterial(name, name + ".png", "#TextureUnit4 " + name + "_NRM.png");
}

// The hall seen from inside: floor, walls and roof facing in.
void Hall(WorldMesh& mesh) {
    mesh.Quad({kX0, 0, kZ0}, {kX0, 0, kZ1}, {kX1, 0, kZ1}, {kX1, 0, kZ0});
    mesh.Quad({kX0, kHeight, kZ0}, {kX1, kHeight, kZ0}, {kX1, kHeight, kZ1}, {kX0, kHeight, kZ1});
    mesh.Quad({kX0, 0, kZ0}, {kX1, 0, kZ0}, {kX1, kHeight, kZ0}, {kX0, kHeight, kZ0});
    mesh.Quad({kX1, 0, kZ1}, {kX0, 0, kZ1}, {kX0, kHeight, kZ1}, {kX1, kHeight, kZ1});
    mesh.Quad({kX0, 0, kZ1}, {kX0, 0, kZ0}, {kX0, kHeight, kZ0}, {kX0, kHeight, kZ1});
    mesh.Quad({kX1, 0, kZ0}, {kX1, 0, kZ1}, {kX1, kHeight, kZ1}, {kX1, kHeight, kZ0});
}

void WriteShell(const Context& context) {
    WorldMesh mesh;
    mesh.SetTile(6);
    mesh.AddGroup("hall", HangarMaterial(mesh, "hangar_wall"));
    Hall(mesh);
    // Roof trusses across the hall.
    for (float x = kX0 + 5; x < kX1; x += 8)
        mesh.Box({x - 0.2f, kHeight - 1.2f, kZ0}, {x + 0.2f, kHeight - 0.8f, kZ1});
    mesh.Save(OutputPath(context, kHangar + "hangar.ms3d"));
}

// The office corner and its screens. Groups 0..2 are textured by materials
// 0..2; groups 3, 4 and 5 are the computer, television and tablet screens.
void WriteInterior(const Context& context) {
    WorldMesh mesh;
    mesh.SetTile(4);
    const int floor = HangarMaterial(mesh, "hangar_floor");
    const int wall = HangarMaterial(mesh, "hangar_office");
    const int desk = HangarMaterial(mesh, "hangar_wood");
    const int screen = mesh.AddMaterial("screen", "", "", 0.6f);
    mesh.AddGroup("floor", floor);
    mesh.Box({kX0 + 0.5f, 0, 3}, {-11.5f, 0.05f, kZ1 - 0.5f});  // the office's floor mat
    mesh.Quad({-3 - 8, 0.02f, 7.5f - 8}, {-3 - 8, 0.02f, 7.5f + 8}, {-3 + 8, 0.02f, 7.5f + 8}, {-3 + 8, 0.02f, 7.5f - 8});
    mesh.AddGroup("office", wall);
    mesh.Box({-12.5f, 0, 3}, {-12.3f, 3.2f, 8.5f});  // partition with the clock
    mesh.Box({-12.5f, 0, 11}, {-12.3f, 3.2f, kZ1});
    mesh.Box({-20.9f, 0, 8}, {-20.6f, 3.0f, 10.2f});  // the stats board
    mesh.Box({-14.35f, 0, 5.4f}, {-14.25f, 1.2f, 5.5f});  // the TV stand
    for (float z = -6; z < 2; z += 0.8f)
        mesh.Box({-20.8f, 0, z}, {-20.2f, 2.0f, z + 0.75f});  // lockers along the end wall
    for (float y : {0.0f, 0.9f, 1.8f, 2.7f})
        mesh.Box({18.2f, y, -10}, {18.9f, y + 0.06f, 10});  // shelves on the far wall
    for (float z : {-10.0f, 0.0f, 10.0f})
        mesh.Box({18.2f, 0, z - 0.05f}, {18.9f, 2.8f, z + 0.05f});
    // The flying helmet on a peg at the sofa's end: the tutorial flight's hotspot glows round it.
    mesh.Box({-16.62f, 0, 5.09f}, {-16.54f, 0.88f, 5.17f});
    mesh.Sphere({-16.58f, 1.05f, 5.13f}, 0.17f, 12, 8);
    mesh.Box({-16.76f, 0.98f, 5.0f}, {-16.72f, 1.1f, 5.26f});  // its visor
    mesh.AddGroup("desk", desk);
    mesh.Box({-15.9f, 0.7f, 8.3f}, {-14.5f, 0.76f, 10.2f});
    for (float x : {-15.8f, -14.6f})
        for (float z : {8.4f, 10.1f})
            mesh.Box({x - 0.04f, 0, z - 0.04f}, {x + 0.04f, 0.7f, z + 0.04f});
    mesh.Box({-15.25f, 0.76f, 8.85f}, {-15.15f, 0.85f, 8.95f});  // the monitor's foot
    mesh.Box({-16.6f, 0, 9.0f}, {-16.1f, 0.45f, 9.5f});          // the chair
    mesh.Box({-16.65f, 0.45f, 9.0f}, {-16.55f, 1.0f, 9.5f});
    mesh.Box({-17.0f, 0, 5.5f}, {-16.2f, 0.45f, 7.3f});          // the sofa before the TV
    mesh.Box({-17.2f, 0, 5.5f}, {-16.9f, 0.9f, 7.3f});
    mesh.Box({5, 0.9f, -14.6f}, {15, 0.98f, -13.6f});            // the workbench
    for (float x : {5.1f, 14.9f})
        mesh.Box({x - 0.05f, 0, -14.5f}, {x + 0.05f, 0.9f, -13.7f});
    // Screens face the eye (towards -x), each showing its picture whole.
    mesh.AddGroup("computer screen", screen);
    ScreenQuad(mesh, kComputerScreen);
    mesh.AddGroup("tv screen", screen);
    ScreenQuad(mesh, kTelevisionScreen);
    mesh.AddGroup("tablet screen", screen);
    ScreenQuad(mesh, kTabletScreen);
    mesh.Save(OutputPath(context, kHangar + "interior.ms3d"));
}

// The shadow caster: the hall's walls and roof as closed slabs.
void WriteShadowCaster(const Context& context) {
    WorldMesh mesh;
    mesh.AddGroup("caster", mesh.AddMaterial("caster", ""));
    mesh.Box({kX0 - 0.3f, kHeight, kZ0 - 0.3f}, {kX1 + 0.3f, kHeight + 0.3f, kZ1 + 0.3f}, true);
    mesh.Box({kX0 - 0.3f, 0, kZ0 - 0.3f}, {kX1 + 0.3f, kHeight, kZ0}, true);
    mesh.Box({kX0 - 0.3f, 0, kZ1}, {kX1 + 0.3f, kHeight, kZ1 + 0.3f}, true);
    mesh.Box({kX0 - 0.3f, 0, kZ0}, {kX0, kHeight, kZ1}, true);
    mesh.Save(OutputPath(context, kHangar + "hangar_shadow.ms3d"));
}

// ---- the wall clock -------------------------------------------------------------

// The face lies in the y-z plane looking towards -x; the hands turn about x.
void WriteClockFace(const Context& context) {
    const int n = PictureSize(context, 256);
    Canvas canvas(n, n);
    const float c = n / 2.0f;
    FillRect(canvas, 0, 0, n, n, {0.82f, 0.83f, 0.84f});  // the plate round the dial
    FillCircle(canvas, c, c, c * 0.98f, {0.95f, 0.95f, 0.92f});
    Ring(canvas, c, c, c * 0.95f, c * 0.05f, {0.15f, 0.15f, 0.15f});
    DialTicks(canvas, c, c, c * 0.86f, c * 0.72f, 12, 0, 330, c * 0.04f, {0.1f, 0.1f, 0.1f});
    DialTicks(canvas, c, c, c * 0.86f, c * 0.8f, 60, 0, 354, c * 0.012f, {0.2f, 0.2f, 0.2f});
    WritePng(context, "models/clock/clock.png", canvas.ToImage(3));
    Canvas dark(8, 8);
    FillRect(dark, 0, 0, 8, 8, {0.08f, 0.08f, 0.08f});
    WritePng(context, "models/clock/hand.png", dark.ToImage(3));
}

void WriteClock(const Context& context) {
    WriteClockFace(context);
    {
        WorldMesh mesh;
        mesh.AddGroup("face", mesh.AddMaterial("face", "clock.png"));
        // The face looking towards -x (+z on its right) shows the whole dial
        // picture, in front of a thin back plate.
        mesh.PictureQuad({-0.02f, -0.35f, -0.35f}, {-0.02f, -0.35f, 0.35f}, {-0.02f, 0.35f, 0.35f},
                         {-0.02f, 0.35f, -0.35f});
        mesh.SetTile(0.7f);
        mesh.Box({0, -0.37f, -0.37f}, {0.04f, 0.37f, 0.37f});
        mesh.Save(OutputPath(context, "models/clock/clock.ms3d"));
    }
    struct Hand {
        const char* file;
        float length, width, depth;
    };
    const Hand hands[] = {{"short", 0.18f, 0.025f, -0.04f}, {"long", 0.28f, 0.016f, -0.05f}, {"sec", 0.31f, 0.006f, -0.06f}};
    for (const Hand& hand : hands) {
        WorldMesh mesh;
        mesh.AddGroup("hand", mesh.AddMaterial("hand", "hand.png"));
        mesh.Box({hand.depth - 0.005f, -0.04f, -hand.width}, {hand.depth, hand.length, hand.width});
        mesh.Save(OutputPath(context, std::string("models/clock/") + hand.file + ".ms3d"));
    }
}

void WriteMenuItems(const Context& context) {
    for (const Hotspot& spot : kHotspots) {
        WorldMesh mesh;
        mesh.AddGroup("glow", mesh.AddMaterial("glow", ""));
        mesh.Box(spot.glow.min, spot.glow.max, true);
        mesh.Save(OutputPath(context, spot.file));
    }
}

// ---- base models -------------------------------------------------------------------

void WriteSkyTexture(const Context& context) {
    const int n = PictureSize(context, 256);
    Canvas canvas(4, n);
    for (int y = 0; y < n; ++y) {
        const float t = float(y) / (n - 1);  // 0 at the zenith
        for (int x = 0; x < 4; ++x)
            canvas.Blend(x, y, 0.3f + 0.5f * t, 0.5f + 0.35f * t, 0.85f + 0.1f * t, 1);
    }
    WritePng(context, "models/sky/sky.png", canvas.ToImage(3));
}

void WriteBaseModels(const Context& context) {
    WriteSkyTexture(context);
    {
        WorldMesh sky;
        sky.AddGroup("sky", sky.AddMaterial("sky", "sky.png"));
        sky.Sphere({0, 0, 0}, 1000, 24, 12, true);
        sky.Save(OutputPath(context, "models/sky/sphere.ms3d"));
    }
    struct Round {
        const char* file;
        float radius;
        int segments;
    };
    SaveMs3d(context, "models/disk.ms3d", UnitDisk(32));
    for (const Round& round : {Round{"models/sphere.ms3d", 1, 16}, Round{"models/smallsphere.ms3d", 0.25f, 8}}) {
        WorldMesh sphere;
        sphere.AddGroup("sphere", sphere.AddMaterial("sphere", ""));
        sphere.Sphere({0, 0, 0}, round.radius, round.segments, round.segments / 2);
        sphere.Save(OutputPath(context, round.file));
    }
    // The mission target: a tall exclamation mark floating over the spot.
    WorldMesh target;
    target.AddGroup("mark", target.AddMaterial("mark", "", "", 0.8f));
    target.Box({-0.6f, 3.2f, -0.6f}, {0.6f, 8, 0.6f}, true);
    target.Sphere({0, 1.8f, 0}, 0.75f, 12, 6);
    target.Save(OutputPath(context, "models/!.ms3d"));
}

void WriteHangar(const Context& context) {
    struct SurfaceJob {
        const char* name;
        Colour a, b;
        int period;
        float bump;
    };
    const SurfaceJob surfaces[] = {
        {"hangar_wall", {0.5f, 0.55f, 0.58f}, {0.66f, 0.7f, 0.72f}, 8, 3},
        {"hangar_floor", {0.42f, 0.43f, 0.44f}, {0.58f, 0.58f, 0.57f}, 16, 2},
        {"hangar_office", {0.75f, 0.73f, 0.68f}, {0.86f, 0.84f, 0.8f}, 8, 1.5f},
        {"hangar_wood", {0.42f, 0.28f, 0.16f}, {0.6f, 0.42f, 0.26f}, 4, 2},
    };
    const int jobs = int(std::size(surfaces)) + 6;
    ParallelFor(jobs, [&](int job) {
        if (job < int(std::size(surfaces))) {
            const SurfaceJob& s = surfaces[job];
            return WriteSurface(context, s.name, s.a, s.b, s.period, s.bump);
        }
        switch (job - int(std::size(surfaces))) {
        case 0: WriteShell(context); break;
        case 1: WriteInterior(context); break;
        case 2: WriteShadowCaster(context); break;
        case 3: WriteClock(context); break;
        case 4: WriteMenuItems(context); break;
        default: WriteBaseModels(context); break;
        }
    });
}

}  // namespace

}  // namespace datagen

DATAGEN_STAGE(hangar, datagen::WriteHangar);
