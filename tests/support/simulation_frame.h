// One simulation frame as the frame loop runs it without drawing, in the
// loop's order: the game clock, the action states, the gameplay update, the
// world refresh every 0.2 s (the near-tree lists the tree strikes read, the
// moving buildings), and what the render passes simulate: unless paused the
// bucket drop, the fire's spread, the particles and the water on the fire,
// and the landing ring's ground factor, which the scene pass sets for the
// next frame.
#pragma once

#include "game_harness.h"
#include "main.h"
#include "missions.h"
#include "physic.h"

namespace koravel_test {

inline void SimulationFrame(GameHarness& harness) {
    harness.AdvanceFrame();
    g_timer = ZAV_GetTime();
    PlayerInputUpdate();
    UpdateGame();
    updatetime2 += g_rt * 0.0166667f;
    if (updatetime2 > 0.2f) {
        UpdateTrees();
        UpdateBuildings();
        updatetime2 -= 0.2f;
    }
    if (!g_pause) {
        UpdateParticleWater();
        UpdateFire();
        UpdateFlares();
        UpdateWaterFire();
        UpdateMathFlares();
    }
    UpdateLandingRing();
}

}  // namespace koravel_test
