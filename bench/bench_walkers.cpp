// The walkers' frame step: 100 walkers on the generated people and vehicle
// models (half of them vehicles) on ring programs near the camera, among 200
// static boxes on a ground box, following the ground by rays. No window: every
// walker counts as drawn by the last scene pass. Reports the step as a share
// of a 1/60 s frame on one core, and the share of the visibility test (the
// camera ray past the other bodies), against the goal of 5 %.
//
// Three runs tell the parts apart: in plain view (the step, the visibility
// test and the skinning), behind a wall before the camera (the step and the
// visibility test), and undrawn (the step alone).
//
// Run from the folder that holds the generated data (the program's own):
//   cd build-bench/bin && ./bench_walkers
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/physics.h"
#include "flight/vehicles.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "program_folder.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"

namespace {

constexpr int kWalkers = WALKER_MAX;
constexpr int kBoxes = 200;
constexpr int kFrames = 600;
constexpr int kWarmUp = 120;
constexpr double kFrameSeconds = 1.0 / 60;

using Clock = std::chrono::steady_clock;

// The people and vehicle sources and the animations, as the model list names them.
bool LoadSources() {
    FILE* list = fopen("data/model_global.txt", "r");
    if (!list)
        return false;
    char line[512], keyword[64], path[400];
    int slot = 0;
    while (fgets(line, sizeof(line), list)) {
        if (sscanf(line, "%63s %d %399s", keyword, &slot, path) != 3)
            continue;
        if (strcmp(keyword, "#s_actor") == 0 && slot >= 0 && slot < ACTOR_SOURCE_MAX)
            g_actor_source[slot].m_model.Load(path);
        else if (strcmp(keyword, "#s_animation") == 0 && slot >= 0 && slot < ANIM_MAX)
            g_actor_animation_source[slot].m_model.Load(path);
    }
    fclose(list);
    return g_actor_source[4].m_model.GetNumJoints() > 0 && g_actor_source[22].m_model.GetNumVertices() > 0;
}

// Walker i on a ring of four points, 20 units across, somewhere within 60
// units of the camera at the origin; people stop now and then to phone.
void SetUpWalker(int i) {
    t_actor_walker* w = &g_walker[i];
    ActorWalkerInitDefault(w);
    const bool vehicle = i % 2 == 1;
    w->m_actor_source_index = vehicle ? 22 + (i / 2) % 5 : 4 + (i / 2) % 6;
    w->m_raycast = true;
    w->m_target_point_max = 4;
    const float angle = i * 2.39996f, r = 10 + 50 * (i % 10) / 10.0f;
    const float cx = r * std::cos(angle), cz = r * std::sin(angle);
    const float corners[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    for (int q = 0; q < 4; ++q) {
        t_actor_walker::t_actor_point& p = w->m_target_point[q];
        p.m_x = cx + corners[q][0];
        p.m_z = cz + corners[q][1];
        p.m_rad = 2;
        p.m_idle = 30;
        p.m_reverse = 20;
        p.m_random_next[0] = (q + 1) % 4;
        p.m_random_next[1] = (q + 3) % 4;
        p.m_repeat = true;
        p.m_anim_data_max = 2;
        p.m_anim_data[0] = {true, 0, 3000};
        p.m_anim_data[1] = {false, 14, 3000};
    }
    ActorWalkerModelInit(w, w->m_actor.m_anim_walk_index);
    ActorWalkerSetStartPosition(w, 0, 0);
}

// Seconds of walker steps over kFrames frames.
double RunFrames() {
    double seconds = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        g_time_real += (frame % 3 == 2) ? 16 : 17;
        const Clock::time_point start = Clock::now();
        WalkerUpdate();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

void SetVisible(bool visible) {
    for (int i = 0; i < g_walker_max; ++i)
        g_walker[i].m_visible = visible;
}

void BM_WalkerStep(benchmark::State& state) {
    EnterProgramFolder();
    koravel_test::ResetMs3dModule();
    koravel_test::SoftPhysicWorld world;
    m_dynamicsWorld = &world.world;
    if (!LoadSources()) {
        state.SkipWithError("the generated people could not be loaded (run from the program's folder)");
        return;
    }
    std::vector<std::unique_ptr<ZAV_PhysicRigid>> bodies;
    bodies.push_back(std::make_unique<ZAV_PhysicRigid>(&world.world, new btBoxShape(btVector3(500, 1, 500)), 0.0f,
                                                       koravel_test::At(0, -1, 0)));
    ZAV_Srand(1);
    for (int k = 0; k < kBoxes; ++k) {
        const float x = ZAV_Rndi(-150, 150), z = ZAV_Rndi(-150, 150);
        bodies.push_back(std::make_unique<ZAV_PhysicRigid>(&world.world, new btBoxShape(btVector3(2, 3, 2)), 0.0f,
                                                           koravel_test::At(x, 3, z)));
    }
    g_rt = 1;
    g_time_real = 1000;
    cam.x = 0, cam.y = 2, cam.z = 0;
    g_walker_max = kWalkers;
    for (int i = 0; i < kWalkers; ++i)
        SetUpWalker(i);
    SetVisible(true);
    for (int i = 0; i < kWarmUp; ++i)
        WalkerUpdate();

    double plain = 0, walled = 0, undrawn = 0;
    for (auto _ : state) {
        plain += RunFrames();
        // Four walls round the camera: every visibility ray meets one first.
        std::vector<std::unique_ptr<ZAV_PhysicRigid>> walls;
        for (int side = 0; side < 4; ++side) {
            const float sign = side < 2 ? 1.5f : -1.5f;
            const bool alongX = side % 2 == 0;
            const btVector3 half = alongX ? btVector3(2, 3, 0.1f) : btVector3(0.1f, 3, 2);
            walls.push_back(std::make_unique<ZAV_PhysicRigid>(&world.world, new btBoxShape(half), 0.0f,
                                                              koravel_test::At(alongX ? 0 : sign, 2, alongX ? sign : 0)));
        }
        walled += RunFrames();
        walls.clear();
        SetVisible(false);
        undrawn += RunFrames();
        SetVisible(true);
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["step_share_of_frame"] = plain / frames / kFrameSeconds;
    state.counters["visibility_share_of_frame"] = (walled - undrawn) / frames / kFrameSeconds;
    state.counters["skinning_share_of_frame"] = (plain - walled) / frames / kFrameSeconds;
    state.counters["us_per_frame"] = plain / frames * 1e6;

    WalkerModelFree();
    bodies.clear();
    m_dynamicsWorld = nullptr;
    for (ZAV_ActorSource& source : g_actor_source)
        source.m_model.Unload();
    for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
        source.m_model.Unload();
}
BENCHMARK(BM_WalkerStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
