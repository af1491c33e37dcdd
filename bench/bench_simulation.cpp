// One simulation frame (the gameplay update with the physics world's two half
// steps, the tree refresh every 0.2 s and the landing marker's ground factor)
// with the generated helicopter hovering over a 500 x 500-cell terrain mesh
// among 300 buildings, 50 of them movable; with the rope out, with a crate
// hooked and swinging under it, and with the helicopter landed and the pilot
// walking away from it. No window: the frame loop's drawing is left out, but
// not the rope's connect zone, which its rope drawing computes. Reports
// microseconds per frame, the ratio to the goal of 1 ms and the share of the
// world steps.
//
// Then, when there is a display, the game's own play frame as the end-to-end
// flights run it between their drawn frames: the game's start-up, the free
// flight on map 1, the pilot aboard, and RunPlayFrame with its drawing
// switched off, under the test harness's fixed 1/60 s clock, while the hull is
// led across the map 40 above the ground (so the world around it keeps
// changing). Reports ms per frame in all and per part of the update.
//
// Run from anywhere; the play frame needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build-bench/bin/bench_simulation
// Options: --play-frames N (3000), --play-warmup N (300); --play-frames 0
// leaves the play frame out. Google Benchmark's own options pass through.
#include <benchmark/benchmark.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight_level.h"
#include "game_harness.h"
#include "game_start.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/render_passes.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

constexpr int kFrames = 600;
constexpr int kWarmUp = 300;
constexpr int kBuildings = 300;
constexpr int kMovable = 50;
constexpr float kHoverHeight = 30;
constexpr double kGoalMicroseconds = 1000;

using Clock = std::chrono::steady_clock;

// Gentle hills, the same in the height grid and in the mesh.
float HillHeight(int i, int j) { return 40 + 15 * std::sin(i * 0.05f) * std::cos(j * 0.04f); }

