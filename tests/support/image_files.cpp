/*
 * Builds picture files in memory as byte strings and turns what the engine's readers make of a
 * file into plain values to compare. Headers are put together field by field with the little- and
 * big-endian helpers; TGA pixels come from the engine's writers through Capture, PNG and JPEG data
 * from libpng and libjpeg writing to memory. The header builders store most arguments as given, so
 * a caller can describe a picture that its data does not match.
 */
#include "image_files.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/zav_endian.h"
#include "image/zav_image.h"

namespace koravel_test {

namespace {

// Only the low 16 bits are kept: 70000 is stored as 4464, bytes 70 11 in hex.
void PutLE16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 255));
    out.push_back(static_cast<char>((v >> 8) & 255));
}

// Negative values come out in two's complement, so a BMP height of -2 becomes FE FF FF FF.
void PutLE32(std::string& out, int v) {
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, (v >> 16) & 0xFFFF);
}

// High byte first: 474 is stored as 01 DA.
void PutBE16(std::string& out, int v) {
    out.push_back(static_cast<char>((v >> 8) & 255));
    out.push_back(static_cast<char>(v & 255));
}

void PutBE32(std::string& out, unsigned v) {
    PutBE16(out, static_cast<int>(v >> 16));
    PutBE16(out, static_cast<int>(v & 0xFFFF));
}

}  // namespace

std::string Capture(const std::function<void(FILE*)>& write) {
    // The stream stays owned by this function, which closes it below, so the writer must leave it
    // open.
    FILE* f = tmpfile();
    if (!f)
        throw std::runtime_error("no temporary stream");
    write(f);
    fflush(f);
    std::string out;
    // C streams need a repositioning between writing and reading; this one also takes the reading
    // back to the first byte.
    rewind(f);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, got);
    fclose(f);
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string Bytes(const std::vector<unsigned char>& values) { return std::string(values.begin(), values.end()); }

std::vector<unsigned char> Pixels(const std::string& bytes) {
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The colour map flag is derived from colourMapLength. An idLength above 0 is only announced here;
// the caller has to append those bytes itself.
std::string TgaHeader(int imageType, int depth, int w, int h, int descriptor, int colourMapLength,
                      int colourMapBits, int idLength, int firstEntry) {
    std::string out;
    out.push_back(static_cast<char>(idLength));
    out.push_back(static_cast<char>(colourMapLength > 0 ? 1 : 0));
    out.push_back(static_cast<char>(imageType));
    PutLE16(out, firstEntry);
    PutLE16(out, colourMapLength);
    out.push_back(static_cast<char>(colourMapBits));
    // The picture's x and y origin.
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, w);
    PutLE16(out, h);
    out.push_back(static_cast<char>(depth));
    out.push_back(static_cast<char>(descriptor));
    return out;
}

std::string TgaFile(int imageType, int depth, int w, int h, const std::vector<unsigned char>& pixels, bool rle,
                    const std::string& colourMap, int colourMapBits) {
    // Bits are rounded up to whole bytes: 15-bit entries take (15 + 7) / 8 = 2. At 24 bits a map
    // of 768 bytes gives 256 entries, and 0 bits gives none instead of a division by zero.
    const int entryBytes = (colourMapBits + 7) / 8;
    const int entries = entryBytes ? static_cast<int>(colourMap.size()) / entryBytes : 0;
    std::string out = TgaHeader(imageType, depth, w, h, 0, entries, colourMapBits) + colourMap;
    return out + Capture([&](FILE* f) {
               // A depth other than 8 or 24 goes to the 32-bit writer, while the header keeps the
               // depth as passed.
               if (depth == 8)
                   saveTGA8(f, pixels.data(), w, h, rle);
               else if (depth == 24)
                   saveTGA24(f, pixels.data(), w, h, rle);
               else
                   saveTGA32(f, pixels.data(), w, h, rle);
           });
}

