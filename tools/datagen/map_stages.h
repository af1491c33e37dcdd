// The pieces that map 01's stages and those of maps 02 to 06 share: the
// height field's sampling and erosion, the pictures made straight from the
// heights (height image, normal map), the road pictures' two sizes, the tiling
// terrain textures and the grass decal. Each map passes its own folder
// ("gfx/maps/map0N/") and what is its own (the surfaces' colours, the
// decal's green).
//
// World units and picture directions as in map01_layout.h: the map spans
// 0..12500 on x and z, pictures have z = 12500 on their top row; x runs east
// and z south (world/compass.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "map01_terrain.h"
#include "models_buildings.h"
#include "pictures_draw.h"

namespace datagen {

using map01::HeightField;

// The world point under texel (c, r) of a square map picture of n texels.
void MapTexelToWorld(int c, int r, int n, float& x, float& z);

// A square RGB map picture of n texels, painted on all cores: paint(x, z, p)
// fills texel p from the world point (x, z) under it.
template <typename Paint>
Image PaintMapPicture(int n, Paint paint) {
    Image image(n, n, 3);
    ParallelFor(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float x, z;
            MapTexelToWorld(c, r, n, x, z);
            paint(x, z, image.at(c, r));
        }
    });
    return image;
}

// Where a flight starts on foot: beside the helicopter, which stands at
// (padX, padZ) with its nose toward heading `heading` (degrees; the nose
// points along (sin, cos) in x and z), kPilotStartDistance out from its left
// side, where door 0 and the hoist are, turned to face it. The first view on
// foot then shows the helicopter, and a short walk reaches the door.
struct FootStart {
    float x, z;
    float heading;  // the view's heading as "map.ini" gives it: the view looks along (sin, -cos)
};
constexpr float kPilotStartDistance = 15;  // metres (world units) from the helicopter's centre
FootStart PilotBesideHelicopter(float padX, float padZ, float heading);

// A height field of size x size cells sampled from rawHeight(x, z), then
// worn down by `passes` of thermal erosion and one gentle blur.
HeightField ErodedHeights(int size, float (*rawHeight)(float x, float z), int passes);

// "heightmap.png": the heights in thirds of a grey step spread over the channels.
void WriteHeightImage(const Context& context, const std::string& folder, const HeightField& field);
// The level build's terrain grid: 500 cells a side, each 25 units square.
constexpr int kTerrainCells = 500;
constexpr float kTerrainCellSize = 25;
// The cells in which no grass may grow: every cell whose blades could stand on
// a texel the level build reads as road (any texel of the road picture that
// is not black) or on a placed building's footprint, pads included.
// Indexed [k * kTerrainCells + j], j along x and k along z.
std::vector<bool> BareCells(const Image& roads, const std::vector<Placed>& buildings);
// The cells a building's footprint touches, as (j, k) ranges along x and z;
// an empty range for a slot without a model.
struct CellRange {
    int j0, j1, k0, k1;  // inclusive
};
CellRange FootprintCells(const Placed& building);

// "heightmap_NRM_NRM.png": the slopes as a normal map (flat ground is 128,
// 128, 255). The terrain's shading bends its normal by red and green only;
// the level build's vegetation rule also reads blue, and with blue 0 it lets
// neither grass nor trees grow. So the texels of every bare cell get blue 0.
void WriteTerrainNormals(const Context& context, const std::string& folder, const HeightField& field,
                         const std::vector<bool>& bareCells);
// "roadmap.png" as drawn, and "roadmap.dds" at a half (small data) or an eighth of its size.
void WriteRoadPictures(const Context& context, const std::string& folder, const Image& roads);

// A tiling terrain texture: noise between two colours, and its normal map.
struct TerrainSurface {
    const char* colour;  // path under the map folder
    const char* normal;  // its normal map, or null
    Colour dark, light;
    int period, octaves;
    float contrast, bump;
};
// The texture and its normal map under `folder`; the noise's seed is the hash of `seedName`.
void WriteTerrainSurface(const Context& context, const std::string& folder, const TerrainSurface& surface,
                         const std::string& seedName);

// "vegetation/bush.png": the grass blades' atlas, four tufts of thin tapering
// blades in shades of `green` on a clear background, alpha-tested.
void WriteGrassDecal(const Context& context, const std::string& folder, Colour green);

}  // namespace datagen
