// The grass build that tests and the benchmark reach without GL.
#pragma once

#include <vector>

#include "world/terrain.h"

// The cells UpdateGrass visits around the camera: x0 <= i < x1, z0 <= j < z1.
struct GrassWindow {
    int x0, x1, z0, z1;
};
GrassWindow GrassWindowAround(float camX, float camZ);

// The window's cells that carry grass, the nearest to the camera first.
struct GrassCell {
    int i, j;
};
std::vector<GrassCell> GrassCellsNearestFirst(const GrassWindow& window, float camX, float camZ);

// One cell's blades within a set: vertices [first, first + count), and the
// box round their feet (world units), without the blades' own reach.
using GrassPiece = TerrainStripPiece;

// The two blade sets: near (x, y, z, +-t or u; size) and far (x, y, z;
// u, v, world x, world z), three vertices per blade, and each set's cells.
struct GrassSets {
    std::vector<float> nearVertices, nearSizes;
    std::vector<float> farVertices, farTexcoords;
    std::vector<GrassPiece> nearPieces, farPieces;
};
void BuildGrassSets(GrassSets& sets);
// The variation tables, from the engine's random numbers.
void FillGrassTables();
