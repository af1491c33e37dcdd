// EA IFF 85 pictures, ILBM (interleaved bit planes) and PBM (chunky pixels),
// with the Amiga's Extra Half-Brite and Hold-And-Modify display modes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace {

// Interpret tests these two CAMG bits only together with a plane count, so a bit on its own
// selects no display mode.
constexpr uint32_t kCamgExtraHalfBrite = 0x80;
constexpr uint32_t kCamgHoldAndModify = 0x800;
// Any other masking value means that no mask plane row follows the picture's own planes.
constexpr int kMaskingHasMask = 1;
// This is also the highest compression value LoadBMHD lets through; 0 means raw bytes.
constexpr int kCompressionByteRun1 = 1;

// What the chunks before a BODY said about the picture.
struct IffState {
    // ZAV_LoadIFF sets this from the form type before it reads the first chunk; it decides between
    // chunky and plane decoding for every body kind.
    bool isPbm = false;
    bool haveHeader = false;
    int width = 0;
    int height = 0;
    int planes = 0;
    int masking = 0;
    int compression = 0;
    // Holds the size as the chunk states it, not the part kept in colours, because Interpret
    // compares it with exact byte counts. 0 stands for a missing or empty CMAP and leads to grey.
    uint32_t cmapSize = 0;
    uint32_t camg = 0;
    unsigned char colours[256 * 3] = {};  // the CMAP's first 256 entries; the rest black
    // Set only after LoadBODY returns, so a file whose chunks hold no picture is refused at the
    // end of ZAV_LoadIFF.
    bool haveBody = false;
};

// The size is big-endian and does not count the pad byte after odd data. False means that fewer
// than four bytes were left, which ends the chunk loop without an error.
bool ReadChunkSize(ZAV_BitmapFile& file, uint32_t& size) {
    unsigned char b[4];
    if (!file.Read(b, 4))
        return false;
    size = ZAV_GetBE32(b);
    return true;
}

// Takes the five fields the decoder uses out of the fixed 20-byte header and passes over the
// others. The length is even, so no pad byte needs skipping.
void LoadBMHD(ZAV_BitmapFile& file, uint32_t size, IffState& s) {
    unsigned char b[20];
    if (size != 20 || !file.Read(b, 20))
        throw BITMAP_ERROR_FORMAT;
    // Width and height are 16-bit values of at most 65535. They are not tested here; Allocate
    // refuses a size out of range once LoadBODY uses them.
    s.width = ZAV_GetBE16(b);
    s.height = ZAV_GetBE16(b + 2);
    s.planes = b[8];
    s.masking = b[9];
    s.compression = b[10];
    // The field comes from an unsigned byte, so only 0 and 1 pass.
    if (s.compression > kCompressionByteRun1)
        throw BITMAP_ERROR_FORMAT;
    s.haveHeader = true;
}

// Colours past the first 256 cannot be indexed by any picture and are read past.
void LoadCMAP(ZAV_BitmapFile& file, uint32_t size, IffState& s) {
    // A later CMAP replaces an earlier one completely; without this a shorter map would leave old
    // colours behind its own.
    std::fill(std::begin(s.colours), std::end(s.colours), 0);
    const uint32_t kept = std::min<uint32_t>(size, sizeof(s.colours));
    if (!file.Read(s.colours, kept))
        throw BITMAP_ERROR_FORMAT;
    // Moves past the unkept colours and the pad byte that keeps chunks on even offsets. A CMAP of
    // 771 bytes has 768 kept, so 3 + 1 = 4 bytes are skipped.
    if (!file.Seek(static_cast<int64_t>(size - kept) + (size & 1), SEEK_CUR))
        throw BITMAP_ERROR_FORMAT;
    s.cmapSize = size;
}

// The value is four bytes long, so here too there is no pad byte to skip.
void LoadCAMG(ZAV_BitmapFile& file, uint32_t size, IffState& s) {
    unsigned char b[4];
    if (size != 4 || !file.Read(b, 4))
        throw BITMAP_ERROR_FORMAT;
    s.camg = ZAV_GetBE32(b);
}

void LoadUnknowChunk(ZAV_BitmapFile& file, uint32_t size) {
    // The size is widened before the pad byte is added, since the largest 32-bit size plus one
    // would wrap to 0. A chunk of 5 bytes moves the file on by 6.
    file.Seek(static_cast<int64_t>(size) + (size & 1), SEEK_CUR);
}

// ---- body data ----------------------------------------------------------------

