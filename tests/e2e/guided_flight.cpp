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
constexpr float kApproachAbove = 35;     // over the place until the hint line shows
constexpr float kMapSpan = 12500;        // world units a map picture spans
constexpr float kLowestOverGround = 8;   // the hull never asks to go lower over open ground, but to land
constexpr float kHangClearance = 10;     // what hangs on the hook over the ground on the way
constexpr float kSlack = 1.5f;           // the rope this much shorter than it hung: the load rests
constexpr int kTapEvery = 60;            // frames between taps of a key that asks for something

float LevelDistance(const FlightState& s, float x, float z) { return std::hypot(x - s.x, z - s.z); }
float Speed(const FlightState& s) { return std::hypot(s.vx, s.vz); }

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
// for, where the hover was held when the line said to hold, the last tap.
struct GuidedMemory {
    bool heightSet = false;
    float height = 0;
    bool holding = false;
    float holdX = 0, holdZ = 0;
    int frames = 0;
    int tappedAt = -1000;
    bool landed = false;
    int contactFrames = 0;
    int touchedAt = -1000;
    float longestHang = 0;  // how far under the hook's top the load hung
};
GuidedMemory g_memory;

// One tap of a key that asks for something, at most once a second.
bool TapDue() {
    if (g_memory.frames - g_memory.tappedAt < kTapEvery)
        return false;
    g_memory.tappedAt = g_memory.frames;
    return true;
}

void Forget() {
    g_memory.heightSet = false;
    g_memory.holding = false;
}

void KeepCruising(FlightContext& c, float x, float z) {
    const FlightState& s = c.state;
    const float height = GroundToward(s, x, z, kLookAhead) + kCruiseClearance;
    const float distance = LevelDistance(s, x, z);
    if (c.since % 30 == 0 && AutohoverTapWanted(s, distance))
        c.pilot.TapAutohover();
    c.pilot.Hold(CruiseTo(s, x, z, height, s.y < height - kCruiseClearance / 2 ? 5 : kCruise));
    Forget();
}

// The autohover on for the slow work near a place.
void AutohoverOn(FlightContext& c) {
    if (!c.state.autohover && c.since % 30 == 15 && Speed(c.state) < 12)
        c.pilot.TapAutohover();
}

// The height the line asks for: where it said to go, else where the hull was when it last said.
float AskedHeight(float now, const GuideAdvice& a) {
    if (a.up != 0 || !g_memory.heightSet) {
        g_memory.height = now + a.up;
        g_memory.heightSet = true;
    }
    return g_memory.height;
}

// Held still where the hull was when the line first said to hold.
void HoldThere(FlightContext& c, float height, bool byRope) {
    const FlightState& s = c.state;
    if (!g_memory.holding) {
        g_memory.holding = true;
        g_memory.holdX = byRope ? s.ropeX : s.x;
        g_memory.holdZ = byRope ? s.ropeZ : s.z;
    }
    c.pilot.Hold(byRope ? HoverRopeOver(s, g_memory.holdX, g_memory.holdZ, height)
                        : HoverOver(s, g_memory.holdX, g_memory.holdZ, height));
}

// The hull (or the rope's top, for a hoist or a hook) moved the way the line
// says; on a longer way no lower than the ground along it allows, with what
// hangs on the hook clear of it.
void MoveByTheLine(FlightContext& c, const GuideAdvice& a, bool byRope, float floor) {
    const FlightState& s = c.state;
    g_memory.holding = false;
    const float fromX = byRope ? s.ropeX : s.x, fromZ = byRope ? s.ropeZ : s.z;
    float x = 0, z = 0;
    AlongHint(s, fromX, fromZ, a, x, z);
    const float far = std::hypot(a.ahead, a.right);
    if (far > 30) {
        const float hanging = s.hasLoad && s.hooked ? s.y - s.loadY + kHangClearance : kLowestOverGround;
        floor = std::max(floor, GroundToward(s, x, z, far) + hanging);
    }
    const float height = std::max(AskedHeight(byRope ? s.ropeY : s.y, a), floor);
    if (byRope)
        c.pilot.Hold(HoverRopeOver(s, x, z, height));
    else if (far > 30)
        c.pilot.Hold(FlyTo(s, x, z, height));
    else
        c.pilot.Hold(HoverOver(s, x, z, height));
}

