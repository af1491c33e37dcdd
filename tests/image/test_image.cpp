// Surfaces, the resampler, effects, format recognition and the loaders that
// choose a reader by suffix.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_files.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// Checks surfaces, resampling, effects, format recognition and image loading against small
// pictures built in the tests. MakeSurface fills a surface from a byte list, an operation changes
// it or makes a new one, and the bytes are compared with values worked out by hand. The
// recognition and loading tests put headers or whole small files into a temporary folder and
// capture stderr where reports of failure matter. A list given to MakeSurface must not exceed
// width times height times channels bytes, because the list's length decides how much is copied.
ZAV_SurfacePtr MakeSurface(int w, int h, int c, const std::vector<unsigned char>& pixels) {
    ZAV_SurfacePtr s(ZAV_AllocSurface(w, h, c));
    memcpy(s->data, pixels.data(), pixels.size());
    return s;
}

TEST(ImageHelpers, PowerOfTwo) {
    // The result is the smallest power of two not below the input, and never less than 1, so 513
    // gives 1024 while zero and negatives give 1. 1 << 30 is the largest power a 32-bit int can
    // hold, so it must be returned without trying the next one.
    const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {512, 512}, {513, 1024}, {1 << 30, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(ZAV_power_of_two(c[0]), c[1]) << c[0];
}

TEST(ImageHelpers, GetRgbReadsOnePixelAndPointsAtItsFourthByte) {
    unsigned char data[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    unsigned char r, g, b;
    // With four channels, pixel 2 starts at byte 2 * 4 = 8. Each byte holds its own index, so the
    // expected 11 is both the position and the value of the fourth byte.
    EXPECT_EQ(ZAV_GetRGB(data, 4, 2, r, g, b), 11);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(g, 9);
    EXPECT_EQ(b, 10);
}

TEST(ImageHelpers, Data2dAllocatesRowsAndRefusesNonsense) {
    unsigned char** rows = ZAV_AllocData2d(3, 5);
    ASSERT_NE(rows, nullptr);
    // Filling all five bytes of each row shows that the rows have their full width and are reached
    // through the pointer table.
    for (int i = 0; i < 3; ++i)
        memset(rows[i], i, 5);
    ZAV_FreeData2d(rows, 3, 5);
    EXPECT_EQ(ZAV_AllocData2d(0, 5), nullptr);
    EXPECT_EQ(ZAV_AllocData2d(-1, 5), nullptr);
}

TEST(Surface, AllocationFillsTheRecord) {
    ZAV_SurfacePtr s(ZAV_AllocSurface(5, 2, 4));
    ASSERT_NE(s, nullptr);
    // The row length is in bytes, 5 pixels * 4 channels, with no padding.
    EXPECT_EQ(s->r, 20);
    EXPECT_EQ(s->f, GL_RGBA);
    EXPECT_EQ(s->m + s->x + s->s, 0);
    // New pixels must be zeroed: 5 * 2 * 4 = 40 bytes.
    EXPECT_EQ(SurfacePixels(s.get()), std::vector<unsigned char>(40, 0));
    ZAV_SurfacePtr rgb(ZAV_AllocSurface(3, 3, 3));
    EXPECT_EQ(rgb->f, GL_RGB);

    // A zero or negative value in either dimension is refused with null, before a surface exists
    // that would need freeing.
    for (auto size : {std::pair{0, 4}, {4, 0}, {-2, 4}, {4, -2}})
        EXPECT_EQ(ZAV_AllocSurface(size.first, size.second, 3), nullptr);
}

TEST(Surface, AllocationInPlaceKeepsTheCompressedFields) {
    ZAV_surface s{};
    // Marker values that the call must leave as they are. A caller who reuses a record has to
    // reset these fields itself.
    s.m = 7;
    s.x = 8;
    s.s = 9;
    ASSERT_TRUE(ZAV_AllocSurfaceB(s, 2, 2, 3));
    EXPECT_EQ(s.r, 6);
    EXPECT_EQ(s.m, 7);
    EXPECT_EQ(s.s, 9);
    // This record is a plain local, not a ZAV_SurfacePtr, so the test frees the pixels by hand.
    free(s.data);
    EXPECT_FALSE(ZAV_AllocSurfaceB(s, 0, 2, 3));
    // The refused call must clear data; otherwise the pointer freed just above would stay in the
    // record.
    EXPECT_EQ(s.data, nullptr);
}

TEST(Surface, CopyConvertsChannelCounts) {
    ZAV_SurfacePtr rgb = MakeSurface(2, 1, 3, {1, 2, 3, 4, 5, 6});
    ZAV_SurfacePtr rgba(ZAV_AllocSurface(2, 1, 4));
    ZAV_CopySurface(rgba.get(), rgb.get());
    // Going from three to four channels, each pixel gets an alpha of 255.
    EXPECT_EQ(SurfacePixels(rgba.get()), (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255}));

    ZAV_SurfacePtr back(ZAV_AllocSurface(2, 1, 3));
    // An alpha other than 255 shows that going back to three channels drops it without affecting
    // the colours.
    rgba->data[3] = 9;
    ZAV_CopySurface(back.get(), rgba.get());
    EXPECT_EQ(SurfacePixels(back.get()), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
}

TEST(Surface, CopyFromASourceShortOfTheDestinationsPixelsCopiesNothing) {
    // Holds two pixels where the destination needs four, so copying by the destination's size
    // would read past the end.
    ZAV_SurfacePtr fewer = MakeSurface(2, 1, 3, {1, 2, 3, 4, 5, 6});
    ZAV_SurfacePtr blocks = MakeSurface(2, 2, 3, std::vector<unsigned char>(12, 7));
    // This source matches the destination's size, so s is what tells the copy to refuse it.
    blocks->s = 8;  // a DXT1 block chain: not pixels at all
    for (ZAV_surface* src : {fewer.get(), blocks.get()}) {
        // The destination starts full of nines, so even a partial copy would show.
        ZAV_SurfacePtr dst = MakeSurface(2, 2, 4, std::vector<unsigned char>(16, 9));
        ZAV_CopySurface(dst.get(), src);
        EXPECT_EQ(SurfacePixels(dst.get()), std::vector<unsigned char>(16, 9));
    }
}

TEST(Surface, GreyAndInverseAlpha) {
    // Grey is the plain average, rounded down: (10 + 20 + 31) / 3 = 20. The alphas 0 and 200 pass
    // through the grey step and are then inverted to 255 and 55.
    ZAV_SurfacePtr s = MakeSurface(2, 1, 4, {10, 20, 31, 0, 0, 0, 0, 200});
    ZAV_ConvertSurfaceToGrey(s.get());
    ZAV_SurfaceInverseAlpha(s.get());
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{20, 20, 20, 255, 0, 0, 0, 55}));

    ZAV_SurfacePtr rgb = MakeSurface(1, 1, 3, {1, 2, 3});
    // Without a fourth channel there is nothing to invert, so the pixels must stay as they are.
    ZAV_SurfaceInverseAlpha(rgb.get());
    EXPECT_EQ(SurfacePixels(rgb.get()), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(Surface, Mirroring) {
    // 3 x 2, pixels numbered by position.
    const std::vector<unsigned char> pixels = {0, 0, 0, 10, 1, 1, 1, 11, 2, 2, 2, 12,
                                               3, 3, 3, 13, 4, 4, 4, 14, 5, 5, 5, 15};
    ZAV_SurfacePtr s = MakeSurface(3, 2, 4, pixels);
    ZAV_SurfaceFlipX(s.get());
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{2, 2, 2, 12, 1, 1, 1, 11, 0, 0, 0, 10,
                                                                  5, 5, 5, 15, 4, 4, 4, 14, 3, 3, 3, 13}));
    // Mirroring twice must restore the picture exactly, which also covers the middle column of an
    // odd width.
    ZAV_SurfaceFlipX(s.get());
    EXPECT_EQ(SurfacePixels(s.get()), pixels);

    // The lower row comes first and each alpha is taken from 255: 13 becomes 242 and 10 becomes
    // 245.
    ZAV_SurfaceInverseAlphaFlipY(s.get());
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{3, 3, 3, 242, 4, 4, 4, 241, 5, 5, 5, 240,
                                                                  0, 0, 0, 245, 1, 1, 1, 244, 2, 2, 2, 243}));

    // On three channels the alpha-inverting form is a plain mirror.
    ZAV_SurfacePtr a = MakeSurface(2, 2, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    // Copied from a before a is mirrored, so both start from the same picture.
    ZAV_SurfacePtr b = MakeSurface(2, 2, 3, SurfacePixels(a.get()));
    ZAV_SurfaceFlipY(a.get());
    ZAV_SurfaceInverseAlphaFlipY(b.get());
    EXPECT_EQ(SurfacePixels(a.get()), SurfacePixels(b.get()));

    // One-channel surfaces are left alone.
    ZAV_SurfacePtr grey = MakeSurface(3, 1, 1, {1, 2, 3});
    ZAV_SurfaceFlipX(grey.get());
    EXPECT_EQ(SurfacePixels(grey.get()), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(Resample, EnlargingInterpolatesBetweenNeighbours) {
    const unsigned char in[2] = {0, 255};
    unsigned char out[4];
    // Output centres are mapped onto the input, at (i + 0.5) * 2 / 4 - 0.5. That gives -0.25,
    // 0.25, 0.75 and 1.25; the outer two are held at the edge pixels, and the inner two blend to
    // 63.75 and 191.25, rounded to 64 and 191.
    ASSERT_TRUE(ZAV_ResampleImage(in, 2, 1, 1, out, 4, 1));
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{0, 64, 191, 255}));
}