// Reads `length` bytes raw or through ByteRun1 into out. A packet that runs
// past the end is cut there, its input still read, so the stream stays in
// step. False when the data ended first.
bool ReadBodyBytes(ZAV_BitmapFile& file, unsigned char* out, size_t length, bool byteRun1) {
    if (!byteRun1)
        return file.ReadSome(out, length) == length;
    size_t done = 0;
    // The longest literal packet has control byte 127 and so 128 bytes.
    unsigned char literal[128];
    while (done < length) {
        const int control = file.Byte();
        if (control == EOF)
            return false;
        // The control byte is signed: 2 announces 3 literal bytes, while 254 is -2 and announces 3
        // copies of the byte after it.
        const int n = static_cast<signed char>(control);
        if (n >= 0) {
            if (!file.Read(literal, n + 1))
                return false;
            // The whole packet has already been read. With 5 bytes wanted and a packet of 8, 5 are
            // copied and the other 3 are dropped.
            const size_t take = std::min<size_t>(n + 1, length - done);
            memcpy(out + done, literal, take);
            done += take;
        } else if (n != -128) {
            // From -1 to -127 the packet is 1 - n copies of one byte, so 2 to 128 of them. -128
            // enters neither branch: it writes nothing and the loop goes on to the next control
            // byte.
            const int value = file.Byte();
            if (value == EOF)
                return false;
            const size_t take = std::min<size_t>(1 - n, length - done);
            memset(out + done, value, take);
            done += take;
        }
    }
    return true;
}

// Plane rows fill whole 16-bit words. A width of 16 takes 2 bytes and a width of 17 takes 4.
size_t PlaneRowBytes(int width) { return ((static_cast<size_t>(width) + 15) / 16) * 2; }

// ILBM rows: the plane rows of each picture row (and the mask plane's, read and
// ignored) are decoded through one reusable buffer, then plane p becomes bit
// p % 8 of channel p / 8 of each pixel. Stops where the data ends.
void DecodeILBM(ZAV_BitmapFile& file, ZAV_Bitmap& picture, int planes, bool hasMask, bool byteRun1) {
    // `planes` must not exceed 8 * channels, or p / 8 would reach into the next pixel. The callers
    // pass up to 8 planes for one byte, 24 for three and 32 for four.
    const int channels = picture.BytesPerPixel();
    const size_t rowBytes = PlaneRowBytes(picture.w);
    // Holds all the plane rows of one picture row, so a packet may run from one plane into the
    // next but is cut at the end of the picture row. A width of 320 with 5 planes and a mask needs
    // 40 * 6 = 240 bytes.
    std::vector<unsigned char> row(rowBytes * (planes + (hasMask ? 1 : 0)));
    for (int y = 0; y < picture.h; ++y) {
        // When the data ends inside a row, the missing planes must read as zero and not as the row
        // above.
        std::fill(row.begin(), row.end(), 0);
        const bool whole = ReadBodyBytes(file, row.data(), row.size(), byteRun1);
        unsigned char* out = picture.pixels.get() + static_cast<size_t>(y) * picture.w * channels;
        for (int p = 0; p < planes; ++p) {
            const unsigned char* plane = row.data() + p * rowBytes;
            // Plane 10, for example, supplies bit 2 of channel 1, which is green in a 24-plane
            // picture.
            const unsigned char bit = static_cast<unsigned char>(1 << (p & 7));
            unsigned char* channel = out + p / 8;
            // The leftmost pixel is the highest bit: x = 9 tests 0x40 in byte 1. Bits are only
            // ever set here, which relies on the zeroed pixels from Allocate.
            for (int x = 0; x < picture.w; ++x)
                if (plane[x >> 3] & (0x80 >> (x & 7)))
                    channel[x * channels] |= bit;
        }
        // Tested after the row is drawn, so the part that did arrive is kept; the rows below stay
        // zero.
        if (!whole)
            return;
    }
}

// PBM: chunky pixels, one stream over the whole picture.
void DecodePBM(ZAV_BitmapFile& file, ZAV_Bitmap& picture, bool byteRun1) {
    const size_t bytes = static_cast<size_t>(picture.w) * picture.h * picture.BytesPerPixel();
    // The result is not needed: after a short body the remaining pixels keep the zeros from
    // Allocate.
    ReadBodyBytes(file, picture.pixels.get(), bytes, byteRun1);
}

