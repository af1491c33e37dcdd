// Views of maps 02 to 06 as a pilot sees them: a column renderer marches a
// ray over the map's own height field for every column of the picture,
// drawing the ground in the hangar map's colours, the placed buildings as
// blocks with their roof colours, tree crowns where the woods grow, water
// flat at sea level and haze towards a sky of the map's weather. Eight views
// of the captions' places make "shots.png"; a wide view over the map from
// above the base is the loading background "gfx/logo/w<n>.dds".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "models_buildings.h"
#include "world_maps.h"

namespace datagen {
namespace maps {

namespace {

struct Block {
    float x0, z0, x1, z1, top;
    float rgb[3];
};

// How a placed building looks: its half sizes (before its turn), height, roof colour.
Block BlockOf(const Placed& p, float ground) {
    struct Look {
        int slot;
        float hx, hz, height, r, g, b;
    };
    static const Look kLooks[] = {
        {kSlotHouseSmall, 4.4f, 4, 7, 0.55f, 0.2f, 0.13f},      {kSlotHouseBrick, 4.9f, 4.5f, 8, 0.5f, 0.18f, 0.12f},
        {kSlotShop, 6.3f, 5.3f, 7, 0.55f, 0.22f, 0.14f},         {kSlotApartments, 7.2f, 5.2f, 16, 0.62f, 0.62f, 0.6f},
        {kSlotHospital, 15.2f, 10.2f, 12, 0.8f, 0.8f, 0.78f},    {kSlotFireStation, 10.2f, 7.2f, 8, 0.7f, 0.2f, 0.15f},
        {kSlotQuay, 12, 30, 1, 0.6f, 0.6f, 0.58f},               {kSlotWarehouse, 15.3f, 9.3f, 10, 0.6f, 0.65f, 0.7f},
        {kSlotTerminal, 20.2f, 8.2f, 9, 0.62f, 0.62f, 0.6f},     {kSlotBaseHangar, 14, 12, 12, 0.62f, 0.66f, 0.7f},
        {kSlotHelipad, 10, 10, 0.5f, 0.25f, 0.25f, 0.27f},       {kSlotTower, 4.8f, 4.8f, 22, 0.7f, 0.7f, 0.68f},
        {kSlotCrane, 3, 3, 30, 0.75f, 0.12f, 0.08f},
    };
    for (const Look& look : kLooks)
        if (look.slot == p.slot) {
            const bool turned = int(p.yaw) % 180 == 90;
            const float hx = turned ? look.hz : look.hx, hz = turned ? look.hx : look.hz;
            return {p.x - hx, p.z - hz, p.x + hx, p.z + hz, ground + look.height, {look.r, look.g, look.b}};
        }
    return {0, 0, 0, 0, -1e9f, {0, 0, 0}};
}

// The scene the rays march over: ground colours from a map-wide picture,
// buildings in 50-unit buckets, a coarse mask of where the woods grow.
class Scene {
public:
    Scene(const MapDesign& d, const HeightField& field, int colours) : field_(field), n_(colours) {
        colour_.resize(size_t(n_) * n_ * 3);
        ParallelFor(n_, [&](int j) {
            for (int i = 0; i < n_; ++i)
                GroundColour(d, field, (i + 0.5f) * kMapSize / n_, (j + 0.5f) * kMapSize / n_, kMapSize / n_,
                             &colour_[(size_t(j) * n_ + i) * 3]);
        });
        woods_.resize(size_t(kMask) * kMask);
        ParallelFor(kMask, [&](int j) {
            for (int i = 0; i < kMask; ++i)
                woods_[size_t(j) * kMask + i] =
                    Wooded(d, field, (i + 0.5f) * kMapSize / kMask, (j + 0.5f) * kMapSize / kMask);
        });
        buckets_.resize(size_t(kBuckets) * kBuckets);
        for (const Placed& p : Placements(d, field)) {
            const Block b = BlockOf(p, PlacedHeight(d, field, p));
            if (b.top < -1e8f)
                continue;
            blocks_.push_back(b);
            for (int j = Bucket(b.z0); j <= Bucket(b.z1); ++j)
                for (int i = Bucket(b.x0); i <= Bucket(b.x1); ++i)
                    buckets_[size_t(j) * kBuckets + i].push_back(int(blocks_.size() - 1));
        }
    }

