/*
 * Turns float canvases into 8-bit pictures, encodes pictures as PNG or DDS byte strings, and
 * computes normal maps and tileable noise. A drawing gathers in a Canvas through Blend, and
 * ToImage then rounds it to bytes. The encoders build the whole file in a string, which the Write
 * functions hand to WriteFile under the tree's root. EncodeDds calls HalfSize again and again for
 * its mip chain and packs each level into blocks. Nothing here keeps state between calls.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

#include "datagen.h"

namespace datagen {

void Canvas::Blend(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
        return;
    a = std::min(a, 1.0f);
    float* p = at(x, y);
    const float outA = a + p[3] * (1 - a);
    if (outA <= 0)
        return;
    p[0] = (r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

// Takes the first `channels` floats of each texel, so 3 drops alpha without multiplying it into
// the colour. More than 4 would read into the next texel.
Image Canvas::ToImage(int channels) const {
    Image image(w, h, channels);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        for (int k = 0; k < channels; ++k)
            image.px[i * channels + k] =
                static_cast<uint8_t>(std::lround(std::clamp(px[i * 4 + k], 0.0f, 1.0f) * 255.0f));
    return image;
}

namespace {

// The io pointer is the std::string that EncodePng registers with png_set_write_fn; libpng calls
// this once for each piece of output.
void AppendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}

int PngColourType(int channels) {
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    throw std::runtime_error("PNG: channel count " + std::to_string(channels));
}

}  // namespace

std::string EncodePng(const Image& image) {
    if (image.w <= 0 || image.h <= 0 || image.px.size() != size_t(image.w) * image.h * image.c)
        throw std::runtime_error("PNG: empty or inconsistent picture");
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Info stays null when png is null, so this one test covers both allocations.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("PNG: out of memory");
    }
    // Declared before setjmp, so that a longjmp out of libpng does not skip the vector's
    // destructor.
    std::vector<png_bytep> rows(image.h);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; the
    // handler has to be set before the calls that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG: encoding failed");
    }
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    png_set_IHDR(png, info, image.w, image.h, 8, PngColourType(image.c), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.h; ++y)
        rows[y] = const_cast<png_bytep>(image.at(0, y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encoding finishes before WriteFile is entered, so a picture that fails to encode touches no
// file.
void WritePng(const Context& context, const std::string& relative, const Image& image) {
    WriteFile(OutputPath(context, relative), EncodePng(image));
}

// A side of 5 becomes 2, made from texels 0 to 3. The clamp acts only on a side of 1, which stays
// 1 and counts its texel twice.
Image HalfSize(const Image& image) {
    Image half(std::max(1, image.w / 2), std::max(1, image.h / 2), image.c);
    for (int y = 0; y < half.h; ++y)
        for (int x = 0; x < half.w; ++x)
            for (int k = 0; k < image.c; ++k) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += image.at(std::min(x * 2 + dx, image.w - 1), std::min(y * 2 + dy, image.h - 1))[k];
                // Adding 2 rounds to nearest: a sum of 2 gives 1, where plain division would give
                // 0.
                half.at(x, y)[k] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return half;
}

namespace {

// Shifts out the lowest byte first, so the file is little-endian whatever the machine's own byte
// order.
void PutLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One mip level as DXT blocks; RGBA texels from any channel count.
void CompressLevel(const Image& level, bool alpha, std::string& out) {
    // Blocks run left to right, then down. A level 6 texels wide takes two blocks per row, the
    // second repeating column 5 in its last two columns.
    for (int by = 0; by < level.h; by += 4)
        for (int bx = 0; bx < level.w; bx += 4) {
            unsigned char block[64];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint8_t* p = level.at(std::min(bx + x, level.w - 1), std::min(by + y, level.h - 1));
                    unsigned char* q = block + (y * 4 + x) * 4;
                    q[0] = p[0];
                    // Grey pictures spread their one value over red, green and blue; with two
                    // channels, the second is the alpha.
                    q[1] = level.c >= 3 ? p[1] : p[0];
                    q[2] = level.c >= 3 ? p[2] : p[0];
                    q[3] = level.c == 4 ? p[3] : level.c == 2 ? p[1] : 255;
                }
            unsigned char packed[16];
            stb_compress_dxt_block(packed, block, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
            out.append(reinterpret_cast<char*>(packed), alpha ? 16 : 8);
        }
}

}  // namespace

std::string EncodeDds(const Image& image) {
    const bool alpha = image.c == 4 || image.c == 2;
    int levels = 1;
    // Counts the halvings down to 1 x 1 with the same rounding as HalfSize, so the header matches
    // the levels written below: 256 x 64 gives 9.
    for (int w = image.w, h = image.h; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
        ++levels;
    const uint32_t blockBytes = alpha ? 16 : 8;
    // Partial blocks count as whole ones: 64 x 64 without alpha is 16 * 16 * 8 = 2048 bytes.
    const uint32_t topSize = std::max(1, (image.w + 3) / 4) * std::max(1, (image.h + 3) / 4) * blockBytes;
    std::string out = "DDS ";
    PutLE32(out, 124);                       // header size
    PutLE32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, pixel format, mips, linear size
    PutLE32(out, image.h);
    PutLE32(out, image.w);
    PutLE32(out, topSize);
    PutLE32(out, 0);                         // depth
    PutLE32(out, levels);
    for (int i = 0; i < 11; ++i)
        PutLE32(out, 0);                     // reserved
    PutLE32(out, 32);                        // pixel format size
    PutLE32(out, 0x4);                       // four-character code
    out += alpha ? "DXT5" : "DXT1";
    for (int i = 0; i < 5; ++i)
        PutLE32(out, 0);                     // bit counts and masks
    PutLE32(out, 0x1000 | 0x8 | 0x400000);   // texture, complex, mip map
    // These four words bring the header to the 124 bytes declared at its start.
    for (int i = 0; i < 4; ++i)
        PutLE32(out, 0);
    Image level = image;
    for (int i = 0; i < levels; ++i) {
        CompressLevel(level, alpha, out);
        // Each level is made from the one before, largest first, the order in which DDS stores
        // them.
        if (i + 1 < levels)
            level = HalfSize(level);
    }
    return out;
}

void WriteDds(const Context& context, const std::string& relative, const Image& image) {
    WriteFile(OutputPath(context, relative), EncodeDds(image));
}

Image NormalMapFromHeight(const std::vector<float>& height, int width, int height_, float strength) {
    Image normal(width, height_, 3);
    // Adding the size before the remainder keeps -1 from going negative; this serves the
    // neighbours one step outside the grid.
    auto h = [&](int x, int y) { return height[size_t((y + height_) % height_) * width + (x + width) % width]; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (h(x + 1, y) - h(x - 1, y)) * strength;
            const float dy = (h(x, y + 1) - h(x, y - 1)) * strength;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            // Rows run downwards, so dy keeps its sign where dx is negated: green points up the
            // picture. With dx = 1 and dy = 0 the normal is (-0.707, 0, 0.707), stored as 37, 128,
            // 218.
            const float n[3] = {-dx / length, dy / length, 1.0f / length};
            for (int k = 0; k < 3; ++k)
                normal.at(x, y)[k] = static_cast<uint8_t>(std::lround((n[k] * 0.5f + 0.5f) * 255.0f));
        }
    return normal;
}

// Needs at least one octave and a period of 1 to 256; otherwise no octave is summed and the final
// division is 0 / 0.
std::vector<float> TileableNoise(int width, int height, int period, int octaves, uint32_t seed) {
    std::vector<float> noise(size_t(width) * height);
    const float offset = static_cast<float>(seed % 1024) * 1.37f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0, amplitude = 1, total = 0;
            int cells = period;
            // Cells double with each octave and stop at 256: a period of 64 gets at most three
            // octaves (64, 128, 256), however many are asked for.
            for (int o = 0; o < octaves && cells <= 256; ++o) {
                const float fx = static_cast<float>(x) * cells / width, fy = static_cast<float>(y) * cells / height;
                // stb_perlin wraps at powers of two up to 256: the period keeps the picture tileable.
                sum += amplitude * stb_perlin_noise3_wrap_nonpow2(fx, fy, offset + o * 17.0f, cells, cells, 256,
                                                                   static_cast<unsigned char>(seed + o));
                // Sums only the amplitudes really used, so the result keeps its range when the
                // loop stops early.
                total += amplitude;
                amplitude *= 0.5f;
                cells *= 2;
            }
            noise[size_t(y) * width + x] = std::clamp(sum / total * 0.5f + 0.5f, 0.0f, 1.0f);
        }
    return noise;
}

}  // namespace datagen