// The whole map as one static triangle mesh of 500 x 500 cells.
std::unique_ptr<ZAV_PhysicRigid> BuildTerrain() {
    for (int i = 0; i < TERRAIN_GRID; i++)
        for (int j = 0; j < TERRAIN_GRID; j++)
            pole[i][j].y = HillHeight(i, j);
    auto* mesh = new btTriangleMesh(true, false);
    const auto corner = [](int i, int j) { return btVector3(i * TERRAIN_CELL_SIZE, pole[i][j].y, j * TERRAIN_CELL_SIZE); };
    for (int i = 0; i < TERRAIN_CELLS; i++)
        for (int j = 0; j < TERRAIN_CELLS; j++) {
            mesh->addTriangle(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
            mesh->addTriangle(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
    auto* shape = new btBvhTriangleMeshShape(mesh, true, true);
    auto body = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, shape, 0.0f, GetIdentityMatrix());
    body->m_trimesh.push_back(mesh);
    return body;
}

// Buildings in rings round the helicopter's spot; the first kMovable are crates
// that may be knocked about.
struct Buildings {
    ZAV_Ms3d_model house, crate;
    std::vector<std::unique_ptr<ZAV_PhysicRigid>> bodies;

    bool Build(const std::string& scratch, float cx, float cz) {
        if (!koravel_test::LoadMs3d(house, koravel_test::BoxModel({-5, 0, -5}, {5, 8, 5}), scratch + "/house.ms3d") ||
            !koravel_test::LoadMs3d(crate, koravel_test::BoxModel({-1, 0, -1}, {1, 2, 1}), scratch + "/crate.ms3d"))
            return false;
        for (int k = 0; k < kBuildings; k++) {
            const float angle = k * 2.39996f;  // golden-angle spiral
            const float r = 30 + 8 * std::sqrt(static_cast<float>(k)) * 6;
            const float x = cx + r * std::cos(angle), z = cz + r * std::sin(angle);
            const bool movable = k < kMovable;
            const float y = GetLandHeight(x, z) + (movable ? 0.05f : -1.0f);
            bodies.push_back(std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, movable ? &crate : &house,
                                                               movable ? 200.0f : 0.0f, ZAV_PHYSIC_SHAPE_BOX,
                                                               koravel_test::At(x, y, z)));
        }
        return true;
    }
};

// The rotor at flying speed and autohover on.
void Hover() {
    player.enginestart = true;
    player.enginepower = 1;
    player.nosteer = 1;
    s_enginestart = 4;
    g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
    g_helicopter.m_autohover = true;
}

// What the frames run: the helicopter hovering with the rope in, with the
// rope out or with a crate swinging on it, or the pilot on foot.
enum Scene { kHovering, kRopeOut, kLoadSwinging, kPilotOnFoot };

// The forward key, held for the whole run.
void HeldKey(ZAV_PlayerInputStateData* data) { data->m_state = 1; }

// The helicopter stands with its engine off; the pilot steps out beside it
// and walks forward.
bool PilotWalks(float x, float z) {
    PlayerInit();  // "models/player_phy.ini" from the data folder
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(x + 6, GetLandHeight(x + 6, z) + 1.005f, z, 1);
    PlayerCreate(m);
    g_player_active = true;
    g_player_input->Assign(KEY_FORWARD, INPUT_STATE_KEYBOARD, HeldKey);
    return g_physic_player && g_control_player;
}

// A crate as building 0, named by the one part of a running mission: hung on
// the rope at the black pass of the hook, beside the rope's end so that it swings.
struct SlingLoad {
    static constexpr int kType = 250;
    game_missions_part_t part;

    bool Hook() {
        if (!b_model[kType].Load("models/loads/crate.ms3d"))
            return false;
        g_building_data[kType] = ZAV_BuildingData{};
        g_building_data[kType].m_collision_type = -1;
        ZAV_CreateCollisionFlag(&g_building_data[kType], &b_model[kType]);
        float rest[3];
        if (!g_helicopter.m_model->GetJointStaticPosition(g_helicopter.m_joint_line_index, rest))
            return false;
        const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        const dVector hook = hull.TransformVector(dVector(rest[0], rest[1], rest[2], 1));
        const dMatrix at = koravel_test::At(hook.m_x + 3, hook.m_y - g_rope_len - 3, hook.m_z);
        building[0] = budynki{at.m_posit.m_x, at.m_posit.m_y, at.m_posit.m_z, kType, 0, 0, 0, 0, true};
        ZAV_DynamicObject& object = g_physic_building[0];
        object.m_mass = g_building_data[kType].m_mass;
        object.m_start_matrix = at;
        object.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, &b_model[kType], object.m_mass, ZAV_PHYSIC_SHAPE_BOX, at);
        MAXBUILDINGS = 1;
        ResetMissionPart(&part);
        part.m_target_max = 1;
        part.m_target[0].m_index = 0;
        g_mission.m_part = &part;
        g_mission.m_part_max = 1;
        g_mission_in_progress = true;
        g_heli_rope_connect_zone = 0;
        GameFadeRunAction(GFA_HELI_ROPE_IN, 1.0f / 60);
        return g_physic_target_rope_joint != nullptr;
    }
    void Free() {
        RopeDelete();
        g_mission = game_missions_t{};
        g_mission_in_progress = false;
        MAXBUILDINGS = 0;
    }
};

// The rope under the cargo hook, empty or with the crate on it.
bool PutOnTheRope(Scene scene, SlingLoad& load) {
    if (scene == kHovering || scene == kPilotOnFoot)
        return true;
    SetRope(1);
    if (g_helicopter.m_joint_line_index < 0)
        return false;
    if (scene == kLoadSwinging)
        return load.Hook();
    g_heli_rope_connect_zone = 5;  // no such target: the rope hangs empty
    GameFadeRunAction(GFA_HELI_ROPE_IN, 1.0f / 60);
    return g_physic_rope_alt != nullptr;
}

// The frame loop's non-drawing steps in its order: the gameplay update, the
// world refresh every 0.2 s, the rope's connect zone and the landing marker's
// ground factor.
void SimulationFrame(int frame) {
    g_timer += (frame % 3 == 2) ? 16 : 17;  // 1000/60 ms on average
    UpdateGame();
    if (frame % 12 == 11) {
        UpdateTrees();
        UpdateBuildings();
    }
    RopeConnectZoneUpdate();
    UpdateCheckpoint();
}

