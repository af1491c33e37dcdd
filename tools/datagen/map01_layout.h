// Where things stand on map 01, the island: one table that the terrain, the
// placed buildings, the model lists, the map description, the missions and
// the walker programs all read, so the town, the harbour, the hospital and
// the base stay where the ground was shaped for them.
//
// World units: the map spans 0..12500 on x and z (500 cells of 25), y is up and
// the sea surface is y = 0. In every map picture x runs left to right and z
// from the bottom row up (the top row is z = 12500); the game shows that row
// at the bottom, for x runs east and z south (world/compass.h): the larger z,
// the further south.
#pragma once

namespace datagen {
namespace map01 {

constexpr float kMapSize = 12500;

struct Place {
    float x, z;
    float ground;  // height of the levelled ground the place stands on; below 0: the land's own height there
    float radius;  // half the width of the levelled ground
};

// The base: the airport building, its tower, the helipad with its lights and
// the start of every flight. The helicopter starts on the pad.
constexpr Place kBase = {3300, 5600, 30, 330};
constexpr float kBasePadX = 3300, kBasePadZ = 5470;  // the base helipad, in front of the airport building
constexpr float kStartX = kBasePadX, kStartZ = kBasePadZ, kStartHeading = 90;
constexpr float kBaseZoneX = 3340, kBaseZoneZ = 5620;  // by the hangar door, well clear of the pad

// The valley town, its fire station and the hospital on its south side.
constexpr Place kTown = {7450, 6350, 20, 620};
constexpr Place kHospital = {7350, 7250, 22, 230};
constexpr Place kFireStation = {7900, 6000, 20, 120};

// The harbour on the east coast: the quay runs north to south along x = kQuayX,
// the sea east of it; the land behind it is low and flat.
constexpr Place kHarbour = {9700, 6300, 5, 330};
constexpr float kQuayX = 9880;           // the quay's sea edge
constexpr float kQuayZ0 = 6000, kQuayZ1 = 6600;
constexpr float kQuayDeck = kHarbour.ground;  // the deck is level with the harbour's ground

// A lighthouse helipad on the south cape and a beach on the north coast.
constexpr Place kCapePad = {6200, 10200, -1, 120};
constexpr Place kBeach = {6300, 1500, 2, 300};

// The roads, as polylines of (x, z) points; every road starts or ends at a place above.
struct RoadPoint {
    float x, z;
};
constexpr RoadPoint kRoadBaseToTown[] = {{3420, 5600}, {4200, 5700}, {5200, 5950}, {6200, 6200}, {6900, 6300}};
constexpr RoadPoint kRoadTownMain[] = {{6900, 6300}, {7450, 6350}, {8000, 6350}};
constexpr RoadPoint kRoadTownToHospital[] = {{7450, 6350}, {7420, 6800}, {7350, 7100}};
constexpr RoadPoint kRoadTownToHarbour[] = {{8000, 6350}, {8600, 6330}, {9200, 6300}, {9650, 6300}};
constexpr RoadPoint kRoadFireStation[] = {{7900, 6350}, {7900, 6080}};
constexpr RoadPoint kRoadToBeach[] = {{6900, 6300}, {6700, 5200}, {6500, 3600}, {6350, 2100}};

}  // namespace map01
}  // namespace datagen
