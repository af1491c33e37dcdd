// Writes the seed corpora of the image fuzz targets: a few tiny pictures per
// format, made by the engine's own writers.
//   make_image_seeds tests/fuzz/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "image_files.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// An odd width leaves packed rows ending inside a byte: five pixels take 5 bits at one bit each
// and 20 bits at four. A 24-bit BMP row is 15 bytes and needs a pad byte to reach a multiple of
// four.
constexpr int kW = 5;
constexpr int kH = 3;

// The first four pixels are 200 in all channels, which gives the run-length writers a run inside
// the first row. Later pixels step by 37 and wrap at a byte, so the fifth is 148 and the eighth is
// 3 (259 - 256). Channels there differ by 11, so swapped channels would show.
std::vector<unsigned char> Picture(int channels) {
    std::vector<unsigned char> out;
    for (int k = 0; k < kW * kH; ++k)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<unsigned char>(k < 4 ? 200 : k * 37 + c * 11));
    return out;
}

// Entry i is (i * 9, 255 - i, 40), so entry 2 is (18, 253, 40); the first value wraps from entry
// 29 on. BMP stores its colours in another layout, hence the separate path.
std::string Palette(int entries, bool bmp) {
    std::vector<unsigned char> rgb;
    for (int i = 0; i < entries; ++i)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(i * 9), static_cast<unsigned char>(255 - i), 40});
    return bmp ? BmpPalette(rgb) : Bytes(rgb);
}

// The format folder is requested on each call, so seeds can be added in any order.
void Seed(const std::string& root, const char* format, const char* name, const std::string& bytes) {
    const std::string folder = root + "/" + format;
    ZAV_CreateDirectory(folder.c_str());
    WriteBytes(folder + "/" + name, bytes);
}