TEST(Resample, ShrinkingAveragesTheFootprint) {
    // 4 x 2 RGB: rows whose byte length is no multiple of four.
    const unsigned char in[] = {0, 0, 0, 100, 100, 100, 10, 20, 30, 30, 40, 50,
                                50, 50, 50, 50, 50, 50, 10, 20, 30, 30, 40, 50};
    unsigned char out[2 * 1 * 3];
    // Each output pixel averages a block of 2 x 2. The left one is (0 + 100 + 50 + 50) / 4 = 50;
    // the red of the right one is (10 + 30 + 10 + 30) / 4 = 20.
    ASSERT_TRUE(ZAV_ResampleImage(in, 4, 2, 3, out, 2, 1));
    EXPECT_EQ(std::vector<unsigned char>(out, out + 6), (std::vector<unsigned char>{50, 50, 50, 20, 30, 40}));
}

TEST(Resample, UniformPicturesStayUniformAtAnySize) {
    std::vector<unsigned char> in(7 * 5 * 3);
    for (size_t i = 0; i < in.size(); i += 3) {
        in[i] = 200;
        in[i + 1] = 7;
        in[i + 2] = 99;
    }
    // The sizes cover shrinking to a single pixel, shrinking one side while enlarging the other,
    // enlarging the width alone with a shorter height, and no change at all.
    for (auto size : {std::pair{1, 1}, {2, 9}, {16, 4}, {7, 5}}) {
        std::vector<unsigned char> out(static_cast<size_t>(size.first) * size.second * 3);
        ASSERT_TRUE(ZAV_ResampleImage(in.data(), 7, 5, 3, out.data(), size.first, size.second));
        // Packs the three channels into one number, so one assertion compares the whole pixel.
        for (size_t i = 0; i < out.size(); i += 3)
            ASSERT_EQ(out[i] * 65536 + out[i + 1] * 256 + out[i + 2], 200 * 65536 + 7 * 256 + 99);
    }
    unsigned char out[3];
    // A zero target width must be refused, not divided by.
    EXPECT_FALSE(ZAV_ResampleImage(in.data(), 7, 5, 3, out, 0, 1));
}

