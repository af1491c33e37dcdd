// Whole picture files for the image tests, the fuzz seeds and the benchmarks:
// headers built here, pixel data from the engine's own writers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace koravel_test {

// What a writer puts into a fresh stream.
std::string Capture(const std::function<void(FILE*)>& write);

std::string Bytes(std::initializer_list<int> values);
std::string Bytes(const std::vector<unsigned char>& values);
std::vector<unsigned char> Pixels(const std::string& bytes);

// The 18-byte TGA header.
std::string TgaHeader(int imageType, int depth, int w, int h, int descriptor = 0, int colourMapLength = 0,
                      int colourMapBits = 0, int idLength = 0, int firstEntry = 0);
// A whole TGA file written by saveTGA8/24/32 (bottom-left origin); `colourMap`
// holds stored entries of `colourMapBits` bits.
std::string TgaFile(int imageType, int depth, int w, int h, const std::vector<unsigned char>& pixels, bool rle,
                    const std::string& colourMap = "", int colourMapBits = 24);

// The 14-byte file header and an info header of `infoSize` bytes (12, 40 or another size).
std::string BmpHeaders(int w, int h, int bits, int compression = 0, int coloursUsed = 0, int infoSize = 40);
// A palette of B, G, R, 0 entries from R, G, B triples.
std::string BmpPalette(const std::vector<unsigned char>& rgb, bool threeByteEntries = false);

// The 128-byte PCX header; `palette16` holds up to 16 R, G, B entries.
std::string PcxHeader(int version, int bits, int planes, int w, int h, int bytesPerLine, int paletteInfo = 1,
                      const std::vector<unsigned char>& palette16 = {}, int xMin = 0, int yMin = 0);

// IFF chunks: an identifier, a big-endian size, the data and its pad byte.
std::string IffChunk(const std::string& id, const std::string& data);
std::string IffBmhd(int w, int h, int planes, int masking = 0, int compression = 0);
std::string IffForm(const std::string& type, const std::string& chunks);

// A PNG written by libpng: `rows` holds the picture's rows as PNG stores them
// (samples packed, 16-bit samples big-endian); colourType and bitDepth as in PNG.
struct PngLayout {
    int w = 1;
    int h = 1;
    int bitDepth = 8;
    int colourType = 2;  // RGB
    std::vector<unsigned char> rows;
    std::vector<unsigned char> palette;  // R, G, B triples
    std::vector<unsigned char> trns;     // palette alphas
    bool interlaced = false;
};
std::string PngFile(const PngLayout& layout);
// An 8-bit PNG of w x h pixels of 3 (RGB) or 4 (RGBA) bytes, top row first.
std::string PngPicture(int w, int h, int channels, const std::vector<unsigned char>& pixels);

// A baseline JPEG of 1 or 3 components written by libjpeg at the given quality.
std::string JpegFile(int w, int h, int components, const std::vector<unsigned char>& pixels, int quality = 100);

// A DDS file: the magic, a 124-byte header with the given fields, and
// `blockBytes` bytes of made-up blocks.
std::string DdsFile(const char* fourCC, uint32_t w, uint32_t h, uint32_t mips, uint32_t linearSize,
                    size_t blockBytes);

// The 512-byte SGI header.
std::string SgiHeader(int storage, int w, int h, int channels, int bytesPerChannel = 1);

}  // namespace koravel_test

#include <memory>

#include "image/zav_image.h"

namespace koravel_test {

// The code of the BitmapError a reader throws for the file, or -1 when it
// throws none (the surface it returns is released).
int ThrownCode(ZAV_surface* (*read)(const char*), const std::string& path);

// The surface's pixel bytes, rows top first as stored.
std::vector<unsigned char> SurfacePixels(const ZAV_surface* s);

// Sets the inverse-alpha switch for the object's lifetime.
class ScopedInverseAlpha {
public:
    explicit ScopedInverseAlpha(bool on) : old_(ZAV_GetInverseAlpha()) { ZAV_SetInverseAlpha(on); }
    ~ScopedInverseAlpha() { ZAV_SetInverseAlpha(old_); }

private:
    bool old_;
};

}  // namespace koravel_test
