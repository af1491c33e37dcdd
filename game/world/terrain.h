// The terrain's heights and cells, and the drawing of the terrain, the foam and the water.
#pragma once

#include <vector>

#include "world/buildings.h"
#include "world/vegetation.h"

class ZAV_Frustum;

// ==== terrain (world/terrain.cpp) ======================================================

// The map is a square of 500 by 500 cells of 25 world units, x running east,
// y up and z south (the compass: world/compass.h). The grids hold two
// spare rows and columns, so that a read at the last cell may look one further;
// they start zeroed and keep what each level build leaves.
#define TERRAIN_CELLS 500
#define TERRAIN_GRID 502
#define TERRAIN_CELL_SIZE 25.0f

// One terrain cell; its corner stands at world (25 i, y, 25 j).
struct poletko {
    int maxgrass;  // grass blades it carries: 0, 300 or 2000
    float x, y, z;
    float odl;     // ground distance from the camera; 10000 when far or not visible
    bool jest;     // inside the visible window around the camera
    bool tree;
    bool building;
    bool fire;
};
struct piana {
    float x, y, z;  // the foam mesh takes x and z; its heights come from pole
};
struct normale {
    float n1, n2, n3;
};
extern poletko pole[TERRAIN_GRID][TERRAIN_GRID];  // first index along x, second along z
extern piana foam[TERRAIN_GRID][TERRAIN_GRID];
// [i][j][0]: normal of the triangle (i, j), (i+1, j), (i+1, j+1), the normal of
// point (i, j); [i][j][1]: the same-shaped triangle one cell further along the
// diagonal, the normal of point (i+1, j+1).
extern normale __normal[TERRAIN_GRID][TERRAIN_GRID][2];

// Water animation clocks, advanced as the water is drawn.
extern float watertimer, watertimer2;

// The one way from a position to a grid index: `cells` (a world coordinate
// over 25) truncated toward zero and kept within low..high. The clamp is done
// on the floating value first, so a huge or infinite position cannot overflow
// the conversion, and NaN reads as 0.
int CellIndex(double cells, int low, int high);
// The map cell 0..499 of a world coordinate on one axis.
int WorldToCell(float world);

// Terrain height at world x = mx, z = my, on the split of every cell along its
// (i, j)-(i+1, j+1) diagonal. Points off the map take the height of the
// nearest edge line; NaN reads as 0. Reads pole only.
float GetLandHeight(float mx, float my);
// The same rule for a point in cells (world / 25); callers keep 0 <= gx, gz < 500.
float GetLandHeightGrass(float gx, float gz);
// Stores the unit normal (P1 - P2) x (P0 - P2) of triangle P0 P1 P2 in __normal[i][j][k].
void CalculateNormals(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                      int i, int j, int k);
// Marks the cells around the camera visible (jest, odl) for the tree and grass
// refreshes: a disc of radius 25 DRAWRANGE + 250 centred 25 DRAWRANGE ahead of
// the camera, within the square of DRAWRANGE cells each way. Cells outside
// that square keep their values.
void UpdateVegTerrain2();

// ==== terrain, foam and water drawing (world/terrain_draw.cpp) ==========================

#include <vector>

// Buffer names, made by GenTerrainData and deleted by KillTerrainData.
extern unsigned int vbo_vertex, vbo_normal;          // full terrain: x, y, z, edge flag; normals
extern unsigned int vbo_lowvertex, vbo_lownormal;    // low terrain for mirrors and the silhouette pass
extern unsigned int vbo_foamvertex;                  // shore foam: x, y, z, row flag
extern unsigned int vbo_wvertex, vbo_wtexture;       // water plane: x, y, z; u, v
extern int maxvbo, lowmaxvbo, foammaxvbo, wmaxvbo;   // vertices in each

// A terrain mesh as its builder lays it out before the upload: one triangle
// strip of vertex pairs, grid point (a, b) then (a + s, b + s), four floats a
// vertex (the fourth a flag both vertices of a pair share) and, but for the
// foam, three floats of normal.
struct TerrainMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    int vertices() const { return static_cast<int>(positions.size() / 4); }
};
// The water plane: 25 quads of 12500 units around the map, x, y, z and u, v.
struct WaterMesh {
    std::vector<float> positions;
    std::vector<float> texcoords;
    int vertices() const { return static_cast<int>(positions.size() / 3); }
};
// Full detail, rows and columns 2..497. A pair is skipped where both rows are
// flat across it, without limit below -24 (the sea floor) and at most ten in
// a row above; columns up to 6 and from 494 carry the edge flag.
TerrainMesh BuildTerrainMesh();
// A run of the full-detail strip that is drawn on its own: vertices [first,
// first + count) make whole triangles of the strip, all inside the box.
struct TerrainStripPiece {
    int first;
    int count;
    float low[3], high[3];
    // The least up share (y over length) of its vertex normals; -1 where a
    // normal has no length or the mesh has none.
    float leastUp = -1;
};
// The runs of the pieces that lie in the view of the current matrices, in
// order; a piece that starts at or before the run's end joins it.
void PiecesInView(const std::vector<TerrainStripPiece>& pieces, std::vector<int>& firsts, std::vector<int>& counts);
// How far what a piece's vertices draw can stand from its box: moved by
// (shiftX, shiftZ), for a copy drawn shifted, and grown by `reach` across and
// upwards, for what stands round the points the box was made of.
struct PieceReach {
    float shiftX = 0, shiftZ = 0, reach = 0;
};
// The same runs for pieces so moved and grown, in a given view.
void PiecesInView(const std::vector<TerrainStripPiece>& pieces, ZAV_Frustum& view, const PieceReach& reach,
                  std::vector<int>& firsts, std::vector<int>& counts);
