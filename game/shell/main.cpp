// The in-play screen's state: frame timing and the time scale, time of day,
// shadows, projection and the program flags. The frame loop itself joins them
// here; every other part reads these globals through main.h.
#include "main.h"

#include <algorithm>
#include <cstdlib>

float fps = 60;
unsigned int g_time_real = 0;
unsigned int g_timer = 0;
unsigned int g_time_pause = 0;
unsigned int g_time_pause_start = 0;
bool g_pause = false;
// The history starts at 30 frames a second, so the first frames run a little
// fast until real rates have filled it.
float badan_fps[32] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                       30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
float suma_fps = 60;
float granica_fps = 60;
float renum_fps = 60;
float g_rt = 1;
float wykres_fps[32] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
float ilebadanwykres = 0;

int ramx = 0, ramz = 0;
float ramr = 0;
float updatetime2 = 0, updatetime3 = 0;

double possx = 179.6, posmx = 182.6;
float lp[4] = {2400, 2100, 200, 1};
float mp[4] = {2400, 2100, 200, 1};
float col_r = 1, col_g = 1, col_b = 1;
float ef_con = 1.3f;
float mnoznik = 0;
float shadowalpha = 0;
float skyboxchange = 0;
float raindensity = 0;
int atmtype = 0;
float raysvis = 0.5f;
float globalminsize = 0.35f;

float g_shadow_power = 0.4f;
int g_cascaded_shadow_split = 4;
int g_cascaded_shadow_size = 1024;
float g_cascaded_shadow_far = 350;
float g_cascaded_shadow_near = 0.1f;
float g_cascaded_shadow_step = 0.875f;
bool g_pcf_shadow = true;
bool g_cascaded_shadow_debug = false;
float g_shadow_fade_range = 50;

float g_perspective = 60;
float g_perspective_target = 60;
float minpersp = 0.05f, maxpersp = 200000;

dialogs dialog = {0, 0, 0};
float nextconsoletext = 100;
float nextwarnsound = 0;
int timerlotu = 0;
float xlotu = 0, zlotu = 0;
float windparam = 0;
float mainrotate = 0;
bool cinematicmode = false;
float cinematictime = 0;
bool lektorsound = false;
bool ingame_help = false;
bool showstats = false;

ZAV_Frustum g_Frustum;
float returnmodelview[16];
dMatrix g_amatrix, g_mmatrix;

bool done = false;
bool devmode = false;
bool editmode = false;
bool ssao_enabled = false, ssao_debug = false;
int ble1 = 1, ble2 = 0, ble3 = 0;

// Start-up sets the pass sizes from the screen and creates the frame's and the
// menu panel's colour targets.
int rozmx = 0, rozmy = 0;
unsigned int textureframe = 0;
unsigned int texturemenu = 0;
unsigned int cockpittex = 0;
unsigned int texturez = 0;
unsigned int backgroundtexture = 0, texturebloom = 0, blur2 = 0, ssao_texture = 0;

float GameTimeScale(float framesPerSecond, bool clamp) {
    // A frame rate of 0 (a stalled clock) counts as the slowest the clamp allows.
    const float scale = framesPerSecond > 0 ? 60.0f / framesPerSecond : RT_MAX;
    return clamp ? std::clamp(scale, RT_MIN, RT_MAX) : scale;
}

float UpdateTimeScale(float framesPerSecond) {
    std::copy(badan_fps + 1, badan_fps + FPS_HISTORY, badan_fps);
    badan_fps[FPS_HISTORY - 1] = framesPerSecond;
    suma_fps = 0;
    for (int i = 0; i < FPS_HISTORY; ++i)
        suma_fps += badan_fps[i];
    granica_fps = suma_fps * 0.05f;
    renum_fps = GameTimeScale(granica_fps, false);
    g_rt = GameTimeScale(granica_fps, true);
    return g_rt;
}

void UpdateFrustum() { g_Frustum.UpdateFrustum(); }

void FastInvert4(float* mat, float* ret) {
    // The rotation's inverse is its transpose; the translation turns back through it.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            ret[column * 4 + row] = mat[row * 4 + column];
        ret[column * 4 + 3] = 0;
    }
    for (int i = 0; i < 3; ++i)
        ret[12 + i] = -(mat[12] * ret[i] + mat[13] * ret[4 + i] + mat[14] * ret[8 + i]);
    ret[15] = 1;
}

void FastInvert4b(float* mat) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            returnmodelview[column * 4 + row] = mat[row * 4 + column];
}

// Start-up loads the fonts and sets firstload once the first map is in.
unsigned int font_menu = 0, font_script = 0, font_mini = 0;
bool firstload = false;

// Least body until the shutdown order is built: the process ends.
void FreeAndExit() { std::exit(0); }
