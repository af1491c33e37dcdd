// Map 01's small files: "map.ini" (name, starts, look), "mapdesc.txt" (the
// places on the hangar's map), "bdgs.ini" (every placed building, in the
// game's binary layout), "loading.txt" with its screenshot strip "shots.png".
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "map_stages.h"
#include "models_buildings.h"
#include "pictures_draw.h"
#include "world/buildings_file.h"

namespace datagen {
namespace map01 {

namespace {

const std::string kFolder = "gfx/maps/map01/";

float DistanceToPolyline(float x, float z, const RoadPoint* points, size_t count) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < count; ++i) {
        const float dx = points[i + 1].x - points[i].x, dz = points[i + 1].z - points[i].z;
        float t = ((x - points[i].x) * dx + (z - points[i].z) * dz) / (dx * dx + dz * dz);
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, std::hypot(x - points[i].x - t * dx, z - points[i].z - t * dz));
    }
    return best;
}

float DistanceToTownRoads(float x, float z) {
    return std::fmin(std::fmin(DistanceToPolyline(x, z, kRoadTownMain, std::size(kRoadTownMain)),
                               DistanceToPolyline(x, z, kRoadTownToHospital, std::size(kRoadTownToHospital))),
                     std::fmin(DistanceToPolyline(x, z, kRoadFireStation, std::size(kRoadFireStation)),
                               DistanceToPolyline(x, z, kRoadBaseToTown, std::size(kRoadBaseToTown))));
}

// Lamp posts along a road, every `step` units, beside it.
void Lamps(std::vector<Placed>& out, const RoadPoint* points, size_t count, float step) {
    for (size_t i = 0; i + 1 < count; ++i) {
        const float dx = points[i + 1].x - points[i].x, dz = points[i + 1].z - points[i].z;
        const float length = std::hypot(dx, dz);
        for (float s = step / 2; s < length; s += step)
            out.push_back({kSlotLampPost, points[i].x + dx * s / length - dz / length * 12,
                           points[i].z + dz * s / length + dx / length * 12, 0});
    }
}


// Through the game's own codec, so the generator and the editor write one layout.
void WriteBuildings(const Context& context) {
    const HeightField& field = IslandHeights(context.small);
    const std::vector<Placed> placed = Placements();
    std::vector<BuildingFileEntry> entries;
    for (const Placed& p : placed) {
        const float a = p.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        // The quay's deck is level with the ground behind it, and the cranes stand on the deck.
        const bool onQuay = p.slot == kSlotQuay || p.slot == kSlotCrane;
        const float y = onQuay ? field.At(kQuayX - 42, p.z) : field.At(p.x, p.z);
        const float matrix[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, p.x, std::fmax(y, 0.0f), p.z, 1};
        BuildingFileEntry entry;
        entry.typ = p.slot;
        memcpy(entry.matrix, matrix, sizeof entry.matrix);
        entries.push_back(entry);
    }
    const std::vector<unsigned char> bytes = EncodeBuildingFile(entries);
    WriteFile(OutputPath(context, kFolder + "bdgs.ini"), bytes.data(), bytes.size());
}

std::string Value(float v) {
    char text[16];
    snprintf(text, sizeof text, "%.1f", double(v));
    return text;
}

// A name line, then label and value lines; the reader eats one character
// after every value, so the later labels start with a blank.
void WriteMapIni(const Context& context) {
    const FootStart pilot = PilotBesideHelicopter(kStartX, kStartZ, kStartHeading);
    const struct {
        const char* label;
        std::string value;
    } entries[] = {
        {"startx", Value(kStartX)}, {" startz", Value(kStartZ)},   {" startr", Value(kStartHeading)},
        {" pilotx", Value(pilot.x)}, {" pilotz", Value(pilot.z)},  {" pilotr", Value(pilot.heading)},
        {" texscale", "1.0"},       {" atmtype", "0"},             {" colourr", "1.0"},
        {" colourg", "1.0"},        {" colourb", "1.0"},
    };
    std::string text = "Koravel Island\n";
    for (const auto& e : entries)
        text += std::string(e.label) + "\n" + e.value + "\n";
    WriteFile(OutputPath(context, kFolder + "map.ini"), text);
}

