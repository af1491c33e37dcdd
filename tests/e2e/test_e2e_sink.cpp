// Parts of type 3 (hook a load) and 10 (sink it), finished by the test
// pilot: a profile written with the game's own SaveProfiles and SaveStats
// (map 1, mission 1 unlocked), the profile screen, "play", the hangar's
// computer (mission 1, helicopter 1), the level start, the walk to the
// helicopter, the engine; then the hook over the old water tank beside the
// pad, the rope key once the hook is in reach, the long leg west to the sea
// with the tank on the rope, down low enough for the hook to let go, and the
// rope key again over deep water. The short mission round the base stands in
// for map 1's mission 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flight/rope.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "scenario.h"
#include "world/buildings.h"
#include "world/terrain.h"

namespace {

using namespace koravel_test;

// The scenario mission "sink": the tank beside the pad on a 12-unit rope, the
// deep water its second part names.
constexpr float kTankX = 3330, kTankZ = 5450;
constexpr float kRopeLength = 12;
constexpr float kAbove = 15;        // height over the ground on the way to the tank
constexpr float kLoadClear = 30;    // the tank's clearance over the ground on the long leg
constexpr float kCruise = 40;       // the long leg's speed, faster than the autohover allows
// The water is deep for a cell round the point: the tank may go a little short.
constexpr float kDropNear = 20;

// The tank's sling apex, where the hook goes, as the game has it now.
bool TankApex(dVector& apex) {
    const game_missions_part_t* part = g_mission.m_part_max > 0 ? &g_mission.m_part[0] : nullptr;
    const int building = part ? part->m_target[0].m_index : -1;
    if (building < 0 || building >= BUILDINGS_MAX || !g_physic_building[building].m_physic)
        return false;
    return ZAV_PhysicBodyGetJointPosition(g_physic_building[building].m_physic->m_body, 0, apex);
}

// The deep water the sink part names.
void DropPoint(float& x, float& z) {
    const game_missions_part_t& sink = g_mission.m_part[1];
    x = sink.m_target[0].m_point[0];
    z = sink.m_target[0].m_point[2];
}

// The height for the long leg: the highest ground (or the sea's surface) on
// the straight line there, the load's rope and sling below the hull and the
// clearance over it. Over the sea it is low enough for the hook to let go.
float LegHeight(const FlightState& s, float x, float z) {
    float highest = std::max(s.ground, 0.0f);
    const float length = DistanceTo(s, x, z);
    for (float d = 0; d < length; d += 10) {
        const float f = d / length;
        highest = std::max(highest, GetLandHeight(s.x + (x - s.x) * f, s.z + (z - s.z) * f));
    }
    return highest + kRopeLength + 5 + kLoadClear;
}

void Sink(FlightContext& c) {
    const FlightState& s = c.state;
    dVector apex(kTankX, 0, kTankZ, 1);
    float dropX = 0, dropZ = 0;
    DropPoint(dropX, dropZ);
    switch (c.phase) {
        case 0:  // lift off, then the autohover holds what the keys leave alone
            if (LiftOff(c, kAbove))
                c.phase = 1;
            break;
        case 1:  // over to the tank, the hook a little above its reach
            TankApex(apex);
            c.pilot.Hold(FlyTo(s, apex.m_x, apex.m_z, apex.m_y + kRopeLength + 3 + s.y - s.ropeY));
            if (DistanceTo(s, apex.m_x, apex.m_z) < 6)
                c.phase = 2;
            break;
        case 2:  // the hook into reach, the rope key once it is (again if the first missed)
            TankApex(apex);
            c.pilot.Hold(HoverRopeOver(s, apex.m_x, apex.m_z, apex.m_y + kRopeLength));
            if (g_heli_rope_connect_zone >= 0 && c.since % 90 == 60)
                c.pilot.TapRope();
            if (g_mission.m_part_num >= 1)
                c.phase = 3;
            break;
        case 3:  // straight up with the tank before the long leg
            c.pilot.Hold(HoverOver(s, kTankX, kTankZ, LegHeight(s, dropX, dropZ)));
            if (s.y > LegHeight(s, dropX, dropZ) - 3)
                c.phase = 4;
            break;
        case 4:  // the long leg west over the highest ground still ahead, the autohover off under way
            c.pilot.Hold(FlyTo(s, dropX, dropZ, LegHeight(s, dropX, dropZ), kCruise));
            if (AutohoverTapWanted(s, DistanceTo(s, dropX, dropZ)) && c.since % 30 == 0)
                c.pilot.TapAutohover();
            if (DistanceTo(s, dropX, dropZ) < kDropNear && std::hypot(s.vx, s.vz) < 3)
                c.phase = 5;
            break;
        default:  // over the deep water, low enough for the hook: open it
            c.pilot.Hold(HoverOver(s, dropX, dropZ, LegHeight(s, dropX, dropZ)));
            if (!s.autohover && c.since % 60 == 10)
                c.pilot.TapAutohover();
            if (HookReleaseAllowed(s, kRopeLength) && g_physic_target_rope_joint && c.since % 90 == 60)
                c.pilot.TapRope();
            break;
    }
    if (c.since % 60 == 0)
        Trace("sink: phase %d part %d, hook in reach %d, hooked %d, apex (%.1f, %.1f, %.1f), rope top y %.1f\n",
              c.phase, g_mission.m_part_num, g_heli_rope_connect_zone, g_physic_target_rope_joint ? 1 : 0,
              apex.m_x, apex.m_y, apex.m_z, s.ropeY);
}

// The short mission is found in place of map 1's mission 1 through the
// computer and the level start: two parts, the first at the tank.
TEST(Sink, TheShortMissionStandsInForMissionOneToTheLevelStart) {
    ExpectScenarioStartsMission(ShortMissionOnMapOne("sink", Sink), 2, kTankX, kTankZ);
}

// The whole flight takes about 10300 frames (the walk to the helicopter and
// the rotor's spin-up 2950 of them, the leg to the sea some 4000), flown
// headless with the cheapest effects: one play frame in 300 is drawn.
// KORAVEL_E2E_FLIGHT=1 draws every frame, for watching it.
TEST(Sink, FlownFromAWrittenProfileToTheMissionsSuccess) {
    ScenarioOptions options = ShortMissionOnMapOne("sink", Sink);
    options.cheapestEffects = true;
    ExpectShortMissionSucceeds(options, 12000, 10);
}

}  // namespace
