// The game's shared records and globals. Each global is defined once, in the
// file of the part that writes it (named in each section); every part reads the
// others' through this header.
#pragma once

#include <cstdint>

#include "core/zav.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"

// ==== frame loop (shell/main.cpp) ======================================================

// Frame timing.
extern float fps;                   // frames per second of the last frame
extern unsigned int g_time_real;    // wall milliseconds at the start of the frame
extern unsigned int g_timer;        // play milliseconds, paused spans taken out
extern unsigned int g_time_pause;   // total milliseconds spent paused
extern unsigned int g_time_pause_start;
extern bool g_pause;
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

// World refresh.
extern int ramx, ramz;
extern float ramr;
extern float updatetime2, updatetime3;

// Time of day and light.
extern double possx, posmx;
extern float lp[4], mp[4];
extern float col_r, col_g, col_b;
extern float ef_con;
extern float mnoznik;
extern float shadowalpha;
extern float skyboxchange;
extern float raindensity;
extern int atmtype;
extern float raysvis;
extern float globalminsize;

// Shadows.
extern float g_shadow_power;
extern int g_cascaded_shadow_split;
extern int g_cascaded_shadow_size;
extern float g_cascaded_shadow_far;
extern float g_cascaded_shadow_near;
extern float g_cascaded_shadow_step;
extern bool g_pcf_shadow;
extern bool g_cascaded_shadow_debug;

// Projection.
extern float g_perspective;
extern float minpersp, maxpersp;

// Heads-up state owned by the loop.
struct dialogs {
    float time;
    int which;
    int localisation;
};
extern dialogs dialog;
extern float nextconsoletext;
extern float nextwarnsound;
extern int timerlotu;
extern float xlotu, zlotu;
extern float windparam;
extern float mainrotate;
extern bool cinematicmode;
extern float cinematictime;
extern bool lektorsound;

// The view frustum, refreshed from the GL matrices.
extern ZAV_Frustum g_Frustum;
extern float returnmodelview[16];

// Program state.
extern bool done;      // the quit flag every loop honours
extern bool devmode;   // "devmode" on the command line
extern bool editmode;  // F11 in developer mode

// The time scale for a frame rate: 60 / fps, clamped to RT_MIN..RT_MAX when asked.
float GameTimeScale(float framesPerSecond, bool clamp);
// Puts fps into the 20-frame history and returns the new g_rt (also stored),
// with suma_fps, granica_fps and renum_fps updated as the frame loop does.
float UpdateTimeScale(float framesPerSecond);

void UpdateFrustum();
void FastInvert4(float* mat, float* ret);
void FastInvert4b(float* mat);

// ==== log and on-screen console (shell/textfile.cpp) ==================================

// Appends one line to "debug.txt" in the per-user folder; 0 when the log cannot be
// opened. The number forms write "%s %d" and "%s %.3f".
int AddToLog(const char* logtext);
int AddToLog(const char* logtext, int ile);
int AddToLog(const char* logtext, float ile);
