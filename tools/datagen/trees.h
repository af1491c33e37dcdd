// The trees of model slots 6 to 9 and their billboard atlas: names and paths
// shared by the trees stage and its tests.
#pragma once

#include <string>

namespace datagen {

constexpr int kTreeKinds = 4;
constexpr int kFirstTreeSlot = 6;  // model slot of kind 0; kind k is slot 6 + k
// By kind (the billboard column): "conifer", "broadleaf", "palm", "birch".
extern const char* const kTreeNames[kTreeKinds];
// The model, or with lod >= 0 its level-of-detail sibling "<name>_lod<lod>.ms3d".
std::string TreeModelPath(int kind, int lod = -1);
// The billboard atlas of map 01: one column per kind, in kind order.
constexpr const char* kTreeAtlasPath = "gfx/maps/map01/vegetation/trees.png";
// Every map folder holds the same atlas: "gfx/maps/map0<map>/vegetation/trees.png".
std::string TreeAtlasPath(int map);
constexpr int kMapsWithTrees = 6;

}  // namespace datagen
