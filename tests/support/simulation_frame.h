// One simulation frame as the frame loop runs it without drawing, in the
// loop's order: the game clock, the action states, the gameplay update, the
// world refresh every 0.2 s (the near-tree lists the tree strikes read, the
// moving buildings), and what the render passes simulate: unless paused the
// bucket drop, the fire's spread, the particles and the water on the fire;
// then what they leave for the next frame: the rope's connect zone and the
// landing marker's ground factor.
#pragma once

#include "core/zav.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/rope.h"
#include "game_harness.h"
#include "missions/hud_state.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/vegetation.h"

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
    RopeConnectZoneUpdate();
    UpdateLandingRing();
}

}  // namespace koravel_test
