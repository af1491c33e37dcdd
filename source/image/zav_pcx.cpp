// ZSoft PCX pictures: run-length encoded plane rows, from monochrome and EGA
// to 256 colours, grey, 24-bit and 32-bit colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteMarker = 12;
constexpr int kGreyPaletteInfo = 2;

struct PcxHeader {
    int version;
    int bits;
    int64_t width;
    int64_t height;
    int planes;
    int bytesPerLine;
    int paletteInfo;
    const unsigned char* headerPalette;  // 16 R, G, B entries inside the raw header
};

// The colours of 2-bit pictures before version 5.
const unsigned char kDefaultFourColours[4 * 3] = {0, 0, 0, 128, 0, 0, 0, 128, 0, 128, 128, 0};
const unsigned char kBlackAndWhite[2 * 3] = {0, 0, 0, 255, 255, 255};

// The plane rows of one picture row, each long enough for the width even when
// the bytes-per-line field is smaller, so the missing pixels read as 0.
struct RowPlanes {
    int planes;
    size_t stride;
    std::vector<unsigned char> bytes;
    const unsigned char* plane(int p) const { return bytes.data() + p * stride; }
};

// Decodes one picture row's plane rows. A run is cut at the end of its plane
// row. False at the first short read.
bool DecodeRow(ZAV_BitmapFile& file, const PcxHeader& h, RowPlanes& row) {
    std::fill(row.bytes.begin(), row.bytes.end(), 0);
    for (int p = 0; p < h.planes; ++p) {
        unsigned char* out = row.bytes.data() + p * row.stride;
        int done = 0;
        while (done < h.bytesPerLine) {
            const int b = file.Byte();
            if (b == EOF)
                return false;
            int count = 1;
            int value = b;
            if (b >= 0xC0) {
                count = b & 0x3F;
                value = file.Byte();
                if (value == EOF)
                    return false;
            }
            count = std::min(count, h.bytesPerLine - done);
            const int stored = std::max(0, std::min(count, static_cast<int>(row.stride) - done));
            memset(out + done, value, stored);
            done += count;
        }
    }
    return true;
}

// One decoded row's pixels from its plane rows, in the bitmap's layout.
using PixelMaker = void (*)(const RowPlanes& row, unsigned char* out, int w);

void Pixels1(const RowPlanes& row, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x)
        out[x] = (row.plane(0)[x >> 3] >> (7 - (x & 7))) & 1;
}

void Pixels4x1(const RowPlanes& row, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x) {
        unsigned char index = 0;
        for (int p = 0; p < 4; ++p)
            index |= static_cast<unsigned char>(((row.plane(p)[x >> 3] >> (7 - (x & 7))) & 1) << p);
        out[x] = index;
    }
}

void Pixels2(const RowPlanes& row, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x)
        out[x] = (row.plane(0)[x >> 2] >> (6 - 2 * (x & 3))) & 3;
}

void Pixels4(const RowPlanes& row, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x)
        out[x] = (x & 1) ? row.plane(0)[x >> 1] & 15 : row.plane(0)[x >> 1] >> 4;
}

void Pixels8(const RowPlanes& row, unsigned char* out, int w) { memcpy(out, row.plane(0), w); }

void PixelsInterleave(const RowPlanes& row, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x)
        for (int p = 0; p < row.planes; ++p)
            *out++ = row.plane(p)[x];
}

// Every row top to bottom; false when the data ended early.
bool DecodePicture(ZAV_BitmapFile& file, const PcxHeader& h, ZAV_Bitmap& picture, int bitsPerRow,
                   PixelMaker make) {
    RowPlanes row;
    row.planes = h.planes;
    row.stride = std::max<size_t>(h.bytesPerLine, (static_cast<size_t>(bitsPerRow) + 7) / 8);
    row.bytes.resize(row.stride * h.planes);
    const size_t outRow = static_cast<size_t>(picture.w) * picture.BytesPerPixel();
    for (int y = 0; y < picture.h; ++y) {
        const bool whole = DecodeRow(file, h, row);
        make(row, picture.pixels.get() + y * outRow, picture.w);
        if (!whole)
            return false;
    }
    return true;
}

