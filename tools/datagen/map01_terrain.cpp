// Map 01's ground: the island's height field (noise hills over a coastline,
// worn down by a few passes of slope erosion, then levelled where the base,
// the town, the hospital and the harbour stand) and every picture the level
// build and the terrain drawing read from it: the height image, the
// vegetation, normal and road maps, the minimap and the hangar's map picture.
#include "map01_terrain.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "datagen.h"
#include "image.h"
#include "map01_layout.h"
#include "map_stages.h"
#include "pictures_draw.h"

namespace datagen {
namespace map01 {

namespace {

constexpr float kSeaFloor = -25;

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Fbm(float x, float z, int octaves, int seed) {
    return stb_perlin_fbm_noise3(x, z, seed * 3.7f, 2.0f, 0.5f, octaves);
}

// How far inland a point lies (negative at sea): a wobbly circle, pulled
// straight along the harbour's quay so the sea meets the quay wall.
float Inland(float x, float z) {
    const float cx = 6250, cz = 6250;
    const float dx = x - cx, dz = z - cz;
    const float angle = std::atan2(dz, dx);
    const float radius = 5100 + 700 * Fbm(std::cos(angle) * 1.6f, std::sin(angle) * 1.6f, 3, 1);
    const float inland = radius - std::sqrt(dx * dx + dz * dz);
    // The harbour: open water east of the quay, in a channel out to the sea.
    const float band = 1 - SmoothStep(380, 700, std::fabs(z - (kQuayZ0 + kQuayZ1) / 2));
    const float west = SmoothStep(kQuayX - 900, kQuayX - 400, x);
    const float cut = std::min(inland, kQuayX - 5 - x);
    return inland + (cut - inland) * band * west;
}

struct Hill {
    float x, z, height, width;
};
constexpr Hill kHills[] = {
    {6000, 9300, 300, 1300}, {4300, 3200, 230, 1100}, {9100, 8900, 170, 900},
    {5200, 7700, 160, 800},  {9000, 3800, 140, 900},  {2500, 8000, 120, 900},
};

// The height before erosion and levelling.
float RawHeight(float x, float z) {
    const float inland = Inland(x, z);
    if (inland < 0)
        return std::max(kSeaFloor, -3.0f + inland * 0.03f + 1.5f * Fbm(x / 700, z / 700, 2, 4));
    float land = 6 + 40 * (0.5f + 0.5f * Fbm(x / 2600, z / 2600, 4, 2));
    for (const Hill& hill : kHills) {
        const float d2 = (x - hill.x) * (x - hill.x) + (z - hill.z) * (z - hill.z);
        land += hill.height * std::exp(-d2 / (2 * hill.width * hill.width));
    }
    land += 25 * Fbm(x / 600, z / 600, 3, 3) * SmoothStep(60, 200, land);
    // Beaches: the land rises gently from the water's edge.
    return land * SmoothStep(0, 900, inland) - 2 + 3 * SmoothStep(0, 120, inland);
}

// The places that buildings stand on get flat ground, blended into the land around.
void Level(HeightField& field) {
    Place places[] = {kBase, kTown, kHospital, kFireStation, kHarbour, kCapePad, kBeach};
    for (Place& place : places)
        if (place.ground < 0)
            place.ground = field.At(place.x, place.z);
    const int n = field.size;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = (i + 0.5f) * kMapSize / n, z = (j + 0.5f) * kMapSize / n;
            float& h = field.h[size_t(j) * n + i];
            // Only the land is levelled: the harbour's water stays deep up to the quay.
            const float onLand = SmoothStep(-40, 40, Inland(x, z));
            for (const Place& place : places) {
                const float d = std::hypot(x - place.x, z - place.z);
                const float w = (1 - SmoothStep(place.radius, place.radius * 1.8f, d)) * onLand;
                h += (place.ground - h) * w;
            }
        }
}

HeightField MakeIsland(int size) {
    HeightField field = ErodedHeights(size, RawHeight, size >= 512 ? 24 : 6);
    Level(field);
    SnapToGameSteps(field);
    return field;
}

}  // namespace

float HeightField::Cell(int i, int j) const {
    i = std::clamp(i, 0, size - 1);
    j = std::clamp(j, 0, size - 1);
    return h[size_t(j) * size + i];
}

float HeightField::At(float x, float z) const {
    const float fx = x / kMapSize * size - 0.5f, fz = z / kMapSize * size - 0.5f;
    const int i = int(std::floor(fx)), j = int(std::floor(fz));
    const float a = fx - i, b = fz - j;
    return (Cell(i, j) * (1 - a) + Cell(i + 1, j) * a) * (1 - b) + (Cell(i, j + 1) * (1 - a) + Cell(i + 1, j + 1) * a) * b;
}

const HeightField& IslandHeights(bool small) {
    static std::once_flag once[2];
    static HeightField fields[2];
    const int k = small ? 1 : 0;
    std::call_once(once[k], [&] { fields[k] = MakeIsland(small ? 128 : 1024); });
    return fields[k];
}

int HeightToThirds(float height) {
    // The game reads ((R + G + B) / 3 * 0.25 - 1) * 25.
    const int thirds = std::clamp(int(std::lround((height + 25) * 0.48f)), 0, 765);
    // No ground at the water line itself (12 thirds): flat shallows there lay
    // the land in the water's own plane, whole cells of it, and the two fought
    // over every pixel along a shore stepped like the grid. A step above the
    // water or a step under it, the shore crosses the plane on a slope.
    if (thirds == kSeaLevelThirds)
        return height < 0 ? kSeaLevelThirds - 1 : kSeaLevelThirds + 1;
    return thirds;
}

float ThirdsToHeight(int thirds) { return thirds / 0.48f - 25; }

void SnapToGameSteps(HeightField& field) {
    for (float& h : field.h)
        h = ThirdsToHeight(HeightToThirds(h));
}

}  // namespace map01
}  // namespace datagen