TEST(Surface, ScaleMakesANewSurfaceOfTheAskedSize) {
    ZAV_SurfacePtr s(ZAV_AllocSurface(5, 2, 4));
    ZAV_SurfacePtr scaled(ZAV_ScaleSurface(s.get(), 8, 4));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->w, 8);
    EXPECT_EQ(scaled->h, 4);
    // The row length follows the new width, 8 * 4, and not the 20 bytes of the source.
    EXPECT_EQ(scaled->r, 32);
    EXPECT_EQ(scaled->c, 4);
    EXPECT_EQ(ZAV_ScaleSurface(s.get(), 0, 4), nullptr);
}

TEST(Effects, EdgeDetectionMarksColourSteps) {
    // 3 x 3; the grid cell G[x][y] is pixel x * 3 + y. Pixel 4 (the centre) differs.
    std::vector<unsigned char> pixels(27, 0);
    // Sets the red byte of the centre pixel. Its step of 200 against black is well above the
    // threshold of 100 used below.
    pixels[4 * 3] = 200;
    ZAV_SurfacePtr s = MakeSurface(3, 3, 3, pixels);
    // The effect overwrites the surface with its result, white where a step was found.
    ZAV_FX_EdgeDetection(s.get(), 100);
    std::vector<int> white;
    for (int k = 0; k < 9; ++k)
        if (s->data[k * 3] == 255)
            white.push_back(k);
    // G[0][1] (pixel 1) steps down to G[1][1]; G[1][0] (pixel 3) steps right to it; G[1][1] itself steps away.
    EXPECT_EQ(white, (std::vector<int>{1, 3, 4}));

    // The grid form gives the same cells.
    unsigned char* columns[3][3];
    // The grid points into pixels, which MakeSurface copied from, so it still shows the original
    // picture although the surface now holds the edges.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            columns[i][j] = pixels.data() + (i * 3 + j) * 3;
    unsigned char** grid[3] = {columns[0], columns[1], columns[2]};
    // This form returns a new buffer of three bytes a pixel, 27 in all, which the caller frees.
    unsigned char* edges = ZAV_FX_EdgeDetection(grid, 3, 3, 0, 0, 100);
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(edges, edges + 27), SurfacePixels(s.get()));
    free(edges);
}

