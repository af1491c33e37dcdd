// Parts of type 3 (hook a load), 9 (bring the hooked load into a zone) and 4
// (set it down in the zone and let go), finished by the test pilot: a profile
// written with the game's own SaveProfiles and SaveStats (map 1, mission 1
// unlocked), the profile screen, "play", the hangar's computer (mission 1,
// helicopter 1), the level start, the walk to the helicopter, the engine;
// then over the crate beside the pad until the hook's marker shows green, the
// rope key, the crate carried to the field north of the pad, held just over
// the ground there and let go with the rope key. The short mission round the
// base stands in for map 1's mission 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/missions.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

// The scenario mission "sling_load": the crate waits beside the pad, the
// field north of it is both the carry's zone and the set-down's.
constexpr float kCrateX = 3330, kCrateZ = 5450;
constexpr float kFieldX = 3300, kFieldZ = 5320;
constexpr float kRopeLength = 10;    // the hook part's rope
constexpr float kAbove = 15;         // height over the ground on the way to the crate
constexpr float kCarryAbove = 25;    // with the crate hanging ten units under the hull
constexpr float kCarrySpeed = 5;     // the hooked load's drag grows with the speed
constexpr float kSetDownGap = 0.7f;  // the crate's bottom over the ground when it is let go

// What the pilot noted on the way: how high the crate's apex stands when it
// rests on the ground, and the frames the hook's marker has shown green.
struct SlingNotes {
    float restingApex = 0;
    int steadyFrames = 0;
};
SlingNotes g_notes;

// Counts the frames in a row `now` held; true once it held `frames` of them.
bool HeldFor(bool now, int frames) {
    g_notes.steadyFrames = now ? g_notes.steadyFrames + 1 : 0;
    return g_notes.steadyFrames >= frames;
}

void Approach(FlightContext& c, float x, float z, float above, float cruise) {
    const FlightState& s = c.state;
    c.pilot.Hold(DistanceTo(s, x, z) > 8 ? FlyTo(s, x, z, s.ground + above, cruise)
                                         : HoverOver(s, x, z, s.ground + above));
}

// The hook: over the crate with the rope top a rope's length over its apex
// until the marker has stayed green a moment, then the rope key; the fade
// that hooks the crate takes a while, and the marker has to be green still
// when it does.
void HookTheCrate(FlightContext& c) {
    const FlightState& s = c.state;
    c.pilot.Hold(HookOver(s, kRopeLength));
    if (c.phase == 2) {
        if (s.hasLoad && !s.hooked)
            g_notes.restingApex = s.loadY - s.loadGround;
        if (HeldFor(s.hookReady, 20)) {
            c.pilot.TapRope();
            c.phase = 3;
        }
    } else if (s.hooked) {
        c.phase = 4;
    } else if (c.since > 240) {
        c.phase = 2;  // the marker went out before the fade: again
    }
}

// Set down in the zone: the apex lowered to just over its resting height,
// then, with the crate no longer rising or sinking, the rope key. A crate
// that swung down onto the ground is set down as well: the hover round a
// swinging load holds its height only to half a unit.
void SetDown(FlightContext& c) {
    const FlightState& s = c.state;
    const float apex = s.loadGround + g_notes.restingApex + kSetDownGap;
    c.pilot.Hold(HoldLoadAt(s, kFieldX, kFieldZ, apex));
    if (c.phase == 6) {
        if (HeldFor(s.loadY < apex + 0.5f && std::fabs(s.loadVY) < 0.5f, 30)) {
            c.pilot.TapRope();
            c.phase = 7;
        }
    } else if (!s.hooked) {
        c.phase = 8;
    } else if (c.since > 240) {
        c.phase = 6;
    }
}

void SlingLoad(FlightContext& c) {
    const FlightState& s = c.state;
    switch (c.phase) {
        case 0:
            if (LiftOff(c, kAbove))
                c.phase = 1;
            break;
        case 1:  // over to the crate
            Approach(c, kCrateX, kCrateZ, kAbove, 14);
            if (DistanceTo(s, kCrateX, kCrateZ) < 6)
                c.phase = 2;
            break;
        case 2:
        case 3: HookTheCrate(c); break;
        case 4:  // straight up until the crate hangs clear of the ground
            c.pilot.Hold(HoverOver(s, kCrateX, kCrateZ, s.ground + kCarryAbove));
            if (s.loadY - s.loadGround > g_notes.restingApex + 5)
                c.phase = 5;
            break;
        case 5:  // slowly to the field until the carry counts and the hull is over it
            Approach(c, kFieldX, kFieldZ, kCarryAbove, kCarrySpeed);
            if (g_mission.m_part_num >= 2 && DistanceTo(s, kFieldX, kFieldZ) < 4)
                c.phase = 6;
            break;
        case 6:
        case 7: SetDown(c); break;
        default:  // clear of the crate until the mission is done
            c.pilot.Hold(HoverOver(s, kFieldX, kFieldZ, s.ground + kCarryAbove));
            break;
    }
}

// A fresh profile written on map 1 with mission 1 unlocked; the short
// mission in place of mission 1, flown with helicopter 1.
ScenarioOptions ShortMission() { return ShortMissionOnMapOne("sling_load", SlingLoad); }

// The short mission is found in place of map 1's mission 1 through the
// computer and the level start: three parts, the first at the crate.
TEST(SlingLoad, TheShortMissionStandsInForMissionOneToTheLevelStart) {
    ScenarioResult result;
    ExpectScenarioStartsMission(ShortMission(), 3, kCrateX, kCrateZ, &result);
    ASSERT_TRUE(result.progress);
    SCOPED_TRACE(result.Account());
    // The crate stands on the ground beside the pad, its apex about three
    // units over it (placed under the ground, it would fall through the world).
    float x = 0, y = 0, z = 0, ground = 0;
    const char* load = strstr(result.progress->lastState, "load apex");
    ASSERT_TRUE(load) << "the pilot sees the crate";
    ASSERT_EQ(sscanf(load, "load apex (%f, %f, %f) ground %f", &x, &y, &z, &ground), 4);
    EXPECT_NEAR(x, kCrateX, 0.5f);
    EXPECT_NEAR(z, kCrateZ, 0.5f);
    EXPECT_NEAR(y - ground, 3, 1);
}

// The whole flight takes about 7100 frames (the walk to the helicopter and
// the rotor's spin-up 2950 of them, the carry at walking pace near 2000),
// flown headless: one play frame in 300 is drawn. KORAVEL_E2E_FLIGHT=1 draws
// every frame, for watching it.
TEST(SlingLoad, FlownFromAWrittenProfileToTheMissionsSuccess) {
    ExpectShortMissionSucceeds(ShortMission(), 12000, 10);
}

}  // namespace