std::string BmpHeaders(int w, int h, int bits, int compression, int coloursUsed, int infoSize) {
    std::string out = "BM";
    PutLE32(out, 0);  // file size, not used
    PutLE32(out, 0);  // reserved
    PutLE32(out, 0);  // pixel offset, not used
    PutLE32(out, infoSize);
    // The 12-byte header has 16-bit sizes and ends after the bit depth, so compression and
    // coloursUsed are ignored here.
    if (infoSize == 12) {
        PutLE16(out, w);
        PutLE16(out, h);
        PutLE16(out, 1);
        PutLE16(out, bits);
        return out;
    }
    PutLE32(out, w);
    PutLE32(out, h);
    PutLE16(out, 1);
    PutLE16(out, bits);
    PutLE32(out, compression);
    PutLE32(out, 0);
    PutLE32(out, 2835);
    PutLE32(out, 2835);
    PutLE32(out, coloursUsed);
    PutLE32(out, 0);
    // The fields so far make 14 + 40 bytes, so an infoSize of 40 changes nothing, a larger one
    // appends zeros and a smaller one cuts fields off.
    out.resize(14 + static_cast<size_t>(infoSize), '\0');
    return out;
}

std::string BmpPalette(const std::vector<unsigned char>& rgb, bool threeByteEntries) {
    std::string out;
    // The triple 10, 20, 30 becomes 30, 20, 10 and a zero unless three-byte entries are asked for.
    // One or two bytes left over at the end are ignored.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        out += Bytes({rgb[i + 2], rgb[i + 1], rgb[i]});
        if (!threeByteEntries)
            out.push_back('\0');
    }
    return out;
}

std::string PcxHeader(int version, int bits, int planes, int w, int h, int bytesPerLine, int paletteInfo,
                      const std::vector<unsigned char>& palette16, int xMin, int yMin) {
    std::string out(128, '\0');
    out[0] = 10;
    out[1] = static_cast<char>(version);
    out[2] = 1;
    out[3] = static_cast<char>(bits);
    std::string fields;
    PutLE16(fields, xMin);
    PutLE16(fields, yMin);
    // PCX stores inclusive bounds: xMin 0 and width 64 give a right edge of 63.
    PutLE16(fields, xMin + w - 1);
    PutLE16(fields, yMin + h - 1);
    // The eight bytes replace eight, so the later offsets and the total of 128 hold.
    out.replace(4, 8, fields);
    // The limit of 48 bytes, 16 entries of three, keeps a longer palette out of the fields behind
    // it.
    for (size_t i = 0; i < palette16.size() && i < 48; ++i)
        out[16 + i] = static_cast<char>(palette16[i]);
    out[65] = static_cast<char>(planes);
    std::string line;
    PutLE16(line, bytesPerLine);
    PutLE16(line, paletteInfo);
    out.replace(66, 4, line);
    return out;
}

std::string IffChunk(const std::string& id, const std::string& data) {
    std::string out = id;
    PutBE32(out, static_cast<unsigned>(data.size()));
    out += data;
    // Chunks start on even offsets, but the pad byte is not counted in the size: 5 data bytes
    // store size 5 and take 14 bytes in all. The id must be four characters long.
    if (data.size() & 1)
        out.push_back('\0');
    return out;
}

std::string IffBmhd(int w, int h, int planes, int masking, int compression) {
    std::string data;
    PutBE16(data, w);
    PutBE16(data, h);
    PutBE32(data, 0);  // origin
    data.push_back(static_cast<char>(planes));
    data.push_back(static_cast<char>(masking));
    data.push_back(static_cast<char>(compression));
    data.push_back('\0');
    PutBE16(data, 0);  // transparent colour
    // The pixel aspect ratio, followed by a page size equal to the picture's.
    data.push_back(10);
    data.push_back(11);
    PutBE16(data, w);
    PutBE16(data, h);
    return IffChunk("BMHD", data);
}

std::string IffForm(const std::string& type, const std::string& chunks) {
    std::string out = "FORM";
    // The size covers the four-character type as well as the chunks: a lone BMHD chunk of 28 bytes
    // gives 32.
    PutBE32(out, static_cast<unsigned>(4 + chunks.size()));
    return out + type + chunks;
}

