// The hub's rules: unlocks, the turning eye, the hotspots and the keys.
#include "menus/hangar_rules.h"

#include <cmath>

#include "flight/flight.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/profiles.h"

int UnlockedHelicopters(int maxheli, int reputation) {
    // The reputation each count needs before the next helicopter opens.
    static const int kNeeded[] = {50, 100, 220, 350, 500, 700, 1000};
    if (maxheli >= 7) return maxheli;
    const int needed = kNeeded[maxheli < 0 ? 0 : maxheli];
    return reputation >= needed ? maxheli + 1 : maxheli;
}

void TurnHangarEye(HangarEye& eye, float dx, float dy, float mousespeed) {
    eye.yaw += mousespeed * dx;
    eye.pitch += mousespeed * dy;
    if (eye.yaw > 360) eye.yaw -= 360;
    if (eye.yaw < 0) eye.yaw += 360;
    if (eye.pitch > 70) eye.pitch = 70;
    if (eye.pitch < -70) eye.pitch = -70;
}

static const HotspotInfo kHotspots[HOTSPOT_COUNT] = {
    {{-14.3f, 1.7f, 5.3f}, 57, MENU_MODEL_TV, 2},
    {{-15.2f, 1.1f, 8.9f}, 30, MENU_MODEL_MONITOR, 1},
    {{-15.2f, 0.86f, 9.7f}, 45, MENU_MODEL_TABLET, 3},
    {{-19.85f, 1.08f, 13.42f}, 47, MENU_MODEL_EXIT, 4},
    {{-16.58f, 1.08f, 5.13f}, 48, MENU_MODEL_FREEFLIGHT, 5},
    {{-19.7f, 1.7f, 9.1f}, 49, MENU_MODEL_STATS, 6},
};

const HotspotInfo& HangarHotspotInfo(int hotspot) {
    return kHotspots[hotspot >= 0 && hotspot < HOTSPOT_COUNT ? hotspot : HOTSPOT_COMPUTER];
}

int HotspotLabel(int hotspot, int tutorialdone) {
    // Before the tutorial the helicopter invites to it instead of to free flight.
    if (hotspot == HOTSPOT_HELICOPTER && tutorialdone == 0) return 52;
    return HangarHotspotInfo(hotspot).label;
}

bool HotspotLive(int px, int py, int W, int H, const HangarEye& eye, const float point[3]) {
    const bool inBand = px > 0.35f * W && px < 0.65f * W && py > 0.35f * H && py < 0.65f * H;
    if (!inBand) return false;
    // The projection of a point behind the eye can fall in the band too; the
    // point one unit ahead is nearer to it only when it is in front.
    const float yaw = eye.yaw * 0.017453292f, pitch = eye.pitch * 0.017453292f;
    const float fx = eye.x + std::sin(yaw) * std::cos(pitch);
    const float fy = eye.y - std::sin(pitch);
    const float fz = eye.z - std::cos(yaw) * std::cos(pitch);
    const float ahead = CheckDistance3(fx, fy, fz, point[0], point[1], point[2]);
    const float here = CheckDistance3(eye.x, eye.y, eye.z, point[0], point[1], point[2]);
    return ahead < here;
}

int WholePixel(double coordinate) {
    constexpr double kFar = 1e6;  // far beyond any window
    if (std::isnan(coordinate)) return static_cast<int>(-kFar);
    if (coordinate > kFar) return static_cast<int>(kFar);
    if (coordinate < -kFar) return static_cast<int>(-kFar);
    return static_cast<int>(coordinate);
}

int GlowingHotspot(const bool live[HOTSPOT_COUNT]) {
    int best = -1;
    for (int i = 0; i < HOTSPOT_COUNT; i++)
        if (live[i] && (best < 0 || kHotspots[i].priority < kHotspots[best].priority)) best = i;
    return best;
}

HangarRequest HangarInputStep(const HangarKeys& keys, HangarLatches& latches) {
    HangarRequest request;
    if (keys.esc && !latches.esc) {
        latches.esc = true;
        request.leave = true;
    }
    if (!keys.esc) latches.esc = false;

    const bool click = keys.leftButton && !latches.mouseLeft;
    latches.mouseLeft = keys.leftButton;
    const bool enter = keys.enter && !latches.enter;
    if (enter) latches.enter = true;
    request.activate = click || enter;
    if (!keys.enter) latches.enter = false;
    return request;
}

bool FreeFlightAllowed(bool developer, int maxheli, int numheli, int level) {
    return developer || maxheli >= numheli || level == 6;
}

float FreeFlightWind(int draw) { return static_cast<float>(draw) * 0.005f; }

ClockHands ClockHandAngles(int hours, int minutes, int seconds) {
    // The hour hand moves on by half a degree a minute, in whole degrees.
    return {minutes / 2 + hours * 30, minutes * 6, seconds * 6};
}
