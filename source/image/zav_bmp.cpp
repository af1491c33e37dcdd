// Windows and OS/2 bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, with the
// RLE8 and RLE4 encodings, stored bottom row first.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

// The info header begins at this offset, so a header of n bytes ends at 14 + n, the position
// ReadInfoHeader seeks to for the less common sizes.
constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;
constexpr int kInfoHeaderSize = 40;

enum Compression { BMP_RGB = 0, BMP_RLE8 = 1, BMP_RLE4 = 2 };

// The defaults are those of the Windows layout. The core header has no compression or colour count
// field and leaves both at 0, meaning plain rows and a full colour table.
struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    uint32_t compression = BMP_RGB;
    uint32_t coloursUsed = 0;
    int paletteEntryBytes = 4;
};

uint16_t Read16(ZAV_BitmapFile& file) {
    unsigned char b[2];
    if (!file.Read(b, 2))
        throw BITMAP_ERROR_FORMAT;
    return ZAV_GetLE16(b);
}

uint32_t Read32(ZAV_BitmapFile& file) {
    unsigned char b[4];
    if (!file.Read(b, 4))
        throw BITMAP_ERROR_FORMAT;
    return ZAV_GetLE32(b);
}

// The scratch buffer limits `bytes` to 12.
void Skip(ZAV_BitmapFile& file, int bytes) {
    unsigned char scratch[12];
    if (!file.Read(scratch, bytes))
        throw BITMAP_ERROR_FORMAT;
}

bool OneOf(int value, std::initializer_list<int> accepted) {
    return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

// The info header by its size: the OS/2 core header, the Windows info header,
// or a header of another size read for the info header's leading fields.
BmpHeader ReadInfoHeader(ZAV_BitmapFile& file) {
    BmpHeader h;
    const uint32_t size = Read32(file);
    if (size == kCoreHeaderSize) {
        h.width = Read16(file);
        h.height = Read16(file);
        Read16(file);  // planes
        h.bits = Read16(file);
        h.paletteEntryBytes = 3;
        if (!OneOf(h.bits, {1, 4, 8, 24}))
            throw BITMAP_ERROR_FORMAT;
        return h;
    }
    // The fields up to and including the compression take 20 bytes, counted from the size field
    // itself; a shorter header cannot hold them.
    if (size < 20)
        throw BITMAP_ERROR_FORMAT;
    // The cast keeps the sign: a stored 0xFFFFFFF0 becomes -16 instead of a huge positive size.
    h.width = static_cast<int32_t>(Read32(file));
    h.height = static_cast<int32_t>(Read32(file));
    Read16(file);  // planes
    h.bits = Read16(file);
    h.compression = Read32(file);
    // The colour count occupies bytes 32 to 35 of the header, so it is there only from a size of
    // 36 on. In a shorter header these reads would run into the colour table.
    if (size > 35) {
        Skip(file, 12);  // image size and resolution
        h.coloursUsed = Read32(file);
    }
    if (size == kInfoHeaderSize) {
        Skip(file, 4);  // colours important
        if (!OneOf(h.bits, {1, 4, 8, 16, 24, 32}))
            throw BITMAP_ERROR_FORMAT;
    } else {
        // Seeking to the end of the header passes over whatever fields follow the ones read, or
        // steps to the same place if none do. The colour table is then read from there.
        if (!file.Seek(kFileHeaderSize + static_cast<int64_t>(size), SEEK_SET))
            throw BITMAP_ERROR_FORMAT;
        if (!OneOf(h.bits, {1, 4, 8, 24}))
            throw BITMAP_ERROR_FORMAT;
    }
    // Only the values 0 to 2 go on. Pictures with their own channel masks are refused here, so
    // 16-bit pixels can be taken as 5-5-5.
    if (h.compression > BMP_RLE4)
        throw BITMAP_ERROR_FORMAT;
    return h;
}

// Entries past what the pixels can index are read past, never stored.
void ReadColourTable(ZAV_BitmapFile& file, const BmpHeader& h, unsigned char* palette) {
    // One slot for each value a pixel can have: 16 for 4 bits, 256 for 8. Callers must keep to
    // depths of 8 or less, and the palette needs three bytes per slot.
    const uint32_t slots = 1u << h.bits;
    // A count of 0 stands for a full table. With 300 colours at 8 bits, the last 44 entries are
    // still read, because the pixels are taken from wherever this loop leaves the file. With fewer
    // colours than slots, the remaining slots are not touched.
    const uint32_t count = h.coloursUsed ? h.coloursUsed : slots;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char e[4];
        if (!file.Read(e, h.paletteEntryBytes))
            throw BITMAP_ERROR_FORMAT;
        // Entries are stored blue, green, red and kept as red, green, blue; a fourth byte, if the
        // layout has one, is dropped.
        if (i < slots) {
            palette[i * 3] = e[2];
            palette[i * 3 + 1] = e[1];
            palette[i * 3 + 2] = e[0];
        }
    }
}

