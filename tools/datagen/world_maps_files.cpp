// The files of maps 02 to 06, one set per design: the height image and the
// vegetation, normal and road maps in the sizes the level build reads, the
// minimap and the hangar's map picture, the terrain textures in the map's own
// colours, "map.ini", "mapdesc.txt", "bdgs.ini", "model.txt", "loading.txt".
// The screenshots and the loading background are in world_maps_views.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "map_stages.h"
#include "models_buildings.h"
#include "pictures_draw.h"
#include "world/buildings_file.h"
#include "world_maps.h"

namespace datagen {
namespace maps {

void WriteViews(const Context& context, const MapDesign& design);

namespace {

constexpr int kAirfieldMap = 6;
// The airplane waits this far in from the runway's first end, nose down the runway.
constexpr float kAirplaneFromRunwayEnd = 300;

// Red allows trees (above 5); green carries the wood's density.
void WriteVegetation(const Context& context, const MapDesign& d, const HeightField& field) {
    const Image image = PaintMapPicture(1024, [&](float x, float z, uint8_t* p) {
        const float wood = WoodDensity(d, x, z);
        p[0] = Wooded(d, field, x, z) ? uint8_t(120 + std::min(135.0f, std::max(0.0f, wood * 300))) : 0;
        p[1] = uint8_t(std::clamp(128 + wood * 200, 0.0f, 255.0f));
        p[2] = 0;
    });
    WritePng(context, Folder(d.number) + "addtex.png", image);
}

// Paints one strip (a road segment or a runway) into the road picture: only
// the texels near it are visited, so the 4096 picture costs little.
void PaintStrip(Image& image, const Strip& strip) {
    const int n = image.w;
    const float perTexel = kMapSize / n, reach = strip.halfWidth + 3;
    const int c0 = std::max(0, int((std::min(strip.a.x, strip.b.x) - reach) / perTexel));
    const int c1 = std::min(n - 1, int((std::max(strip.a.x, strip.b.x) + reach) / perTexel) + 1);
    const int r0 = std::max(0, n - 2 - int((std::max(strip.a.z, strip.b.z) + reach) / perTexel));
    const int r1 = std::min(n - 1, n - int((std::min(strip.a.z, strip.b.z) - reach) / perTexel));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            float x, z;
            MapTexelToWorld(c, r, n, x, z);
            const float cover = 1 - Smooth(strip.halfWidth - 3, strip.halfWidth + 3, StripDistance(strip, x, z));
            uint8_t* p = image.at(c, r);
            const uint8_t v = uint8_t(std::lround(cover * 220));
            if (v > p[0])
                p[0] = p[1] = p[2] = v;
        }
}

// The roads, and the normal map that keeps grass off them and off every building.
void WriteRoadsAndNormals(const Context& context, const MapDesign& d, const HeightField& field) {
    const Image roads = RoadPicture(context, d);
    WriteRoadPictures(context, Folder(d.number), roads);
    WriteTerrainNormals(context, Folder(d.number), field, BareCells(roads, Placements(d, field)));
}

Image ReliefImage(const MapDesign& d, const HeightField& field, int n) {
    const float texel = kMapSize / n;
    return PaintMapPicture(n, [&](float x, float z, uint8_t* p) {
        float rgb[3];
        GroundColour(d, field, x, z, texel, rgb);
        const float town = Settled(d, x, z) && field.At(x, z) > 0 ? 0.3f : 0;
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(std::lround(std::clamp(rgb[k] * (1 - town) + 0.75f * town, 0.0f, 1.0f) * 255));
    });
}

void WriteMapPictures(const Context& context, const MapDesign& d, const HeightField& field) {
    WritePng(context, Folder(d.number) + "elev.png", ReliefImage(d, field, context.small ? 64 : 512));
    WritePng(context, "gfx/maps/heightmap0" + std::to_string(d.number) + ".png",
             ReliefImage(d, field, context.small ? 128 : 1024));
}

// ---- terrain textures ----------------------------------------------------------

Colour Scaled(const float rgb[3], float k) {
    return {rgb[0] * k, rgb[1] * k, rgb[2] * k};
}

std::vector<TerrainSurface> Surfaces(const MapDesign& d) {
    const Palette& p = d.palette;
    // Winter grass is snow over frozen ground; the rest keeps the map's colours.
    const Colour grassDark = p.snowTextures ? Colour{0.78f, 0.8f, 0.86f} : Scaled(p.meadow, 0.62f);
    const Colour grassLight = p.snowTextures ? Colour{0.97f, 0.98f, 1.0f} : Scaled(p.meadow, 1.05f);
    const Colour rockDark = p.snowTextures ? Colour{0.42f, 0.44f, 0.48f} : Colour{0.36f, 0.34f, 0.31f};
    return {
        {"terrain/grass.dds", nullptr, grassDark, grassLight, 8, 5, 2.2f, 0},
        {"terrain/grasslow.png", nullptr, grassDark, grassLight, 4, 4, 1.8f, 0},
        {"terrain/rock.dds", "terrain/rock_NRM.dds", rockDark, {0.66f, 0.64f, 0.6f}, 4, 6, 2.8f, 6},
        {"terrain/sand.png", nullptr, Scaled(p.sand, 0.85f), Scaled(p.sand, 1.05f), 16, 4, 1.6f, 0},
        {"terrain/dirt.png", "terrain/dirt_NRM.dds", {0.32f, 0.25f, 0.17f}, {0.52f, 0.42f, 0.29f}, 8, 5, 2.2f, 4},
        {"terrain/ground.png", nullptr, Scaled(p.high, 0.7f), Scaled(p.high, 1.1f), 8, 5, 2.0f, 0},
        {"detail_NRM.png", "detail_NRM_NRM.png", {0.42f, 0.42f, 0.42f}, {0.62f, 0.62f, 0.62f}, 16, 4, 2.0f, 3},
    };
}

// The grass decal in the map's greens (frosted on a winter map).
Colour GrassGreen(const MapDesign& d) {
    return d.palette.snowTextures ? Colour{0.55f, 0.6f, 0.55f} : Scaled(d.palette.meadow, 0.8f);
}

// ---- the small files --------------------------------------------------------------

std::string Value(float v, const char* format = "%.1f") {
    char text[32];
    snprintf(text, sizeof text, format, double(v));
    return text;
}

void WriteBuildings(const Context& context, const MapDesign& d, const HeightField& field) {
    std::vector<BuildingFileEntry> entries;
    for (const Placed& p : Placements(d, field)) {
        const float a = p.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        const float matrix[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, p.x, PlacedHeight(d, field, p), p.z, 1};
        BuildingFileEntry entry;
        entry.typ = p.slot;
        memcpy(entry.matrix, matrix, sizeof entry.matrix);
        entries.push_back(entry);
    }
    const std::vector<unsigned char> bytes = EncodeBuildingFile(entries);
    WriteFile(OutputPath(context, Folder(d.number) + "bdgs.ini"), bytes.data(), bytes.size());
}

struct VehicleStart {
    float x, z;
    float heading;  // "startr": the model's +x axis turns to (cos, -sin) in x and z
};

// The airfield is flown in the add-on airplane, which is built at the map's
// start: on the runway, ready for its take-off roll towards the far end
// (the airplane's nose is its model's +x axis).
VehicleStart AirplaneOnRunway(const Strip& runway) {
    const float dx = runway.b.x - runway.a.x, dz = runway.b.z - runway.a.z, length = std::hypot(dx, dz);
    const float ux = dx / length, uz = dz / length;
    const float heading = std::fmod(std::atan2(-uz, ux) * 180 / 3.14159265f + 360, 360.0f);
    return {runway.a.x + kAirplaneFromRunwayEnd * ux, runway.a.z + kAirplaneFromRunwayEnd * uz, heading};
}

// The pilot starts kPilotStartDistance out from the airplane's door 0 side
// (its model's +z, turned to (sin, cos)), facing it, clear of the wing.
FootStart PilotBesideAirplane(const VehicleStart& airplane) {
    const float r = airplane.heading * 3.14159265f / 180;
    const float sideX = std::sin(r), sideZ = std::cos(r);
    // Looking back along the side: (sin h, -cos h) = (-sideX, -sideZ).
    return {airplane.x + kPilotStartDistance * sideX, airplane.z + kPilotStartDistance * sideZ,
            std::fmod(360 - airplane.heading, 360.0f)};
}

// A name line, then label and value lines; the reader eats one character
// after every value, so the later labels start with a blank.
void WriteMapIni(const Context& context, const MapDesign& d) {
    const bool airfield = d.number == kAirfieldMap;
    const VehicleStart start = airfield ? AirplaneOnRunway(d.strips.front())
                                        : VehicleStart{d.basePad.x, d.basePad.z, d.startHeading};
    const FootStart pilot =
        airfield ? PilotBesideAirplane(start) : PilotBesideHelicopter(d.basePad.x, d.basePad.z, d.startHeading);
    const std::pair<const char*, std::string> entries[] = {
        {"startx", Value(start.x)},      {" startz", Value(start.z)},        {" startr", Value(start.heading)},
        {" pilotx", Value(pilot.x)},     {" pilotz", Value(pilot.z)},        {" pilotr", Value(pilot.heading)},
        {" texscale", "1.0"},            {" atmtype", std::to_string(d.atmosphere)},
        {" colourr", Value(d.grade[0], "%.2f")}, {" colourg", Value(d.grade[1], "%.2f")},
        {" colourb", Value(d.grade[2], "%.2f")},
    };
    std::string text = std::string(d.name) + "\n";
    for (const auto& e : entries)
        text += std::string(e.first) + "\n" + e.second + "\n";
    WriteFile(OutputPath(context, Folder(d.number) + "map.ini"), text);
}

// Places as (x, y) fractions of the hangar's map picture, y up from its bottom edge.
std::string PlaceList(const char* header, const std::vector<Spot>& places) {
    std::string text = std::string(header) + "\n";
    for (const Spot& place : places)
        text += Value(place.x / kMapSize, "%.4f") + "\n" + Value(1 - place.z / kMapSize, "%.4f") + "\n";
    return text + "-\n";
}

void WriteMapDesc(const Context& context, const MapDesign& d) {
    std::vector<Spot> airports = {{d.base.x, d.base.z + 80}};
    for (const Strip& strip : d.strips)
        if (strip.halfWidth > 25)  // a runway
            airports.push_back({(strip.a.x + strip.b.x) / 2, (strip.a.z + strip.b.z) / 2});
    std::vector<Spot> pads = {d.basePad, {d.hospital.x + kHospitalPadX, d.hospital.z + kHospitalPadZ}};
    for (const Place& pad : d.pads)
        pads.push_back({pad.x, pad.z});
    std::vector<Spot> ports;
    for (const Port& port : d.ports)
        ports.push_back({port.quayX, (port.z0 + port.z1) / 2});
    std::string text = PlaceList("airports", airports) + PlaceList("helipads", pads);
    text += PlaceList("hospitals", {{d.hospital.x, d.hospital.z}}) + PlaceList("ports", ports);
    WriteFile(OutputPath(context, Folder(d.number) + "mapdesc.txt"), text);
}

// Captions in two columns of four down the loading screen's left side.
void WriteLoadingText(const Context& context, const MapDesign& d) {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += Value(i < 4 ? 0.1f : 0.5f, "%.3f") + "\n" + Value(0.2f + 0.1f * (i % 4), "%.3f") + "\n" +
                d.captions[i].text + "\n";
    text += "0\n0\n-\n";  // the closing group, which is not drawn
    WriteFile(OutputPath(context, Folder(d.number) + "loading.txt"), text);
}

void WriteModelList(const Context& context, const MapDesign& d, const HeightField& field) {
    const GroundPoint pad{d.basePad.x, field.At(d.basePad.x, d.basePad.z) + 0.5f, d.basePad.z};
    const GroundPoint baseZone{d.baseZone.x, field.At(d.baseZone.x, d.baseZone.z), d.baseZone.z};
    WriteFile(OutputPath(context, Folder(d.number) + "model.txt"), MapModelList(d.forest, pad, baseZone));
}

constexpr int kSurfaceCount = 7;
constexpr int kJobsPerMap = 7 + kSurfaceCount;

void MapJob(const Context& context, int map, int job) {
    const MapDesign& d = Design(map);
    const HeightField& field = Heights(map, context.small);
    const std::string folder = Folder(d.number);
    switch (job) {
    case 0: WriteHeightImage(context, folder, field); break;
    case 1: WriteVegetation(context, d, field); break;
    case 2: WriteRoadsAndNormals(context, d, field); break;
    case 3: WriteMapPictures(context, d, field); break;
    case 4: WriteGrassDecal(context, folder, GrassGreen(d)); break;
    case 5:
        WriteBuildings(context, d, field);
        WriteMapIni(context, d);
        WriteMapDesc(context, d);
        WriteLoadingText(context, d);
        WriteModelList(context, d, field);
        break;
    case 6: WriteViews(context, d); break;
    default: {
        // These surfaces take their seeds from their whole paths, so every map's differ.
        const TerrainSurface surface = Surfaces(d)[size_t(job - 7)];
        WriteTerrainSurface(context, folder, surface, folder + surface.colour);
        break;
    }
    }
}

void WriteMaps(const Context& context) {
    const int maps = kLastMap - kFirstMap + 1;
    // The height fields first, each on all cores; then every file of every map.
    ParallelFor(maps, [&](int i) { Heights(kFirstMap + i, context.small); });
    ParallelFor(maps * kJobsPerMap, [&](int k) { MapJob(context, kFirstMap + k / kJobsPerMap, k % kJobsPerMap); });
}

}  // namespace

Image RoadPicture(const Context& context, const MapDesign& d) {
    Image roads(context.small ? 512 : 4096, context.small ? 512 : 4096, 3);
    for (const std::vector<Spot>& road : d.roads)
        for (size_t i = 0; i + 1 < road.size(); ++i)
            PaintStrip(roads, {road[i], road[i + 1], 9, 0});
    for (const Strip& strip : d.strips)
        PaintStrip(roads, strip);
    return roads;
}

}  // namespace maps
}  // namespace datagen

DATAGEN_STAGE(maps, datagen::maps::WriteMaps);