// ---- recognition ----------------------------------------------------------------

struct RecognitionCase {
    const char* name;
    // A std::string with its own length, since many of these headers contain zero bytes.
    std::string bytes;
    int format;
};

// Prints the name, so that a failing case does not put binary bytes into the log.
void PrintTo(const RecognitionCase& c, std::ostream* os) { *os << c.name; }

// Extends a header with zeros to a given length. resize would also cut, so length must not be
// below that of head.
std::string Padded(std::string head, size_t length) {
    head.resize(length, '\0');
    return head;
}

class FileRecognition : public testing::TestWithParam<RecognitionCase> {};

TEST_P(FileRecognition, GivesTheFormatOfTheFirstBytes) {
    TempDir dir;
    // The file name has no suffix, so the content alone can decide the format.
    const std::string path = dir.file("picture");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ZAV_GetFileImageFormat(path.c_str()), GetParam().format);
}

// Recognition needs enough bytes as well as the right ones: the PNG letters alone in four bytes
// are not enough, and a PCX header is accepted at 129 bytes but not at 128. Headers with embedded
// zeros are built with an explicit length, or they would end at the first zero. In the TGA case, 3
// + 13 bytes come before 0x20, which puts it at offset 16, the pixel depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRecognition,
    testing::Values(
        RecognitionCase{"png", Padded("\x89PNG\r\n\x1a\n", 40), ZAV_IMAGE_FORMAT_PNG},
        RecognitionCase{"png_lower_case", Padded("xpng", 5), ZAV_IMAGE_FORMAT_PNG},
        RecognitionCase{"png_of_four_bytes", "\x89PNG", ZAV_IMAGE_FORMAT_UNKNOWN},
        RecognitionCase{"jfif", Padded(std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), 11), ZAV_IMAGE_FORMAT_JPG},
        RecognitionCase{"bmp", Padded("BM", 4), ZAV_IMAGE_FORMAT_BMP},
        RecognitionCase{"ilbm", Padded(std::string("FORM\0\0\0\x10ILBM", 12), 13), ZAV_IMAGE_FORMAT_IFF},
        RecognitionCase{"gif", Padded("GIF89a", 7), ZAV_IMAGE_FORMAT_GIF},
        RecognitionCase{"pcx", Padded(std::string("\x0a\x05\x01\x08", 4), 129), ZAV_IMAGE_FORMAT_PCX},
        RecognitionCase{"pcx_of_128_bytes", Padded(std::string("\x0a\x05\x01\x08", 4), 128),
                        ZAV_IMAGE_FORMAT_UNKNOWN},
        RecognitionCase{"tga", Padded(std::string("\0\0\x02", 3) + std::string(13, '\0') + "\x20", 19),
                        ZAV_IMAGE_FORMAT_TGA},
        RecognitionCase{"sgi", Padded(std::string("\x01\xda\x01\x01", 4), 513), ZAV_IMAGE_FORMAT_SGI},
        RecognitionCase{"sgi_two_bytes_a_channel", Padded(std::string("\x01\xda\x01\x02", 4), 513),
                        ZAV_IMAGE_FORMAT_UNKNOWN},
        RecognitionCase{"empty", "", ZAV_IMAGE_FORMAT_UNKNOWN},
        RecognitionCase{"text", "hello, world, this is no picture", ZAV_IMAGE_FORMAT_UNKNOWN}));

