// The designs of maps 02 to 05: where their ground rises and falls, where
// the base, the town, the hospital, the harbour and the pads stand, their
// roads, their look and the captions of their loading screens.
//
//   02 Highwater Valley: a valley between snow capped ridges, a lake held by a
//      dam, the river running north below it past the town.
//   03 Frostholm: a winter coast (snow falls), a fishing town on the shore,
//      mountains behind it.
//   04 Seven Isles: an archipelago; the port city on the main island, ferry
//      jetties on the outer isles.
//   05 Greenwood: a forest region crossed by two rivers, a river town with a
//      quay at their meeting.
#include <cmath>
#include <stdexcept>
#include <string>

#include "world_maps.h"

namespace datagen {
namespace maps {

namespace {

// ---- 02 Highwater Valley ----------------------------------------------------------

float ValleyCentre(float z) {
    return 6000 + 900 * std::sin(z / 2600);
}
constexpr float kLakeZ = 8600, kDamZ = 7230;

float ValleyHeight(float x, float z) {
    const float d = std::fabs(x - ValleyCentre(z));
    const float floor = 24 + 10 * Fbm(x / 1500, z / 1500, 3, 21);
    const float ridges = 120 + 560 * Ridges(x / 3200, z / 3200, 5, 22) + 80 * Fbm(x / 900, z / 900, 3, 23);
    float h = floor + ridges * SmoothStep(650, 2600, d) + 6 * Fbm(x / 400, z / 400, 3, 24);
    // The lake fills the valley above the dam.
    const float lake = (d / 650) * (d / 650) + ((z - kLakeZ) / 1300) * ((z - kLakeZ) / 1300);
    h += (-14 - h) * (1 - SmoothStep(0.82f, 1.0f, lake));
    // Below the dam the river winds down the valley's middle to the map's edge.
    if (z < kDamZ - 20)
        h += (-4 - h) * (1 - SmoothStep(36, 70, d));
    return h;
}

const float kLakeQuayX = ValleyCentre(kLakeZ) - 620;

// ---- 03 Frostholm -------------------------------------------------------------------

// How far inland (negative at sea): the coast runs from the north west to the south east corner.
float FrostInland(float x, float z) {
    return 0.7f * (12500 - x) + 0.7f * z - 5200 + 250 * Fbm(x / 1400, z / 1400, 3, 31);
}

float FrostHeight(float x, float z) {
    const float inland = FrostInland(x, z);
    if (inland < 0)
        return std::max(-25.0f, -3 + inland * 0.04f + 1.5f * Fbm(x / 700, z / 700, 2, 32));
    float land = 12 + 25 * Fbm(x / 2000, z / 2000, 4, 33);
    land += 560 * Ridges(x / 3600, z / 3600, 5, 34) * SmoothStep(600, 3200, inland);
    return land * SmoothStep(0, 700, inland) - 2 + 3 * SmoothStep(0, 100, inland);
}

// ---- 04 Seven Isles -----------------------------------------------------------------

struct Isle {
    float x, z, radius, peak;
};
constexpr Isle kIsles[] = {
    {5800, 6200, 2700, 230}, {2300, 2500, 1100, 120}, {10300, 2600, 1300, 150}, {2400, 10100, 1200, 180},
    {10100, 9900, 1400, 160}, {6400, 1300, 700, 60},  {9900, 6300, 650, 80},
};

float IslesHeight(float x, float z) {
    float inland = -1e9f, land = 0;
    for (const Isle& isle : kIsles) {
        const float d = std::hypot(x - isle.x, z - isle.z);
        const float edge = isle.radius + 220 * Fbm(x / 900, z / 900, 3, 41);
        if (edge - d > inland)
            inland = edge - d;
        land += isle.peak * std::exp(-d * d / (2 * 0.4f * isle.radius * 0.4f * isle.radius));
    }
    if (inland < 0)
        return std::max(-25.0f, -3 + inland * 0.03f + 1.5f * Fbm(x / 700, z / 700, 2, 42));
    land += 10 + 18 * Fbm(x / 700, z / 700, 3, 43);
    return land * SmoothStep(0, 500, inland) - 2 + 3 * SmoothStep(0, 100, inland);
}

// ---- 05 Greenwood -------------------------------------------------------------------

// The main river runs from the south edge to the north edge; the second meets it from the west.
float RiverA(float z) {
    return 8200 + 500 * std::sin(z / 1700) + 250 * std::sin(z / 700);
}
float RiverB(float x) {
    return 7600 + 500 * std::sin(x / 1500);
}
constexpr float kForestQuayZ = 5750;

float ForestHeight(float x, float z) {
    float h = 30 + 120 * (0.5f + 0.5f * Fbm(x / 3000, z / 3000, 4, 51)) + 20 * Fbm(x / 600, z / 600, 3, 52);
    h += 150 * Ridges(x / 2500, z / 2500, 4, 53) * SmoothStep(1500, 3500, std::fabs(x - RiverA(z)));
    const float a = std::fabs(x - RiverA(z)), b = x < RiverA(z) ? std::fabs(z - RiverB(x)) : 1e9f;
    // The banks slope down into each river.
    h += (-5 - h) * (1 - SmoothStep(90, 170, a));
    h += (-5 - h) * (1 - SmoothStep(70, 140, b));
    return h;
}

const float kForestQuayX = RiverA(kForestQuayZ) - 95;

// Where the second river meets the main one (a few steps of x = RiverA(RiverB(x))).
Spot Confluence() {
    float x = 8200;
    for (int i = 0; i < 8; ++i)
        x = RiverA(RiverB(x));
    return {x - 150, RiverB(x - 150)};
}

const MapDesign kValley = {
    2,
    "Highwater Valley",
    ValleyHeight,
    {6150, 1800, 30, 330},
    {6150, 1670},
    0,
    {6190, 1820},
    {6470, 4300, 30, 420},
    {6430, 5050, 30, 220},
    {6640, 3880, 30, 110},
    {{kLakeQuayX, kLakeZ - 150, kLakeZ + 150, 4}},
    {{3300, 9600, -1, 110}, {ValleyCentre(kDamZ) - 980, kDamZ - 120, -1, 110}},
    {{{ValleyCentre(kDamZ) - 900, kDamZ}, {ValleyCentre(kDamZ) + 900, kDamZ}, 18, 42}},
    {
        {{6150, 1800}, {6300, 2600}, {6450, 3500}, {6470, 4300}},
        {{6470, 4300}, {6440, 5050}, {6250, 6000}, {5900, 7000}, {ValleyCentre(kDamZ) - 900, kDamZ}},
        {{6070, 4300}, {6780, 4300}},
        {{6640, 4300}, {6640, 3880}},
        {{ValleyCentre(kDamZ) - 900, kDamZ}, {5350, 7700}, {5100, 8200}, {kLakeQuayX - 200, kLakeZ}},
    },
    0,
    {1.0f, 1.0f, 1.03f},
    {{0.38f, 0.55f, 0.26f}, {0.46f, 0.42f, 0.36f}, {0.62f, 0.58f, 0.46f}, 330, false},
    -0.1f,
    kMountainForest,
    {{"The base at the valley mouth", {6150, 1800}},
     {"Valley town beside the river", {6470, 4300}},
     {"The hospital south of town", {6430, 5050}},
     {"The dam holds back the lake", {ValleyCentre(kDamZ), kDamZ}},
     {"Boat landing on the lake", {kLakeQuayX - 60, kLakeZ}},
     {"The mountain hut pad", {3300, 9600}},
     {"Snow on the high ridges", {9400, 9000}},
     {"Forests on the valley sides", {-1, -1}}},
};

const MapDesign kWinter = {
    3,
    "Frostholm",
    FrostHeight,
    {4000, 2200, 40, 330},
    {4000, 2070},
    90,
    {4040, 2220},
    {7150, 3400, 14, 430},
    {6800, 4000, 18, 220},
    {7500, 3700, 14, 110},
    {{7700, 2850, 3150, 5}},
    {{3000, 9000, -1, 110}, {9500, 7800, -1, 110}},
    {},
    {
        {{4000, 2200}, {5200, 2600}, {6300, 3100}, {7150, 3400}},
        {{6700, 3400}, {7550, 3400}, {7500, 3000}},
        {{7150, 3400}, {6800, 4000}},
        {{7500, 3400}, {7500, 3700}},
        {{6800, 4000}, {5800, 5500}, {4200, 7500}, {3000, 9000}},
    },
    1,
    {0.95f, 0.98f, 1.08f},
    {{0.9f, 0.92f, 0.95f}, {0.8f, 0.82f, 0.86f}, {0.72f, 0.7f, 0.66f}, 0, true},
    -0.05f,
    kWinterForest,
    {{"The base in the snowfields", {4000, 2200}},
     {"Frostholm on the frozen shore", {7150, 3400}},
     {"The hospital above the town", {6800, 4000}},
     {"Fishing harbour in the ice", {7640, 3000}},
     {"The ski pad in the mountains", {3000, 9000}},
     {"The radio mast pad", {9500, 7800}},
     {"Winter forests", {-1, -1}},
     {"The coast road in the snow", {5200, 2600}}},
};

const MapDesign kArchipelago = {
    4,
    "Seven Isles",
    IslesHeight,
    {3900, 6000, 22, 330},
    {3900, 5870},
    90,
    {3940, 6020},
    {7450, 6350, 10, 520},
    {7300, 7150, 12, 220},
    {7750, 5800, 10, 110},
    {{8250, 6050, 6650, 4}, {11350, 2500, 2800, 4}, {3350, 10000, 10300, 4}},
    {{2300, 2500, -1, 110}, {10100, 9900, -1, 110}},
    {},
    {
        {{3900, 6000}, {5000, 6300}, {6500, 6350}, {7450, 6350}, {8050, 6350}},
        {{7450, 6350}, {7300, 7000}},
        {{7750, 6350}, {7750, 5900}},
        {{11150, 2650}, {10300, 2600}},
        {{3150, 10150}, {2400, 10100}},
    },
    0,
    {1.02f, 1.0f, 0.98f},
    {{0.4f, 0.6f, 0.28f}, {0.5f, 0.48f, 0.34f}, {0.9f, 0.84f, 0.64f}, 0, false},
    0.0f,
    kIslandForest,
    {{"The base on the main island", {3900, 6000}},
     {"The port city", {7450, 6350}},
     {"City hospital", {7300, 7150}},
     {"Ferries leave from the port", {8190, 6350}},
     {"The jetty on the north east isle", {11290, 2650}},
     {"The south isle jetty", {3290, 10150}},
     {"The north west isle pad", {2300, 2500}},
     {"Woods on the main island", {-1, -1}}},
};

const MapDesign kForest = {
    5,
    "Greenwood",
    ForestHeight,
    {3500, 4000, -1, 330},
    {3500, 3870},
    90,
    {3540, 4020},
    {7250, 6150, -1, 460},
    {6750, 5600, -1, 200},
    {7600, 6500, -1, 110},
    {{kForestQuayX, kForestQuayZ - 150, kForestQuayZ + 150, 6, 190}},
    {{3000, 10000, -1, 110}, {10600, 2500, -1, 110}, {10800, 10500, -1, 110}},
    {},
    {
        {{3500, 4000}, {5000, 4800}, {6400, 5800}, {7250, 6150}},
        {{7250, 6150}, {kForestQuayX - 200, kForestQuayZ}},
        {{7250, 6150}, {6750, 5600}},
        {{7250, 6150}, {7600, 6500}},
        {{5000, 4800}, {4000, 7500}, {3000, 10000}},
    },
    0,
    {0.98f, 1.02f, 0.96f},
    {{0.3f, 0.48f, 0.2f}, {0.4f, 0.42f, 0.28f}, {0.6f, 0.55f, 0.4f}, 0, false},
    -0.35f,
    kTemperateForest,
    {{"The base in the clearing", {3500, 4000}},
     {"The river town", {7250, 6150}},
     {"The hospital by the woods", {6750, 5600}},
     {"The quay on the river", {kForestQuayX - 60, kForestQuayZ}},
     {"Where the two rivers meet", Confluence()},
     {"The south ranger pad", {3000, 10000}},
     {"Deep forest", {-1, -1}},
     {"The south east ranger pad", {10800, 10500}}},
};

}  // namespace

const MapDesign& Design(int map) {
    switch (map) {
    case 2: return kValley;
    case 3: return kWinter;
    case 4: return kArchipelago;
    case 5: return kForest;
    case 6: return AirfieldDesign();
    default: throw std::out_of_range("no map " + std::to_string(map));
    }
}

}  // namespace maps

// Map 01 is an island with sandy shores.
const Forest& MapForest(int map) { return map == 1 ? kIslandForest : maps::Design(map).forest; }

}  // namespace datagen
