// The maps' own missions, not the short stand-ins round map 01's base, flown
// by the test pilot as a person flies them: from a profile written with the
// game's own SaveProfiles and SaveStats, through the hangar's computer, the
// level start, the walk and the engine, to the part's place as the minimap
// shows it, at a height a person picks.
//
// - Map 01, mission 1: "Fly low over the town and hold the zone", and map
//   02, mission 1: "Fly up the valley to the dam", each flown to its marker
//   and held there, 30 over the ground and as far off the zone's middle as
//   the minimap's marker lets a person see.
// - Map 02, mission 3: the fire bucket beside the raised pad hooked, filled
//   in the lake and emptied over the burning woods.
// - Map 05, mission 1, the one a large helicopter may fly: its fire bucket
//   hooked with the Albatross.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bucket_flight.h"
#include "missions/missions.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

// ---- a zone to hold: map 01's town, map 02's dam --------------------------------------------

constexpr float kLiftOff = 15;      // over the pad before the autohover goes on
constexpr float kCruise = 40;       // units a second on the way
constexpr float kOverTheTown = 30;  // ALT a person holds over the roofs
// How far from the zone's middle a person holds with the helicopter's arrow
// on the minimap's marker: the marker spans about a hundred units either way
// at 1280 pixels across.
constexpr float kPersonsMiss = 80;

// The first part's zone, flown to and held as a person holds it, `missX`
// units east of its middle.
void HoldTheZone(FlightContext& c, float missX) {
    const FlightState& s = c.state;
    // Where the minimap marks the zone.
    const float x = g_mission.m_part[0].m_target[0].m_point[0] + missX;
    const float z = g_mission.m_part[0].m_target[0].m_point[2];
    const float height = std::max(s.ground, 0.0f) + kOverTheTown;
    switch (c.phase) {
        case 0:
            if (LiftOff(c, kLiftOff))
                c.phase = 1;
            break;
        case 1:
            c.pilot.Hold(CruiseTo(s, x, z, std::max(TestPilot::GroundAhead(s, 4), 0.0f) + kOverTheTown, kCruise));
            if (DistanceTo(s, x, z) < 20)
                c.phase = 2;
            break;
        default:  // over the marker, short of its middle, at the height the altimeter reads
            c.pilot.Hold(HoverOver(s, x, z, height));
            break;
    }
}

void TownZone(FlightContext& c) { HoldTheZone(c, -kPersonsMiss); }
// Held from the east of the dam's middle, where the hand-flown test of this
// mission hovered, higher ground than the middle's.
void DamZone(FlightContext& c) { HoldTheZone(c, kPersonsMiss); }

// Map 1's first mission: a fresh profile with it unlocked, helicopter 1.
constexpr ScenarioProfile kTownProfile{0, 0, 1, 1, 1};

TEST(MapMissions, TheTownZoneOfMapOneIsHeldAtAPersonsHeight) {
    ExpectScenarioReachesPart(MissionOnMap(TownZone, kTownProfile), 1, 1, 16000);
}

// Map 2's first mission, its first part over the dam, helicopter 6 (as played by hand).
constexpr ScenarioProfile kDamProfile{11, 400, 1, 6, 2};

TEST(MapMissions, TheDamZoneOfMapTwoIsHeldAtAPersonsHeight) {
    ExpectScenarioReachesPart(MissionOnMap(DamZone, kDamProfile), 2, 1, 24000);
}

// ---- map 02, mission 3: the fire bucket ----------------------------------------------------------

// Map 2 open with missions 1 and 2 done, mission 3 flown with helicopter 4.
constexpr ScenarioProfile kBucketProfile{11, 400, 3, 4, 2};

// The fire part's number in the mission: reached once the bucket is hooked
// and filled; the part after it once the fire is out.
constexpr int kFirePart = 2;

// About 25700 frames: the hook and the fill take 19000 of them, most of them
// the flight from the pad to the lake and the walk and spin-up before it. Seven
// minutes in, the six cells lit at the start burn; one bucket emptied over the
// densest of them puts them all out, and the mission goes on to setting the
// bucket down. A second trip to the lake (some 11000 frames) does not fit.
TEST(MapMissions, TheFireOfMapTwoGoesOutUnderOneBucketOfWater) {
    ExpectScenarioReachesPart(MissionOnMap(FireBucketFlight, kBucketProfile), 2, kFirePart + 1, 30000);
}

// Map 5 open, its first mission flown with helicopter 2, the Albatross.
constexpr ScenarioProfile kLargeBucketProfile{40, 3000, 1, 2, 5};

TEST(MapMissions, TheFireBucketOfMapFiveIsHookedByALargeHelicopter) {
    ExpectScenarioReachesPart(MissionOnMap(FireBucketFlight, kLargeBucketProfile), 5, 1, 16000);
}

}  // namespace
