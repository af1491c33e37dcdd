// The model slots the boot loader and the model lists fill.
#pragma once

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

// ==== boot loading and model lists (shell/loading.cpp) =================================

// Model slots.
#define MAXMODEL 300
#define MAXBUILDMODEL 300

extern ZAV_Ms3d_model m_model[MAXMODEL];       // slot 0 the flown helicopter
extern ZAV_Ms3d_model b_model[MAXBUILDMODEL];  // building and object models
extern ZAV_Ms3d_model g_model_skysphere;
extern ZAV_Ms3d_model g_model_defaultdisk;
extern ZAV_Ms3d_model g_model_defaultsphere;
extern ZAV_Ms3d_model g_model_defaultsmallsphere;

// Model slots the global list filled: a per-map list leaves them loaded.
extern bool global_m_model[MAXMODEL];
extern bool global_b_model[MAXBUILDMODEL];
// One past the highest building slot any list loaded; never lowered.
extern int g_last_buildind_index;

// Helipad lights placed by the model lists.
#define HELIPAD_LIGHT_MAX 10
struct helipad_light {
    dVector m_posit;
};
extern helipad_light g_helipad_light[HELIPAD_LIGHT_MAX];
extern int g_helipad_light_num;
