// Truevision TGA pictures: colour-mapped, true-colour and grey, verbatim or
// run-length encoded, stored from the top or from the bottom row.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

constexpr int kHeaderSize = 18;
constexpr int kOriginMask = 0x30;
constexpr int kOriginTopLeft = 0x20;
constexpr int kOriginBottomLeft = 0x00;

struct TgaHeader {
    int idLength;
    int colourMapType;
    int imageType;
    int colourMapLength;
    int colourMapEntryBits;
    int width;
    int height;
    int depth;
    int descriptor;
};

TgaHeader ParseHeader(const unsigned char* b) {
    TgaHeader h;
    h.idLength = b[0];
    h.colourMapType = b[1];
    h.imageType = b[2];
    h.colourMapLength = ZAV_GetLE16(b + 5);
    h.colourMapEntryBits = b[7];
    h.width = ZAV_GetLE16(b + 12);
    h.height = ZAV_GetLE16(b + 14);
    h.depth = b[16];
    h.descriptor = b[17];
    return h;
}

bool IsAcceptedType(int type) {
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

bool IsAcceptedDepth(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// Colour-map entries become R, G, B; pixel value v selects the v-th stored entry
// whatever the header's first-entry index says. Entries beyond 256 can never be
// selected by an 8-bit pixel and are read past.
void ReadColourMap(ZAV_BitmapFile& file, const TgaHeader& h, unsigned char* palette) {
    int entryBytes = 0;
    switch (h.colourMapEntryBits) {
        case 15:
        case 16:
            entryBytes = 2;
            break;
        case 24:
            entryBytes = 3;
            break;
        case 32:
            entryBytes = 4;
            break;
        default:
            throw BITMAP_ERROR_FORMAT;
    }
    for (int i = 0; i < h.colourMapLength; ++i) {
        unsigned char e[4];
        if (!file.Read(e, entryBytes))
            throw BITMAP_ERROR_READ;
        if (i >= 256)
            continue;
        unsigned char* rgb = palette + i * 3;
        if (entryBytes == 2) {
            ZAV_Expand555(ZAV_GetLE16(e), rgb);
        } else {
            rgb[0] = e[2];
            rgb[1] = e[1];
            rgb[2] = e[0];
        }
    }
}

// A row of stored pixels turned into the decoded layout. Where both have the
// same size the row is read straight into the picture and converted in place
// (in == out), so every converter reads a whole pixel before writing it.
using RowConverter = void (*)(const unsigned char* in, unsigned char* out, int count);

void ConvertBytes(const unsigned char* in, unsigned char* out, int count) {
    if (in != out)
        memcpy(out, in, count);
}

void Convert15(const unsigned char* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i)
        ZAV_Expand555(ZAV_GetLE16(in + i * 2), out + i * 3);
}

// The alpha of a 16-bit pixel is bit 15 itself, 0 or 1.
void Convert16(const unsigned char* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned v = ZAV_GetLE16(in + i * 2);
        ZAV_Expand555(v, out + i * 4);
        out[i * 4 + 3] = static_cast<unsigned char>(v >> 15);
    }
}

void Convert24(const unsigned char* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i, in += 3, out += 3) {
        const unsigned char b = in[0];
        const unsigned char r = in[2];
        out[0] = r;
        out[1] = in[1];
        out[2] = b;
    }
}

// B, G, R, A to R, G, B, A: swapping bytes 0 and 2 of each 32-bit pixel.
void Convert32(const unsigned char* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t v;
        memcpy(&v, in + i * 4, 4);
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        memcpy(out + i * 4, &v, 4);
    }
}

// A run-length packet may end past its row; the rest of it is carried into the
// next row, so a picture from a writer that lets packets cross rows still loads.
struct RleState {
    int runLeft = 0;
    int rawLeft = 0;
    unsigned char value[4] = {};
};

// Fills a row of w stored pixels of bpp bytes; returns how many were filled
// before the data ended.
int ReadRleRow(ZAV_BitmapFile& file, unsigned char* row, int w, int bpp, RleState& state) {
    int x = 0;
    while (x < w) {
        if (state.runLeft > 0) {
            const int n = std::min(state.runLeft, w - x);
            for (int i = 0; i < n; ++i, ++x)
                memcpy(row + x * bpp, state.value, bpp);
            state.runLeft -= n;
        } else if (state.rawLeft > 0) {
            const int n = std::min(state.rawLeft, w - x);
            const int got = static_cast<int>(file.ReadSome(row + x * bpp, static_cast<size_t>(n) * bpp)) / bpp;
            x += got;
            state.rawLeft -= got;
            if (got < n)
                return x;
        } else {
            const int b = file.Byte();
            if (b == EOF)
                return x;
            if (b >= 128) {
                if (!file.Read(state.value, bpp))
                    return x;
                state.runLeft = b - 127;
            } else {
                state.rawLeft = b + 1;
            }
        }
    }
    return w;
}