// Down onto the zone, then the engine off once the skids have rested a second.
void LandHere(FlightContext& c) {
    const FlightState& s = c.state;
    // The skids' contact comes and goes on a pad while the hull rests: resting
    // is still, having touched within the last quarter second.
    if (s.contact)
        g_memory.touchedAt = g_memory.frames;
    const bool resting = g_memory.frames - g_memory.touchedAt < 15 && std::fabs(s.vy) < 0.5f && Speed(s) < 0.5f;
    g_memory.contactFrames = resting ? g_memory.contactFrames + 1 : 0;
    if (g_memory.contactFrames < 60) {
        if (!g_memory.holding) {
            g_memory.holding = true;
            g_memory.holdX = s.x;
            g_memory.holdZ = s.z;
        }
        c.pilot.Hold(LandAt(s, g_memory.holdX, g_memory.holdZ));
        return;
    }
    c.pilot.Hold(FlightKeys{});
    if (s.engine && TapDue())
        c.pilot.TapEngine();
    g_memory.landed = true;
}

// Down until the hooked load rests on the ground, which the rope shows as it
// goes slack, then the hook lets it go; over deep water it goes at once.
void SetDownHere(FlightContext& c, bool sink) {
    const FlightState& s = c.state;
    const float hang = s.ropeY - s.loadY;
    if (!sink && s.hasLoad && hang > g_memory.longestHang - kSlack && s.y - std::max(s.ground, 0.0f) > kLowestOverGround) {
        HoldThere(c, s.y - 2, false);
        return;
    }
    HoldThere(c, s.y, false);
    if (Speed(s) < 1.5f && TapDue())
        c.pilot.TapRope();
}

// What the line asks at a place of `kind`, done as a person does it.
void FollowTheLine(FlightContext& c, const GuideMark& mark, const GuideAdvice& a) {
    const FlightState& s = c.state;
    const bool byRope = mark.kind == GUIDE_HOIST || mark.kind == GUIDE_HOOK;
    const float floor = std::max(s.ground, 0.0f) + (byRope ? 0 : kLowestOverGround) - (byRope ? s.y - s.ropeY : 0);
    switch (a.state) {
    case GUIDE_STATE_MOVE: MoveByTheLine(c, a, byRope, mark.kind == GUIDE_WATER ? -1e9f : floor); break;
    case GUIDE_STATE_LOWERING:
    case GUIDE_STATE_WINCHING: HoldThere(c, AskedHeight(s.ropeY, a), true); break;
    case GUIDE_STATE_HOLD: HoldThere(c, AskedHeight(s.y, a), false); break;
    case GUIDE_STATE_LAND: LandHere(c); break;
    case GUIDE_STATE_HOOK:
        HoldThere(c, AskedHeight(s.ropeY, a), true);
        if (TapDue())
            c.pilot.TapRope();
        break;
    case GUIDE_STATE_RELEASE: SetDownHere(c, mark.kind == GUIDE_SINK); break;
    case GUIDE_STATE_DROP:
        HoldThere(c, s.y, false);
        if (Speed(s) < 1.5f && TapDue())
            c.pilot.TapAction();
        break;
    default: HoldThere(c, s.y, false); break;
    }
}

// Toward a place whose frame shows but whose hint line does not yet.
void ApproachMark(FlightContext& c, const GuideMark& mark) {
    const FlightState& s = c.state;
    const float height = std::max(GroundToward(s, mark.base.m_x, mark.base.m_z, 200), mark.base.m_y) + kApproachAbove;
    c.pilot.Hold(FlyTo(s, mark.base.m_x, mark.base.m_z, height));
    Forget();
}

// The engine on again after a landing the part has done with.
bool EngineBackOn(FlightContext& c) {
    if (!g_memory.landed)
        return false;
    if (c.state.engine) {
        g_memory.landed = false;
        return false;
    }
    c.pilot.Hold(FlightKeys{});
    if (TapDue())
        c.pilot.TapEngine();
    return true;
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

void GuidedFlight(FlightContext& c) {
    const FlightState& s = c.state;
    if (c.phase == 0 && c.since == 0)
        g_memory = GuidedMemory{};
    ++g_memory.frames;
    if (s.hasLoad && s.hooked)
        g_memory.longestHang = std::max(g_memory.longestHang, s.ropeY - s.loadY);
    else
        g_memory.longestHang = 0;
    if (c.phase == 0) {
        if (LiftOff(c, kLiftOffHeight))
            c.phase = 1;
        return;
    }
    const Guidance& g = g_guidance;
    const GuideMark* mark = g.focus >= 0 ? &g.mark[g.focus] : nullptr;
    if (c.since % 60 == 0 && g.line[0])
        Trace("guided: \"%s\"\n", g.line);
    if (EngineBackOn(c))
        return;
    const float markDistance = mark ? LevelDistance(s, mark->base.m_x, mark->base.m_z) : 1e30f;
    const float near = mark ? std::max(300.0f, mark->radius + 150) : 0;
    if (mark && markDistance < near) {
        AutohoverOn(c);
        if (g.line[0])
            FollowTheLine(c, *mark, g.advice);
        else
            ApproachMark(c, *mark);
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
