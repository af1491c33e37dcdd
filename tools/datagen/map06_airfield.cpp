// Map 06, Broadmoor Airfield: the airplane's map. A wide grassy plain ringed
// by low hills, a long east to west runway levelled across its middle and
// painted on the road map, the base's terminal, tower and hangar beside the
// runway, and a market town with its hospital north east of the field.
#include <cmath>

#include "world_maps.h"

namespace datagen {
namespace maps {

namespace {

constexpr float kRunwayZ = 6000, kRunwayWest = 3400, kRunwayEast = 7800, kField = 32;

float PlainHeight(float x, float z) {
    const float fromCentre = std::hypot(x - 6250, z - 6250);
    float h = 30 + 18 * Fbm(x / 3500, z / 3500, 4, 61) + 5 * Fbm(x / 500, z / 500, 3, 62);
    h += 260 * Ridges(x / 3000, z / 3000, 4, 63) * SmoothStep(4200, 6400, fromCentre);
    return h;
}

}  // namespace

const MapDesign& AirfieldDesign() {
    static const MapDesign design = {
        6,
        "Broadmoor Airfield",
        PlainHeight,
        {5600, 5650, kField, 300},
        {5600, 5520},
        90,
        {5640, 5670},
        {8700, 4000, -1, 420},
        {8450, 4700, -1, 200},
        {9000, 3650, -1, 110},
        {},
        {{2500, 9500, -1, 110}, {10000, 9800, -1, 110}},
        {{{kRunwayWest, kRunwayZ}, {kRunwayEast, kRunwayZ}, 30, kField},
         {{5200, kRunwayZ - 40}, {5200, 5700}, 10, kField}},
        {
            {{5600, 5650}, {6400, 5300}, {7600, 4700}, {8700, 4000}},
            {{8300, 4000}, {9100, 4000}},
            {{8700, 4000}, {8450, 4700}},
            {{9000, 4000}, {9000, 3650}},
            {{7600, 4700}, {9000, 7500}, {10000, 9800}},
        },
        0,
        {1.03f, 1.0f, 0.95f},
        {{0.45f, 0.6f, 0.28f}, {0.5f, 0.46f, 0.32f}, {0.7f, 0.64f, 0.46f}, 0, false},
        0.2f,
        kTemperateForest,
        {{"The airfield terminal", {5600, 5650}},
         {"The long runway", {kRunwayWest + 300, kRunwayZ}},
         {"Market town by the field", {8700, 4000}},
         {"The town hospital", {8450, 4700}},
         {"The runway's east end", {kRunwayEast - 200, kRunwayZ}},
         {"The moor pad in the south", {2500, 9500}},
         {"Hills round the plain", {-1, -1}},
         {"Country roads", {7600, 4700}}},
    };
    return design;
}

}  // namespace maps
}  // namespace datagen