void BM_SimulationFrame(benchmark::State& state) {
    char scratchTemplate[] = "/tmp/bench_simulation_XXXXXX";
    const char* scratch = mkdtemp(scratchTemplate);
    if (scratch == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    koravel_test::ResetMs3dModule();
    PlayerInputInit();
    PlayerInitDefaultInputKeyboard();
    g_rt = 1;
    g_timer = 1000;
    if (!InitPhysic()) {
        state.SkipWithError("InitPhysic failed");
        return;
    }
    const float cx = 6250, cz = 6250;
    std::unique_ptr<ZAV_PhysicRigid> terrain = BuildTerrain();
    Buildings buildings;
    const Scene scene = static_cast<Scene>(state.range(0));
    const float lift = scene == kPilotOnFoot ? 0 : kHoverHeight;
    if (!buildings.Build(scratch, cx, cz) || !koravel_test::CreateGeneratedHelicopter(cx, cz, lift) ||
        (scene == kPilotOnFoot && !PilotWalks(cx, cz))) {
        state.SkipWithError("the level could not be built (run from the generated data's folder)");
        return;
    }
    if (scene != kPilotOnFoot)
        Hover();
    SlingLoad load;
    if (!PutOnTheRope(scene, load)) {
        state.SkipWithError("nothing to hang on the rope");
        return;
    }
    int frame = 0;
    for (int i = 0; i < kWarmUp; i++)
        SimulationFrame(frame++);
    // The swing that the warm-up damped out, afresh.
    if (scene == kLoadSwinging)
        ZAV_PhysicBodySetLinearVelocity(g_physic_building[0].m_physic->m_body, dVector(4, 0, 3, 0));

    double worldSeconds = 0, totalSeconds = 0, frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            const Clock::time_point start = Clock::now();
            SimulationFrame(frame++);
            totalSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            worldSeconds += g_physic_time;
        }
        frames += kFrames;
    }
    const double perFrame = totalSeconds / frames * 1e6;
    state.counters["us_per_frame"] = perFrame;
    state.counters["ratio_to_1ms"] = perFrame / kGoalMicroseconds;
    state.counters["world_step_share"] = worldSeconds / totalSeconds;
    state.counters["hover_height"] = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_posit.m_y -
                                     GetLandHeight(vehicle[0].x, vehicle[0].z);
    state.counters["intact"] = vehicle[0].exist && g_helicopter.m_joint != nullptr;
    if (scene == kPilotOnFoot) {
        const dVector v = ZAV_PhysicBodyGetLinearVelocity(g_physic_player->m_body);
        state.counters["pilot_speed"] = std::sqrt(v.m_x * v.m_x + v.m_z * v.m_z);
    }
    if (scene == kLoadSwinging)
        state.counters["load_below_hull"] =
            vehicle[0].y - ZAV_PhysicBodyGetMatrix(g_physic_building[0].m_physic->m_body).m_posit.m_y;
    load.Free();
    PlayerFree();
    g_player_active = false;
    HelicopterDelete();
    HelicopterUnloadDefinition();
    buildings.bodies.clear();
    terrain.reset();
    FreePhysic();
    b_model[SlingLoad::kType].Unload();
    PlayerInputFree();
}

// Rows: hovering, the rope out, a crate hooked and swinging, the pilot on foot.
BENCHMARK(BM_SimulationFrame)
    ->ArgName("scene")
    ->Arg(kHovering)
    ->Arg(kRopeOut)
    ->Arg(kLoadSwinging)
    ->Arg(kPilotOnFoot)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- the headless play frame ---------------------------------------------------------------

// Seconds spent in each part of the frame that RunFramePart names, in the
// order the parts first ran.
struct PartTimes {
    std::vector<std::string> order;
    std::vector<double> seconds;
    Clock::time_point started;
    bool counting = false;

    void Add(const char* name, double s) {
        const auto at = std::find(order.begin(), order.end(), name);
        if (at == order.end()) {
            order.emplace_back(name);
            seconds.push_back(s);
        } else {
            seconds[static_cast<size_t>(at - order.begin())] += s;
        }
    }
};
PartTimes g_parts;

void TimePart(const char* name, bool begins) {
    if (begins) {
        g_parts.started = Clock::now();
    } else if (g_parts.counting) {
        g_parts.Add(name, std::chrono::duration<double>(Clock::now() - g_parts.started).count());
    }
}