void LoadIFFILBM1_8(ZAV_BitmapFile& f, ZAV_Bitmap& b, int planes, bool hasMask, int compression) {
    DecodeILBM(f, b, planes, hasMask, compression == kCompressionByteRun1);
}
void LoadIFFPBM1_8(ZAV_BitmapFile& f, ZAV_Bitmap& b, int compression) {
    DecodePBM(f, b, compression == kCompressionByteRun1);
}
// Takes no mask argument because Interpret refuses 24 planes with a mask plane.
void LoadIFF24(ZAV_BitmapFile& f, ZAV_Bitmap& b, bool isPbm, int compression) {
    if (isPbm)
        DecodePBM(f, b, compression == kCompressionByteRun1);
    else
        DecodeILBM(f, b, 24, false, compression == kCompressionByteRun1);
}
// A mask plane after the 32 planes is read and ignored, as for fewer planes.
void LoadIFF32(ZAV_BitmapFile& f, ZAV_Bitmap& b, bool isPbm, bool hasMask, int compression) {
    if (isPbm)
        DecodePBM(f, b, compression == kCompressionByteRun1);
    else
        DecodeILBM(f, b, 32, hasMask, compression == kCompressionByteRun1);
}

// ---- interpretation ------------------------------------------------------------

enum class BodyKind { ExtraHalfBrite, Ham4, Ham6, Indexed, Grey, TrueColour, TrueColourAlpha };

// Picks how the body is read from the plane count, the colour-map size and the CAMG bits. The
// order matters: six planes with a 192-byte map are plain indexed colour, but the Hold-And-Modify
// bit claims them first.
BodyKind Interpret(const IffState& s) {
    const int p = s.planes;
    const uint32_t cmap = s.cmapSize;
    // 96 bytes are 32 colours, half of what six planes can index; the other half is derived in
    // LoadBODY. This test comes first, so such a map wins even when the Hold-And-Modify bit is
    // set.
    if (p == 6 && (cmap == 96 || (s.camg & kCamgExtraHalfBrite)))
        return BodyKind::ExtraHalfBrite;
    // 48 bytes are the 16 colours that four data bits can pick. With five planes the control value
    // can only be 0 or 1, so a pixel takes a map colour or changes blue.
    if ((p == 6 && cmap == 48) || (p == 5 && cmap == 48) || (p == 6 && (s.camg & kCamgHoldAndModify)))
        return BodyKind::Ham4;
    // The same scheme with six data bits and 64 colours, 192 bytes; seven planes again leave only
    // control values 0 and 1.
    if ((p == 8 && cmap == 192) || (p == 7 && cmap == 192) || (p == 8 && (s.camg & kCamgHoldAndModify)))
        return BodyKind::Ham6;
    // The map must have exactly one colour per index: four planes need 3 << 4 = 48 bytes, eight
    // need 768.
    if (p >= 1 && p <= 8 && cmap == 3u << p)
        return BodyKind::Indexed;
    if (p >= 1 && p <= 8 && cmap == 0)
        return BodyKind::Grey;
    // With a mask plane, 24 planes fall through to the error below.
    if (p == 24 && s.masking != kMaskingHasMask)
        return BodyKind::TrueColour;
    if (p == 32)
        return BodyKind::TrueColourAlpha;
    throw BITMAP_ERROR_FORMAT;
}

// The layouts differ in name only as far as storage goes: BytesPerPixel gives 1 for each, and
// ToSurface looks all of them up in the palette. Three planes share the 16-colour layout, and five
// to eight the 256-colour one.
BitmapType IndexedLayout(int planes) {
    if (planes == 1)
        return BITMAP_INDEX2;
    if (planes == 2)
        return BITMAP_INDEX4;
    if (planes <= 4)
        return BITMAP_INDEX16;
    return BITMAP_INDEX256;
}