TEST(FileRecognition, MissingFileIsUnknown) {
    // The suffix in the path must not count: with no bytes to read, the answer is the same as for
    // unknown content.
    EXPECT_EQ(ZAV_GetFileImageFormat("/nonexistent/picture.png"), ZAV_IMAGE_FORMAT_UNKNOWN);
}

TEST(MemoryRecognition, KnowsItsOwnSetOfFormats) {
    // The rules differ from those for files. PCX is known here by its letters and not by its
    // header bytes, and the TGA header that the file check accepts is unknown here.
    const RecognitionCase cases[] = {
        {"png", Padded("\x89PNG", 8), ZAV_IMAGE_FORMAT_PNG},
        {"bmp", Padded("BM", 4), ZAV_IMAGE_FORMAT_BMP},
        {"pcx_by_letters", "PCX!", ZAV_IMAGE_FORMAT_PCX},
        {"pcx_header_bytes", Padded(std::string("\x0a\x05\x01\x08", 4), 200), ZAV_IMAGE_FORMAT_UNKNOWN},
        {"gif", "GIF89a!", ZAV_IMAGE_FORMAT_GIF},
        {"tga", Padded(std::string("\0\0\x02", 3) + std::string(13, '\0') + "\x20", 19), ZAV_IMAGE_FORMAT_UNKNOWN},
    };
    for (const RecognitionCase& c : cases) {
        // A copy that can be written to, because the cases are const and res.data takes a plain
        // pointer. It has to outlive the call.
        std::string bytes = c.bytes;
        ZAV_MemResource res;
        res.data = bytes.data();
        res.size = static_cast<int>(bytes.size());
        EXPECT_EQ(ZAV_GetBinImageFormat(res), c.format) << c.name;
    }
    std::string gif = "GIF89a!";
    ZAV_MemResource empty;
    empty.data = gif.data();
    // The pointer leads to a good GIF header, so just the size of 0 can stop it from being
    // recognised.
    empty.size = 0;
    EXPECT_EQ(ZAV_GetBinImageFormat(empty), ZAV_IMAGE_FORMAT_UNKNOWN);
    // Left as constructed, to check that a resource nobody filled is answered with unknown.
    ZAV_MemResource none;
    EXPECT_EQ(ZAV_GetBinImageFormat(none), ZAV_IMAGE_FORMAT_UNKNOWN);
}

// ---- loading by suffix ----------------------------------------------------------------

// A 2 x 1 picture in each of a few formats, built by the engine's own writers.
std::string SmallTga(unsigned char red) { return TgaFile(2, 24, 2, 1, {red, 0, 0, 0, 0, 255}, false); }
// Writes a header and then the pixels through the engine's own SGI writer. The picture has one
// channel with the values 5 and 6, which the loader later spreads over three equal channels.
std::string SmallSgi() {
    return Capture([](FILE* f) {
        const std::string header = SgiHeader(0, 2, 1, 1);
        fwrite(header.data(), 1, header.size(), f);
        const unsigned char grey[2] = {5, 6};
        saveSGIRGBgray(f, grey, 2, 1, false);
    });
}

std::string PngBytes() {
    PngLayout layout;
    // These three bytes come back from the loader as the whole picture, so its first byte is 1,
    // which the tests use to tell it from the TGA.
    layout.rows = {1, 2, 3};
    return PngFile(layout);
}