std::string Fraction(float v) {
    char text[16];
    snprintf(text, sizeof text, "%.4f", double(v));
    return text;
}

// Places as (x, y) fractions of the hangar's map picture, y up from its
// bottom edge (the map's z = 0 is the picture's top edge).
std::string PlaceList(const char* header, std::initializer_list<std::pair<float, float>> places) {
    std::string text = std::string(header) + "\n";
    for (const auto& place : places)
        text += Fraction(place.first / kMapSize) + "\n" + Fraction(1 - place.second / kMapSize) + "\n";
    return text + "-\n";
}

void WriteMapDesc(const Context& context) {
    const float padX = kHospital.x + kHospitalPadX, padZ = kHospital.z + kHospitalPadZ;
    std::string text = PlaceList("airports", {{kBase.x, kBase.z + 80}});
    text += PlaceList("helipads", {{kBasePadX, kBasePadZ}, {kCapePad.x, kCapePad.z}, {padX, padZ}});
    text += PlaceList("hospitals", {{kHospital.x, kHospital.z}});
    text += PlaceList("ports", {{kQuayX, (kQuayZ0 + kQuayZ1) / 2}});
    WriteFile(OutputPath(context, kFolder + "mapdesc.txt"), text);
}

struct Caption {
    float x, y;
    const char* text;
    float worldX, worldZ;  // what its screenshot shows
};
// Two columns of four down the screen's upper half, the second one clear of
// the longest caption of the first with its icon; the current caption's card
// fills the lower right.
const Caption kCaptions[] = {
    {0.1f, 0.2f, "The base airfield in the west", kBase.x, kBase.z},
    {0.1f, 0.3f, "Valley town and its fire station", kTown.x, kTown.z},
    {0.1f, 0.4f, "The hospital with its roof pad", kHospital.x, kHospital.z},
    {0.1f, 0.5f, "Forests over the island hills", -1, -1},  // the densest wood
    {0.53f, 0.2f, "The harbour on the east coast", kQuayX - 60, (kQuayZ0 + kQuayZ1) / 2},
    {0.53f, 0.3f, "The south cape helipad", kCapePad.x, kCapePad.z},
    {0.53f, 0.4f, "Beaches of the north shore", kBeach.x, kBeach.z - 450},
    {0.53f, 0.5f, "Roads across the island", 5200, 5950},
};

void WriteLoadingText(const Context& context) {
    std::string text;
    char number[16];
    for (const Caption& c : kCaptions) {
        snprintf(number, sizeof number, "%.3f\n", double(c.x));
        text += number;
        snprintf(number, sizeof number, "%.3f\n", double(c.y));
        text += number;
        text += std::string(c.text) + "\n";
    }
    text += "0\n0\n-\n";  // the closing group, which is not drawn
    WriteFile(OutputPath(context, kFolder + "loading.txt"), text);
}

