// The frame's clock: the frame rate, play time and pause, and the time base behind them.
#pragma once

#include <cstdint>

// ==== frame loop (shell/main.cpp) ======================================================

// Frame timing.
extern float fps;                   // frames per second of the last frame
extern unsigned int g_time_real;    // wall milliseconds at the start of the frame
extern unsigned int g_timer;        // play milliseconds, paused spans taken out
extern unsigned int g_time_pause;   // total milliseconds spent paused
extern unsigned int g_time_pause_start;
extern bool g_pause;

// ==== time base (shell/init.cpp) =======================================================

// The game's wall clock in seconds, counted from InitGameTime on a clock that
// starts with the program, so it keeps its resolution however long the machine
// has been running.
extern uint64_t ticksPerSecond;   // counter ticks per second
extern int64_t timeAtGameStart;   // the clock's origin, in counter ticks
extern float fpspart12;           // the clock at the previous CheckPerf2 (0 before the first)
extern float fpspart22;           // the clock at the latest CheckPerf2

// Starts the engine's frame timer; without a usable counter the program ends
// through FatalError.
void InitFPS();
void InitGameTime();
float GetGameTime();
// Seconds since the previous call (since InitGameTime the first time); never below 0.
float CheckPerf2();
float GetFakeCamTime();
