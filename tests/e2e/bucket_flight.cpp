#include "bucket_flight.h"

#include <algorithm>
#include <cmath>

#include "flight/rope.h"
#include "missions/missions.h"
#include "world/terrain.h"

namespace koravel_test {

namespace {

constexpr int kHookPart = 0, kFillPart = 1, kFirePart = 2;
constexpr float kAbove = 15;        // lift-off height over the pad
constexpr float kClearance = 45;    // cruise height over the highest ground ahead: the bucket hangs below
constexpr float kCruise = 40;       // units a second on the long legs
constexpr float kDipDepth = 2.5f;   // how deep the bucket's centre goes under the water
constexpr float kDropHeight = 18;   // the bucket's centre over the burning ground (over the trees) when emptied

enum Phase { kLiftOff, kHook, kToSea, kDip, kToFire, kOverFire, kEmptied };

// Where the current mission's part `part` has its first target.
void PartTarget(int part, float& x, float& z) {
    const game_missions_part_target_t& target = g_mission.m_part[part].m_target[0];
    x = target.m_point[0];
    z = target.m_point[2];
}

// The bucket: the building the hook part's target names.
int BucketBuilding() { return g_mission.m_part[kHookPart].m_target[0].m_index; }

// The bucket's centre and sling apex. The hook part names the bucket, so the
// pilot's own reading follows it there; the fill and fire parts name the sea
// and the fire, so the flight reads the hanging bucket itself.
bool ReadBucket(float centre[3], float apex[3]) { return TestPilot::ReadLoad(BucketBuilding(), centre, apex); }

float Speed(const FlightState& s) { return std::hypot(s.vx, s.vz); }

// Hangs the rope's top a rope's length over the bucket's apex and hooks it
// once the game shows the hook within reach; again every two seconds until
// the part is done.
void HookTheBucket(FlightContext& c) {
    const FlightState& s = c.state;
    c.pilot.Hold(HookOver(s, g_rope_len));
    if (c.since % 60 == 0)
        Trace("hook: rope top (%.1f, %.1f, %.1f), apex (%.1f, %.1f, %.1f), rope %.1f, in reach %d\n", s.ropeX, s.ropeY,
              s.ropeZ, s.loadX, s.loadY, s.loadZ, g_rope_len, g_heli_rope_connect_zone);
    if (s.hookReady && c.since % 120 == 60)
        c.pilot.TapRope();
    if (g_mission.m_part_num > kHookPart)
        c.phase = kToSea;
}

// High over the ground ahead, toward the part's target, until stopped near it.
bool CruiseToPart(FlightContext& c, int part) {
    const FlightState& s = c.state;
    float x = 0, z = 0;
    PartTarget(part, x, z);
    const float height = std::max(TestPilot::GroundAhead(s, 4), 0.0f) + kClearance;
    c.pilot.Hold(CruiseTo(s, x, z, height, kCruise));
    return DistanceTo(s, x, z) < 20 && Speed(s) < 2;
}

// Over the sea, down until the bucket's centre is under the surface; the
// check fills it there.
void DipTheBucket(FlightContext& c) {
    const FlightState& s = c.state;
    float x = 0, z = 0, centre[3], apex[3];
    PartTarget(kFillPart, x, z);
    const float sink = ReadBucket(centre, apex) ? centre[1] + kDipDepth : 0;
    c.pilot.Hold(HoverOver(s, x, z, s.y - sink));
    if (g_mission.m_part_num > kFillPart)
        c.phase = kToFire;
}

// Over the fire with the bucket at the drop height, still: the action key
// empties it.
void EmptyOverTheFire(FlightContext& c) {
    const FlightState& s = c.state;
    float x = 0, z = 0, centre[3], apex[3];
    PartTarget(kFirePart, x, z);
    if (!ReadBucket(centre, apex))
        return;
    const float ground = std::max(GetLandHeight(x, z), 0.0f);
    c.pilot.Hold(HoverOver(s, x, z, s.y + ground + kDropHeight - centre[1]));
    const bool over = std::hypot(centre[0] - x, centre[2] - z) < 8 && Speed(s) < 1.5f;
    if (over && std::fabs(centre[1] - ground - kDropHeight) < 4 && c.since > 120) {
        c.pilot.TapAction();
        c.phase = kEmptied;
    }
}

}  // namespace

void FireBucketFlight(FlightContext& c) {
    const FlightState& s = c.state;
    switch (c.phase) {
        case kLiftOff:
            if (LiftOff(c, kAbove))
                c.phase = kHook;
            break;
        case kHook: HookTheBucket(c); break;
        case kToSea:
            if (CruiseToPart(c, kFillPart))
                c.phase = kDip;
            break;
        case kDip: DipTheBucket(c); break;
        case kToFire:
            if (CruiseToPart(c, kFirePart))
                c.phase = kOverFire;
            break;
        case kOverFire: EmptyOverTheFire(c); break;
        default: {  // the water falls; fire left over sends the mission back to the sea
            float x = 0, z = 0;
            PartTarget(kFirePart, x, z);
            c.pilot.Hold(HoverOver(s, x, z, s.y));
            if (g_mission.m_part_num == kFillPart)
                c.phase = kToSea;
            break;
        }
    }
}

}  // namespace koravel_test
