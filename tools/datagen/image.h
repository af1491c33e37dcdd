// Pictures in memory and their files: PNG through libpng, DDS with DXT1/DXT5
// blocks through stb_dxt and a full mip chain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen.h"

namespace datagen {

struct Image {
    Image() = default;
    Image(int width, int height, int channels) : w(width), h(height), c(channels), px(size_t(width) * height * channels) {}

    uint8_t* at(int x, int y) { return &px[(size_t(y) * w + x) * c]; }
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * c]; }

    int w = 0, h = 0, c = 0;  // c: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> px;  // rows top first
};

// A picture of floats for drawing: RGBA 0..1 per texel, rows top first.
struct Canvas {
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    // Blends colour (r, g, b) with coverage a over the texel ("over" compositing).
    void Blend(int x, int y, float r, float g, float b, float a);
    // As 8-bit channels (3 or 4), rounded and clamped.
    Image ToImage(int channels) const;

    int w, h;
    std::vector<float> px;
};

// Encodes a PNG (8 bits a channel); throws on failure.
std::string EncodePng(const Image& image);
// Writes `relative` under the tree's root.
void WritePng(const Context& context, const std::string& relative, const Image& image);

// DDS with a full mip chain down to 1 x 1 (box filtered), DXT1 for RGB and DXT5
// for RGBA; levels under 4 x 4 texels are padded by clamping.
std::string EncodeDds(const Image& image);
void WriteDds(const Context& context, const std::string& relative, const Image& image);

// Half the size, each texel the mean of a 2 x 2 block (odd edges clamp).
Image HalfSize(const Image& image);

// Tangent-space normal map (RGB, 128 = 0) from a height field of 0..1 values,
// `strength` scaling the slopes; wraps at the edges so tiling textures stay seamless.
Image NormalMapFromHeight(const std::vector<float>& height, int width, int height_, float strength);

// Tileable fractal noise 0..1 over a width x height grid with `octaves` octaves
// of stb_perlin, the base period `period` cells across the picture.
std::vector<float> TileableNoise(int width, int height, int period, int octaves, uint32_t seed);

}  // namespace datagen
