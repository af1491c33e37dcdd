// The ground of maps 02 to 06: each design's raw height, worn by a few
// passes of slope erosion, levelled where its places stand, with harbour
// basins cut in front of the quays and strips (runways, dam crests) laid on
// top; and the rules every picture and placement of these maps reads from it.
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "datagen.h"
#include "map_stages.h"
#include "world_maps.h"

namespace datagen {
namespace maps {

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Fbm(float x, float z, int octaves, int seed) {
    return stb_perlin_fbm_noise3(x, z, seed * 3.7f, 2.0f, 0.5f, octaves);
}

float Ridges(float x, float z, int octaves, int seed) {
    return std::clamp(stb_perlin_ridge_noise3(x, z, seed * 5.3f, 2.0f, 0.5f, 1.0f, octaves) * 0.55f, 0.0f, 1.0f);
}

std::string Folder(int map) {
    return "gfx/maps/map0" + std::to_string(map) + "/";
}

namespace {

Place Harbour(const Port& port) {
    return {port.quayX - 200, (port.z0 + port.z1) / 2, port.deck, 220};
}

std::vector<Place> LevelledPlaces(const MapDesign& d) {
    std::vector<Place> places = {d.base, d.town, d.hospital, d.fireStation};
    places.insert(places.end(), d.pads.begin(), d.pads.end());
    for (const Port& port : d.ports)
        places.push_back(Harbour(port));
    return places;
}

// Places get flat ground blended into the land round them; water stays water.
void Level(const MapDesign& d, HeightField& field) {
    std::vector<Place> places = LevelledPlaces(d);
    for (Place& place : places)
        if (place.ground < 0)
            place.ground = std::max(3.0f, field.At(place.x, place.z));
    const int n = field.size;
    const std::vector<float> before = field.h;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = (i + 0.5f) * kMapSize / n, z = (j + 0.5f) * kMapSize / n;
            float& h = field.h[size_t(j) * n + i];
            const float onLand = SmoothStep(-4, 2, before[size_t(j) * n + i]);
            for (const Place& place : places) {
                const float w = (1 - SmoothStep(place.radius, place.radius * 1.8f, std::hypot(x - place.x, z - place.z)));
                h += (place.ground - h) * w * onLand;
            }
        }
}

// Open water east of every quay, out to the water beyond; strips laid level
// (a dam's crest stands as a wall over the water on both sides).
void CutAndLay(const MapDesign& d, HeightField& field) {
    const int n = field.size;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = (i + 0.5f) * kMapSize / n, z = (j + 0.5f) * kMapSize / n;
            float& h = field.h[size_t(j) * n + i];
            for (const Port& port : d.ports) {
                const float half = (port.z1 - port.z0) / 2 + 60, mid = (port.z0 + port.z1) / 2;
                const float across = 1 - SmoothStep(half, half + 80, std::fabs(z - mid));
                const float east = SmoothStep(port.quayX - 4, port.quayX + 6, x) * (1 - SmoothStep(port.reach - 80, port.reach, x - port.quayX));
                h += (std::min(h, -9.0f) - h) * across * east;
            }
            for (const Strip& strip : d.strips) {
                const float w = 1 - SmoothStep(strip.halfWidth, strip.halfWidth * 2 + 20, StripDistance(strip, x, z));
                h += (strip.ground - h) * w;
            }
        }
}

HeightField Make(const MapDesign& d, int size) {
    HeightField field = ErodedHeights(size, d.rawHeight, size >= 512 ? 16 : 4);
    Level(d, field);
    CutAndLay(d, field);
    map01::SnapToGameSteps(field);
    return field;
}

}  // namespace

const HeightField& Heights(int map, bool small) {
    if (map < kFirstMap || map > kLastMap)
        throw std::out_of_range("no map " + std::to_string(map));
    static std::once_flag once[kLastMap + 1][2];
    static HeightField fields[kLastMap + 1][2];
    const int k = small ? 1 : 0;
    // The game resamples every height image to 500 x 500: 512 cells keep all
    // it reads; the tests' 256 still keep the rivers.
    std::call_once(once[map][k], [&] { fields[map][k] = Make(Design(map), small ? 256 : 512); });
    return fields[map][k];
}

