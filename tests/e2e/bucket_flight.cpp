#include "bucket_flight.h"

#include <algorithm>
#include <cmath>

#include "flight/fire.h"
#include "flight/rope.h"
#include "missions/missions.h"
#include "world/terrain.h"

namespace koravel_test {

namespace {

constexpr int kHookPart = 0, kFillPart = 1, kFirePart = 2;
constexpr float kAbove = 15;        // lift-off height over the pad
constexpr float kClearance = 45;    // cruise height over the highest ground ahead: the bucket hangs below
constexpr float kCruise = 40;       // units a second on the long legs
constexpr float kClimbingCruise = 5;  // while well under the cruise height
constexpr float kLookAhead = 500;     // units of the way whose ground sets the cruise height
constexpr float kDipDepth = 2.5f;   // how deep the bucket's centre goes under the water
constexpr float kDropHeight = 18;   // the bucket's centre over the burning ground (over the trees) when emptied

enum Phase { kLiftOff, kHook, kToSea, kDip, kToFire, kOverFire, kEmptied };

// Where the water does most: the middle of the burning cell with the most
// burning cells in the 5 x 5 block round it (a drop from a still hover puts
// out about that much). A fire grows from its edge, so after the first drop
// the part's zone middle may no longer burn at all.
struct Aim {
    float x = 0, z = 0;
    bool found = false;
};
constexpr int kAimReach = 2;  // cells either side counted round a candidate

int BurningAround(int i, int j) {
    int burning = 0;
    for (int a = std::max(i - kAimReach, 0); a <= std::min(i + kAimReach, TERRAIN_CELLS - 1); ++a)
        for (int b = std::max(j - kAimReach, 0); b <= std::min(j + kAimReach, TERRAIN_CELLS - 1); ++b)
            burning += pole[a][b].fire ? 1 : 0;
    return burning;
}

Aim DensestFlames() {
    Aim aim;
    int best = 0;
    for (int i = 0; i < TERRAIN_CELLS; ++i)
        for (int j = 0; j < TERRAIN_CELLS; ++j)
            if (pole[i][j].fire) {
                const int around = BurningAround(i, j);
                if (around > best) {
                    best = around;
                    aim = {(i + 0.5f) * TERRAIN_CELL_SIZE, (j + 0.5f) * TERRAIN_CELL_SIZE, true};
                }
            }
    return aim;
}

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

// The highest ground on the way from the hull toward (x, z), `reach` units
// of it at most: the hills round a lake rise faster than a cruise climbs.
float GroundToward(const FlightState& s, float x, float z, float reach) {
    const float distance = std::hypot(x - s.x, z - s.z);
    const float length = std::min(distance, reach);
    float highest = s.ground;
    for (float d = 0; d <= length; d += 10) {
        const float k = distance > 0 ? d / distance : 0;
        highest = std::max(highest, GetLandHeight(s.x + (x - s.x) * k, s.z + (z - s.z) * k));
    }
    return highest;
}

// High over the ground on the way, toward the part's target, until stopped
// near it; well under that height it creeps forward and climbs first.
bool CruiseToPart(FlightContext& c, int part) {
    const FlightState& s = c.state;
    float x = 0, z = 0;
    PartTarget(part, x, z);
    const float height = std::max(GroundToward(s, x, z, kLookAhead), 0.0f) + kClearance;
    const float cruise = s.y < height - kClearance / 2 ? kClimbingCruise : kCruise;
    c.pilot.Hold(CruiseTo(s, x, z, height, cruise));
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

// Over the densest flames with the bucket at the drop height, still: the
// action key empties it. The aim is taken once a trip, on arrival.
void EmptyOverTheFire(FlightContext& c, Aim& aim) {
    const FlightState& s = c.state;
    float centre[3], apex[3];
    if (!aim.found) {
        aim = DensestFlames();
        if (!aim.found)
            PartTarget(kFirePart, aim.x, aim.z);
        aim.found = true;
        Trace("fire: %d cells burn, aiming at (%.0f, %.0f)\n", GetPoleFireMax(), aim.x, aim.z);
    }
    if (!ReadBucket(centre, apex))
        return;
    const float ground = std::max(GetLandHeight(aim.x, aim.z), 0.0f);
    c.pilot.Hold(HoverOver(s, aim.x, aim.z, s.y + ground + kDropHeight - centre[1]));
    const bool over = std::hypot(centre[0] - aim.x, centre[2] - aim.z) < 8 && Speed(s) < 1.5f;
    if (over && std::fabs(centre[1] - ground - kDropHeight) < 4 && c.since > 120) {
        c.pilot.TapAction();
        c.phase = kEmptied;
    }
}

}  // namespace

void FireBucketFlight(FlightContext& c) {
    static Aim aim;  // one flight at a time; taken afresh on each arrival over the fire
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
            if (CruiseToPart(c, kFirePart)) {
                c.phase = kOverFire;
                aim.found = false;
            }
            break;
        case kOverFire: EmptyOverTheFire(c, aim); break;
        default: {  // the water falls; fire left over sends the mission back to the sea
            c.pilot.Hold(HoverOver(s, aim.x, aim.z, s.y));
            if (g_mission.m_part_num == kFillPart) {
                Trace("fire: %d cells burn as the mission sends the bucket back\n", GetPoleFireMax());
                c.phase = kToSea;
            }
            break;
        }
    }
}

}  // namespace koravel_test