// The hull led in a straight line from where it stands towards the map's
// middle and on, 40 above the ground or the sea, at 30 a second.
class StraightFlight {
public:
    StraightFlight() {
        const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        rest_ = hull;
        from_ = hull.m_posit;
        const float middle = TERRAIN_CELLS * TERRAIN_CELL_SIZE * 0.5f;
        float dx = middle - from_.m_x, dz = middle - from_.m_z;
        const float length = std::max(std::sqrt(dx * dx + dz * dz), 1.0f);
        dx_ = dx / length;
        dz_ = dz / length;
    }

    void Guide(int frame) {
        const float along = kSpeed * static_cast<float>(frame) / 60.0f;
        const float x = from_.m_x + dx_ * along, z = from_.m_z + dz_ * along;
        dMatrix m = rest_;
        m.m_posit = dVector(x, std::max(GetLandHeight(x, z), 0.0f) + 40, z, 1);
        btRigidBody* body = g_helicopter.m_physic->m_body;
        ZAV_PhysicBodySetMatrix(body, m);
        ZAV_PhysicBodySetLinearVelocity(body, dVector(dx_ * kSpeed, 0, dz_ * kSpeed, 0));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
    }

private:
    static constexpr float kSpeed = 30;
    dMatrix rest_;
    dVector from_;
    float dx_ = 1, dz_ = 0;
};

struct PlayOptions {
    int frames = 3000, warmUp = 300;
};

// Takes --play-frames and --play-warmup out of the arguments, leaving the rest
// to Google Benchmark.
PlayOptions TakePlayOptions(int& argc, char** argv) {
    PlayOptions o;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const bool frames = strcmp(argv[i], "--play-frames") == 0, warmUp = strcmp(argv[i], "--play-warmup") == 0;
        if ((frames || warmUp) && i + 1 < argc) {
            (frames ? o.frames : o.warmUp) = std::max(0, atoi(argv[++i]));
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return o;
}

int ReportHeadlessPlayFrame(const PlayOptions& options) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (koravel_bench::UseFreshUserFolder().empty()) {
        fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // Start-up sends standard output into the game's log.
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out)
        return 1;
    koravel_test::GameHarness harness;
    char programName[] = "koravel";
    char* args[] = {programName, nullptr};
    StartUpGame(1, args);
    if (!koravel_bench::StartFreeFlightOnMap1()) {
        fprintf(stderr, "the free flight on map 1 did not start (is the generated data beside the program?)\n");
        return 1;
    }
    harness.PrefillTimeScale();
    // The level start's fade hands over to play; then the pilot boards.
    for (int i = 0; i < 40; ++i)
        RunPlayFrame();
    koravel_bench::BoardAndStartEngine();
    // No frame of the measured ones is drawn.
    harness.SetFramesPerDrawing(options.warmUp + options.frames + 1);
    StraightFlight flight;
    SetRenderPassHook(TimePart);
    double frameSeconds = 0;
    for (int i = 0; i < options.warmUp + options.frames; ++i) {
        flight.Guide(i);
        g_parts.counting = i >= options.warmUp;
        const Clock::time_point start = Clock::now();
        RunPlayFrame();
        if (g_parts.counting)
            frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    SetRenderPassHook(nullptr);

    const double perFrame = 1000.0 / std::max(options.frames, 1);
    fprintf(out, "\nheadless play frame: free flight on map 1, %d frames after %d of warm-up, none drawn\n",
            options.frames, options.warmUp);
    fprintf(out, "  %-20s %8.3f ms per frame\n", "whole frame", frameSeconds * perFrame);
    double parts = 0;
    for (size_t k = 0; k < g_parts.order.size(); ++k) {
        parts += g_parts.seconds[k];
        fprintf(out, "  %-20s %8.3f ms per frame (%4.1f%%)\n", g_parts.order[k].c_str(), g_parts.seconds[k] * perFrame,
                frameSeconds > 0 ? 100 * g_parts.seconds[k] / frameSeconds : 0.0);
    }
    fprintf(out, "  %-20s %8.3f ms per frame (the harness's step, the base zone's menu)\n", "rest",
            (frameSeconds - parts) * perFrame);
    fclose(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const PlayOptions play = TakePlayOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (play.frames == 0)
        return 0;
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "the headless play frame needs a display for the game's start-up: run under xvfb-run\n");
        return 0;
    }
    return ReportHeadlessPlayFrame(play);
}
