// The time of day, the light it gives and the shadows it casts.
#pragma once

// ==== frame loop (shell/main.cpp) ======================================================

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
extern float g_shadow_fade_range;  // distance over which the cascaded shadows fade out
