#include "guided_flight.h"

#include <algorithm>
#include <cmath>

#include "flight/flight.h"
#include "menus/map.h"
#include "missions/guidance.h"
#include "missions/missions.h"
#include "shell/settings.h"
#include "world/terrain.h"

namespace koravel_test {

namespace {

constexpr float kLiftOffHeight = 15;
constexpr float kCruiseClearance = 50;  // over the highest ground ahead
constexpr float kCruise = 40;
constexpr float kLookAhead = 500;
constexpr float kMarkSeenFrom = 300;     // the guidance's frame reads from here in
constexpr float kApproachAbove = 35;     // over the place until the hint line shows
constexpr float kMapSpan = 12500;        // world units a map picture spans

float LevelDistance(const FlightState& s, float x, float z) { return std::hypot(x - s.x, z - s.z); }

// The highest ground on the way toward (x, z), `reach` of it at most.
float GroundToward(const FlightState& s, float x, float z, float reach) {
    const float distance = LevelDistance(s, x, z);
    const float length = std::min(distance, reach);
    float highest = s.ground;
    for (float d = 0; d <= length; d += 10) {
        const float k = distance > 0 ? d / distance : 0;
        highest = std::max(highest, GetLandHeight(s.x + (x - s.x) * k, s.z + (z - s.z) * k));
    }
    return std::max(highest, 0.0f);
}

// The place the hint line's words lead to: `ahead` and `right` of the nose from (x, z).
void AlongHint(const FlightState& s, float fromX, float fromZ, const GuideAdvice& a, float& x, float& z) {
    x = fromX + a.ahead * s.noseX - a.right * s.noseZ;
    z = fromZ + a.ahead * s.noseZ + a.right * s.noseX;
}

// What a flight keeps between frames: the height the hint line last asked
// for, and where the hover was held when the line said to hold.
struct GuidedMemory {
    bool heightSet = false;
    float height = 0;
    bool holding = false;
    float holdX = 0, holdZ = 0;
};
GuidedMemory g_memory;

void KeepCruising(FlightContext& c, float x, float z) {
    const FlightState& s = c.state;
    const float height = GroundToward(s, x, z, kLookAhead) + kCruiseClearance;
    const float distance = LevelDistance(s, x, z);
    if (c.since % 30 == 0 && AutohoverTapWanted(s, distance))
        c.pilot.TapAutohover();
    c.pilot.Hold(CruiseTo(s, x, z, height, s.y < height - kCruiseClearance / 2 ? 5 : kCruise));
    g_memory.heightSet = false;
    g_memory.holding = false;
}

// The autohover on for the slow work near a place.
void AutohoverOn(FlightContext& c) {
    if (!c.state.autohover && c.since % 30 == 15 && std::hypot(c.state.vx, c.state.vz) < 12)
        c.pilot.TapAutohover();
}

// The hoist by the hint line: the winch moved the way it says, to the height
// it asks; held still where it says to hold.
void HoistByTheLine(FlightContext& c, const GuideAdvice& a) {
    const FlightState& s = c.state;
    if (a.up != 0 || !g_memory.heightSet) {
        g_memory.height = s.ropeY + a.up;
        g_memory.heightSet = true;
    }
    if (a.state == GUIDE_STATE_MOVE) {
        g_memory.holding = false;
        float x = 0, z = 0;
        AlongHint(s, s.ropeX, s.ropeZ, a, x, z);
        c.pilot.Hold(HoverRopeOver(s, x, z, g_memory.height));
        return;
    }
    if (!g_memory.holding) {
        g_memory.holding = true;
        g_memory.holdX = s.ropeX;
        g_memory.holdZ = s.ropeZ;
    }
    c.pilot.Hold(HoverRopeOver(s, g_memory.holdX, g_memory.holdZ, g_memory.height));
}

// A search by the hint line: over the area, down to the height it asks, then
// a still hover while it counts.
void SearchByTheLine(FlightContext& c, const GuideAdvice& a) {
    const FlightState& s = c.state;
    if (a.up != 0 || !g_memory.heightSet) {
        g_memory.height = s.y + a.up;
        g_memory.heightSet = true;
    }
    // Never lower than a person flies over the ground there.
    g_memory.height = std::max(g_memory.height, std::max(s.ground, 0.0f) + 25);
    if (a.state == GUIDE_STATE_MOVE && (std::fabs(a.ahead) > 1 || std::fabs(a.right) > 1)) {
        float x = 0, z = 0;
        AlongHint(s, s.x, s.z, a, x, z);
        c.pilot.Hold(FlyTo(s, x, z, g_memory.height));
        return;
    }
    c.pilot.Hold(HoverOver(s, s.x, s.z, g_memory.height));
}

// Toward a place whose frame shows but whose hint line does not yet.
void ApproachMark(FlightContext& c, const GuideMark& mark) {
    const FlightState& s = c.state;
    const float height = std::max(GroundToward(s, mark.base.m_x, mark.base.m_z, 200), mark.base.m_y) + kApproachAbove;
    c.pilot.Hold(FlyTo(s, mark.base.m_x, mark.base.m_z, height));
    g_memory.heightSet = false;
}

}  // namespace

bool MinimapPendingTarget(float fromX, float fromZ, float& x, float& z) {
    if (scwidth <= 0 || scheight <= 0)
        return false;
    MinimapView view{};
    view.aspect = static_cast<float>(scwidth) / static_cast<float>(scheight);
    view.pulseWidth = view.pulseHeight = 10;
    float nearest = 1e30f;
    for (const MinimapMarker& m : MinimapObjectiveMarkers(view)) {
        if (m.colour[3] < 0.3f - 1e-3f)
            continue;  // a target already reached is drawn faint
        const float wx = m.x * kMapSpan / static_cast<float>(scwidth);
        const float wz = (static_cast<float>(scheight) - m.y) * kMapSpan / static_cast<float>(scheight);
        const float d = std::hypot(wx - fromX, wz - fromZ);
        if (d < nearest) {
            nearest = d;
            x = wx;
            z = wz;
        }
    }
    return nearest < 1e29f;
}

void GuidedRescueFlight(FlightContext& c) {
    const FlightState& s = c.state;
    if (c.phase == 0 && c.since == 0)
        g_memory = GuidedMemory{};
    if (c.phase == 0) {
        if (LiftOff(c, kLiftOffHeight))
            c.phase = 1;
        return;
    }
    const Guidance& g = g_guidance;
    const GuideMark* mark = g.focus >= 0 ? &g.mark[g.focus] : nullptr;
    if (c.since % 60 == 0 && g.line[0])
        Trace("guided: \"%s\" rope top (%.1f, %.1f, %.1f)\n", g.line, s.ropeX, s.ropeY, s.ropeZ);
    const float markDistance = mark ? LevelDistance(s, mark->base.m_x, mark->base.m_z) : 1e30f;
    const float seenFrom = mark ? std::max(kMarkSeenFrom, mark->radius + 150) : 0;
    if (mark && markDistance < seenFrom) {
        AutohoverOn(c);
        if (!g.line[0])
            ApproachMark(c, *mark);
        else if (mark->kind == GUIDE_HOIST)
            HoistByTheLine(c, g.advice);
        else
            SearchByTheLine(c, g.advice);
        return;
    }
    float x = 0, z = 0;
    if (mark && markDistance < kGuideFrameRange + mark->radius) {
        x = mark->base.m_x;
        z = mark->base.m_z;
    } else if (!MinimapPendingTarget(s.x, s.z, x, z)) {
        c.pilot.Hold(HoverOver(s, s.x, s.z, s.y));
        return;
    }
    KeepCruising(c, x, z);
}

}  // namespace koravel_test