std::string SgiHeader(int storage, int w, int h, int channels, int bytesPerChannel) {
    std::string out;
    PutBE16(out, 474);
    out.push_back(static_cast<char>(storage));
    out.push_back(static_cast<char>(bytesPerChannel));
    // The number of dimensions: 2 for a single channel, 3 when there are several.
    PutBE16(out, channels == 1 ? 2 : 3);
    PutBE16(out, w);
    PutBE16(out, h);
    PutBE16(out, channels);
    // The smallest and largest sample value, the same whatever bytesPerChannel is.
    PutBE32(out, 0);
    PutBE32(out, 255);
    out.resize(512, '\0');
    return out;
}

}  // namespace koravel_test

namespace koravel_test {

int ThrownCode(ZAV_surface* (*read)(const char*), const std::string& path) {
    try {
        // The holder releases a returned surface at the end of the block. Exceptions of other
        // types pass through to the caller.
        ZAV_SurfacePtr released(read(path.c_str()));
    } catch (BitmapError e) {
        return static_cast<int>(e);
    }
    return -1;
}

std::vector<unsigned char> SurfacePixels(const ZAV_surface* s) {
    // No surface or no data gives an empty vector, so a test can compare the result without
    // checking first.
    if (!s || !s->data)
        return {};
    return std::vector<unsigned char>(s->data, s->data + static_cast<size_t>(s->r) * s->h);
}

}  // namespace koravel_test

namespace koravel_test {

namespace {

// libpng hands over the file piece by piece; the io pointer is the string given to
// png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but with a null pointer here libpng would fall back on its own
// flush, which takes the io pointer for a FILE*.
void NoFlush(png_structp) {}

}  // namespace

std::string PngFile(const PngLayout& layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handlers were passed, so libpng reports an error by jumping back here, where it
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write the PNG");
    }
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    png_set_IHDR(png, info, layout.w, layout.h, layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.trns.empty())
        png_set_tRNS(png, info, layout.trns.data(), static_cast<int>(layout.trns.size()), nullptr);
    // Writes the header chunks, so size, palette and transparency all have to be set before it.
    png_write_info(png, info);
    // The row length follows from the data: 8 bytes for 4 rows make 2 a row, enough for ten 1-bit
    // pixels. So h must be at least 1 and the rows equally long.
    const size_t rowBytes = layout.rows.size() / layout.h;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.h; ++y)
        rows.push_back(const_cast<png_bytep>(layout.rows.data() + y * rowBytes));
    // This call also runs the seven passes of an interlaced picture, so the rows are given just
    // once.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string PngPicture(int w, int h, int channels, const std::vector<unsigned char>& pixels) {
    PngLayout layout;
    layout.w = w;
    layout.h = h;
    // A channel count other than 4 is written as RGB; the bit depth stays at the layout's default
    // of 8.
    layout.colourType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    layout.rows = pixels;
    return PngFile(layout);
}

std::string JpegFile(int w, int h, int components, const std::vector<unsigned char>& pixels, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and leaves it to the caller, hence the free after
    // the copy below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set before, and they reset the quality
    // tables, so the quality is set after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return out;
}

}  // namespace koravel_test

namespace koravel_test {

std::string DdsFile(const char* fourCC, uint32_t w, uint32_t h, uint32_t mips, uint32_t linearSize,
                    size_t blockBytes) {
    std::string out = "DDS ";
    std::string header(124, '\0');
    // Offsets count from behind the four-byte magic, so the height put at 8 lies at byte 12 of the
    // file. Fields not put here stay zero.
    auto put = [&](size_t at, uint32_t v) { ZAV_PutLE32(reinterpret_cast<unsigned char*>(&header[at]), v); };
    put(0, 124);
    put(8, h);
    put(12, w);
    put(16, linearSize);
    put(24, mips);
    put(72, 32);
    // Copies exactly four characters, so fourCC must have at least that many.
    memcpy(&header[80], fourCC, 4);
    out += header;
    for (size_t i = 0; i < blockBytes; ++i)
        out.push_back(static_cast<char>(i * 31));
    return out;
}

}  // namespace koravel_test