// Hold-And-Modify: each pixel either takes a colour-map entry or changes one
// component of the pixel before it, keeping that component's low bits.
void HoldAndModify(const unsigned char* indices, const unsigned char* colours, bool sixBit,
                   ZAV_Bitmap& picture) {
    // The two bits above the data bits are the control value; the data bits are a map index or the
    // new high bits of one component.
    const int shift = sixBit ? 6 : 4;
    const int dataMask = sixBit ? 63 : 15;
    const int keepMask = sixBit ? 3 : 15;
    // The scale moves the data into the bits that keepMask leaves free, so the two never overlap:
    // 15 * 16 = 240 beside 15, or 63 * 4 = 252 beside 3.
    const int scale = sixBit ? 4 : 16;
    for (int y = 0; y < picture.h; ++y) {
        // Each row starts again from black, so a colour never carries over from the end of the row
        // above.
        unsigned char rgb[3] = {0, 0, 0};
        const unsigned char* in = indices + static_cast<size_t>(y) * picture.w;
        unsigned char* out = picture.pixels.get() + static_cast<size_t>(y) * picture.w * 3;
        for (int x = 0; x < picture.w; ++x, out += 3) {
            const int e = in[x];
            const int data = e & dataMask;
            int component = -1;  // the component to modify, if any
            switch ((e >> shift) & 3) {
                case 0:
                    // The index is at most 63, so the read stays within the 256 entries of the
                    // map.
                    memcpy(rgb, colours + data * 3, 3);
                    break;
                case 1:
                    // Control values 1, 2 and 3 change blue, red and green, in that order.
                    component = 2;
                    break;
                case 2:
                    component = 0;
                    break;
                default:
                    component = 1;
                    break;
            }
            // In the four-bit mode, 0x2A has control 2 and data 10: a red of 0x37 becomes 0xA0 |
            // 0x07 = 0xA7, while green and blue stay.
            if (component >= 0)
                rgb[component] = static_cast<unsigned char>((data * scale) | (rgb[component] & keepMask));
            memcpy(out, rgb, 3);
        }
    }
}

// Decodes the body with what the chunks before it said; the picture replaces
// any earlier one.
void LoadBODY(ZAV_BitmapFile& file, ZAV_Bitmap& picture, IffState& s) {
    if (!s.haveHeader)
        throw BITMAP_ERROR_FORMAT;  // no size to decode by
    const bool hasMask = s.masking == kMaskingHasMask;
    // An unsupported combination throws here, before an earlier picture is touched.
    const BodyKind kind = Interpret(s);
    std::fill(std::begin(picture.palette), std::end(picture.palette), 0);
    switch (kind) {
        case BodyKind::ExtraHalfBrite:
            // Six planes give indices 0 to 63, which use the first 64 palette entries.
            picture.Allocate(s.width, s.height, BITMAP_INDEX256);
            memcpy(picture.palette, s.colours, 32 * 3);
            // Entries 32 to 63 are the first 32 at half brightness: if colour 5 is (200, 100, 51),
            // colour 37 is (100, 50, 25).
            for (int i = 0; i < 32 * 3; ++i)
                picture.palette[32 * 3 + i] = static_cast<unsigned char>(s.colours[i] >> 1);
            break;
        case BodyKind::Indexed:
            picture.Allocate(s.width, s.height, IndexedLayout(s.planes));
            memcpy(picture.palette, s.colours, sizeof(s.colours));
            break;
        case BodyKind::Grey:
            picture.Allocate(s.width, s.height, BITMAP_GREY);
            break;
        case BodyKind::Ham4:
        case BodyKind::Ham6: {
            // The indices need a bitmap of their own, as the final picture has three bytes per
            // pixel and each pixel depends on the one before it.
            ZAV_Bitmap indices;
            indices.Allocate(s.width, s.height, BITMAP_INDEX256);
            if (s.isPbm)
                LoadIFFPBM1_8(file, indices, s.compression);
            else
                LoadIFFILBM1_8(file, indices, s.planes, hasMask, s.compression);
            picture.Allocate(s.width, s.height, BITMAP_RGB);
            HoldAndModify(indices.pixels.get(), s.colours, kind == BodyKind::Ham6, picture);
            return;
        }
        case BodyKind::TrueColour:
            picture.Allocate(s.width, s.height, BITMAP_RGB);
            LoadIFF24(file, picture, s.isPbm, s.compression);
            return;
        case BodyKind::TrueColourAlpha:
            picture.Allocate(s.width, s.height, BITMAP_RGBA);
            LoadIFF32(file, picture, s.isPbm, hasMask, s.compression);
            return;
    }
    // Reached only by the kinds with one byte per pixel; the others have decoded their body and
    // returned.
    if (s.isPbm)
        LoadIFFPBM1_8(file, picture, s.compression);
    else
        LoadIFFILBM1_8(file, picture, s.planes, hasMask, s.compression);
}

// ---- writing ----------------------------------------------------------------