// ---- uncompressed rows ---------------------------------------------------------

using RowConverter = void (*)(const unsigned char* in, unsigned char* out, int count);

// The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
void ConvertBits1(const unsigned char* in, unsigned char* out, int count) {
    for (int x = 0; x < count; ++x)
        out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
}

// The left pixel of a pair is the high nibble, so the byte 0x3A gives 3 and then 10.
void ConvertBits4(const unsigned char* in, unsigned char* out, int count) {
    for (int x = 0; x < count; ++x)
        out[x] = (x & 1) ? in[x >> 1] & 15 : in[x >> 1] >> 4;
}

void ConvertBits8(const unsigned char* in, unsigned char* out, int count) { memcpy(out, in, count); }

void ConvertBits16(const unsigned char* in, unsigned char* out, int count) {
    for (int x = 0; x < count; ++x)
        ZAV_Expand555(ZAV_GetLE16(in + x * 2), out + x * 3);
}

void ConvertBits24(const unsigned char* in, unsigned char* out, int count) {
    for (int x = 0; x < count; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

// As with 24 bits, blue and red change places; the fourth byte is carried over as alpha.
void ConvertBits32(const unsigned char* in, unsigned char* out, int count) {
    for (int x = 0; x < count; ++x, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
    }
}

// Rows bottom first, each padded to four bytes; stops at the first short read,
// keeping the whole pixels of that row.
void DecodeRows(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int bits, RowConverter convert) {
    // Bits are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which makes 4
    // words or 16 bytes, the last one padding.
    const size_t stride = ((static_cast<size_t>(picture.w) * bits + 31) / 32) * 4;
    // This has to equal the bytes `convert` writes per pixel: one for the indexed depths, three
    // for 16 and 24 bits, four for 32. LayoutOf and the converters must therefore be changed
    // together.
    const int outBpp = picture.BytesPerPixel();
    std::vector<unsigned char> row(stride);
    for (int y = picture.h - 1; y >= 0; --y) {
        const size_t got = file.ReadSome(row.data(), stride);
        // After a short read of 7 bytes at 24 bits, 56 / 24 leaves 2 whole pixels. The minimum
        // keeps padding from counting as pixels: a full 4-byte row at 1 bit holds 32, of which a
        // picture 5 wide takes 5.
        const int pixels = static_cast<int>(std::min<size_t>(got * 8 / bits, picture.w));
        convert(row.data(), picture.pixels.get() + static_cast<size_t>(y) * picture.w * outBpp, pixels);
        if (got < stride)
            return;
    }
}

void loadBMP1(ZAV_BitmapFile& file, ZAV_Bitmap& picture) { DecodeRows(file, picture, 1, ConvertBits1); }
void loadBMP16(ZAV_BitmapFile& file, ZAV_Bitmap& picture) { DecodeRows(file, picture, 16, ConvertBits16); }
void loadBMP24(ZAV_BitmapFile& file, ZAV_Bitmap& picture) { DecodeRows(file, picture, 24, ConvertBits24); }
void loadBMP32(ZAV_BitmapFile& file, ZAV_Bitmap& picture) { DecodeRows(file, picture, 32, ConvertBits32); }

// ---- RLE8 and RLE4 -----------------------------------------------------------------

// The pen of the run-length decoders. Every write is checked against the
// picture, so runs, absolute packets and deltas that leave it write nothing.
class RlePen {
public:
    // The pen starts at the left of the bottom row, and y_ only ever goes down from there. That is
    // why the writes test y_ against 0 but not against the height.
    explicit RlePen(ZAV_Bitmap& picture) : picture_(picture), x_(0), y_(picture.h - 1) {}

    void Put(unsigned char index) {
        if (x_ >= 0 && x_ < picture_.w && y_ >= 0)
            picture_.pixels[static_cast<size_t>(y_) * picture_.w + x_] = index;
        // The position keeps advancing past the right edge, where nothing is drawn, until the next
        // line. It stops at half the int range so that adding a delta of up to 255 in Move cannot
        // overflow.
        if (x_ < INT32_MAX / 2)
            ++x_;
    }
    // Has the effect of `count` calls to Put, in one memset over the visible part. In a picture 10
    // wide with the pen at 7, a run of 5 writes 3 pixels and leaves the pen at 12. The sum is made
    // in 64 bits, so it cannot wrap.
    void Fill(unsigned char index, int count) {
        const int64_t from = std::max<int64_t>(x_, 0);
        const int64_t to = std::min<int64_t>(static_cast<int64_t>(x_) + count, picture_.w);
        if (y_ >= 0 && from < to)
            memset(picture_.pixels.get() + static_cast<size_t>(y_) * picture_.w + from, index, to - from);
        x_ = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x_) + count, INT32_MAX / 2));
    }
    // False once the pen has left the top of the picture: nothing more can be drawn.
    bool NextLine() {
        x_ = 0;
        return --y_ >= 0;
    }
    // A delta goes right and up, and up means a smaller y_. The column is kept, unlike in
    // NextLine.
    bool Move(int dx, int dy) {
        x_ = std::min(x_ + dx, INT32_MAX / 2);
        y_ -= dy;
        return y_ >= 0;
    }

