// The nine missions of map 01, "data/eng/map01/mission1.txt" to "mission9.txt":
// a training flight, rescues by hoist from the sea, a ship and the hills, fire
// fighting with the bucket, sling loads between the harbour, the town and the
// hospital, and sinking an old water tank. Which helicopters may fly each is
// a table of the game; the loads are the helicopters' sling loads (crate,
// water tank, bucket), each light enough for every helicopter allowed there
// to lift at half lever: the lightest lifter of missions 6 and 7 (the Heron,
// 2250 kg) cannot take the container, so those carry the water tank.
//
// Rules the scripts keep: texts in double quotes without hyphens, dialog
// lines of at most 25 characters (a '|' breaks a longer text, never a shorter
// one, where the box would print it); a fill or sink
// part is never followed straight by a hook or hoist part, because those
// parts set up no rope.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "datagen.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "models_buildings.h"
#include "mission_script.h"
#include "models_vehicles.h"
#include "people_rig.h"

namespace datagen {
namespace map01 {

namespace {

// The swimmer wears the signal orange of all who wait for the hoist.
const int kLifeguard = ActorSlot("lifeguard"), kSwimmer = ActorSlot("man1_blood"), kWorker = ActorSlot("man3");
const int kFisher = ActorSlot("man2_blood");  // hurt aboard his boat
const int kHikers[2] = {ActorSlot("woman1_blood"), ActorSlot("man1_blood")};
const int kAnimStay = AnimationId("idle"), kAnimHelp = AnimationId("help"), kAnimSwim = AnimationId("swim"),
          kAnimHelpFlare = AnimationId("help_flare");

// Open water due west of a point: the first place the sea is deeper than 5 units.
float SeaWest(const HeightField& field, float x, float z) {
    while (x > 0 && field.At(x, z) > -5)
        x -= 25;
    return x;
}

// The hospital roof's landing zone.
void RoofPad(const HeightField& field, float& x, float& y, float& z) {
    x = kHospital.x + kHospitalPadX;
    z = kHospital.z + kHospitalPadZ;
    y = field.At(kHospital.x, kHospital.z) + kHospitalRoof + 0.3f;
}

// The town's zone is held at a height the altimeter reads and the texts name.
constexpr int kTownZoneLowest = 100;  // the altimeter's reading the texts ask to stay under

// Mission 1 (helicopter 1): a training flight over the town and back to the pad.
std::string Mission1() {
    Script s;
    s.Line("#mission_time", {1200}).Line("#reputation", {50}).Weather(SunAngleAtHour(10), 0, 0.1f, 0.00005f);
    s.Line("#part_max", {2});
    s.Part(0, kReach, kTown.x, -1, kTown.z, kMarkedZoneRadius).Line("#point_time", {3});
    s.Text("#text", "Fly low over the town|and hold the zone");
    s.Text("#text_monitor", "Training flight. Take off from the base pad, fly east over the valley town and hold "
                            "low over its marker, under " + std::to_string(kTownZoneLowest) +
                            " on the altimeter, for a few seconds.");
    s.Part(1, kLand, kBasePadX, -1, kBasePadZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Land on the base pad|and stop the engine");
    s.Text("#mission_text_end", "Training flight complete");
    return s.Str();
}

// Mission 2 (helicopters 0 and 1): a swimmer off the beach north east of the base, hoisted and flown to the hospital.
std::string Mission2(const HeightField& field) {
    float roofX, roofY, roofZ;
    RoofPad(field, roofX, roofY, roofZ);
    const float sx = kBeach.x + 120, sz = kBeach.z - 520;
    Script s;
    s.Line("#mission_time", {1500}).Line("#reputation", {80}).Weather(SunAngleAtHour(11), 0, 0.3f, 0.0001f);
    s.Line("#part_max", {3});
    s.Part(0, kReach, sx, 0, sz, 250).Line("#search_point", {sx, sz});
    s.Text("#text", "Search the water|north east of the base");
    s.Text("#text_monitor", "A swimmer is in trouble off the beach north east of the base. Find the swimmer, lower the lifeguard "
                            "on the rope and bring the swimmer to the hospital roof.");
    s.Part(1, kHoist, sx, 0, sz, 12).Line("#rope_len", {15}).Line("#actor_hero_index", {float(kLifeguard)});
    s.Line("#target_actor_action", {1});
    s.Line("#target_actor_max", {1}).Person(0, 0, kSwimmer, kAnimSwim, sx, 0, sz, 1);
    s.Text("#text", "Hover low and hoist|the swimmer aboard");
    s.Part(2, kLand, roofX, roofY, roofZ, 12).Line("#target_point_type", {1});
    s.Line("#target_actor_action", {2}).Line("#actor_out_part_index", {1});
    s.Text("#text", "Land on the hospital|roof pad");
    s.Text("#mission_text_end", "The swimmer is safe");
    return s.Str();
}

// A fire of six cells, three across, in the woods nearest (x, z).
constexpr int kFireCells = 6, kFireRow = 3;
void NearestFireWoods(const HeightField& field, float& x, float& z) {
    const auto takes = [&](float fx, float fz) {
        return FireTakes(fx, fz, kFireCells, kFireRow, [&](float wx, float wz) { return Wooded(field, wx, wz); });
    };
    if (!NearestInRings(x, z, kFireCell, 3000, takes))
        throw std::runtime_error("no woods for a fire on map 01");
}

// Missions 3 and 8: the bucket from the base, water from the sea, fire on a
// wooded hillside near (fireX, fireZ), then the bucket back and a landing,
// within `limit` seconds.
std::string FireMission(const HeightField& field, float fireX, float fireZ, float timeOfDay, float clouds, int limit,
                        const char* monitor, float landX, float landZ) {
    NearestFireWoods(field, fireX, fireZ);
    const float bucketX = kBasePadX + kBesidePadX, bucketZ = kBasePadZ + kBesidePadZ;
    const float seaZ = kBase.z, seaX = SeaWest(field, kBase.x, seaZ) - 100;
    Script s;
    s.Line("#mission_time", {float(limit)}).Line("#reputation", {120}).Line("#fire_time_step", {kOneBucketFireSpread});
    s.Weather(timeOfDay, 0, clouds, 0.0002f);
    s.Line("#object_max", {1});
    s.Load(0, kSlotFireBucket, bucketX, field.At(bucketX, bucketZ), bucketZ);
    s.Line("#part_max", {5});
    s.Part(0, kHook, bucketX, -1, bucketZ, 15).Line("#target_object_index", {0}).Line("#rope_len", {12});
    // The level start lights the first part's fires only: the woods burn from the start.
    s.Fire(fireX, fireZ, kFireCells, kFireRow);
    s.Text("#text", "Hook the fire bucket|beside the pad");
    s.Text("#text_monitor", monitor);
    s.Part(1, kFill, seaX, 0, seaZ, 80).Line("#target_object_index", {0});
    s.Text("#text", "Dip the bucket|into the sea");
    s.Part(2, kExtinguish, fireX, -1, fireZ, 80).Line("#target_object_index", {0});
    s.Text("#text", "Drop the water|on the fire");
    s.Part(3, kDeliver, bucketX, -1, bucketZ, 15).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Text("#text", "Set the bucket down|beside the pad");
    s.Part(4, kLand, landX, -1, landZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Land and stop the engine");
    s.Text("#mission_text_end", "The fire is out");
    return s.Str();
}

std::string Mission3(const HeightField& field) {
    return FireMission(field, 5200, 7600, SunAngleAtHour(13), 0.2f, 1800,
                       "Smoke rises from the woods above the town. Take the fire bucket from the base, fill it at "
                       "sea and put the fire out before it spreads.",
                       kBasePadX, kBasePadZ);
}

// Mission 4 (helicopters 1 and 5): medical supplies from the quay to the hospital.
std::string Mission4(const HeightField& field) {
    const float crateX = kQuayX - 50, crateZ = 6330;
    const float dropX = kHospital.x + 40, dropZ = kHospital.z + 40;
    Script s;
    s.Line("#mission_time", {1800}).Line("#reputation", {90}).Weather(SunAngleAtHour(9.5f), 0, 0.4f, 0.0003f);
    s.Line("#object_max", {1});
    s.Load(0, kSlotCrate, crateX, field.At(crateX, crateZ), crateZ);
    s.Line("#part_max", {3});
    s.Part(0, kHook, crateX, -1, crateZ, 15).Line("#target_object_index", {0}).Line("#rope_len", {10});
    s.Text("#text", "Hook the crate|on the quay");
    s.Text("#text_monitor", "A crate of medical supplies waits on the harbour quay. Carry it to the yard beside "
                            "the hospital and set it down gently.");
    s.Part(1, kDeliver, dropX, -1, dropZ, 20).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Line("#point_time", {2});
    s.Text("#text", "Set the crate down|by the hospital");
    s.Part(2, kLand, kBasePadX, -1, kBasePadZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Return to the base");
    s.Text("#mission_text_end", "The supplies arrived");
    return s.Str();
}

// Mission 5 (helicopters 1 and 5): a fisherman hurt aboard a boat drifting east of the cape.
std::string Mission5(const HeightField& field) {
    float roofX, roofY, roofZ;
    RoofPad(field, roofX, roofY, roofZ);
    const float boatX = 11700, boatZ = 9600, heading = 30;
    // The fisherman waits on the open deck aft, where the hoist's zone is centred.
    const DeckSpot deck = ShipDeckSpot(1, boatX, boatZ, heading);
    Script s;
    s.Line("#mission_time", {1800}).Line("#reputation", {110}).Weather(SunAngleAtHour(15), 0.4f, 0.7f, 0.0006f);
    // The ship: slot 0, the fishing boat's model, drifting.
    s.Ship(1, boatX, boatZ, heading);
    s.Line("#part_max", {3});
    s.Part(0, kReach, boatX, 0, boatZ, 200).Line("#search_point", {boatX, boatZ});
    s.Text("#text", "Find the fishing boat|east of the cape");
    s.Text("#text_monitor", "A fisherman was hurt aboard his boat in rough weather. Find the boat, hoist him "
                                "up and fly him to the hospital roof.");
    s.Part(1, kHoist, deck.x, deck.y, deck.z, 12).Line("#rope_len", {14});
    s.Line("#actor_hero_index", {float(kLifeguard)}).Line("#target_actor_action", {1});
    s.Line("#target_actor_max", {1}).Person(0, 0, kFisher, kAnimHelp, deck.x, deck.y, deck.z, 1);
    s.Line("#target_actor_stop_move", {0, 1});
    s.Text("#text", "Hoist the fisherman");
    s.Part(2, kLand, roofX, roofY, roofZ, 12).Line("#target_point_type", {1});
    s.Line("#target_actor_action", {2}).Line("#actor_out_part_index", {1});
    s.Text("#text", "Land on the hospital|roof pad");
    s.Text("#mission_text_end", "The fisherman is in good hands");
    return s.Str();
}

// Mission 6 (helicopters 2, 3 and 4): a water tank from the harbour to the building site in town.
std::string Mission6(const HeightField& field) {
    const float boxX = kQuayX - 50, boxZ = 6390;
    const float siteX = kTown.x - 150, siteZ = kTown.z - 250;
    Script s;
    s.Line("#mission_time", {1800}).Line("#reputation", {100}).Weather(SunAngleAtHour(12), 0, 0.2f, 0.0002f);
    s.Line("#object_max", {1});
    s.Load(0, kSlotWaterTank, boxX, field.At(boxX, boxZ), boxZ, 90);
    s.Line("#part_max", {4});
    s.Part(0, kHook, boxX, -1, boxZ, 15).Line("#target_object_index", {0}).Line("#rope_len", {12});
    s.Text("#text", "Hook the water tank");
    s.Text("#text_monitor", "The builders in town need water on their site. Lift the water tank from the harbour "
                            "and carry it to the building site north west of the main street.");
    s.Part(1, kBringHooked, siteX, -1, siteZ, 60).Line("#target_object_index", {0});
    s.Text("#text", "Carry it over|the building site");
    s.Part(2, kDeliver, siteX, -1, siteZ, 15).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Line("#target_actor_max", {1}).Person(0, 0, kWorker, kAnimStay, siteX + 20, -1, siteZ + 10, 0);
    s.Text("#text", "Set it down|on the marked spot");
    s.Part(3, kLand, kBasePadX, -1, kBasePadZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Return to the base");
    s.Text("#mission_text_end", "The site has its water");
    return s.Str();
}

// Mission 7 (helicopters 2 and 4): at dusk, an old water tank goes to the deep water.
std::string Mission7(const HeightField& field) {
    const float boxX = kQuayX - 50, boxZ = 6530;
    const float deepX = 12100, deepZ = 6300;
    Script s;
    s.Line("#mission_time", {2100}).Line("#reputation", {100}).Weather(SunAngleAtHour(20.75f), 0.2f, 0.5f, 0.0004f);
    s.Line("#object_max", {1});
    s.Load(0, kSlotWaterTank, boxX, field.At(boxX, boxZ), boxZ);
    s.Line("#part_max", {3});
    s.Part(0, kHook, boxX, -1, boxZ, 15).Line("#target_object_index", {0}).Line("#rope_len", {12});
    s.Text("#text", "Hook the old tank");
    s.Text("#text_monitor", "At dusk, take the leaking old water tank off the quay and drop it into the deep "
                            "water east of the harbour mouth.");
    s.Part(1, kSink, deepX, 0, deepZ, 100).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Line("#search_point", {deepX, deepZ});
    s.Text("#text", "Drop it into|the deep water");
    s.Part(2, kLand, kBasePadX, -1, kBasePadZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Return to the base");
    s.Text("#mission_text_end", "The harbour is clean");
    return s.Str();
}

std::string Mission8(const HeightField& field) {
    return FireMission(field, 6300, 9900, SunAngleAtHour(19.5f), 0.6f, 2700,
                       "Evening. A fire burns on the cape south east of the base, below the lighthouse pad. Fill the bucket at sea, "
                       "put the fire out and land on the cape pad.",
                       kCapePad.x, kCapePad.z);
}

// Mission 9 (helicopters 1 and 5): two hikers hurt on the hills; both to the hospital.
std::string Mission9(const HeightField& field) {
    float roofX, roofY, roofZ;
    RoofPad(field, roofX, roofY, roofZ);
    const float h1x = 5950, h1z = 9250, h2x = 4300, h2z = 3250;
    Script s;
    s.Line("#mission_time", {2400}).Line("#reputation", {150}).Weather(SunAngleAtHour(14), 0, 0.5f, 0.0003f);
    s.Line("#part_max", {2});
    s.Line("#set_part", {0}).Line("#type", {kHoist}).Line("#actor", {1}).Line("#target_once", {1});
    s.Line("#rope_len", {15}).Line("#actor_hero_index", {float(kLifeguard)}).Line("#target_actor_action", {1});
    s.Line("#target_max", {2});
    s.Line("#set_target", {0}).Line("#target_point", {h1x, -1, h1z, 12});
    s.Line("#target_actor_max", {1}).Person(0, 0, kHikers[0], kAnimHelpFlare, h1x, -1, h1z, 1);
    s.Line("#target_actor_flare_help", {0, 1});
    s.Line("#set_target", {1}).Line("#target_point", {h2x, -1, h2z, 12});
    s.Line("#target_actor_max", {1}).Person(0, 1, kHikers[1], kAnimHelp, h2x, -1, h2z, 1);
    s.Line("#target_actor_zombie", {0, 1});
    s.Text("#text", "Hoist both hikers|from the hills");
    s.Text("#text_monitor", "Two hikers are hurt, one on the south east summit and one on the north east hill. Hoist "
                            "both of them and fly them to the hospital.");
    s.Part(1, kLand, roofX, roofY, roofZ, 12).Line("#target_point_type", {1});
    s.Line("#target_actor_action", {2}).Line("#actor_out_part_index", {0});
    s.Text("#text", "Land on the hospital|roof pad");
    s.Text("#mission_text_end", "Both hikers are safe");
    return s.Str();
}

void WriteMissions(const Context& context) {
    const HeightField& field = IslandHeights(context.small);
    const std::string missions[] = {Mission1(),      Mission2(field), Mission3(field),
                                    Mission4(field), Mission5(field), Mission6(field),
                                    Mission7(field), Mission8(field), Mission9(field)};
    for (int i = 0; i < 9; ++i)
        WriteFile(OutputPath(context, "data/eng/map01/mission" + std::to_string(i + 1) + ".txt"), missions[i]);
}

}  // namespace

}  // namespace map01
}  // namespace datagen

DATAGEN_STAGE(missions, datagen::map01::WriteMissions);
