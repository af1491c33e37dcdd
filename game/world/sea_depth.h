// How deep the sea stands over the ground, as the water's program reads it: a
// picture of the terrain's own heights, fine enough that the shallows brighten
// smoothly towards the shore.
#pragma once

#include <vector>

// One step of the depth picture, in world units; a byte holds 25.5 units,
// deeper than any shallows the water lets the ground show through.
constexpr float kSeaDepthStep = 0.1f;

// The depth of water over each terrain point, TERRAIN_CELLS by TERRAIN_CELLS
// bytes in steps of kSeaDepthStep (0 on dry land), the rows along z from the
// map's near edge, so point (i, k) is the centre of texel (i, k). Reads pole.
std::vector<unsigned char> BuildSeaDepthPicture();

// The depth picture of the current terrain into its texture, made at need.
void UpdateSeaDepth();
void KillSeaDepth();
extern unsigned int gt_seadepth;