float StripDistance(const Strip& s, float x, float z) {
    const float dx = s.b.x - s.a.x, dz = s.b.z - s.a.z;
    const float t = std::clamp(((x - s.a.x) * dx + (z - s.a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
    return std::hypot(x - s.a.x - t * dx, z - s.a.z - t * dz);
}

float RoadDistance(const MapDesign& d, float x, float z) {
    float best = 1e9f;
    for (const std::vector<Spot>& road : d.roads)
        for (size_t i = 0; i + 1 < road.size(); ++i)
            best = std::min(best, StripDistance({road[i], road[i + 1], 0, 0}, x, z));
    return best;
}

bool Settled(const MapDesign& d, float x, float z) {
    auto near = [&](const Place& place) { return std::hypot(x - place.x, z - place.z) < place.radius * 1.15f; };
    if (near(d.base) || near(d.town) || near(d.hospital) || near(d.fireStation))
        return true;
    for (const Place& pad : d.pads)
        if (near(pad))
            return true;
    for (const Port& port : d.ports)
        if (near(Harbour(port)))
            return true;
    for (const Strip& strip : d.strips)
        if (StripDistance(strip, x, z) < strip.halfWidth + 80)
            return true;
    return false;
}

float WoodDensity(const MapDesign& d, float x, float z) {
    return stb_perlin_fbm_noise3(x / 1500, z / 1500, 11.0f + 7.0f * d.number, 2.0f, 0.5f, 4);
}

bool Wooded(const MapDesign& d, const HeightField& field, float x, float z) {
    const float h = field.At(x, z);
    // Trees thin out towards the snow line and stop below it.
    const float line = d.palette.snowLine > 0 ? d.palette.snowLine : 1e9f;
    return WoodDensity(d, x, z) > d.woodLevel + 0.5f * SmoothStep(line - 150, line, h) && h > 15 && h < line &&
           !Settled(d, x, z) && RoadDistance(d, x, z) > 40;
}

void GroundColour(const MapDesign& d, const HeightField& field, float x, float z, float texel, float rgb[3]) {
    const float h = field.At(x, z);
    const Palette& p = d.palette;
    if (h <= 0) {
        const float deep = SmoothStep(0, -20, h);
        rgb[0] = 0.33f - 0.2f * deep;
        rgb[1] = 0.55f - 0.25f * deep;
        rgb[2] = 0.72f - 0.2f * deep;
        if (d.atmosphere == 1)  // grey winter water with floes near the shore
            rgb[0] += 0.05f, rgb[1] += 0.03f;
    } else {
        const float t = std::clamp(h / 450, 0.0f, 1.0f);
        const float sand = 1 - SmoothStep(2, 6, h);
        for (int k = 0; k < 3; ++k)
            rgb[k] = (p.meadow[k] * (1 - t) + p.high[k] * t) * (1 - sand) + p.sand[k] * sand;
        if (p.snowLine > 0) {
            const float snow = SmoothStep(p.snowLine - 40, p.snowLine + 40, h + 30 * Fbm(x / 300, z / 300, 2, 9));
            for (int k = 0; k < 3; ++k)
                rgb[k] = rgb[k] * (1 - snow) + (k == 2 ? 0.98f : 0.93f) * snow;
        }
        const float shade = (field.At(x - texel, z + texel) - field.At(x + texel, z - texel)) / (4 * texel);
        for (int k = 0; k < 3; ++k)
            rgb[k] *= std::clamp(1 + shade * 1.5f, 0.6f, 1.3f);
    }
    // Roads in grey, runways and dam crests in concrete with a white centre line.
    const float road = 1 - SmoothStep(9, 9 + texel, RoadDistance(d, x, z));
    for (int k = 0; k < 3; ++k)
        rgb[k] = rgb[k] * (1 - road) + (k == 2 ? 0.7f : 0.78f) * road;
    for (const Strip& strip : d.strips) {
        const float dist = StripDistance(strip, x, z);
        if (dist < strip.halfWidth)
            for (int k = 0; k < 3; ++k)
                rgb[k] = dist < std::max(1.0f, texel) && strip.halfWidth > 25 ? 0.95f : 0.62f;
    }
}

}  // namespace maps
}  // namespace datagen
