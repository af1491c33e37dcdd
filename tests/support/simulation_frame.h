// One simulation frame as the frame loop runs it without drawing: the game
// clock, the action states, the gameplay update, and the landing marker's
// ground factor that the render passes would set for the next frame.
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
    RenderCheckpoint();
}

}  // namespace koravel_test