    // The top of whatever stands at (x, z) and its colour.
    float Sample(float x, float z, float rgb[3]) const {
        const float ground = field_.At(x, z);
        const int i = std::clamp(int(x / kMapSize * n_), 0, n_ - 1), j = std::clamp(int(z / kMapSize * n_), 0, n_ - 1);
        std::copy_n(&colour_[(size_t(j) * n_ + i) * 3], 3, rgb);
        float top = std::max(ground, 0.0f);
        for (int index : buckets_[size_t(Bucket(z)) * kBuckets + Bucket(x)]) {
            const Block& b = blocks_[size_t(index)];
            if (x >= b.x0 && x <= b.x1 && z >= b.z0 && z <= b.z1 && b.top > top) {
                top = b.top;
                std::copy_n(b.rgb, 3, rgb);
            }
        }
        if (top == ground)
            top = Crown(x, z, ground, rgb);
        return top;
    }

private:
    static constexpr int kMask = 512, kBuckets = 250;
    static int Bucket(float v) { return std::clamp(int(v / 50), 0, kBuckets - 1); }

    // A tree crown in each cell of a 14-unit grid where the woods grow.
    float Crown(float x, float z, float ground, float rgb[3]) const {
        const float cell = 14;
        const int ci = int(std::floor(x / cell)), cj = int(std::floor(z / cell));
        for (int j = cj - 1; j <= cj + 1; ++j)
            for (int i = ci - 1; i <= ci + 1; ++i) {
                Random random(HashName("crown") ^ (uint32_t(i) * 73856093u) ^ (uint32_t(j) * 19349663u));
                const float tx = (i + random.Range(0.2f, 0.8f)) * cell, tz = (j + random.Range(0.2f, 0.8f)) * cell;
                const float radius = random.Range(3.5f, 6), d = std::hypot(x - tx, z - tz);
                const int mi = std::clamp(int(tx / kMapSize * kMask), 0, kMask - 1);
                const int mj = std::clamp(int(tz / kMapSize * kMask), 0, kMask - 1);
                if (d < radius && woods_[size_t(mj) * kMask + mi]) {
                    const float light = 0.75f + 0.35f * (1 - d / radius);
                    rgb[0] = 0.12f * light, rgb[1] = 0.3f * light, rgb[2] = 0.12f * light;
                    return ground + 14 * std::sqrt(1 - (d / radius) * (d / radius));
                }
            }
        return ground;
    }

