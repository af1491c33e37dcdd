// The maps: the hangar map with its icon bins, and the minimap shown in flight.
#pragma once

#include <string>
#include <vector>

// ==== map (menus/map.cpp) ===============================================================

extern bool g_map;          // the minimap is drawn
extern bool minimap_disk;   // a round minimap window; false a square one
extern unsigned int gt_hangar_map;  // the hangar map, screen size, RGBA; made at start-up

// World x and z to pixels of a map picture spanning the screen, y up: world
// z 0 is the picture's top edge.
float WorldToMapX(float x);
float WorldToMapY(float z);

// The hangar map's icon bins, indexed [x][y]. The grid in use spans the
// screen (BinGridColumns by BinGridRows, at least 29 by 17) within these
// capacities. g_bdata holds the icon flag of each bin, -1 when empty;
// g_bdata_flag the flags requested for it, to drop a repeated request.
constexpr int BDATA_COLUMNS_MAX = 128, BDATA_ROWS_MAX = 72;
extern int g_bdata[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern int g_bdata_flag[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern bool g_bdata_remove_duplicate;
int BinGridColumns();
int BinGridRows();
// Places flag in the empty bin nearest to (tx, ty), of those strictly nearer
// than bin (0, 0); false for a repeated or out-of-grid request or no such bin.
bool FindEmptyBData(int tx, int ty, int flag);
void ResetBData();
// The hangar map's placements: the map's places from mapdesc, then the
// current mission's objectives. Bins only; RenderMapToTexture draws them.
void PlaceMapLocations();
void PlaceMissionObjectives();
// Renders the hangar map into gt_hangar_map, in the hangar's 2D projection.
void RenderMapToTexture();

// A minimap marker in map pixels: centre, half sizes and colour.
struct MinimapMarker {
    float x, y;
    float halfWidth, halfHeight;
    float colour[4];
};
// An objective's distance label and, when it lies beyond the ring, its
// marker on the rim pointing the way.
struct MinimapRimObjective {
    MinimapMarker marker;     // on the rim, in map pixels
    bool markerShown;         // the objective lies beyond the ring
    float distance;           // over the ground from the centre object, world units
    float directionDegrees;   // from the centre towards the objective, on the map
    float labelColour[4];
};
// The minimap's view: the centre object's map point and world x, z, the
// window's aspect and the markers' pulsing half sizes.
struct MinimapView {
    float mx, my;
    float worldX, worldZ;
    float aspect;
    float pulseWidth, pulseHeight;
};
// The objective markers inside the window, for the current mission state.
// A marker the aircraft's arrow would cover stands just clear of it, on the
// objective's bearing; a load hanging on the rope has none.
std::vector<MinimapMarker> MinimapObjectiveMarkers(const MinimapView& view);
// The objectives with a distance label: the base zone and each pending target
// at every distance, the search area once its marker leaves the middle.
// Advances the active target's turn while a part's targets are listed.
std::vector<MinimapRimObjective> MinimapRimObjectives(const MinimapView& view);
extern int active_target;          // the pending target shown at full strength
extern float active_target_step;   // its turn, 0..1
std::string MinimapDistanceText(float distance);
// Where a label stands on the screen, 110 pixels out from the window's centre.
void MinimapLabelPosition(float directionDegrees, float cameraHeading, int& x, int& y);
// The minimap at the bottom left of the screen; nothing while g_map is false.
void RenderMap();
