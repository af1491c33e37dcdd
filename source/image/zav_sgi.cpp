// Silicon Graphics RGB pictures: one byte per channel, channels stored one
// after another, rows bottom first, verbatim or run-length encoded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

constexpr int kHeaderSize = 512;
constexpr int kMagic = 474;
constexpr int kStorageRle = 1;

struct SgiHeader {
    int storage;
    int width;
    int height;
    int channels;
};

// The channel bytes of `stored` row y (0 the bottom) of `channel` go into the
// picture's interleaved pixels.
void PutChannelRow(ZAV_Bitmap& picture, int channel, int y, const unsigned char* values, int count) {
    const int channels = picture.BytesPerPixel();
    unsigned char* out = picture.pixels.get() + static_cast<size_t>(picture.h - 1 - y) * picture.w * channels +
                         channel;
    for (int x = 0; x < count; ++x)
        out[x * channels] = values[x];
}

void DecodeVerbatim(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int channels) {
    std::vector<unsigned char> row(picture.w);
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < picture.h; ++y) {
            const size_t got = file.ReadSome(row.data(), row.size());
            PutChannelRow(picture, c, y, row.data(), static_cast<int>(got));
            if (got < row.size())
                return;
        }
    }
}

// One run-length row into `row`; the row ends at a zero (or empty) packet,
// when it is full, or at the end of the file, so neither a packet that runs
// past the row nor a missing end byte makes it write outside or read on.
int DecodeRleRow(ZAV_BitmapFile& file, unsigned char* row, int w) {
    int x = 0;
    while (x < w) {
        const int b = file.Byte();
        if (b == EOF || (b & 0x7F) == 0)
            break;
        const int n = std::min(b & 0x7F, w - x);
        if (b & 0x80) {
            const int got = static_cast<int>(file.ReadSome(row + x, n));
            x += got;
            if (got < n)
                break;
            for (int skip = (b & 0x7F) - n; skip > 0; --skip)
                file.Byte();
        } else {
            const int value = file.Byte();
            if (value == EOF)
                break;
            memset(row + x, value, n);
            x += n;
        }
    }
    return x;
}

// Rows are found only through the start table, so they may come in any order
// or share data. A table the file cannot hold leaves the picture black.
void DecodeRle(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int channels) {
    const size_t entries = static_cast<size_t>(picture.h) * channels;
    std::vector<unsigned char> table(entries * 4);
    if (!file.Read(table.data(), table.size()))
        return;
    std::vector<unsigned char> row(picture.w);
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < picture.h; ++y) {
            const uint32_t start = ZAV_GetBE32(table.data() + (static_cast<size_t>(c) * picture.h + y) * 4);
            if (!file.Seek(start, SEEK_SET))
                continue;
            std::fill(row.begin(), row.end(), 0);
            const int filled = DecodeRleRow(file, row.data(), picture.w);
            PutChannelRow(picture, c, y, row.data(), filled);
        }
    }
}

void loadSGIRGBgray(ZAV_BitmapFile& f, ZAV_Bitmap& b, int storage) {
    storage == kStorageRle ? DecodeRle(f, b, 1) : DecodeVerbatim(f, b, 1);
}
void loadSGIRGB24(ZAV_BitmapFile& f, ZAV_Bitmap& b, int storage) {
    storage == kStorageRle ? DecodeRle(f, b, 3) : DecodeVerbatim(f, b, 3);
}
void loadSGIRGB32(ZAV_BitmapFile& f, ZAV_Bitmap& b, int storage) {
    storage == kStorageRle ? DecodeRle(f, b, 4) : DecodeVerbatim(f, b, 4);
}

// ---- writing ----------------------------------------------------------------

void EncodeRow(const unsigned char* row, int w, std::vector<unsigned char>& out) {
    ZAV_SplitRunsAndLiterals(
        w, 126, [&](int a, int b) { return row[a] == row[b]; },
        [&](int first, int n) {
            out.push_back(static_cast<unsigned char>(n));
            out.push_back(row[first]);
        },
        [&](int first, int n) {
            out.push_back(static_cast<unsigned char>(0x80 | n));
            out.insert(out.end(), row + first, row + first + n);
        });
    out.push_back(0);
}