// How a placed building looks from above: its half sizes along x and z
// (before its turn) and its roof's colour.
struct Roof {
    float hx, hz;
    float r, g, b;
};
Roof RoofOf(int slot) {
    switch (slot) {
    case kSlotHouseSmall: return {4.4f, 4, 0.55f, 0.2f, 0.13f};
    case kSlotHouseBrick: return {4.9f, 4.5f, 0.5f, 0.18f, 0.12f};
    case kSlotShop: return {6.3f, 5.3f, 0.55f, 0.22f, 0.14f};
    case kSlotApartments: return {7.2f, 5.2f, 0.62f, 0.62f, 0.6f};
    case kSlotHospital: return {15.2f, 10.2f, 0.7f, 0.7f, 0.68f};
    case kSlotFireStation: return {10.2f, 7.2f, 0.6f, 0.6f, 0.58f};
    case kSlotQuay: return {12, 30, 0.6f, 0.6f, 0.58f};
    case kSlotWarehouse: return {15.3f, 9.3f, 0.6f, 0.65f, 0.7f};
    case kSlotTerminal: return {20.2f, 8.2f, 0.62f, 0.62f, 0.6f};
    case kSlotBaseHangar: return {14, 12, 0.62f, 0.66f, 0.7f};
    case kSlotHelipad: return {10, 10, 0.25f, 0.25f, 0.27f};
    case kSlotTower: return {4.8f, 4.8f, 0.7f, 0.7f, 0.68f};
    case kSlotCrane: return {3, 3, 0.75f, 0.12f, 0.08f};
    default: return {0, 0, 0, 0, 0};
    }
}

// The point of the island where the woods grow densest (on a 100-unit grid).
void DensestWood(const HeightField& field, float& x, float& z) {
    float best = -2;
    for (float wz = 500; wz < kMapSize - 500; wz += 100)
        for (float wx = 500; wx < kMapSize - 500; wx += 100)
            if (Wooded(field, wx, wz) && WoodDensity(wx, wz) > best) {
                best = WoodDensity(wx, wz);
                x = wx;
                z = wz;
            }
}

// Tree crowns seen from above where the woods grow: one crown in each cell
// of a 14-unit grid, shifted about by the cell's own random numbers.
void TreeCrowns(const HeightField& field, float x, float z, float rgb[3]) {
    const float cell = 14;
    const int ci = int(std::floor(x / cell)), cj = int(std::floor(z / cell));
    for (int j = cj - 1; j <= cj + 1; ++j)
        for (int i = ci - 1; i <= ci + 1; ++i) {
            Random random(HashName("crown") ^ (uint32_t(i) * 73856093u) ^ (uint32_t(j) * 19349663u));
            const float tx = (i + random.Range(0.2f, 0.8f)) * cell, tz = (j + random.Range(0.2f, 0.8f)) * cell;
            const float radius = random.Range(3.5f, 5.5f);
            if (std::hypot(x - tx, z - tz) < radius && Wooded(field, tx, tz)) {
                const float light = 0.8f + 0.4f * (tz - z + x - tx) / radius * 0.5f;
                rgb[0] = 0.12f * light, rgb[1] = 0.3f * light, rgb[2] = 0.1f * light;
                return;
            }
        }
}

// Eight views side by side, each looking down on the place of its caption:
// the ground, the roads and the roofs of the buildings placed there.
void WriteShots(const Context& context) {
    const int cell = context.small ? 32 : 256;
    const HeightField& field = IslandHeights(context.small);
    const std::vector<Placed> placed = Placements();
    Image strip(cell * 8, cell, 3);
    ParallelFor(8, [&](int i) {
        Caption c = kCaptions[i];
        if (c.worldX < 0)
            DensestWood(field, c.worldX, c.worldZ);
        const float span = 260, texel = span / cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const float wx = c.worldX + (x / float(cell) - 0.5f) * span;
                const float wz = c.worldZ + (0.5f - y / float(cell)) * span;
                float rgb[3];
                GroundColour(field, wx, wz, texel, false, rgb);
                TreeCrowns(field, wx, wz, rgb);
                for (const Placed& p : placed) {
                    Roof roof = RoofOf(p.slot);
                    if (int(p.yaw) % 180 == 90)
                        std::swap(roof.hx, roof.hz);
                    // A shadow falls to the lower right of every roof.
                    const float dx = wx - p.x, dz = wz - p.z;
                    if (std::fabs(dx) < roof.hx && std::fabs(dz) < roof.hz) {
                        rgb[0] = roof.r, rgb[1] = roof.g, rgb[2] = roof.b;
                        if (p.slot == kSlotHelipad && std::fabs(std::hypot(dx, dz) - 8) < 0.8f)
                            rgb[0] = 0.95f, rgb[1] = 0.8f, rgb[2] = 0.1f;
                    } else if (std::fabs(dx - 2) < roof.hx && std::fabs(dz + 2) < roof.hz) {
                        for (float& v : rgb)
                            v *= 0.7f;
                    }
                }
                uint8_t* out = strip.at(i * cell + x, y);
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::lround(std::fmax(0.0f, std::fmin(1.0f, rgb[k])) * 255));
            }
    });
    WritePng(context, kFolder + "shots.png", strip);
}

