// The island's height field, shared by the map's pictures and by everything
// that stands on the ground (placed buildings, the base's lights, missions).
#pragma once

#include <vector>

#include "models_buildings.h"

namespace datagen {
namespace map01 {

struct HeightField {
    int size = 0;            // cells a side; cell (i, j) is world (i + 0.5, j + 0.5) * kMapSize / size
    std::vector<float> h;    // world heights, [j * size + i], j along z
    float Cell(int i, int j) const;
    // Bilinear height at a world point (clamped to the map).
    float At(float x, float z) const;
};

// The island at the generator's size (small: a coarse grid for the tests).
// Made once per size and kept; safe to call from several threads.
const HeightField& IslandHeights(bool small);

// The colour of the ground seen from above at a world point (sea, sand,
// meadow, rock, hill shading from texels `texel` apart, roads), 0..1 RGB.
void GroundColour(const HeightField& field, float x, float z, float texel, bool contours, float rgb[3]);

// Where the woods grow: a density (about -1..1) and the rule the vegetation
// map follows (dense enough, high enough for trees, away from places and roads).
float WoodDensity(float x, float z);
bool Wooded(const HeightField& field, float x, float z);

// The grey level (0..255, in thirds: R + G + B) the game turns back into this
// height; never the water line's own level, kSeaLevelThirds.
constexpr int kSeaLevelThirds = 12;
int HeightToThirds(float height);
float ThirdsToHeight(int thirds);
// Each height as the game reads it back from the height picture (steps of
// about two units), so what is placed on the ground stands on the game's
// ground and not above or under it.
void SnapToGameSteps(HeightField& field);

// Every building map 01 places, in the order of its "bdgs.ini".
std::vector<Placed> Placements();

}  // namespace map01
}  // namespace datagen
