// Parts of type 3 (hook a load), 5 (fill the bucket) and 6 (put the fire out),
// finished by the test pilot: a profile written with the game's own
// SaveProfiles and SaveStats (map 1, mission 3 unlocked), the hangar's
// computer (mission 3, helicopter 4), the level start, the walk and the
// engine; then the fire bucket beside the pad hooked, dipped in the sea west
// of the base, carried to the burning woods and emptied over the fire. The
// short bucket mission stands in for map 1's fire mission 3 (same helicopters).
#include <gtest/gtest.h>

#include "bucket_flight.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

// A profile written on map 1 with missions 1 and 2 done and 3 unlocked; the
// short mission in place of mission 3, flown with helicopter 4.
constexpr ScenarioProfile kProfile{2, 150, 3, 4};

ScenarioOptions ShortMission() { return ShortMissionOnMapOne("bucket", FireBucketFlight, kProfile); }

// The short mission is found in place of map 1's mission 3 through the
// computer and the level start: three parts, the first at the bucket beside
// the pad.
TEST(Bucket, TheShortMissionStandsInForMissionThreeToTheLevelStart) {
    ExpectScenarioStartsMission(ShortMission(), 3, 3330, 5450);
}

// The whole flight, up to 16000 frames, is flown headless: one play frame in
// 300 is drawn. KORAVEL_E2E_FLIGHT=1 draws every frame, for watching it.
TEST(Bucket, FlownFromAWrittenProfileToTheMissionsSuccess) {
    ExpectShortMissionSucceeds(ShortMission(), 16000, 10, kProfile);
}

}  // namespace
