// The sky's clouds and the rain or snow around the camera. Clouds drift with
// the wind and are rebuilt each frame as camera-facing quads; rain is a pool of
// tall sheets of which raindensity's share takes part. The quads are built in
// CPU arrays by the update; each kind then has one upload, made by the next
// drawing, and one draw call.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "flight/wind.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/shaders.h"
#include "world/sky.h"

chmura cloud[CLOUDS_MAX];
float cloudsrange = 0;
float cverts[CLOUD_QUADS_MAX * 16], ctexs[CLOUD_QUADS_MAX * 16];
int ctv = -1, ctt = -1;
int cmaxvbo = 0;
unsigned int vbo_clvertex = 0, vbo_cltexture = 0;

deszcz rain[RAIN_SHEETS_MAX];
unsigned int vbo_rainvertex = 0, vbo_raintexture = 0;
int rainmaxvbo = 0;
float ytexpos = 0;

namespace {


// Clouds: 150 groups of 6, scattered in grid units (25 world units across, 15 up).
const int kCloudGroups = 150;
const int kCloudsPerGroup = 6;
const float kCloudsAtNoCover = 180;
const float kCloudRangeAhead = 17250;
const float kCloudRangeRadius = 32500;
// The band the drifting clouds stay in, along x and z.
const float kCloudBandLow = -30000;
const float kCloudBandHigh = 40000;

// Rain sheets: 8000 units wide, 1250 high, drawn within 750 of a point just ahead.
const float kRainHalfWidth = 4000;
const float kRainHeight = 1250;
const float kRainRangeAhead = 20;
const float kRainRangeRadius = 750;
const float kRainWrapAbove = 15000;
const float kRainWrapBy = 17500;
const int kSnow = 1;

int CloudsTakingPart() { return std::clamp(static_cast<int>(cloudsrange), 0, CLOUDS_MAX); }

float WrapIntoCloudBand(float v) {
    if (v > kCloudBandHigh)
        v -= kCloudBandHigh - kCloudBandLow;
    if (v < kCloudBandLow)
        v += kCloudBandHigh - kCloudBandLow;
    return v;
}

float WrapRain(float v) { return v > kRainWrapAbove ? v - kRainWrapBy : v; }

// Most frames of a headless flight are not drawn, and an upload orphans the
// buffer's storage (a fresh block each time): the update only marks what it
// built, and the next drawing uploads the last build. The rain's streams are
// kept between frames so that no frame allocates them anew.
bool g_clouds_changed = false;
std::vector<float> g_rain_position, g_rain_texcoord;
bool g_rain_changed = false;

void UploadChangedClouds() {
    if (!g_clouds_changed)
        return;
    g_clouds_changed = false;
    UploadFloatBuffer(vbo_clvertex, cverts, 4L * cmaxvbo, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_cltexture, ctexs, 4L * cmaxvbo, GL_DYNAMIC_DRAW);
}

void UploadChangedRain() {
    if (!g_rain_changed)
        return;
    g_rain_changed = false;
    UploadFloatBuffer(vbo_rainvertex, g_rain_position.data(), static_cast<long>(g_rain_position.size()),
                      GL_STREAM_DRAW);
    UploadFloatBuffer(vbo_raintexture, g_rain_texcoord.data(), static_cast<long>(g_rain_texcoord.size()),
                      GL_STREAM_DRAW);
}

void BindSceneDepthOnUnit1() {
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glActiveTexture(GL_TEXTURE0);
}

// What every translucent sky draw leaves: no program, no arrays, unit 1 off,
// unit 0 active and depth writes back on.
void EndSkyDraw() {
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
}

}  // namespace

void GenCloudsData() {
    glGenBuffers(1, &vbo_rainvertex);
    glGenBuffers(1, &vbo_raintexture);
    glGenBuffers(1, &vbo_clvertex);
    glGenBuffers(1, &vbo_cltexture);
    // New buffers are empty: the next drawing fills them from the last build.
    g_clouds_changed = g_rain_changed = true;
}

void KillCloudsData() {
    glDeleteBuffers(1, &vbo_rainvertex);
    glDeleteBuffers(1, &vbo_raintexture);
    glDeleteBuffers(1, &vbo_clvertex);
    glDeleteBuffers(1, &vbo_cltexture);
    vbo_rainvertex = vbo_raintexture = vbo_clvertex = vbo_cltexture = 0;
}