private:
    ZAV_Bitmap& picture_;
    int x_;
    int y_;
};

// The shared escape codes; `nibbles` selects RLE4, whose pixels are nibbles.
void DecodeRle(ZAV_BitmapFile& file, ZAV_Bitmap& picture, bool nibbles) {
    RlePen pen(picture);
    for (;;) {
        // The stream is read in pairs, count first; a count of 0 makes the second byte an escape
        // code. The values stay ints so that EOF differs from the byte 255. Data that ends early
        // is no error: what was drawn so far remains.
        const int n = file.Byte();
        const int value = file.Byte();
        if (n == EOF || value == EOF)
            return;
        if (n > 0) {  // an encoded run
            if (!nibbles) {
                pen.Fill(static_cast<unsigned char>(value), n);
            } else {
                // An RLE4 run alternates between the two nibbles, high one first: a count of 5
                // with 0x3A draws 3, 10, 3, 10, 3.
                for (int i = 0; i < n; ++i)
                    pen.Put(static_cast<unsigned char>(i & 1 ? value & 15 : value >> 4));
            }
            continue;
        }
        if (value == 0) {  // end of line
            if (!pen.NextLine())
                return;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta
            const int dx = file.Byte();
            const int dy = file.Byte();
            // Move is reached only when both bytes were read, so EOF never shifts the pen.
            if (dx == EOF || dy == EOF || !pen.Move(dx, dy))
                return;
        } else {  // absolute mode: `value` pixels, the bytes padded to an even count
            // Five RLE4 pixels take 3 bytes and then one of padding. The most is 255 bytes, for
            // 255 RLE8 pixels, which fits the buffer.
            const int bytes = nibbles ? (value + 1) / 2 : value;
            unsigned char data[256];
            // A packet cut short is dropped whole, whereas DecodeRows keeps the part of a row it
            // got.
            if (!file.Read(data, bytes))
                return;
            for (int i = 0; i < value; ++i)
                pen.Put(nibbles ? (i & 1 ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i]);
            // The padding byte must be consumed, or the next pair would be read one byte off. The
            // pixels are already drawn by then, so a missing one at the end of the file loses
            // nothing.
            if ((bytes & 1) && file.Byte() == EOF)
                return;
        }
    }
}

