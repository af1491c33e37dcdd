// The pictures of map 01: the height image and the vegetation, normal and road
// maps the level build reads (each in the size it expects), the minimap and the
// hangar's map picture, and the tiling terrain textures with their normal maps.
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "datagen.h"
#include "image.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "map_stages.h"
#include "pictures_draw.h"

namespace datagen {
namespace map01 {

namespace {

const std::string kFolder = "gfx/maps/map01/";

// Distance from a point to the nearest road (world units).
float RoadDistance(float x, float z) {
    float best = 1e9f;
    auto segment = [&](RoadPoint a, RoadPoint b) {
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float t = std::clamp(((x - a.x) * dx + (z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        best = std::min(best, std::hypot(x - a.x - t * dx, z - a.z - t * dz));
    };
    auto road = [&](const RoadPoint* points, size_t count) {
        for (size_t i = 0; i + 1 < count; ++i)
            segment(points[i], points[i + 1]);
    };
    road(kRoadBaseToTown, std::size(kRoadBaseToTown));
    road(kRoadTownMain, std::size(kRoadTownMain));
    road(kRoadTownToHospital, std::size(kRoadTownToHospital));
    road(kRoadTownToHarbour, std::size(kRoadTownToHarbour));
    road(kRoadFireStation, std::size(kRoadFireStation));
    road(kRoadToBeach, std::size(kRoadToBeach));
    return best;
}

constexpr float kRoadHalfWidth = 9;

// Near a place where buildings stand (no trees there).
bool Settled(float x, float z) {
    const Place places[] = {kBase, kTown, kHospital, kFireStation, kHarbour, kCapePad};
    for (const Place& place : places)
        if (std::hypot(x - place.x, z - place.z) < place.radius * 1.15f)
            return true;
    return false;
}

// Red allows trees (above 5); woods where the noise is high, open meadows elsewhere.
void WriteVegetation(const Context& context, const HeightField& field) {
    const Image image = PaintMapPicture(1024, [&](float x, float z, uint8_t* p) {
        const float wood = WoodDensity(x, z);
        const bool trees = Wooded(field, x, z);
        p[0] = trees ? uint8_t(120 + std::min(135.0f, wood * 300)) : 0;
        p[1] = uint8_t(std::clamp(128 + wood * 200, 0.0f, 255.0f));
        p[2] = 0;
    });
    WritePng(context, kFolder + "addtex.png", image);
}

// Roads in light grey on black: the level build keeps trees off them and the
// terrain shader paints them.
Image RoadImage(int n) {
    return PaintMapPicture(n, [](float x, float z, uint8_t* p) {
        const float d = RoadDistance(x, z);
        const float cover = 1 - Smooth(kRoadHalfWidth - 3, kRoadHalfWidth + 3, d);
        p[0] = p[1] = p[2] = uint8_t(std::lround(cover * 220));
    });
}

// The roads, and the normal map that keeps grass off them and off every building.
void WriteRoadsAndNormals(const Context& context, const HeightField& field) {
    const Image roads = RoadImage(context.small ? 512 : 4096);
    WriteRoadPictures(context, kFolder, roads);
    WriteTerrainNormals(context, kFolder, field, BareCells(roads, Placements()));
}

}  // namespace

float WoodDensity(float x, float z) { return stb_perlin_fbm_noise3(x / 1500, z / 1500, 11.0f, 2.0f, 0.5f, 4); }

bool Wooded(const HeightField& field, float x, float z) {
    return WoodDensity(x, z) > -0.05f && field.At(x, z) > 15 && !Settled(x, z) && RoadDistance(x, z) > 40;
}

void GroundColour(const HeightField& field, float x, float z, float texel, bool contours, float rgb[3]) {
    const float h = field.At(x, z);
    if (h <= 0) {
        const float deep = Smooth(0, -22, h);
        rgb[0] = 0.35f - 0.2f * deep;
        rgb[1] = 0.6f - 0.25f * deep;
        rgb[2] = 0.78f - 0.2f * deep;
    } else {
        // Sand at the water's edge, then meadow green turning to rock on the heights.
        const float t = std::clamp(h / 400, 0.0f, 1.0f);
        const float sand = 1 - Smooth(2, 6, h);
        rgb[0] = (0.42f + 0.2f * t) * (1 - sand) + 0.86f * sand;
        rgb[1] = (0.6f - 0.12f * t) * (1 - sand) + 0.8f * sand;
        rgb[2] = (0.32f + 0.12f * t) * (1 - sand) + 0.6f * sand;
        // Hill shading, lit from the far left.
        const float shade = (field.At(x - texel, z + texel) - field.At(x + texel, z - texel)) / (4 * texel);
        for (int k = 0; k < 3; ++k)
            rgb[k] *= std::clamp(1 + shade * 1.5f, 0.6f, 1.3f);
        if (contours && std::fmod(h, 50.0f) < 50 * texel / 120 && h > 10)
            for (int k = 0; k < 3; ++k)
                rgb[k] *= 0.8f;
    }
    const float road = 1 - Smooth(kRoadHalfWidth, kRoadHalfWidth + texel, RoadDistance(x, z));
    for (int k = 0; k < 3; ++k)
        rgb[k] = rgb[k] * (1 - road) + (k == 2 ? 0.7f : 0.78f) * road;
}

namespace {

// A relief picture: sea blues by depth, land from green to brown by height,
// hill shading, roads, and the settled places lightened.
Image ReliefImage(const HeightField& field, int n, bool contours) {
    const float texel = kMapSize / n;
    return PaintMapPicture(n, [&](float x, float z, uint8_t* p) {
        float rgb[3];
        GroundColour(field, x, z, texel, contours, rgb);
        const float town = Settled(x, z) && field.At(x, z) > 0 ? 0.35f : 0;
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(std::lround(std::clamp(rgb[k] * (1 - town) + 0.75f * town, 0.0f, 1.0f) * 255));
    });
}

void WriteMapPictures(const Context& context, const HeightField& field) {
    WritePng(context, kFolder + "elev.png", ReliefImage(field, context.small ? 64 : 512, false));
    WritePng(context, "gfx/maps/heightmap01.png", ReliefImage(field, context.small ? 128 : 1024, true));
}

// ---- terrain textures ---------------------------------------------------------

const TerrainSurface kSurfaces[] = {
    {"terrain/grass.dds", nullptr, {0.22f, 0.36f, 0.12f}, {0.42f, 0.58f, 0.2f}, 8, 5, 2.2f, 0},
    {"terrain/grasslow.png", nullptr, {0.24f, 0.38f, 0.14f}, {0.4f, 0.55f, 0.2f}, 4, 4, 1.8f, 0},
    {"terrain/rock.dds", "terrain/rock_NRM.dds", {0.36f, 0.34f, 0.31f}, {0.64f, 0.61f, 0.56f}, 4, 6, 2.8f, 6},
    {"terrain/sand.png", nullptr, {0.74f, 0.66f, 0.48f}, {0.9f, 0.84f, 0.66f}, 16, 4, 1.6f, 0},
    {"terrain/dirt.png", "terrain/dirt_NRM.dds", {0.32f, 0.24f, 0.16f}, {0.52f, 0.41f, 0.28f}, 8, 5, 2.2f, 4},
    {"terrain/ground.png", nullptr, {0.3f, 0.3f, 0.2f}, {0.5f, 0.47f, 0.33f}, 8, 5, 2.0f, 0},
    {"detail_NRM.png", "detail_NRM_NRM.png", {0.42f, 0.42f, 0.42f}, {0.62f, 0.62f, 0.62f}, 16, 4, 2.0f, 3},
};

// Map 01's grass blades, before each blade's own shade.
const Colour kGrassGreen = {0.25f, 0.5f, 0.15f};

void WriteMap01Terrain(const Context& context) {
    const HeightField& field = IslandHeights(context.small);
    const int jobs = 5 + int(std::size(kSurfaces));
    ParallelFor(jobs, [&](int job) {
        switch (job) {
        case 0: WriteHeightImage(context, kFolder, field); break;
        case 1: WriteVegetation(context, field); break;
        case 2: WriteRoadsAndNormals(context, field); break;
        case 3: WriteMapPictures(context, field); break;
        case 4: WriteGrassDecal(context, kFolder, kGrassGreen); break;
        // Map 01's surfaces take their seeds from their own names.
        default: WriteTerrainSurface(context, kFolder, kSurfaces[job - 5], kSurfaces[job - 5].colour); break;
        }
    });
}

}  // namespace

}  // namespace map01
}  // namespace datagen

DATAGEN_STAGE(map01_terrain, datagen::map01::WriteMap01Terrain);