// ---- clouds ------------------------------------------------------------------------------

void GenerateClouds() {
    int k = 0;
    for (int g = 0; g < kCloudGroups; ++g) {
        const float cx = static_cast<float>(ZAV_Rand() % 6000 - 3000);
        const float cz = static_cast<float>(ZAV_Rand() % 6000 - 3000);
        const float base = 0.1f * static_cast<float>(ZAV_Rand() % 600) + 20;
        for (int j = 0; j < kCloudsPerGroup; ++j, ++k) {
            chmura& c = cloud[k];
            c.x = cx + 0.24f * static_cast<float>(ZAV_Rand() % 1250) - 150;
            c.z = cz + 0.24f * static_cast<float>(ZAV_Rand() % 1250) - 150;
            c.y = base + 0.001f * static_cast<float>(ZAV_Rand() % 100);
            // Smaller towards the group's edge, and standing on its base.
            c.size = 200 - 0.5f * CheckDistance(cx, cz, c.x, c.z);
            c.y += 0.5f * c.size;
            // The four quarters of the cloud picture in turn.
            c.tx1 = 0.25f * static_cast<float>(k % 4);
            c.tx2 = c.tx1 + 0.25f;
            c.x *= 25;
            c.z *= 25;
            c.y *= 15;
            c.size *= 15.000001f;
        }
    }
}

void UpdateCloudsRange() {
    // The mission's weather may give a cover above 1 (or a broken value): never
    // more clouds than there are.
    const float wanted = std::trunc(900 * skyboxchange * 0.8f + kCloudsAtNoCover);
    cloudsrange = wanted > 0 ? std::min(wanted, static_cast<float>(CLOUDS_MAX)) : 0;

    const float heading = cam.rotx * kDegToRad;
    const float refx = cam.x + kCloudRangeAhead * std::sin(heading);
    const float refz = cam.z - kCloudRangeAhead * std::cos(heading);
    const int n = CloudsTakingPart();
    for (int i = 0; i < n; ++i)
        cloud[i].widac = CheckDistance(cloud[i].x, cloud[i].z, refx, refz) < kCloudRangeRadius;
}

void BuildCloudQuads() {
    DrawCloudsBeg();
    const float d = 0.4f * wind.strength * g_rt;
    const float dx = std::sin(wind.rotx * kDegToRad) * d;
    const float dz = std::cos(wind.rotx * kDegToRad) * d;
    const int n = CloudsTakingPart();
    for (int i = 0; i < n; ++i) {
        chmura& c = cloud[i];
        if (!g_pause) {
            c.x = WrapIntoCloudBand(c.x - dx);
            c.z = WrapIntoCloudBand(c.z - dz);
        }
        if (!c.widac)
            continue;
        const float ddx = c.x - cam.x;
        const float ddy = c.y - cam.y;
        const float ddz = c.z - cam.z;
        c.rotx = fast_atan2f(ddx, ddz) / kDegToRad + 180;
        c.roty = fast_atan2f(ddy, assSqrt(ddx * ddx + ddz * ddz)) / kDegToRad;
        AddCloud(c.x, c.y, c.z, c.size, c.roty * kDegToRad, c.rotx * kDegToRad, c.tx1, c.tx2);
    }
}

void UpdateClouds() {
    BuildCloudQuads();
    DrawCloudsEnd();
}

void AddCloud(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2) {
    if ((ctv + 1) / 16 >= CLOUD_QUADS_MAX)
        return;
    // Per corner: the offset, the elevation and the centre's z; the slice's u, the
    // heading (negative on the lower corners) and the centre's x and y.
    const float half = 0.5f * size;
    const float vertex[16] = {size, -half, rotx, z, -size, -half, rotx, z, -size, half, rotx, z, size, half, rotx, z};
    const float texture[16] = {tx1, -roty, x, y, tx2, -roty, x, y, tx2, roty, x, y, tx1, roty, x, y};
    std::copy(vertex, vertex + 16, cverts + (ctv + 1));
    std::copy(texture, texture + 16, ctexs + (ctt + 1));
    ctv += 16;
    ctt += 16;
}

void DrawCloudsBeg() { ctv = ctt = -1; }

void DrawCloudsEnd() {
    const int quads = (ctv + 1) / 16;
    cmaxvbo = 4 * quads;
    g_clouds_changed = true;
}

