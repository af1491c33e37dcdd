// Maps 02 to 06: each map is a design (its own ground, places, roads, look
// and captions) from which one set of stages makes every file map 01 has:
// the height, vegetation, normal and road pictures, the terrain textures in
// the map's own colours, the minimap and hangar map, "map.ini",
// "mapdesc.txt", "bdgs.ini", "model.txt", the loading captions with their
// screenshots, the loading background, the walker programs and (maps 02 to
// 05) the nine missions.
//
// World units and picture directions as on map 01 (see map01_layout.h): the
// map spans 0..12500 on x and z, the water surface is y = 0, pictures have
// z = 12500 on their top row; x runs east and z south (world/compass.h).
#pragma once

#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "map01_terrain.h"
#include "models_buildings.h"
#include "trees.h"

namespace datagen {
namespace maps {

using map01::HeightField;

constexpr float kMapSize = 12500;
constexpr int kFirstMap = 2, kLastMap = 6;
// Maps with missions (map 06 is the airplane's free flight).
constexpr int kLastMissionMap = 5;

struct Spot {
    float x, z;
};

struct Place {
    float x, z;
    float ground;  // height of the levelled ground; below 0: the land's own height there
    float radius;  // half the width of the levelled ground
};

// A harbour quay: its sea edge runs north to south along x = quayX from z0 to
// z1, the water east of it (the quay model faces that way); the ground behind
// it is levelled to `deck`, and open water is cut `reach` units east of it.
struct Port {
    float quayX, z0, z1, deck;
    float reach = 650;
};

// A straight strip painted on the road map and levelled: a runway or a dam's crest.
struct Strip {
    Spot a, b;
    float halfWidth;
    float ground;  // its height
};

struct Caption {
    const char* text;
    Spot view;  // what its screenshot looks at; (-1, -1): where the woods grow densest
};

// How the ground looks from above and in the terrain textures.
struct Palette {
    float meadow[3], high[3], sand[3];
    float snowLine;  // height above which snow lies (0: snow everywhere)
    bool snowTextures;  // terrain textures in winter colours
};

struct MapDesign {
    int number;
    const char* name;  // the name line of "map.ini", at most 49 characters
    float (*rawHeight)(float x, float z);  // the ground before erosion and levelling
    Place base;        // terminal, tower, hangar and fence round the pad
    Spot basePad;      // the helicopter starts here
    float startHeading;
    Spot baseZone;     // by the hangar door, well clear of the pad (the pilot starts beside the helicopter)
    Place town, hospital, fireStation;
    std::vector<Port> ports;  // the first is "the" harbour; the rest are jetties with a quay
    std::vector<Place> pads;  // helipads out in the country
    std::vector<Strip> strips;  // runways and dam crests
    std::vector<std::vector<Spot>> roads;  // every road starts or ends at a place
    int atmosphere;  // 1: snow falls instead of rain
    float grade[3];  // colour grading of "map.ini"
    Palette palette;
    float woodLevel;  // woods where the wood noise rises above this (lower: more forest)
    Forest forest;    // the trees its climate grows there, kind by kind
    Caption captions[8];
};

// The design of map n (2..6).
const MapDesign& Design(int map);
// The airfield (map 06) lives in its own file.
const MapDesign& AirfieldDesign();

// The map's height field, made once per map and size; safe from several threads.
const HeightField& Heights(int map, bool small);

// Rules the pictures, the placements and the missions share.
float RoadDistance(const MapDesign& design, float x, float z);
float StripDistance(const Strip& strip, float x, float z);
bool Settled(const MapDesign& design, float x, float z);
float WoodDensity(const MapDesign& design, float x, float z);
bool Wooded(const MapDesign& design, const HeightField& field, float x, float z);
void GroundColour(const MapDesign& design, const HeightField& field, float x, float z, float texel, float rgb[3]);

// Shared helpers of the raw height functions.
float SmoothStep(float e0, float e1, float x);
float Fbm(float x, float z, int octaves, int seed);
// Ridged noise, 0..1, sharp crests: mountain chains.
float Ridges(float x, float z, int octaves, int seed);

using datagen::Placed;
std::vector<Placed> Placements(const MapDesign& design, const HeightField& field);
// The height a placed building stands at.
float PlacedHeight(const MapDesign& design, const HeightField& field, const Placed& placed);

std::string Folder(int map);  // "gfx/maps/map0N/"

// The map's roads and strips painted as the game's road picture.
Image RoadPicture(const Context& context, const MapDesign& d);

}  // namespace maps

// A point on a map's ground.
struct GroundPoint {
    float x, y, z;
};

// The base zone's radius (the pilot's reach of 5 comes on top).
constexpr float kBaseZoneRadius = 10;

// The model list of a map folder: buildings, its forest's trees, ships, the pad's lights
// round the pad and the base zone by the hangar door
// (model_lists.cpp).
std::string MapModelList(const Forest& forest, GroundPoint pad, GroundPoint baseZone);

}  // namespace datagen