// One plane row raw or as ByteRun1 packets of at most 128 bytes; -128 is never written.
void WritePlaneRow(const unsigned char* row, size_t length, bool rle, std::vector<unsigned char>& out) {
    if (!rle) {
        out.insert(out.end(), row, row + length);
        return;
    }
    ZAV_SplitRunsAndLiterals(
        static_cast<int>(length), 127, [&](int a, int b) { return row[a] == row[b]; },
        [&](int first, int n) {
            // A run of 3 is written as 254, which ReadBodyBytes takes as -2 and expands to 3
            // copies.
            out.push_back(static_cast<unsigned char>(1 - n));
            out.push_back(row[first]);
        },
        [&](int first, int n) {
            // The control byte is one less than the count, so 3 literal bytes follow a 2.
            out.push_back(static_cast<unsigned char>(n - 1));
            out.insert(out.end(), row + first, row + first + n);
        });
}

// Rows top first, each as `planes` plane rows; plane p holds bit p % 8 of
// channel p / 8 of each pixel of `channels` bytes.
void SaveILBM(FILE* file, const unsigned char* pixels, int width, int height, int channels, int planes,
              bool rle) {
    // Input that cannot be written leaves the file untouched, without a report.
    if (!file || !pixels || width <= 0 || height <= 0 || planes <= 0)
        return;
    const size_t rowBytes = PlaneRowBytes(width);
    std::vector<unsigned char> plane(rowBytes);
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y) {
        out.clear();
        const unsigned char* in = pixels + static_cast<size_t>(y) * width * channels;
        for (int p = 0; p < planes; ++p) {
            // Bits are only set below, so the buffer must start empty; this also makes the padding
            // bits after the last pixel zero.
            std::fill(plane.begin(), plane.end(), 0);
            for (int x = 0; x < width; ++x)
                if ((in[x * channels + p / 8] >> (p & 7)) & 1)
                    plane[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            // Each plane row is packed by itself, so no packet crosses from one plane into the
            // next.
            WritePlaneRow(plane.data(), rowBytes, rle, out);
        }
        // Only body bytes go out: the form, the chunk headers and any pad byte are not written
        // here.
        fwrite(out.data(), 1, out.size(), file);
    }
}

}  // namespace

// Walks the chunks in file order, gathering state until a BODY uses it, so BMHD, CMAP and CAMG
// count only when they come before the BODY. Errors leave as exceptions, which ReadCatching in the
// image loader turns into a report and null.
ZAV_surface* ZAV_LoadIFF(const char* path) {
    ZAV_BitmapFile file(path);
    unsigned char form[12];
    // The form's own length in bytes 4 to 7 is not used; the loop below runs until the file has no
    // full chunk header left.
    if (!file.Read(form, 12) || memcmp(form, "FORM", 4) != 0)
        throw BITMAP_ERROR_FORMAT;
    IffState s;
    if (memcmp(form + 8, "PBM ", 4) == 0)
        s.isPbm = true;
    else if (memcmp(form + 8, "ILBM", 4) != 0)
        throw BITMAP_ERROR_FORMAT;

    ZAV_Bitmap picture;
    unsigned char id[4];
    uint32_t size = 0;
    // Fewer than eight trailing bytes simply end the loop.
    while (file.Read(id, 4) && ReadChunkSize(file, size)) {
        if (memcmp(id, "BMHD", 4) == 0) {
            LoadBMHD(file, size, s);
        } else if (memcmp(id, "CMAP", 4) == 0) {
            LoadCMAP(file, size, s);
        } else if (memcmp(id, "CAMG", 4) == 0) {
            LoadCAMG(file, size, s);
        } else if (memcmp(id, "BODY", 4) == 0) {
            // With several BODY chunks the last one decides the picture.
            LoadBODY(file, picture, s);
            s.haveBody = true;
        } else {
            LoadUnknowChunk(file, size);
        }
    }
    if (!s.haveBody)
        throw BITMAP_ERROR_FORMAT;  // a FORM without a picture
    return picture.ToSurface();
}

// Indices have one byte per pixel, so planes are capped at 8; a ninth would take its bits from the
// neighbouring pixel.
void SaveIFFILBM1_8(FILE* file, const unsigned char* indices, int width, int height, int planes, bool rle) {
    SaveILBM(file, indices, width, height, 1, std::min(planes, 8), rle);
}

void SaveIFFILBM24(FILE* file, const unsigned char* rgb, int width, int height, bool rle) {
    SaveILBM(file, rgb, width, height, 3, 24, rle);
}

void SaveIFFILBM32(FILE* file, const unsigned char* rgba, int width, int height, bool rle) {
    SaveILBM(file, rgba, width, height, 4, 32, rle);
}