// One storage value sets both the header field and the writer's compression flag, so the two
// cannot disagree. A channel count other than 1 or 3 goes to the 32-bit writer, so pixels must
// then hold four bytes per pixel.
std::string Sgi(int storage, int channels, const std::vector<unsigned char>& pixels) {
    return Capture([&](FILE* f) {
        // The offset table of a run-length SGI file counts from the start of the file, so the
        // header goes into the same stream ahead of the pixels.
        const std::string header = SgiHeader(storage, kW, kH, channels);
        fwrite(header.data(), 1, header.size(), f);
        if (channels == 1)
            saveSGIRGBgray(f, pixels.data(), kW, kH, storage == 1);
        else if (channels == 3)
            saveSGIRGB24(f, pixels.data(), kW, kH, storage == 1);
        else
            saveSGIRGB32(f, pixels.data(), kW, kH, storage == 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_image_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const auto grey = Picture(1);
    // Masking to four bits keeps the indices within a 16-entry palette: 200 becomes 8, 148 becomes
    // 4. The opening run of four survives.
    const auto indices16 = [&] {
        std::vector<unsigned char> out;
        for (unsigned char v : grey)
            out.push_back(v & 15);
        return out;
    }();
    const auto rgb = Picture(3);
    const auto rgba = Picture(4);

    // TGA
    Seed(root, "tga", "rgb_rle.tga", TgaFile(10, 24, kW, kH, rgb, true));
    Seed(root, "tga", "rgba.tga", TgaFile(2, 32, kW, kH, rgba, false));
    // Type 9 is the run-length form of a mapped TGA, so it goes with the true flag, as type 10
    // does above; types 2 and 3 are stored plain.
    Seed(root, "tga", "mapped_rle.tga", TgaFile(9, 8, kW, kH, indices16, true, Palette(16, false), 24));
    Seed(root, "tga", "grey.tga", TgaFile(3, 8, kW, kH, grey, false));

    // BMP
    const auto bits = [&] {
        // One bit per pixel, to match the two-entry palette: 200 gives 0 and 185 gives 1.
        std::vector<unsigned char> out;
        for (unsigned char v : grey)
            out.push_back(v & 1);
        return out;
    }();
    Seed(root, "bmp", "one.bmp", BmpHeaders(kW, kH, 1) + Palette(2, true) +
                                     Capture([&](FILE* f) { saveBMP1(f, bits.data(), kW, kH); }));
    Seed(root, "bmp", "four.bmp", BmpHeaders(kW, kH, 4) + Palette(16, true) +
                                      Capture([&](FILE* f) { saveBMP4(f, indices16.data(), kW, kH); }));
    // Sixteen colours are enough at eight bits per pixel here, because indices16 never exceeds 15.
    Seed(root, "bmp", "rle8.bmp", BmpHeaders(kW, kH, 8, 1, 16) + Palette(16, true) +
                                      Capture([&](FILE* f) { saveBMP8(f, indices16.data(), kW, kH, true); }));
    Seed(root, "bmp", "rgb.bmp", BmpHeaders(kW, kH, 24) + Capture([&](FILE* f) { saveBMP24(f, rgb.data(), kW, kH); }));
    Seed(root, "bmp", "rgba.bmp", BmpHeaders(kW, kH, 32) + Capture([&](FILE* f) { saveBMP32(f, rgba.data(), kW, kH); }));

    // PCX
    Seed(root, "pcx", "one.pcx", PcxHeader(5, 1, 1, kW, kH, 1) +
                                     Capture([&](FILE* f) { savePCX1(f, bits.data(), kW, kH); }));
    // The last header argument follows the packed row: 20 bits round up to 3 bytes here, 5 bits to
    // 1 above, and a full byte per pixel gives kW below.
    Seed(root, "pcx", "four.pcx", PcxHeader(5, 4, 1, kW, kH, 3) +
                                      Capture([&](FILE* f) { savePCX4(f, indices16.data(), kW, kH); }));
    // Kept in a named string because the PCX writer takes a pointer into it and the PBM seed below
    // uses it again. The grey bytes serve as indices, so all 256 entries are needed.
    const std::string palette256 = Palette(256, false);
    Seed(root, "pcx", "eight.pcx", PcxHeader(5, 8, 1, kW, kH, kW) + Capture([&](FILE* f) {
                                       savePCX8(f, grey.data(), reinterpret_cast<const unsigned char*>(palette256.data()),
                                                kW, kH);
                                   }));
    Seed(root, "pcx", "rgb.pcx", PcxHeader(5, 8, 3, kW, kH, kW) + Capture([&](FILE* f) { savePCX24(f, rgb.data(), kW, kH); }));

    // IFF
    Seed(root, "iff", "ilbm4_rle.iff", IffForm("ILBM", IffBmhd(kW, kH, 4, 0, 1) + IffChunk("CMAP", Palette(16, false)) +
                                                           IffChunk("BODY", Capture([&](FILE* f) {
                                                                        SaveIFFILBM1_8(f, indices16.data(), kW, kH, 4, true);
                                                                    }))));
    // The CAMG bytes are big-endian 0x800, the flag for hold-and-modify. Of the six planes, two
    // choose the operation and four carry an index or a colour value, so 16 palette entries
    // suffice.
    Seed(root, "iff", "ham.iff", IffForm("ILBM", IffBmhd(kW, kH, 6) + IffChunk("CMAP", Palette(16, false)) +
                                                     IffChunk("CAMG", Bytes({0, 0, 8, 0})) +
                                                     IffChunk("BODY", Capture([&](FILE* f) {
                                                                  SaveIFFILBM1_8(f, grey.data(), kW, kH, 6, false);
                                                              }))));
    // The form name is four characters long, so its trailing space counts. PBM keeps whole bytes
    // per pixel instead of bit planes, so the grey picture serves as the body directly.
    Seed(root, "iff", "pbm.iff", IffForm("PBM ", IffBmhd(kW, kH, 8) + IffChunk("CMAP", palette256) +
                                                     IffChunk("BODY", Bytes(grey))));
    Seed(root, "iff", "rgba_rle.iff", IffForm("ILBM", IffBmhd(kW, kH, 32, 0, 1) +
                                                          IffChunk("BODY", Capture([&](FILE* f) {
                                                                       SaveIFFILBM32(f, rgba.data(), kW, kH, true);
                                                                   }))));

    // SGI
    Seed(root, "sgi", "grey_rle.sgi", Sgi(1, 1, grey));
    Seed(root, "sgi", "rgb.sgi", Sgi(0, 3, rgb));
    Seed(root, "sgi", "rgba_rle.sgi", Sgi(1, 4, rgba));

    // IGZ, from a colour and an alpha picture
    TempDir dir;
    // The IGZ writer takes paths, so its sources and results pass through the temporary folder
    // before being copied into the corpus.
    WriteBytes(dir.file("c.tga"), TgaFile(2, 24, kW, kH, rgb, false));
    WriteBytes(dir.file("a.tga"), TgaFile(3, 8, kW, kH, grey, false));
    ZAV_CreateIGZ(dir.file("c.tga").c_str(), nullptr, dir.file("rgb.igz").c_str());
    ZAV_CreateIGZ(dir.file("c.tga").c_str(), dir.file("a.tga").c_str(), dir.file("rgba.igz").c_str());
    Seed(root, "igz", "rgb.igz", ReadBytes(dir.file("rgb.igz")));
    Seed(root, "igz", "rgba.igz", ReadBytes(dir.file("rgba.igz")));

    // PNG and JPEG through their libraries, DDS by hand
    PngLayout png;
    png.w = 2;
    png.h = 2;
    // Twelve bytes: 2 x 2 pixels of three channels.
    png.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Seed(root, "png", "rgb.png", PngFile(png));
    // The same layout is reused, so the 2 x 2 size carries over while the pixel data must be
    // replaced.
    png.colourType = 3;
    png.bitDepth = 4;
    // Two 4-bit indices per row byte: 1 and 2, then 3 and 0. The highest, 3, is the last of the
    // four palette entries.
    png.rows = {0x12, 0x30};
    png.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Covers entries 0 and 1 only; PNG treats palette entries past the end of this list as opaque.
    png.trns = {0, 128};
    png.interlaced = true;
    Seed(root, "png", "palette_trns.png", PngFile(png));
    // 192 is 8 x 8 x 3 samples; the grey picture needs 64.
    Seed(root, "jpg", "rgb.jpg", JpegFile(8, 8, 3, std::vector<unsigned char>(192, 90), 75));
    Seed(root, "jpg", "grey.jpg", JpegFile(8, 8, 1, std::vector<unsigned char>(64, 30), 75));
    // DXT1 takes 8 bytes per 4 x 4 block. The 8 x 8 level has four blocks, 32 bytes, and the 4, 2
    // and 1 pixel levels still take one block each, giving 56.
    Seed(root, "dds", "dxt1_mips.dds", DdsFile("DXT1", 8, 8, 4, 32, 32 + 8 + 8 + 8));
    Seed(root, "dds", "dxt5.dds", DdsFile("DXT5", 4, 4, 1, 16, 16));
    return 0;
}
