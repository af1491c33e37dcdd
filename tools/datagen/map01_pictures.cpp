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
#include "pictures_draw.h"

namespace datagen {
namespace map01 {

namespace {

const std::string kFolder = "gfx/maps/map01/";

// The world point under texel (c, r) of a square map picture of n texels: the
// top row is the far edge of the map (z = 12500).
void TexelToWorld(int c, int r, int n, float& x, float& z) {
    x = (c + 0.5f) * kMapSize / n;
    z = (n - 1 - r + 0.5f) * kMapSize / n;
}

void WriteHeightImage(const Context& context, const HeightField& field) {
    const int n = field.size;
    Image image(n, n, 3);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Thirds of a grey step spread over the channels: three times the
            // height resolution of a grey picture.
            const int thirds = HeightToThirds(field.Cell(c, n - 1 - r));
            uint8_t* p = image.at(c, r);
            p[0] = uint8_t(thirds / 3 + (thirds % 3 > 0));
            p[1] = uint8_t(thirds / 3 + (thirds % 3 > 1));
            p[2] = uint8_t(thirds / 3);
        }
    WritePng(context, kFolder + "heightmap.png", image);
}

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
    const Place places[] = {kBase, kTown, kHospital, kFireStation, kHarbour, kNorthPad};
    for (const Place& place : places)
        if (std::hypot(x - place.x, z - place.z) < place.radius * 1.15f)
            return true;
    return false;
}

// Red allows trees (above 5); woods where the noise is high, open meadows elsewhere.
void WriteVegetation(const Context& context, const HeightField& field) {
    const int n = 1024;
    Image image(n, n, 3);
    ParallelFor(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float x, z;
            TexelToWorld(c, r, n, x, z);
            const float wood = WoodDensity(x, z);
            const bool trees = Wooded(field, x, z);
            uint8_t* p = image.at(c, r);
            p[0] = trees ? uint8_t(120 + std::min(135.0f, wood * 300)) : 0;
            p[1] = uint8_t(std::clamp(128 + wood * 200, 0.0f, 255.0f));
            p[2] = 0;
        }
    });
    WritePng(context, kFolder + "addtex.png", image);
}

// The slopes as a normal map (blue up); flat ground is (128, 128, 255).
void WriteTerrainNormals(const Context& context, const HeightField& field) {
    const int n = 1024;
    const float texel = kMapSize / n;
    Image image(n, n, 3);
    ParallelFor(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float x, z;
            TexelToWorld(c, r, n, x, z);
            const float sx = (field.At(x + texel, z) - field.At(x - texel, z)) / (2 * texel);
            const float sz = (field.At(x, z + texel) - field.At(x, z - texel)) / (2 * texel);
            const float length = std::sqrt(sx * sx + sz * sz + 1);
            uint8_t* p = image.at(c, r);
            p[0] = uint8_t(std::lround((-sx / length * 0.5f + 0.5f) * 255));
            p[1] = uint8_t(std::lround((-sz / length * 0.5f + 0.5f) * 255));
            p[2] = uint8_t(std::lround((1 / length * 0.5f + 0.5f) * 255));
        }
    });
    WritePng(context, kFolder + "heightmap_NRM_NRM.png", image);
}

// Roads in light grey on black: the level build keeps trees off them and the
// terrain shader paints them.
Image RoadImage(int n) {
    Image image(n, n, 3);
    ParallelFor(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float x, z;
            TexelToWorld(c, r, n, x, z);
            const float d = RoadDistance(x, z);
            const float cover = 1 - Smooth(kRoadHalfWidth - 3, kRoadHalfWidth + 3, d);
            uint8_t* p = image.at(c, r);
            p[0] = p[1] = p[2] = uint8_t(std::lround(cover * 220));
        }
    });
    return image;
}

void WriteRoads(const Context& context) {
    const Image roads = RoadImage(context.small ? 512 : 4096);
    WritePng(context, kFolder + "roadmap.png", roads);
    Image smaller = HalfSize(roads);
    if (!context.small)
        smaller = HalfSize(HalfSize(smaller));
    WriteDds(context, kFolder + "roadmap.dds", smaller);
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
    Image image(n, n, 3);
    const float texel = kMapSize / n;
    ParallelFor(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float x, z, rgb[3];
            TexelToWorld(c, r, n, x, z);
            GroundColour(field, x, z, texel, contours, rgb);
            const float town = Settled(x, z) && field.At(x, z) > 0 ? 0.35f : 0;
            uint8_t* p = image.at(c, r);
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::lround(std::clamp(rgb[k] * (1 - town) + 0.75f * town, 0.0f, 1.0f) * 255));
        }
    });
    return image;
}

