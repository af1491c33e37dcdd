// The time scale every frame's motion is multiplied by, and the frame rates it averages.
#pragma once

#include "shell/geometry.h"

// ==== frame loop (shell/main.cpp) ======================================================

// The time scale and the frame rates it averages.
extern float badan_fps[32];         // the last 20 frame rates, oldest first
extern float suma_fps;
extern float granica_fps;           // their average
extern float renum_fps;             // 60 / average, before clamping
extern float g_rt;                  // the time scale: 1 at 60 frames per second
extern float wykres_fps[32];        // the developer overlay's frame-rate graph (30 samples)
extern float ilebadanwykres;

// Number of frame rates the time scale averages over, and its clamp.
#define FPS_HISTORY 20
#define RT_MIN 0.01f
#define RT_MAX 60.0f

// The time scale for a frame rate: 60 / fps, clamped to RT_MIN..RT_MAX when asked.
float GameTimeScale(float framesPerSecond, bool clamp);
// Puts fps into the 20-frame history and returns the new g_rt (also stored),
// with suma_fps, granica_fps and renum_fps updated as the frame loop does.
float UpdateTimeScale(float framesPerSecond);

// The pause total after a frame that ends at wall time `real`, the game clock
// having stood at `timer`: below ten frames a second a frame moves the world
// by a tenth of a second at most, and the wall time beyond that counts as
// paused. So the game clock, which times the missions' limits, the fire's
// spread and the zones, keeps to the world the player flies in.
unsigned int PauseAfterFrame(unsigned int real, unsigned int timer, unsigned int pause);