// Writes the channels of a picture whose channel c of pixel k is value(k, c),
// rows bottom first; with rle the start and length tables go behind the header.
template <typename Value>
void SaveSGI(FILE* file, int width, int height, int channels, bool rle, Value value) {
    if (!file || width <= 0 || height <= 0)
        return;
    const size_t rows = static_cast<size_t>(channels) * height;
    if (rle && fseeko(file, static_cast<off_t>(rows * 8), SEEK_CUR) != 0)
        return;
    std::vector<unsigned char> row(width);
    std::vector<unsigned char> out;
    std::vector<uint32_t> lengths;
    for (int c = 0; c < channels; ++c) {
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x)
                row[x] = value(static_cast<size_t>(y) * width + x, c);
            if (!rle) {
                fwrite(row.data(), 1, row.size(), file);
                continue;
            }
            out.clear();
            EncodeRow(row.data(), width, out);
            fwrite(out.data(), 1, out.size(), file);
            lengths.push_back(static_cast<uint32_t>(out.size()));
        }
    }
    if (!rle)
        return;
    std::vector<unsigned char> tables(rows * 8);
    uint32_t start = static_cast<uint32_t>(kHeaderSize + rows * 8);
    for (size_t i = 0; i < rows; ++i) {
        ZAV_PutBE32(tables.data() + i * 4, start);
        ZAV_PutBE32(tables.data() + (rows + i) * 4, lengths[i]);
        start += lengths[i];
    }
    if (fseeko(file, kHeaderSize, SEEK_SET) == 0)
        fwrite(tables.data(), 1, tables.size(), file);
}

}  // namespace

ZAV_surface* ZAV_LoadSGI(const char* path) {
    ZAV_BitmapFile file(path);
    unsigned char raw[kHeaderSize];
    if (!file.Read(raw, kHeaderSize) || ZAV_GetBE16(raw) != kMagic)
        throw BITMAP_ERROR_FORMAT;
    SgiHeader h;
    h.storage = raw[2];
    h.width = ZAV_GetBE16(raw + 6);
    h.height = ZAV_GetBE16(raw + 8);
    h.channels = ZAV_GetBE16(raw + 10);
    if (h.storage > kStorageRle || raw[3] != 1)
        throw BITMAP_ERROR_FORMAT;
    ZAV_Bitmap picture;
    switch (h.channels) {
        case 1:
            picture.Allocate(h.width, h.height, BITMAP_GREY);
            loadSGIRGBgray(file, picture, h.storage);
            break;
        case 3:
            picture.Allocate(h.width, h.height, BITMAP_RGB);
            loadSGIRGB24(file, picture, h.storage);
            break;
        case 4:
            picture.Allocate(h.width, h.height, BITMAP_RGBA);
            loadSGIRGB32(file, picture, h.storage);
            break;
        default:
            throw BITMAP_ERROR_FORMAT;
    }
    return picture.ToSurface();
}

void saveSGIRGB1_8(FILE* file, const unsigned char* indices, const unsigned char* palette, int width,
                   int height, bool rle) {
    if (!indices || !palette)
        return;
    SaveSGI(file, width, height, 3, rle, [&](size_t k, int c) { return palette[indices[k] * 3 + c]; });
}

void saveSGIRGBgray(FILE* file, const unsigned char* grey, int width, int height, bool rle) {
    if (grey)
        SaveSGI(file, width, height, 1, rle, [&](size_t k, int) { return grey[k]; });
}

void saveSGIRGB24(FILE* file, const unsigned char* rgb, int width, int height, bool rle) {
    if (rgb)
        SaveSGI(file, width, height, 3, rle, [&](size_t k, int c) { return rgb[k * 3 + c]; });
}

void saveSGIRGB32(FILE* file, const unsigned char* rgba, int width, int height, bool rle) {
    if (rgba)
        SaveSGI(file, width, height, 4, rle, [&](size_t k, int c) { return rgba[k * 4 + c]; });
}