void loadPCX1(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) { DecodePicture(f, h, b, b.w, Pixels1); }
void loadPCX4x1(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) { DecodePicture(f, h, b, b.w, Pixels4x1); }
void loadPCX2(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) { DecodePicture(f, h, b, b.w * 2, Pixels2); }
void loadPCX4(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) { DecodePicture(f, h, b, b.w * 4, Pixels4); }
void loadPCX8gray(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) { DecodePicture(f, h, b, b.w * 8, Pixels8); }
void loadPCX24(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) {
    DecodePicture(f, h, b, b.w * 8, PixelsInterleave);
}
void loadPCX32(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b) {
    DecodePicture(f, h, b, b.w * 8, PixelsInterleave);
}

// A 256-colour picture without its palette has no colours at all, so image
// data cut short is an error here, as is a missing marker or palette.
void loadPCX8(ZAV_BitmapFile& f, const PcxHeader& h, ZAV_Bitmap& b, unsigned char* palette) {
    if (!DecodePicture(f, h, b, b.w * 8, Pixels8) || f.Byte() != kPaletteMarker || !f.Read(palette, 256 * 3))
        throw BITMAP_ERROR_FORMAT;
}

// ---- writing ----------------------------------------------------------------

void FlushRun(std::vector<unsigned char>& out, unsigned char value, int count) {
    if (count == 0)
        return;
    if (count == 1 && value < 0xC0) {
        out.push_back(value);
        return;
    }
    out.push_back(static_cast<unsigned char>(0xC0 | count));
    out.push_back(value);
}

// One plane row's runs of at most 63 equal bytes; a lone byte that could be
// taken for a count is written as a run of one.
void EncodePlaneRow(const unsigned char* in, size_t length, std::vector<unsigned char>& out) {
    if (length == 0)
        return;
    unsigned char value = in[0];
    int count = 1;
    for (size_t i = 1; i < length; ++i) {
        if (in[i] == value) {
            if (++count == 63) {
                out.push_back(0xFF);
                out.push_back(value);
                count = 0;
            }
        } else {
            FlushRun(out, value, count);
            value = in[i];
            count = 1;
        }
    }
    FlushRun(out, value, count);
}

// Rows top first: `planes` plane rows of `length` bytes each, packed by
// pack(y, plane, bytes) from the caller's pixels.
template <typename Pack>
void SavePlaneRows(FILE* file, int width, int height, int planes, size_t length, Pack pack) {
    if (!file || width <= 0 || height <= 0)
        return;
    std::vector<unsigned char> plane(length);
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y) {
        out.clear();
        for (int p = 0; p < planes; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            pack(y, p, plane.data());
            EncodePlaneRow(plane.data(), length, out);
        }
        fwrite(out.data(), 1, out.size(), file);
    }
}

// Packs indices of `bits` bits, the first pixel in the top bits of each byte.
void SavePacked(FILE* file, const unsigned char* indices, int width, int height, int bits) {
    const int perByte = 8 / bits;
    const size_t length = (static_cast<size_t>(width) + perByte - 1) / perByte;
    const unsigned mask = (1u << bits) - 1;
    SavePlaneRows(file, width, height, 1, length, [&](int y, int, unsigned char* out) {
        const unsigned char* p = indices + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out[x / perByte] |= static_cast<unsigned char>((p[x] & mask) << (8 - bits * (x % perByte + 1)));
    });
}

// Chunky pixels of `channels` bytes split into one plane row per channel.
void SaveChannels(FILE* file, const unsigned char* pixels, int width, int height, int channels) {
    SavePlaneRows(file, width, height, channels, width, [&](int y, int p, unsigned char* out) {
        const unsigned char* in = pixels + static_cast<size_t>(y) * width * channels + p;
        for (int x = 0; x < width; ++x)
            out[x] = in[x * channels];
    });
}

}  // namespace