void DrawClouds(float alpha) {
    if (cmaxvbo <= 0)
        return;
    UploadChangedClouds();
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gTexture[40]);
    BindSceneDepthOnUnit1();
    useClouds(alpha);

    DrawQuadBuffers(cmaxvbo, {vbo_clvertex, 4}, {vbo_cltexture, 4});
    EndSkyDraw();
}

// ---- rain and snow -----------------------------------------------------------------------

int RainLiveSheets() {
    // The mission's weather may give a density above 1 (or a broken value):
    // never more sheets than there are.
    const float share = raindensity * RAIN_SHEETS_MAX;
    if (!(share > 0))
        return 0;
    return share >= RAIN_SHEETS_MAX ? RAIN_SHEETS_MAX : static_cast<int>(share);
}

void CountRain() {
    const bool snow = atmtype == kSnow;
    const float sx = (snow ? 0.03125f : 0.125f) * g_rt;
    const float sz = (snow ? 0.0015625f : 0.0625f) * g_rt;
    const int n = RainLiveSheets();
    for (int i = 0; i < n; ++i) {
        rain[i].x = WrapRain(rain[i].x + sx);
        rain[i].z = WrapRain(rain[i].z + sz);
    }
}

void UpdateRainRange() {
    const float heading = cam.rotx * kDegToRad;
    const float refx = cam.x + kRainRangeAhead * std::sin(heading);
    const float refz = cam.z - kRainRangeAhead * std::cos(heading);
    const int n = RainLiveSheets();
    for (int i = 0; i < n; ++i)
        rain[i].widac = CheckDistance(rain[i].x, rain[i].z, refx, refz) < kRainRangeRadius;
}

int BuildRainSheets(std::vector<float>& position, std::vector<float>& texcoord) {
    static const float kSheetTexcoords[8] = {0, 0, 64, 0, 64, 16, 0, 16};
    const int n = RainLiveSheets();
    position.clear();
    texcoord.clear();
    position.reserve(static_cast<size_t>(n) * 12);
    texcoord.reserve(static_cast<size_t>(n) * 8);

    // The foot of each sheet is pushed against the wind, so the rain leans with it.
    const float lean = 40 * wind.strength;
    const float wx = lean * std::sin(wind.rotx * kDegToRad);
    const float wz = lean * std::cos(wind.rotx * kDegToRad);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const deszcz& r = rain[i];
        if (!r.widac)
            continue;
        // The angle is in radians, yet 180 is taken off it: the sheets stand at
        // that fixed slant to the line of sight rather than edge-on to it.
        const float a = fast_atan2f(cam.x - r.x, cam.z - r.z) - 180;
        const float s = kRainHalfWidth * std::sin(a);
        const float c = kRainHalfWidth * std::cos(a);
        const float corners[12] = {r.x + s - wx, 0,           r.z + c - wz, r.x - s - wx, 0,           r.z - c - wz,
                                   r.x - s,      kRainHeight, r.z - c,      r.x + s,      kRainHeight, r.z + c};
        position.insert(position.end(), corners, corners + 12);
        texcoord.insert(texcoord.end(), kSheetTexcoords, kSheetTexcoords + 8);
        ++written;
    }
    return written;
}

void UpdateRain() {
    // The fall scrolls with the clock, drawn or not, so a frame that is drawn
    // after undrawn ones shows the rain where the clock has brought it.
    if (!g_pause) {
        ytexpos += (atmtype == kSnow ? 0.00125f : 0.05f) * g_rt;
        if (ytexpos > 1)
            ytexpos -= 1;
    }
    rainmaxvbo = 4 * BuildRainSheets(g_rain_position, g_rain_texcoord);
    g_rain_changed = true;
}

void DrawRain() {
    if (rainmaxvbo < 1)
        return;
    UploadChangedRain();
    // The sheets are laid over the scene by their alpha; the cockpit view
    // draws them after passes that leave blending off, and unblended each
    // sheet would stand as an opaque panel hiding the world behind it.
    const ScopedCapability blending(GL_BLEND, true);
    glDepthMask(GL_FALSE);
    BindSceneDepthOnUnit1();
    // Any atmosphere but rain falls as snow.
    glBindTexture(GL_TEXTURE_2D, atmtype == 0 ? gTexture[41] : gTexture[79]);
    useRain(ytexpos);

    DrawQuadBuffers(rainmaxvbo, {vbo_rainvertex, 3}, {vbo_raintexture, 2});
    EndSkyDraw();
}