TEST(LoadImage, ChoosesTheReaderByTheLastThreeLetters) {
    TempDir dir;
    // The capital letters here and in d.SGI check that the case of the suffix does not matter.
    WriteBytes(dir.file("a.PNG"), PngBytes());
    WriteBytes(dir.file("b.tga"), SmallTga(9));
    WriteBytes(dir.file("c.rgb"), SmallSgi());
    WriteBytes(dir.file("d.SGI"), SmallSgi());
    // This file and f.jpeg hold a good PNG, so their refusal shows that content does not make up
    // for an unknown suffix. The last three letters are bak and peg.
    WriteBytes(dir.file("e.png.bak"), PngBytes());
    WriteBytes(dir.file("f.jpeg"), PngBytes());
    WriteBytes(dir.file("g.tga"), TgaHeader(4, 24, 2, 1) + "xxxxxx");

    ZAV_SurfacePtr png(ZAV_LoadImage(dir.file("a.PNG").c_str()));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(SurfacePixels(png.get()), (std::vector<unsigned char>{1, 2, 3}));
    ZAV_SurfacePtr tga(ZAV_LoadImage(dir.file("b.tga").c_str()));
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(tga->data[0], 9);
    for (const char* name : {"c.rgb", "d.SGI"}) {
        ZAV_SurfacePtr sgi(ZAV_LoadImage(dir.file(name).c_str()));
        ASSERT_NE(sgi, nullptr) << name;
        EXPECT_EQ(SurfacePixels(sgi.get()), (std::vector<unsigned char>{5, 5, 5, 6, 6, 6})) << name;
    }
    // Unknown suffixes, a missing file and a file the reader refuses give null.
    testing::internal::CaptureStderr();
    for (const char* name : {"e.png.bak", "f.jpeg", "missing.tga", "g.tga"})
        EXPECT_EQ(ZAV_LoadImage(dir.file(name).c_str()), nullptr) << name;
    // Shorter than three letters: looking for the suffix must not step back past the start of the
    // name.
    EXPECT_EQ(ZAV_LoadImage("ga"), nullptr);
    EXPECT_EQ(ZAV_LoadImage(""), nullptr);
    EXPECT_EQ(ZAV_LoadImage(nullptr), nullptr);
    // The text is thrown away, but the capture has to be ended, because GoogleTest allows one
    // stderr capture at a time.
    testing::internal::GetCapturedStderr();
}

// Whichever reader refuses a file, the log gets one line naming it and why. A
// file that is not there is no refusal: callers probe for optional pictures.
TEST(LoadImage, ARefusedFileIsReportedOnceAndAMissingOneNotAtAll) {
    TempDir dir;
    // The colour map case announces 256 entries of 24 bits, which is 768 bytes, while six follow
    // the header. The garbage cases put the same text behind one suffix after another, so each
    // reader has to refuse and report it by itself.
    const std::pair<const char*, std::string> refused[] = {
        {"unknown_suffix.jpeg", PngBytes()},
        {"colour_map_cut_short.tga", TgaHeader(1, 8, 2, 1, 0, 256, 24) + "xxxxxx"},
        {"garbage.tga", "not a picture at all"},
        {"garbage.bmp", "not a picture at all"},
        {"garbage.pcx", "not a picture at all"},
        {"garbage.iff", "not a picture at all"},
        {"garbage.rgb", "not a picture at all"},
        {"garbage.png", "not a picture at all"},
        {"garbage.jpg", "not a picture at all"},
        {"garbage.dds", "not a picture at all"},
        {"garbage.igz", "not a picture at all"},
    };
    for (const auto& c : refused) {
        const std::string path = dir.file(c.first);
        // Written before capturing begins, so the captured text holds what the loader prints and
        // nothing else.
        WriteBytes(path, c.second);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZAV_LoadImage(path.c_str()), nullptr) << c.first;
        // A reader and the loader above it must not both report: two lines fail this check just as
        // none would.
        EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), path)) << c.first;
    }
    // Absence must stay silent for each of these suffixes, with null as the only sign.
    for (const char* name : {"gone.tga", "gone.bmp", "gone.png", "gone.jpg", "gone.dds", "gone.gif"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZAV_LoadImage(dir.file(name).c_str()), nullptr) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    }
}

TEST(LoadImageSmart, LoadsTheFirstSuffixThatExists) {
    TempDir dir;
    const std::string name = dir.file("pic");
    // Nothing named pic exists yet under a known suffix, so the search runs out and gives null.
    EXPECT_EQ(ZAV_LoadImageSmart(name.c_str()), nullptr);

    // Just the TGA exists now, so the suffixes tried before it must be passed over without ending
    // the search.
    WriteBytes(name + ".tga", SmallTga(7));
    ZAV_SurfacePtr tga(ZAV_LoadImageSmart(name.c_str()));
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(tga->data[0], 7);

    WriteBytes(name + ".png", PngBytes());
    ZAV_SurfacePtr png(ZAV_LoadImageSmart(name.c_str()));
    ASSERT_NE(png, nullptr);
    // Both files exist here. The value 1 comes from the PNG, where the TGA would give 7, so PNG is
    // tried first.
    EXPECT_EQ(png->data[0], 1);

    // A damaged PNG is the answer: the TGA behind it is not tried, and only
    // the PNG is reported.
    WriteBytes(name + ".png", "\x89PNG broken");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_LoadImageSmart(name.c_str()), nullptr);
    EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), name + ".png"));
}

}  // namespace