ZAV_surface* ZAV_LoadPCX(const char* path) {
    ZAV_BitmapFile file(path);
    unsigned char raw[kHeaderSize];
    if (!file.Read(raw, kHeaderSize) || raw[0] != 10 || raw[2] != 1)
        throw BITMAP_ERROR_FORMAT;
    PcxHeader h;
    h.version = raw[1];
    h.bits = raw[3];
    h.width = static_cast<int64_t>(ZAV_GetLE16(raw + 8)) - ZAV_GetLE16(raw + 4) + 1;
    h.height = static_cast<int64_t>(ZAV_GetLE16(raw + 10)) - ZAV_GetLE16(raw + 6) + 1;
    h.headerPalette = raw + 16;
    h.planes = raw[65];
    h.bytesPerLine = ZAV_GetLE16(raw + 66);
    h.paletteInfo = ZAV_GetLE16(raw + 68);
    const bool bitsOk = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8;
    const bool planesOk = h.planes == 1 || h.planes == 3 || h.planes == 4;
    if (!bitsOk || !planesOk)
        throw BITMAP_ERROR_FORMAT;

    ZAV_Bitmap picture;
    const int kind = h.bits * 10 + h.planes;
    switch (kind) {
        case 11:
            picture.Allocate(h.width, h.height, BITMAP_INDEX2);
            memcpy(picture.palette, h.version >= 5 ? h.headerPalette : kBlackAndWhite, 2 * 3);
            loadPCX1(file, h, picture);
            break;
        case 14:
            picture.Allocate(h.width, h.height, BITMAP_INDEX16);
            memcpy(picture.palette, h.headerPalette, 16 * 3);
            loadPCX4x1(file, h, picture);
            break;
        case 21:
            picture.Allocate(h.width, h.height, BITMAP_INDEX4);
            memcpy(picture.palette, h.version >= 5 ? h.headerPalette : kDefaultFourColours, 4 * 3);
            loadPCX2(file, h, picture);
            break;
        case 41:
            picture.Allocate(h.width, h.height, BITMAP_INDEX16);
            memcpy(picture.palette, h.headerPalette, 16 * 3);
            loadPCX4(file, h, picture);
            break;
        case 81:
            if (h.paletteInfo == kGreyPaletteInfo) {
                picture.Allocate(h.width, h.height, BITMAP_GREY);
                loadPCX8gray(file, h, picture);
            } else {
                picture.Allocate(h.width, h.height, BITMAP_INDEX256);
                loadPCX8(file, h, picture, picture.palette);
            }
            break;
        case 83:
            picture.Allocate(h.width, h.height, BITMAP_RGB);
            loadPCX24(file, h, picture);
            break;
        case 84:
            picture.Allocate(h.width, h.height, BITMAP_RGBA);
            loadPCX32(file, h, picture);
            break;
        default:
            // Planes with no decoder of their own (1 x 3, 2 x 3, 2 x 4, 4 x 3, 4 x 4).
            throw BITMAP_ERROR_FORMAT;
    }
    return picture.ToSurface();
}

void savePCX1(FILE* file, const unsigned char* indices, int width, int height) {
    SavePacked(file, indices, width, height, 1);
}

void savePCX2(FILE* file, const unsigned char* indices, int width, int height) {
    SavePacked(file, indices, width, height, 2);
}

void savePCX4(FILE* file, const unsigned char* indices, int width, int height) {
    SavePacked(file, indices, width, height, 4);
}

void savePCX8(FILE* file, const unsigned char* indices, const unsigned char* palette, int width, int height) {
    SaveChannels(file, indices, width, height, 1);
    if (!file || !palette || fputc(kPaletteMarker, file) == EOF || fwrite(palette, 1, 256 * 3, file) != 256 * 3)
        throw BITMAP_ERROR_WRITE;
}

void savePCXgray(FILE* file, const unsigned char* grey, int width, int height) {
    SaveChannels(file, grey, width, height, 1);
}

void savePCX24(FILE* file, const unsigned char* rgb, int width, int height) {
    SaveChannels(file, rgb, width, height, 3);
}

void savePCX32(FILE* file, const unsigned char* rgba, int width, int height) {
    SaveChannels(file, rgba, width, height, 4);
}