// The strip of `mesh` cut into pieces of one row and up to `columns` columns
// each (pairCells: the row and column of every pair, in strip order). The
// triangles that join one row to the next reach across the whole map and are
// left out; every other triangle of the strip lies in exactly one piece, and
// every piece starts on an even vertex, so its triangles face the way they do
// in the whole strip.
std::vector<TerrainStripPiece> CutTerrainStrip(const TerrainMesh& mesh,
                                               const std::vector<std::pair<int, int>>& pairCells, int columns);
// The blocks of the ground's program (kWithoutSand, kWithoutDetail) that can
// show nowhere on `piece` seen from `eye`: the sand where all of it lies at or
// above the sand line, the near detail where all of it lies beyond its range.
unsigned int TerrainPieceBlocks(const TerrainStripPiece& piece, const float eye[3]);
// Where a piece lies against the sea's plane (y = 0), with a centimetre to
// spare for rounding: the land depth pass keeps the fragments above it.
enum class SeaSide { Above, Below, Across };
SeaSide PieceSeaSide(const TerrainStripPiece& piece);
// One level of a picture as the driver holds it, four bytes a texel, rows
// from the bottom.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};
using MipChain = std::vector<MipLevel>;
// One level of a picture as one value a texel, and its levels.
struct TexelValues {
    int width = 0, height = 0;
    std::vector<float> values;
};
using TexelValueChain = std::vector<TexelValues>;
// Each level of `chain` as `value` of its texels; a level with fewer bytes
// than its size asks for is left out.
TexelValueChain ValuesOf(const MipChain& chain, float (*value)(const unsigned char* texel));
// The road map's value of a texel (0 to 255), and the length of the normal
// map's sideways bend (red and green read as -1 to 1), as the ground reads them.
float RoadValue(const unsigned char* texel);
float BendLength(const unsigned char* texel);
// The largest value of any texel that a linear or trilinear fetch at any
// level of `chain` can blend for map coordinates in [u0, u1] x [v0, v1]
// (wrapping at the edges, a texel to spare for rounding); 0 for no levels.
float MaxOverFootprint(const TexelValueChain& chain, float u0, float v0, float u1, float v1);
// Whether the ground's rock can show nowhere on ground whose normals have an
// up share of at least `leastUp`, bent sideways by at most `bend`.
bool RockCannotShow(float leastUp, float bend);
// The blocks of the ground's program (kWithoutRock, kWithoutRoad) that the
// map's pictures leave with nothing to do on `piece`: no slope under it that
// the normal map could bend into rock (`bends`: its BendLength values), no
// road in the road map (`roads`: its RoadValue values). An empty chain leaves
// its block in.
unsigned int TerrainPieceMapBlocks(const TerrainStripPiece& piece, const TexelValueChain& roads,
                                   const TexelValueChain& bends);
// Every level of a 2D texture, read back from the driver; empty for none.
MipChain ReadMipChain(unsigned int texture);
// Every fourth line, for mirrors and the silhouette; flat pairs skipped
// without limit, a neighbour off the grid counting as a different height.
TerrainMesh BuildLowTerrainMesh();
// Every fifth line, 99 by 99 pairs, positions from the foam grid.
TerrainMesh BuildFoamMesh();
// The foam program shows foam only within this height of the water line.
const float kFoamShoreOuter = 8.0f;
// A triangle strip as a list of the triangles that reach the foam's band
// around the water line (a triangle with every corner beyond it on one side
// shows no foam), in the strip's order, each facing as it does in the strip.
TerrainMesh TrianglesNearTheShore(const TerrainMesh& strip);
WaterMesh BuildWaterMesh();

void GenTerrainData();
void KillTerrainData();
// Build a mesh and upload it into its buffers.
void UpdateTerrain();
void UpdateLowTerrain();
void UpdateFoam();
void BuildWaterVBO();
// The drawers leave program 0 bound and unit 0 active. DrawTerrain,
// DrawTerrainDepth and DrawWater bind their own programs; the others draw with
// the caller's (useTerrainLow, useBlackter, useFoam).
void DrawTerrain();
// The full terrain's fragments above the sea's plane as DrawTerrain places
// them (the same vertex program), for a depth-only pass.
void DrawTerrainDepth();
void DrawLowTerrain();
void DrawBlackTerrain();
void DrawFoam();
void DrawWater(float alpha);
