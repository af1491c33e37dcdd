// The level start's tree clearing on map 01: PrepareLevel casts one ray down
// through every tree and compares every tree with the people, in the first
// frame of play. The level is map 01 after its model list and GenerateLevel
// with a fixed seed; each run starts from the trees the build planted.
//
// Run from the folder that holds the generated data (the program's own):
//   xvfb-run -a -s "-screen 0 1280x720x24" build-bench/bin/bench_prepare_level
// Option: --runs N (5).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/building_physics.h"
#include "flight/physics.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "program_folder.h"
#include "shell/loading.h"
#include "shell/settings.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;

void NoLoadingFrame() {}

bool BuildMapOne() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!ZAV_OpenWindow("Koravel level start", 800, 600, 32, 0)) {
        fprintf(stderr, "no window (run under Xvfb)\n");
        return false;
    }
    glewExperimental = GL_FALSE;
    if (glewInit() != GLEW_OK || !ZAV_InitTextureManager() || !InitPhysic())
        return false;
    scwidth = 800;
    scheight = 600;
    ZAV_Ms3d_Init(true);
    GenTerrainData();
    LoadMapData(1);
    // The buildings get bodies only from their models' physics keys.
    ZAV_LoadList("gfx/maps/map01/model.txt", false);
    ZAV_Srand(31);
    GenerateLevel(1, NoLoadingFrame);
    return MAXTREES > 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
    EnterProgramFolder();
    if (!BuildMapOne()) {
        fprintf(stderr, "map 01 could not be built (run from the generated data's folder)\n");
        return 1;
    }
    // What the build planted, to start every run from.
    const std::vector<drzewa> planted(tree, tree + MAXTREES);
    std::vector<bool> wooded;
    for (int x = 0; x < TERRAIN_GRID; ++x)
        for (int z = 0; z < TERRAIN_GRID; ++z)
            wooded.push_back(pole[x][z].tree);

    std::vector<double> ms;
    int removed = 0;
    for (int run = 0; run < runs; ++run) {
        std::copy(planted.begin(), planted.end(), tree);
        for (int x = 0, i = 0; x < TERRAIN_GRID; ++x)
            for (int z = 0; z < TERRAIN_GRID; ++z)
                pole[x][z].tree = wooded[i++];
        const Clock::time_point start = Clock::now();
        PrepareLevel();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        removed = static_cast<int>(std::count_if(tree, tree + MAXTREES, [](const drzewa& t) { return !t.jest; }));
    }
    std::sort(ms.begin(), ms.end());
    printf("PrepareLevel, map 01: %d trees, %d buildings, %d bodies; %d trees removed\n", MAXTREES, MAXBUILDINGS,
           m_dynamicsWorld->getNumCollisionObjects(), removed);
    printf("  %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", runs, ms[ms.size() / 2], ms.front(),
           ms.back());
    ZAV_CloseWindow();
    return 0;
}