// ZAV_LoadBMP has already refused RLE8 at this depth, so anything other than RLE4 is plain rows
// here. loadBMP8 relies on the same check for RLE4.
void loadBMP4(ZAV_BitmapFile& file, ZAV_Bitmap& picture, uint32_t compression) {
    if (compression == BMP_RLE4)
        DecodeRle(file, picture, true);
    else
        DecodeRows(file, picture, 4, ConvertBits4);
}

void loadBMP8(ZAV_BitmapFile& file, ZAV_Bitmap& picture, uint32_t compression) {
    if (compression == BMP_RLE8)
        DecodeRle(file, picture, false);
    else
        DecodeRows(file, picture, 8, ConvertBits8);
}

BitmapType LayoutOf(int bits) {
    switch (bits) {
        case 1:
            return BITMAP_INDEX2;
        case 4:
            return BITMAP_INDEX16;
        case 8:
            return BITMAP_INDEX256;
        case 32:
            return BITMAP_RGBA;
        default:
            return BITMAP_RGB;
    }
}

// ---- writing ----------------------------------------------------------------

bool WriteRow(FILE* file, std::vector<unsigned char>& row) {
    // Padding is appended to the caller's buffer: a 15-byte row grows to 16.
    while (row.size() % 4)
        row.push_back(0);
    return fwrite(row.data(), 1, row.size(), file) == row.size();
}

// Rows bottom first, `pack` turning one top-first row into its stored bytes;
// writing stops at the first row that cannot be written.
template <typename Pack>
void SaveRows(FILE* file, int width, int height, bool padded, Pack pack) {
    // SaveRows writes pixel data alone, without headers or colour table. A null file or a size
    // below 1 writes nothing.
    if (!file || width <= 0 || height <= 0)
        return;
    std::vector<unsigned char> row;
    for (int y = height - 1; y >= 0; --y) {
        // The packers for 24 and 32 bits append to the row, so without this each row would also
        // carry the ones before it.
        row.clear();
        pack(y, row);
        if (padded ? !WriteRow(file, row) : fwrite(row.data(), 1, row.size(), file) != row.size())
            return;
    }
}

void SaveRle8(FILE* file, const unsigned char* indices, int width, int height) {
    if (!file || width <= 0 || height <= 0)
        return;
    std::vector<unsigned char> out;
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* p = indices + static_cast<size_t>(y) * width;
        // Each callback stores n in a single byte, so no piece may be longer than 255. The pieces
        // also have to come from left to right, as the output has no positions.
        ZAV_SplitRunsAndLiterals(
            width, 254, [&](int a, int b) { return p[a] == p[b]; },
            [&](int first, int n) {
                out.push_back(static_cast<unsigned char>(n));
                out.push_back(p[first]);
            },
            [&](int first, int n) {
                // The pixels 5, 6, 7 become 0 3 5 6 7 0.
                if (n >= 3) {  // absolute mode, padded to an even length
                    out.push_back(0);
                    out.push_back(static_cast<unsigned char>(n));
                    out.insert(out.end(), p + first, p + first + n);
                    if (n & 1)
                        out.push_back(0);
                } else {  // absolute mode needs three pixels: runs of one instead
                    // A 0 followed by 1 or 2 would be read as end of bitmap or delta, so the
                    // pixels 5, 6 become 1 5 1 6.
                    for (int i = 0; i < n; ++i) {
                        out.push_back(1);
                        out.push_back(p[first + i]);
                    }
                }
            });
        // Each row closes with the end of line code 0 0, the top one included; the end of bitmap
        // code 0 1 follows once after the loop.
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    fwrite(out.data(), 1, out.size(), file);
}

}  // namespace