void WriteMapPictures(const Context& context, const HeightField& field) {
    WritePng(context, kFolder + "elev.png", ReliefImage(field, context.small ? 64 : 512, false));
    WritePng(context, "gfx/maps/heightmap01.png", ReliefImage(field, context.small ? 128 : 1024, true));
}

// ---- terrain textures ---------------------------------------------------------

struct Surface {
    const char* colour;  // path under the map folder
    const char* normal;  // its normal map, or null
    Colour dark, light;
    int period, octaves;
    float contrast, bump;
};

const Surface kSurfaces[] = {
    {"terrain/grass.dds", nullptr, {0.22f, 0.36f, 0.12f}, {0.42f, 0.58f, 0.2f}, 8, 5, 2.2f, 0},
    {"terrain/grasslow.png", nullptr, {0.24f, 0.38f, 0.14f}, {0.4f, 0.55f, 0.2f}, 4, 4, 1.8f, 0},
    {"terrain/rock.dds", "terrain/rock_NRM.dds", {0.36f, 0.34f, 0.31f}, {0.64f, 0.61f, 0.56f}, 4, 6, 2.8f, 6},
    {"terrain/sand.png", nullptr, {0.74f, 0.66f, 0.48f}, {0.9f, 0.84f, 0.66f}, 16, 4, 1.6f, 0},
    {"terrain/dirt.png", "terrain/dirt_NRM.dds", {0.32f, 0.24f, 0.16f}, {0.52f, 0.41f, 0.28f}, 8, 5, 2.2f, 4},
    {"terrain/ground.png", nullptr, {0.3f, 0.3f, 0.2f}, {0.5f, 0.47f, 0.33f}, 8, 5, 2.0f, 0},
    {"detail_NRM.png", "detail_NRM_NRM.png", {0.42f, 0.42f, 0.42f}, {0.62f, 0.62f, 0.62f}, 16, 4, 2.0f, 3},
};

void WriteSurface(const Context& context, const Surface& surface) {
    const int n = PictureSize(context, 512);
    const std::vector<float> noise =
        Contrast(TileableNoise(n, n, surface.period, surface.octaves, HashName(surface.colour)), surface.contrast);
    Canvas canvas(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float t = noise[size_t(y) * n + x];
            canvas.Blend(x, y, surface.dark.r + (surface.light.r - surface.dark.r) * t,
                         surface.dark.g + (surface.light.g - surface.dark.g) * t,
                         surface.dark.b + (surface.light.b - surface.dark.b) * t, 1);
        }
    WriteCanvas(context, kFolder + surface.colour, canvas, 3);
    if (!surface.normal)
        return;
    const Image normal = NormalMapFromHeight(noise, n, n, surface.bump);
    const std::string path = kFolder + surface.normal;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0)
        WriteDds(context, path, normal);
    else
        WritePng(context, path, normal);
}

// The grass decal: blades in greens on a clear background, alpha-tested.
void WriteGrassDecal(const Context& context) {
    const int n = PictureSize(context, 256);
    Canvas canvas(n, n);
    Random random("gfx/maps/map01/vegetation/bush.png");
    for (int blade = 0; blade < 70; ++blade) {
        const float x0 = random.Range(0.05f, 0.95f) * n, lean = random.Range(-0.2f, 0.2f) * n;
        const float top = random.Range(0.05f, 0.5f) * n, width = random.Range(0.012f, 0.03f) * n;
        const float shade = random.Range(0.7f, 1.1f);
        Line(canvas, x0, float(n), x0 + lean, top, width, {0.25f * shade, 0.5f * shade, 0.15f * shade});
    }
    WriteCanvas(context, kFolder + "vegetation/bush.png", canvas, 4);
}

void WriteMap01Terrain(const Context& context) {
    const HeightField& field = IslandHeights(context.small);
    const int jobs = 6 + int(std::size(kSurfaces));
    ParallelFor(jobs, [&](int job) {
        switch (job) {
        case 0: WriteHeightImage(context, field); break;
        case 1: WriteVegetation(context, field); break;
        case 2: WriteTerrainNormals(context, field); break;
        case 3: WriteRoads(context); break;
        case 4: WriteMapPictures(context, field); break;
        case 5: WriteGrassDecal(context); break;
        default: WriteSurface(context, kSurfaces[job - 6]); break;
        }
    });
}

}  // namespace

}  // namespace map01
}  // namespace datagen

DATAGEN_STAGE(map01_terrain, datagen::map01::WriteMap01Terrain);
