// The stages every map shares: see map_stages.h.
#include "map_stages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map01_layout.h"

namespace datagen {

using map01::kMapSize;

void MapTexelToWorld(int c, int r, int n, float& x, float& z) {
    x = (c + 0.5f) * kMapSize / n;
    z = (n - 1 - r + 0.5f) * kMapSize / n;
}

namespace {

// Thermal erosion: where a cell stands too far above a neighbour, part of the
// difference slides down, so ridges round off and valleys fill; then one
// gentle blur softens what it left behind.
void Erode(HeightField& field, int passes) {
    const int n = field.size;
    const float talus = 0.45f * kMapSize / n;  // the steepest slope that stays
    std::vector<float> delta(field.h.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(delta.begin(), delta.end(), 0.0f);
        for (int j = 1; j < n - 1; ++j)
            for (int i = 1; i < n - 1; ++i) {
                const size_t here = size_t(j) * n + i;
                for (const size_t k : {here + 1, here - 1, here + n, here - n}) {
                    const float drop = field.h[here] - field.h[k];
                    if (drop > talus) {
                        delta[here] -= (drop - talus) * 0.12f;
                        delta[k] += (drop - talus) * 0.12f;
                    }
                }
            }
        for (size_t k = 0; k < delta.size(); ++k)
            field.h[k] += delta[k];
    }
    std::vector<float> blurred = field.h;
    for (int j = 1; j < n - 1; ++j)
        for (int i = 1; i < n - 1; ++i) {
            float sum = 0;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    sum += field.h[size_t(j + b) * n + i + a];
            blurred[size_t(j) * n + i] = sum / 9;
        }
    field.h.swap(blurred);
}

}  // namespace

FootStart PilotBesideHelicopter(float padX, float padZ, float heading) {
    const float r = heading * 3.14159265f / 180;
    // The helicopter's left side: its model's +x axis turned by the heading.
    const float sideX = std::cos(r), sideZ = -std::sin(r);
    FootStart start{padX + kPilotStartDistance * sideX, padZ + kPilotStartDistance * sideZ, 0};
    // Looking back along the side, (-sideX, -sideZ), is the view heading h
    // with (sin h, -cos h) = (-sideX, -sideZ).
    const float view = std::atan2(-sideX, sideZ) * 180 / 3.14159265f;
    start.heading = view < 0 ? view + 360 : view;
    return start;
}

HeightField ErodedHeights(int size, float (*rawHeight)(float x, float z), int passes) {
    HeightField field;
    field.size = size;
    field.h.resize(size_t(size) * size);
    ParallelFor(size, [&](int j) {
        for (int i = 0; i < size; ++i)
            field.h[size_t(j) * size + i] = rawHeight((i + 0.5f) * kMapSize / size, (j + 0.5f) * kMapSize / size);
    });
    Erode(field, passes);
    return field;
}

void WriteHeightImage(const Context& context, const std::string& folder, const HeightField& field) {
    const int n = field.size;
    Image image(n, n, 3);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Thirds of a grey step spread over the channels: three times the
            // height resolution of a grey picture.
            const int thirds = map01::HeightToThirds(field.Cell(c, n - 1 - r));
            uint8_t* p = image.at(c, r);
            p[0] = uint8_t(thirds / 3 + (thirds % 3 > 0));
            p[1] = uint8_t(thirds / 3 + (thirds % 3 > 1));
            p[2] = uint8_t(thirds / 3);
        }
    WritePng(context, folder + "heightmap.png", image);
}

void WriteTerrainNormals(const Context& context, const std::string& folder, const HeightField& field) {
    const int n = 1024;
    const float texel = kMapSize / n;
    const Image image = PaintMapPicture(n, [&](float x, float z, uint8_t* p) {
        const float sx = (field.At(x + texel, z) - field.At(x - texel, z)) / (2 * texel);
        const float sz = (field.At(x, z + texel) - field.At(x, z - texel)) / (2 * texel);
        const float length = std::sqrt(sx * sx + sz * sz + 1);
        p[0] = uint8_t(std::lround((-sx / length * 0.5f + 0.5f) * 255));
        p[1] = uint8_t(std::lround((-sz / length * 0.5f + 0.5f) * 255));
        p[2] = uint8_t(std::lround((1 / length * 0.5f + 0.5f) * 255));
    });
    WritePng(context, folder + "heightmap_NRM_NRM.png", image);
}

void WriteRoadPictures(const Context& context, const std::string& folder, const Image& roads) {
    WritePng(context, folder + "roadmap.png", roads);
    Image smaller = HalfSize(roads);
    if (!context.small)
        smaller = HalfSize(HalfSize(smaller));
    WriteDds(context, folder + "roadmap.dds", smaller);
}

void WriteTerrainSurface(const Context& context, const std::string& folder, const TerrainSurface& surface,
                         const std::string& seedName) {
    const int n = PictureSize(context, 512);
    const std::vector<float> noise =
        Contrast(TileableNoise(n, n, surface.period, surface.octaves, HashName(seedName)), surface.contrast);
    Canvas canvas(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float t = noise[size_t(y) * n + x];
            canvas.Blend(x, y, surface.dark.r + (surface.light.r - surface.dark.r) * t,
                         surface.dark.g + (surface.light.g - surface.dark.g) * t,
                         surface.dark.b + (surface.light.b - surface.dark.b) * t, 1);
        }
    WriteCanvas(context, folder + surface.colour, canvas, 3);
    if (!surface.normal)
        return;
    const Image normal = NormalMapFromHeight(noise, n, n, surface.bump);
    const std::string path = folder + surface.normal;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0)
        WriteDds(context, path, normal);
    else
        WritePng(context, path, normal);
}

void WriteGrassDecal(const Context& context, const std::string& folder, Colour green) {
    const int n = PictureSize(context, 256);
    Canvas canvas(n, n);
    const std::string path = folder + "vegetation/bush.png";
    Random random(path);
    for (int blade = 0; blade < 70; ++blade) {
        const float x0 = random.Range(0.05f, 0.95f) * n, lean = random.Range(-0.2f, 0.2f) * n;
        const float top = random.Range(0.05f, 0.5f) * n, width = random.Range(0.012f, 0.03f) * n;
        Line(canvas, x0, float(n), x0 + lean, top, width, Shade(green, random.Range(0.7f, 1.1f)));
    }
    WriteCanvas(context, path, canvas, 4);
}

}  // namespace datagen
