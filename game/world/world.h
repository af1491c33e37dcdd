// The level: the map's data files and the build of its terrain, trees, grass and water.
#pragma once

#include <cstddef>
#include <vector>

#include "gl/zav_gl.h"
#include "shell/profiles.h"
#include "shell/texts.h"
#include "world/terrain.h"

class ZAV_PhysicRigid;

// ==== map data (world/generate_mapdata.cpp) =============================================

// What a map's "map.ini" sets; each keeps its value when the file lacks it.
extern char mapname[100];             // the display name, its line feed included
extern float mapstartx, mapstartz;    // the helicopter's start, world x and z
extern float mapstartr;               // its heading, degrees
extern float mapstartgx, mapstartgz;  // the pilot's and the camera's start on foot
extern float mapstartgr;
extern float terrain_tex_scale;       // the map's terrain texture scale, 1 before any map is read
extern float postprocesscolorize[3];  // the map's colour tint of the grading

// The hangar map's places from "mapdesc.txt": x, y pairs in the picture's
// coordinates, so each count is twice the places. A list whose header holds
// a '-' counts -1, which readers take as no places.
#define MAPDESC_VALUES 400
struct s_mapdesc {
    float airports[MAPDESC_VALUES];
    int apile;
    float helipads[MAPDESC_VALUES];
    int hpile;
    float hospitals[MAPDESC_VALUES];
    int hsile;
    float ports[MAPDESC_VALUES];
    int ptile;
};
extern s_mapdesc mapdesc;
extern unsigned int topomap;  // the hangar's overview picture of the map

// Reads the description files and overview pictures of map `level`; the map's
// low grass texture goes into grasstexture.
void LoadMapData(int level);
// "map.ini" as text mode reads it: a name line, then eleven label and value
// line pairs. A value that does not parse keeps its variable.
void LoadMapIniFromBytes(const char* text, size_t size);
// "mapdesc.txt" as text mode reads it: four lists (airports, helipads,
// hospitals, ports), each a header line, one value a line and a closing line
// holding '-'. A list stops at the end of the text and keeps at most
// MAPDESC_VALUES values.
void LoadMapDescFromBytes(const char* text, size_t size);
// The display name of map `map` from the first line of its "map.ini" (as
// LoadMapIni reads it, without the line end); false, `out` empty, when the
// file cannot be read.
bool MapDisplayName(int map, char* out, size_t size);
// The file forms: false when the file cannot be read, every value then kept
// ("mapdesc.txt" logs "no mapdesc.txt").
bool LoadMapIni(const char* path);
bool LoadMapDesc(const char* path);

// ==== level build (world/generate.cpp) ==================================================

extern unsigned int gt_heightmap;  // the map's height picture, kept until the next build
class ZAV_PhysicRigid;
extern ZAV_PhysicRigid* g_physic_terrain;  // the terrain's collision body, null before the first build

// Builds map `maplevel` from "gfx/maps/map<NN>/": terrain, vegetation, buildings,
// bodies, trees, grass, rain, the start state and the flown vehicle. Counts
// each of its steps as a loaded item, so the loading screen moves on its clock
// (the second form calls loadingFrame instead, which tests may pass a frame
// that draws nothing) and logs one line per step.
void GenerateLevel(int maplevel);
void GenerateLevel(int maplevel, void (*loadingFrame)());

// The build's steps over CPU arrays, in the order the build runs them.

// The frame-rate history as at 30 frames a second, so g_rt is 2 until the next frame.
void ResetFrameRateHistory();

// The height picture resampled to one sample per cell: R, G, B bytes, rows from
// the bottom (row k is cell row k), columns j from the left.
#define HEIGHT_SAMPLES TERRAIN_CELLS
#define HEIGHT_SAMPLE_BYTES (HEIGHT_SAMPLES * HEIGHT_SAMPLES * 3)
// Flat ground at 25 when the map has no height picture: grey 8.
#define HEIGHT_SAMPLE_FLAT 8
// The map's "heightmap.png" drawn into a 500 x 500 target of its own (so any
// window size reads the same) and read back; false, samples untouched, when
// the target cannot be made.
bool ResampleHeightPicture(unsigned int texture, unsigned char* samples);
// Cells 0..499 from the samples: y = ((R + G + B) / 3 x 0.25 - 1) x 25, their
// corners at (25 j, 25 k); no building, no grass, visible, far.
void TerrainHeightsFromSamples(const unsigned char* samples);
// One in-place pass of a 3 x 3 mean over cells 1..497: cells already passed
// lend their smoothed heights to those after them.
void SmoothTerrainHeights();
// The two triangle normals of every point 0..497, then three in-place passes
// of a five-point mean over 2..497 (left unnormalised).
void BuildTerrainNormals();
void SmoothTerrainNormals();

// The vegetation grid: the colours of "addtex.png" and "heightmap_NRM_NRM.png"
// at 2.048 texels a cell, and the slope factor from the second.
#define VEGETATION_GRID 1026
struct gendata {
    int r, g, b;     // "addtex.png"
    int nr, ng, nb;  // "heightmap_NRM_NRM.png"
    float col;       // slope factor: above 0.5 trees may grow, above 0.1 grass
};
// The road grid: the mean of the colour channels of "roadmap.png", 8.192
// texels a cell; below 0.05 is no road.
#define ROAD_GRID 4098
#define ROAD_BELOW 0.05f
// Both grids start zeroed: what no picture covers has no vegetation and no road.
struct LevelGrids {
    std::vector<gendata> vegetation = std::vector<gendata>(size_t(VEGETATION_GRID) * VEGETATION_GRID);
    std::vector<float> road = std::vector<float>(size_t(ROAD_GRID) * ROAD_GRID);
    gendata& veg(int x, int z) { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    const gendata& veg(int x, int z) const { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    float& roadAt(int x, int z) { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
    float roadAt(int x, int z) const { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
};
// A picture into a grid: column c of row r (from the top) of an image h rows
// high goes to [c][h - 1 - r]. Bytes per pixel come from the surface (alpha is
// passed over); pixels beyond the grid are left out; a null surface places nothing.
struct ZAV_surface;
void PlaceVegetationColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceTerrainNormalColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceRoads(LevelGrids& grids, const ZAV_surface* image);
// col of texels 1..1022 each way from the normal colours: 2.88 for a flat (128, 128, 255).
void ComputeSlopeFactors(LevelGrids& grids);

// The terrain's collision body: two triangles a cell over cells 0..497, a
// static body in m_dynamicsWorld; the previous one is destroyed first.
void BuildTerrainCollision();

// Trees on cells 3..497: a cell higher than 15 with vegetation r above 5,
// slope above 0.5 and no building gets three attempts at a tree, kept where
// its foot is off the roads and above 12.5; such a cell is flagged wooded even
// when all three fail. Sets MAXTREES.
void PlantTrees(const LevelGrids& grids);
#define GRASS_FULL 2000
#define GRASS_UNDER_TREES 300
// Grass on cells 1..498 higher than 8 with slope above 0.1 and no building:
// 2000 blades, or 300 where more than four of the nine cells around (itself
// included) are wooded.
void SetGrassDensity(const LevelGrids& grids);
// The rain sheets scattered over and around the map; a loading frame every
// 501 sheets and one at the end.
void ScatterRain(void (*loadingFrame)());
// Camera, vehicle 0 and the pilot's controls at the map's start.
void SetLevelStartState();
// Removes the trees strictly closer than radius on the ground to (x, z) and
// clears their cells' tree flags; a loading frame every 501 trees looked at.
// Returns the trees removed.
int ClearTreesAround(float x, float z, float radius, void (*loadingFrame)());