// Throws BITMAP_ERROR_FORMAT for headers or a colour table it cannot use, but pixel data that
// stops early still gives a surface. The steps follow the order of the data in the file, as each
// reads on from where the last one stopped.
ZAV_surface* ZAV_LoadBMP(const char* path) {
    ZAV_BitmapFile file(path);
    unsigned char fileHeader[kFileHeaderSize];
    if (!file.Read(fileHeader, kFileHeaderSize) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throw BITMAP_ERROR_FORMAT;
    const BmpHeader h = ReadInfoHeader(file);
    // A negative height marks a picture stored top row first, which is not
    // supported; the size check refuses it with every other size below 1.
    ZAV_Bitmap picture;
    if (h.bits <= 8)
        ReadColourTable(file, h, picture.palette);
    // RLE8 is for 8-bit and RLE4 for 4-bit pictures; the other pairing has no pixels.
    if ((h.bits == 4 && h.compression == BMP_RLE8) || (h.bits == 8 && h.compression == BMP_RLE4))
        throw BITMAP_ERROR_FORMAT;
    // The decoders take the size and the pixel buffer from `picture`, so this has to come before
    // any of them.
    picture.Allocate(h.width, h.height, LayoutOf(h.bits));
    switch (h.bits) {
        case 1:
            loadBMP1(file, picture);
            break;
        case 4:
            loadBMP4(file, picture, h.compression);
            break;
        case 8:
            loadBMP8(file, picture, h.compression);
            break;
        case 16:
            loadBMP16(file, picture);
            break;
        case 24:
            loadBMP24(file, picture);
            break;
        // Only 32 bits gets here, since ReadInfoHeader lets no other depth through.
        default:
            loadBMP32(file, picture);
            break;
    }
    return picture.ToSurface();
}

void saveBMP1(FILE* file, const unsigned char* indices, int width, int height) {
    SaveRows(file, width, height, true, [&](int y, std::vector<unsigned char>& row) {
        const unsigned char* p = indices + static_cast<size_t>(y) * width;
        // The bytes start at 0 because the pixels are ORed in. Ten pixels take 2 bytes, which
        // WriteRow pads to 4. Only the lowest bit of an index is stored.
        row.assign((width + 7) / 8, 0);
        for (int x = 0; x < width; ++x)
            if (p[x] & 1)
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x & 7));
    });
}

void saveBMP4(FILE* file, const unsigned char* indices, int width, int height) {
    SaveRows(file, width, height, true, [&](int y, std::vector<unsigned char>& row) {
        const unsigned char* p = indices + static_cast<size_t>(y) * width;
        // An odd width rounds up: 5 pixels take 3 bytes, the last low nibble staying 0. Indices
        // are cut to their low four bits, so a larger one cannot spill into its neighbour.
        row.assign((width + 1) / 2, 0);
        for (int x = 0; x < width; ++x)
            row[x / 2] |= static_cast<unsigned char>(x & 1 ? p[x] & 15 : (p[x] & 15) << 4);
    });
}

void saveBMP8(FILE* file, const unsigned char* indices, int width, int height, bool rle) {
    if (rle) {
        SaveRle8(file, indices, width, height);
        return;
    }
    SaveRows(file, width, height, true, [&](int y, std::vector<unsigned char>& row) {
        const unsigned char* p = indices + static_cast<size_t>(y) * width;
        row.assign(p, p + width);
    });
}

// Takes red, green, blue and stores blue, green, red, the reverse of what ConvertBits24 does on
// loading.
void saveBMP24(FILE* file, const unsigned char* rgb, int width, int height) {
    SaveRows(file, width, height, true, [&](int y, std::vector<unsigned char>& row) {
        const unsigned char* p = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, p += 3)
            row.insert(row.end(), {p[2], p[1], p[0]});
    });
}

void saveBMP32(FILE* file, const unsigned char* rgba, int width, int height) {
    // Rows of four-byte pixels are always a multiple of four long, so no padding is asked for.
    SaveRows(file, width, height, false, [&](int y, std::vector<unsigned char>& row) {
        const unsigned char* p = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, p += 4)
            row.insert(row.end(), {p[2], p[1], p[0], p[3]});
    });
}