    const HeightField& field_;
    int n_;
    std::vector<float> colour_;
    std::vector<uint8_t> woods_;
    std::vector<Block> blocks_;
    std::vector<std::vector<int>> buckets_;
};

struct Camera {
    float x, y, z;    // the eye
    float heading;    // radians, 0 looking towards +z, growing towards +x
    float horizon;    // picture row of the horizon, as a fraction of the height
    float fov;        // horizontal, radians
    float distance;   // how far the rays go
};

void SkyColour(const MapDesign& d, float up, float rgb[3]) {
    const bool winter = d.atmosphere == 1;
    const float top[3] = {winter ? 0.55f : 0.32f, winter ? 0.62f : 0.5f, winter ? 0.72f : 0.82f};
    const float low[3] = {winter ? 0.84f : 0.78f, winter ? 0.86f : 0.85f, winter ? 0.9f : 0.92f};
    const float t = std::clamp(up, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k)
        rgb[k] = low[k] + (top[k] - low[k]) * t;
}

Image Render(const MapDesign& d, const Scene& scene, const Camera& cam, int w, int h) {
    Image image(w, h, 3);
    const float focal = w / (2 * std::tan(cam.fov / 2));
    const float horizonRow = cam.horizon * h;
    float haze[3];
    SkyColour(d, 0, haze);
    for (int col = 0; col < w; ++col) {
        const float angle = cam.heading + std::atan((col + 0.5f - w / 2.0f) / focal);
        const float dx = std::sin(angle), dz = std::cos(angle);
        // Perpendicular distance keeps straight lines straight.
        const float slant = 1 / std::cos(angle - cam.heading);
        int lowest = h;  // rows below this are drawn
        for (float t = 2; t < cam.distance && lowest > 0; t += 0.5f + t * 0.004f) {
            const float x = cam.x + dx * t * slant, z = cam.z + dz * t * slant;
            if (x < 0 || z < 0 || x > kMapSize || z > kMapSize)
                break;
            float rgb[3];
            const float top = scene.Sample(x, z, rgb);
            const int row = int(horizonRow + (cam.y - top) / t * focal);
            if (row >= lowest)
                continue;
            const float fog = std::clamp(t / cam.distance, 0.0f, 1.0f) * 0.85f;
            for (int r = std::max(row, 0); r < lowest; ++r) {
                uint8_t* p = image.at(col, r);
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(std::lround(std::clamp(rgb[k] * (1 - fog) + haze[k] * fog, 0.0f, 1.0f) * 255));
            }
            lowest = std::max(row, 0);
        }
        for (int r = 0; r < lowest; ++r) {
            float rgb[3];
            SkyColour(d, (horizonRow - r) / std::max(1.0f, horizonRow), rgb);
            uint8_t* p = image.at(col, r);
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::lround(rgb[k] * 255));
        }
    }
    return image;
}

// The point where the woods grow densest (on a 250-unit grid).
Spot DensestWood(const MapDesign& d, const HeightField& field) {
    Spot best = {kMapSize / 2, kMapSize / 2};
    float density = -2;
    for (float z = 500; z < kMapSize - 500; z += 250)
        for (float x = 500; x < kMapSize - 500; x += 250)
            if (Wooded(d, field, x, z) && WoodDensity(d, x, z) > density) {
                density = WoodDensity(d, x, z);
                best = {x, z};
            }
    return best;
}

// A view of a place from 450 units north west of it and 170 above it.
Camera ViewOf(const HeightField& field, Spot spot) {
    const float heading = 0.7854f;  // looking south east
    const float x = spot.x - std::sin(heading) * 450, z = spot.z - std::cos(heading) * 450;
    const float y = std::max({field.At(x, z), field.At(spot.x, spot.z), 0.0f}) + 170;
    return {x, y, z, heading, 0.12f, 1.05f, 4000};
}

}  // namespace

void WriteViews(const Context& context, const MapDesign& d) {
    const HeightField& field = Heights(d.number, context.small);
    const Scene scene(d, field, context.small ? 256 : 1024);
    const int cell = context.small ? 32 : 256;
    Image strip(cell * 8, cell, 3);
    ParallelFor(8, [&](int i) {
        Spot spot = d.captions[i].view;
        if (spot.x < 0)
            spot = DensestWood(d, field);
        const Image view = Render(d, scene, ViewOf(field, spot), cell, cell);
        for (int y = 0; y < cell; ++y)
            std::copy_n(view.at(0, y), cell * 3, strip.at(i * cell, y));
    });
    WritePng(context, Folder(d.number) + "shots.png", strip);
    // The loading background: from high above the base, looking across the map's middle.
    const float heading = std::atan2(kMapSize / 2 - d.base.x, kMapSize / 2 - d.base.z);
    const float x = d.base.x - std::sin(heading) * 600, z = d.base.z - std::cos(heading) * 600;
    const Camera wide = {x, std::max(field.At(x, z), 0.0f) + 420, z, heading, 0.42f, 1.5f, 11000};
    const int w = context.small ? 256 : 1024;
    WriteDds(context, "gfx/logo/w" + std::to_string(d.number) + ".dds", Render(d, scene, wide, w, w / 2));
}

}  // namespace maps
}  // namespace datagen