void WriteMap01Files(const Context& context) {
    WriteBuildings(context);
    WriteMapIni(context);
    WriteMapDesc(context);
    WriteLoadingText(context);
    WriteShots(context);
}

}  // namespace

std::vector<Placed> Placements() {
    std::vector<Placed> out;
    // The base: terminal, tower, hangar, pad and a fence along its north side.
    out.push_back({kSlotTerminal, kBase.x, kBase.z + 80, 0});
    out.push_back({kSlotTower, kBase.x - 150, kBase.z - 80, 0});
    out.push_back({kSlotBaseHangar, kBase.x + 180, kBase.z - 40, 90});
    out.push_back({kSlotHelipad, kBasePadX, kBasePadZ, 0});
    for (int i = 0; i < 24; ++i)
        out.push_back({kSlotFence, kBase.x - 72 + 6 * i + 3, kBase.z - 250, 0});
    // The town: a block grid round the main street, clear of the roads.
    Random random("map01 town");
    for (float z = kTown.z - 480; z <= kTown.z + 480; z += 48)
        for (float x = kTown.x - 520; x <= kTown.x + 560; x += 44) {
            const float fromCentre = std::hypot(x - kTown.x, z - kTown.z);
            if (fromCentre > kTown.radius * 0.9f || DistanceToTownRoads(x, z) < 22 ||
                std::hypot(x - kHospital.x, z - kHospital.z) < 70 ||
                std::hypot(x - kFireStation.x, z - kFireStation.z) < 45)
                continue;
            const int pick = random.Int(0, 9);
            const int slot = fromCentre < 200 ? (pick < 4 ? kSlotApartments : pick < 7 ? kSlotShop : kSlotHouseBrick)
                                              : (pick < 6 ? kSlotHouseSmall : kSlotHouseBrick);
            if (random.Int(0, 4) == 0)
                continue;  // gardens
            out.push_back({slot, x + random.Range(-4, 4), z + random.Range(-4, 4), float(90 * random.Int(0, 3))});
        }
    out.push_back({kSlotHospital, kHospital.x, kHospital.z, 0});
    out.push_back({kSlotFireStation, kFireStation.x, kFireStation.z, 0});
    // The harbour: quay sections along the sea edge, two cranes, warehouses.
    for (float z = kQuayZ0 + 30; z < kQuayZ1; z += 60)
        out.push_back({kSlotQuay, kQuayX - 12, z, 0});
    out.push_back({kSlotCrane, kQuayX - 6, 6200, 0});
    out.push_back({kSlotCrane, kQuayX - 6, 6450, 0});
    out.push_back({kSlotWarehouse, kQuayX - 60, 6150, 90});
    out.push_back({kSlotWarehouse, kQuayX - 60, 6470, 90});
    // The south cape's pad, and lamps along the town's streets.
    out.push_back({kSlotHelipad, kCapePad.x, kCapePad.z, 0});
    Lamps(out, kRoadTownMain, std::size(kRoadTownMain), 90);
    Lamps(out, kRoadTownToHarbour, std::size(kRoadTownToHarbour), 120);
    Lamps(out, kRoadTownToHospital, std::size(kRoadTownToHospital), 100);
    return out;
}

}  // namespace map01
}  // namespace datagen

DATAGEN_STAGE(map01_files, datagen::map01::WriteMap01Files);
