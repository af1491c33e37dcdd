// The tree models, the forests the maps plant them in and the billboard
// atlases: names and paths shared by the trees stage, the model lists and
// their tests.
//
// The game draws a map's trees from its model slots 6 to 9, one kind each,
// and from the matching columns of the map's own atlas; which trees fill
// those four kinds is the map's choice, by its climate: the winter map grows
// conifers under snow, the temperate maps no palms.
#pragma once

#include <array>
#include <string>

namespace datagen {

constexpr int kTreeKinds = 4;
constexpr int kFirstTreeSlot = 6;  // model slot of kind 0; kind k is slot 6 + k

// The tree models the generator makes, by index.
enum TreeModel { kConifer, kBroadleaf, kPalm, kBirch, kSnowFir, kTreeModels };
// "conifer", "broadleaf", "palm", "birch", "snowfir".
extern const char* const kTreeNames[kTreeModels];
// The model, or with lod >= 0 its level-of-detail sibling "<name>_lod<lod>.ms3d".
std::string TreeModelPath(int model, int lod = -1);

// A map's four tree kinds, in kind order: the model of each slot and atlas column.
using Forest = std::array<TreeModel, kTreeKinds>;
// Islands with sandy shores: every tree, palms included.
constexpr Forest kIslandForest = {kConifer, kBroadleaf, kPalm, kBirch};
// Temperate woods: broadleaf trees, birches and conifers.
constexpr Forest kTemperateForest = {kConifer, kBroadleaf, kBirch, kBroadleaf};
// Mountain valleys: conifers first, some broadleaf trees and birches.
constexpr Forest kMountainForest = {kConifer, kBroadleaf, kConifer, kBirch};
// Winter: conifers, most of them under snow.
constexpr Forest kWinterForest = {kSnowFir, kConifer, kSnowFir, kSnowFir};

// The forest of map `map` (1..6), as its climate has it.
const Forest& MapForest(int map);

// The billboard atlas of map 01: one column per kind, in kind order.
constexpr const char* kTreeAtlasPath = "gfx/maps/map01/vegetation/trees.png";
// Every map folder holds its own: "gfx/maps/map0<map>/vegetation/trees.png",
// the columns of its forest's trees.
std::string TreeAtlasPath(int map);
constexpr int kMapsWithTrees = 6;

}  // namespace datagen