// The decoder shared by every depth: rows in stored order, placed by the
// origin, converted from stored bytes; it stops at the first short read.
void DecodeRows(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, bool rle, int storedBpp,
                RowConverter convert) {
    const int origin = descriptor & kOriginMask;
    if (origin != kOriginTopLeft && origin != kOriginBottomLeft)
        throw BITMAP_ERROR_FORMAT;  // right-to-left pictures
    const int w = picture.w;
    const int outBpp = picture.BytesPerPixel();
    const bool inPlace = storedBpp == outBpp;
    std::vector<unsigned char> stored(inPlace ? 0 : static_cast<size_t>(w) * storedBpp);
    RleState state;
    for (int i = 0; i < picture.h; ++i) {
        const int y = origin == kOriginTopLeft ? i : picture.h - 1 - i;
        unsigned char* out = picture.pixels.get() + static_cast<size_t>(y) * w * outBpp;
        unsigned char* row = inPlace ? out : stored.data();
        int filled;
        if (rle)
            filled = ReadRleRow(file, row, w, storedBpp, state);
        else
            filled = static_cast<int>(file.ReadSome(row, static_cast<size_t>(w) * storedBpp) / storedBpp);
        convert(row, out, filled);
        if (filled < w) {
            // A pixel cut short by the end of the file is no pixel.
            memset(out + static_cast<size_t>(filled) * outBpp, 0, static_cast<size_t>(w - filled) * outBpp);
            return;
        }
    }
}

void loadTGAgray(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 11, 1, ConvertBytes);
}
void loadTGA8(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 9, 1, ConvertBytes);
}
void loadTGA15(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 10, 2, Convert15);
}
void loadTGA16(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 10, 2, Convert16);
}
void loadTGA24(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 10, 3, Convert24);
}
void loadTGA32(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int descriptor, int type) {
    DecodeRows(file, picture, descriptor, type == 10, 4, Convert32);
}

using TgaDecoder = void (*)(ZAV_BitmapFile&, ZAV_Bitmap&, int, int);

struct DecoderChoice {
    TgaDecoder decode;
    BitmapType layout;
};

// Only pairs of depth and type with a decoder of their own are read; a grey or
// colour-mapped picture of another depth, or 8-bit true colour, would decode
// to nonsense and is refused.
DecoderChoice ChooseDecoder(int depth, int type) {
    const bool trueColour = type == 2 || type == 10;
    const bool mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    if (trueColour && depth == 32)
        return {loadTGA32, BITMAP_RGBA};
    if (trueColour && depth == 24)
        return {loadTGA24, BITMAP_RGB};
    if (trueColour && depth == 16)
        return {loadTGA16, BITMAP_RGBA};
    if (trueColour && depth == 15)
        return {loadTGA15, BITMAP_RGB};
    if (mapped && depth == 8)
        return {loadTGA8, BITMAP_INDEX256};
    if (grey && depth == 8)
        return {loadTGAgray, BITMAP_GREY};
    throw BITMAP_ERROR_FORMAT;
}

// ---- writing ----------------------------------------------------------------

// Writes the rows bottom first, each pixel in stored order (B, G, R[, A]),
// verbatim or as packets that never cross a row.
void SaveTGA(FILE* file, const unsigned char* pixels, int width, int height, int bpp, bool rle) {
    if (!file || !pixels || width <= 0 || height <= 0)
        return;
    std::vector<unsigned char> stored(static_cast<size_t>(width) * bpp);
    std::vector<unsigned char> out;
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * width * bpp;
        for (int x = 0; x < width; ++x) {
            const unsigned char* in = row + x * bpp;
            unsigned char* s = stored.data() + x * bpp;
            if (bpp == 1) {
                s[0] = in[0];
            } else {
                s[0] = in[2];
                s[1] = in[1];
                s[2] = in[0];
                if (bpp == 4)
                    s[3] = in[3];
            }
        }
        if (!rle) {
            fwrite(stored.data(), 1, stored.size(), file);
            continue;
        }
        out.clear();
        const unsigned char* s = stored.data();
        ZAV_SplitRunsAndLiterals(
            width, 127, [&](int a, int b) { return memcmp(s + a * bpp, s + b * bpp, bpp) == 0; },
            [&](int first, int n) {
                out.push_back(static_cast<unsigned char>(128 + n - 1));
                out.insert(out.end(), s + first * bpp, s + (first + 1) * bpp);
            },
            [&](int first, int n) {
                out.push_back(static_cast<unsigned char>(n - 1));
                out.insert(out.end(), s + first * bpp, s + (first + n) * bpp);
            });
        fwrite(out.data(), 1, out.size(), file);
    }
}

}  // namespace

ZAV_surface* ZAV_LoadTGA(const char* path) {
    ZAV_BitmapFile file(path);
    unsigned char raw[kHeaderSize];
    if (!file.Read(raw, kHeaderSize))
        throw BITMAP_ERROR_FORMAT;
    const TgaHeader h = ParseHeader(raw);
    if (!IsAcceptedType(h.imageType) || !IsAcceptedDepth(h.depth))
        throw BITMAP_ERROR_FORMAT;
    if (!file.Seek(h.idLength, SEEK_CUR))
        throw BITMAP_ERROR_READ;

    ZAV_Bitmap picture;
    if (h.colourMapType == 1 && h.colourMapLength > 0)
        ReadColourMap(file, h, picture.palette);
    const DecoderChoice choice = ChooseDecoder(h.depth, h.imageType);
    picture.Allocate(h.width, h.height, choice.layout);
    choice.decode(file, picture, h.descriptor, h.imageType);
    return picture.ToSurface();
}

void saveTGA8(FILE* file, const unsigned char* pixels, int width, int height, bool rle) {
    SaveTGA(file, pixels, width, height, 1, rle);
}

void saveTGA24(FILE* file, const unsigned char* rgb, int width, int height, bool rle) {
    SaveTGA(file, rgb, width, height, 3, rle);
}

void saveTGA32(FILE* file, const unsigned char* rgba, int width, int height, bool rle) {
    SaveTGA(file, rgba, width, height, 4, rle);
}
