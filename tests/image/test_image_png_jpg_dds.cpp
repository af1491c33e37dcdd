// The library-backed readers: PNG through libpng, JPEG through libjpeg, and
// the DDS block reader.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image_files.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// Loads through `read` with standard error captured; returns the surface and
// sets `stderrText`.
ZAV_SurfacePtr LoadCapturing(ZAV_surface* (*read)(const char*), const std::string& path, std::string& stderrText) {
    // GoogleTest allows one capture of standard error at a time, so the text has to be fetched
    // before the next capture starts.
    testing::internal::CaptureStderr();
    ZAV_SurfacePtr s(read(path.c_str()));
    stderrText = testing::internal::GetCapturedStderr();
    return s;
}

// ---- PNG --------------------------------------------------------------------

struct PngCase {
    const char* name;
    PngLayout layout;
    // 3 or 4; the test also derives the expected GL format from it.
    int channels;
    std::vector<unsigned char> pixels;  // with the inverse-alpha switch off
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of a dump of the struct's bytes.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

// Types are PNG's own numbers: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. Rows are the
// packed bytes of the picture, top row first, without filter bytes: two 2-bit pixels take one
// byte, one 16-bit RGB pixel takes six.
PngLayout PngOf(int w, int h, int depth, int type, std::vector<unsigned char> rows,
             std::vector<unsigned char> palette = {}, std::vector<unsigned char> trns = {}) {
    PngLayout layout;
    layout.w = w;
    layout.h = h;
    layout.bitDepth = depth;
    layout.colourType = type;
    layout.rows = std::move(rows);
    layout.palette = std::move(palette);
    layout.trns = std::move(trns);
    return layout;
}

class PngKinds : public testing::TestWithParam<PngCase> {};

// Every kind comes out as 8-bit RGB or RGBA, top row first, with libpng's
// alpha inversion visible while the switch is off.
TEST_P(PngKinds, ExpandToEightBitRgbOrRgba) {
    // Set explicitly because the expected alpha values hold for this state of the switch alone.
    ScopedInverseAlpha off(false);
    TempDir dir;
    const std::string path = dir.file("p.png");
    WriteBytes(path, PngFile(GetParam().layout));
    ZAV_SurfacePtr s(ZAV_LoadPNG(path.c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->c, GetParam().channels);
    EXPECT_EQ(s->f, GetParam().channels == 4 ? GL_RGBA : GL_RGB);
    EXPECT_EQ(s->m + s->x + s->s, 0);
    EXPECT_EQ(SurfacePixels(s.get()), GetParam().pixels);

    // The same bytes from memory give the same surface.
    std::string bytes = ReadBytes(path);
    // The block is read back from the file just loaded, so a difference can only come from the way
    // the bytes reach the decoder.
    ZAV_SurfacePtr m(ZAV_LoadPNGFromData(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(SurfacePixels(m.get()), GetParam().pixels);
}

// With the switch off a stored alpha a comes out as 255 - a: 200 gives 55 and 0 gives 255. The
// 2-bit grey byte 0xC0 is 11 00, scaled to 255 and 0. Sixteen-bit samples keep their high byte, so
// 0x1234 becomes 0x12. The palette rows hold index 1 before index 0, so the second colour comes
// first, and a transparency list adds the fourth channel, looked up by the same index.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngKinds,
    testing::Values(
        PngCase{"rgb_two_rows", PngOf(1, 2, 8, 2, {1, 2, 3, 4, 5, 6}), 3, {1, 2, 3, 4, 5, 6}},
        PngCase{"rgba", PngOf(1, 1, 8, 6, {1, 2, 3, 200}), 4, {1, 2, 3, 55}},
        PngCase{"grey", PngOf(2, 1, 8, 0, {7, 9}), 3, {7, 7, 7, 9, 9, 9}},
        PngCase{"grey_two_bit", PngOf(2, 1, 2, 0, {0xC0}), 3, {255, 255, 255, 0, 0, 0}},
        PngCase{"grey_alpha", PngOf(1, 1, 8, 4, {50, 0}), 4, {50, 50, 50, 255}},
        PngCase{"rgb_sixteen_bit", PngOf(1, 1, 16, 2, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}), 3, {0x12, 0xAB, 0xFF}},
        PngCase{"palette", PngOf(2, 1, 8, 3, {1, 0}, {10, 20, 30, 40, 50, 60}), 3, {40, 50, 60, 10, 20, 30}},
        PngCase{"palette_with_trns", PngOf(2, 1, 8, 3, {1, 0}, {10, 20, 30, 40, 50, 60}, {0, 200}), 4,
                {40, 50, 60, 55, 10, 20, 30, 255}}));

TEST(Png, InverseAlphaSwitchKeepsTheStoredAlpha) {
    TempDir dir;
    const std::string path = dir.file("a.png");
    WriteBytes(path, PngFile(PngOf(2, 1, 8, 6, {0, 0, 0, 0, 9, 9, 9, 200})));
    // For PNG the switch works the other way round than for TGA and SGI: on means the stored value
    // is kept, so pixel 1 gives 200 and not 55.
    ScopedInverseAlpha on(true);
    ZAV_SurfacePtr s(ZAV_LoadPNG(path.c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data[3], 0);
    EXPECT_EQ(s->data[7], 200);
}

TEST(Png, InterlacedPicturesLoadWhole) {
    std::vector<unsigned char> rows;
    // Each pixel holds its own position, 0 to 80, so a pixel put in the wrong place by an
    // interlace pass shows up. Nine is one more than the 8 x 8 pattern of PNG's interlacing, which
    // makes the pattern repeat in both directions.
    for (int i = 0; i < 9 * 9; ++i)
        rows.push_back(static_cast<unsigned char>(i));
    PngLayout layout = PngOf(9, 9, 8, 0, rows);
    layout.interlaced = true;
    TempDir dir;
    WriteBytes(dir.file("i.png"), PngFile(layout));
    ZAV_SurfacePtr s(ZAV_LoadPNG(dir.file("i.png").c_str()));
    ASSERT_NE(s, nullptr);
    // Grey is expanded to three equal channels, so the first byte of each triple is enough to
    // check.
    for (int i = 0; i < 81; ++i)
        ASSERT_EQ(s->data[i * 3], i);
}

// Damaged or foreign files fail with one error line that names the file and
// why; truncation is a failure, not a half-decoded picture.
TEST(Png, DamagedFilesFailWithTheErrorLine) {
    std::vector<unsigned char> rows(64 * 64 * 3);
    // The product is formed before the shift and then cut to a byte: i = 1 gives 7919 >> 3 = 989,
    // stored as 221.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<unsigned char>(i * 7919 >> 3);
    const std::string good = PngFile(PngOf(64, 64, 8, 2, rows));
    // The content decides, not the file name. The last 12 bytes of a PNG are its whole end chunk
    // (length, type and checksum, no data), so that case has all its pixels and must fail all the
    // same. Eight bytes are just the signature, and the last picture is one pixel wider than the
    // limit.
    const std::pair<const char*, std::string> cases[] = {
        {"jpeg_named_png", JpegFile(2, 2, 3, std::vector<unsigned char>(12, 100))},
        {"truncated_in_the_pixels", good.substr(0, good.size() / 2)},
        {"truncated_before_the_end_chunk", good.substr(0, good.size() - 12)},
        {"signature_only", good.substr(0, 8)},
        {"too_wide", PngFile(PngOf(ZAV_IMAGE_MAX_SIZE + 1, 1, 8, 0, std::vector<unsigned char>(ZAV_IMAGE_MAX_SIZE + 1)))},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.first) + ".png");
        WriteBytes(path, c.second);
        std::string err;
        EXPECT_EQ(LoadCapturing(ZAV_LoadPNG, path, err), nullptr) << c.first;
        EXPECT_TRUE(IsOneLoadFailureLine(err, path)) << c.first;

        std::string bytes = c.second;
        // The same damage seen by the memory reader: it returns null too but prints nothing, so
        // the result is the caller's one sign of failure.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZAV_LoadPNGFromData(bytes.data(), static_cast<int>(bytes.size())), nullptr) << c.first;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.first;
    }
    // A missing file fails silently.
    std::string err;
    EXPECT_EQ(LoadCapturing(ZAV_LoadPNG, dir.file("missing.png"), err), nullptr);
    EXPECT_EQ(err, "");
}

// Each call breaks one condition: a null pointer with a positive size, then a valid pointer with
// size 0 and with a negative size.
TEST(Png, MemoryReaderRefusesEmptyBlocks) {
    char byte = 0;
    EXPECT_EQ(ZAV_LoadPNGFromData(nullptr, 10), nullptr);
    EXPECT_EQ(ZAV_LoadPNGFromData(&byte, 0), nullptr);
    EXPECT_EQ(ZAV_LoadPNGFromData(&byte, -1), nullptr);
}

// ---- JPEG ---------------------------------------------------------------------

TEST(Jpeg, ColourPicturesLoadAsRgbTopRowFirst) {
    // Two flat halves, top red and bottom blue, 16 x 16.
    std::vector<unsigned char> pixels;
    // The colour changes at row 8, on the edge of JPEG's 8 x 8 blocks, and the checks look at rows
    // 0 and 15, the farthest from the change.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.insert(pixels.end(), {static_cast<unsigned char>(y < 8 ? 250 : 0), 0,
                                         static_cast<unsigned char>(y < 8 ? 0 : 250)});
    TempDir dir;
    WriteBytes(dir.file("c.jpg"), JpegFile(16, 16, 3, pixels));
    ZAV_SurfacePtr s(ZAV_LoadJPG(dir.file("c.jpg").c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->c, 3);
    EXPECT_EQ(s->f, GL_RGB);
    EXPECT_EQ(s->r, 48);
    EXPECT_EQ(s->m + s->x + s->s, 0);
    // JPEG is lossy and converts between colour spaces, so values are compared within a tolerance.
    EXPECT_NEAR(s->data[0], 250, 6);
    EXPECT_NEAR(s->data[2], 0, 6);
    // A row is 16 pixels of 3 bytes, so the last one starts at byte 15 * 48 = 720.
    const unsigned char* bottom = s->data + 15 * s->r;
    EXPECT_NEAR(bottom[0], 0, 6);
    EXPECT_NEAR(bottom[2], 250, 6);
}

// A grey JPEG would otherwise be a one-channel surface labelled RGB.
TEST(Jpeg, GreyPicturesLoadAsRgb) {
    TempDir dir;
    WriteBytes(dir.file("g.jpg"), JpegFile(8, 8, 1, std::vector<unsigned char>(64, 77)));
    ZAV_SurfacePtr s(ZAV_LoadJPG(dir.file("g.jpg").c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->c, 3);
    EXPECT_EQ(s->f, GL_RGB);
    // All 192 bytes are checked: a one-channel result would hold just 64 of them.
    for (int i = 0; i < 64 * 3; ++i)
        ASSERT_NEAR(s->data[i], 77, 1);
}

// libjpeg would end the process on these; the reader returns null instead.
TEST(Jpeg, DamagedFilesFailWithTheErrorLineAndTheProgramGoesOn) {
    const std::string good = JpegFile(8, 8, 3, std::vector<unsigned char>(192, 30));
    // Text, a cut file, another format and a file of no bytes are all refused the same way. They
    // run in one process, so each load also shows that the failure before it left the reader
    // usable.
    const std::pair<const char*, std::string> cases[] = {
        {"not_a_jpeg", "this is no picture at all"},
        {"header_only", good.substr(0, 20)},
        {"png_named_jpg", PngFile(PngOf(1, 1, 8, 2, {1, 2, 3}))},
        {"empty", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.first) + ".jpg");
        WriteBytes(path, c.second);
        std::string err;
        EXPECT_EQ(LoadCapturing(ZAV_LoadJPG, path, err), nullptr) << c.first;
        EXPECT_TRUE(IsOneLoadFailureLine(err, path)) << c.first;
    }
    std::string err;
    // Unlike the empty file above, which exists and gets its error line, a path with no file
    // behind it gives null and no text.
    EXPECT_EQ(LoadCapturing(ZAV_LoadJPG, dir.file("missing.jpg"), err), nullptr);
    EXPECT_EQ(err, "") << "a missing file is absent, not refused";
}

// ---- DDS ------------------------------------------------------------------------

struct DdsCase {
    const char* name;
    const char* fourCC;
    // What the header claims, which need not be true: the cases with linearSize 0 or a far too
    // large mips expect sizes worked out from the width, height and format.
    uint32_t w, h, mips, linearSize;
    // Bytes of block data behind the header, not a number of blocks: 256 x 256 in DXT1 is 64 * 64
    // blocks of 8 bytes, 32768.
    size_t fileBlocks;
    // Expected values of the surface members with the same names. When the load is to fail the
    // test returns before it looks at them.
    int c, x, f, m, s;  // s 0: the load fails
};

void PrintTo(const DdsCase& c, std::ostream* os) { *os << c.name; }

class Dds : public testing::TestWithParam<DdsCase> {};

// One body serves loads and refusals. A refused case needs null and one error line; a good one
// needs the measured sizes, silence on standard error and the blocks unchanged.
TEST_P(Dds, ChainIsMeasuredFromThePictureAndMustBeInTheFile) {
    const DdsCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("t.dds");
    const std::string bytes = DdsFile(c.fourCC, c.w, c.h, c.mips, c.linearSize, c.fileBlocks);
    WriteBytes(path, bytes);
    std::string err;
    ZAV_SurfacePtr s = LoadCapturing(ZAV_LoadDDS, path, err);
    if (c.s == 0) {
        EXPECT_EQ(s, nullptr);
        EXPECT_TRUE(IsOneLoadFailureLine(err, path));
        return;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->w, static_cast<int>(c.w));
    EXPECT_EQ(s->h, static_cast<int>(c.h));
    EXPECT_EQ(s->c, c.c);
    EXPECT_EQ(s->r, static_cast<int>(c.w) * c.c);
    EXPECT_EQ(s->x, c.x);
    EXPECT_EQ(s->f, c.f);
    EXPECT_EQ(s->m, c.m);
    EXPECT_EQ(s->s, c.s);
    // The blocks start after 128 bytes, the 4-byte magic and the 124-byte header, and must reach
    // the surface byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s->data), s->s), bytes.substr(128, c.s));
}

// DXT1 is expected under the RGBA format although its cases ask for 3 channels.
constexpr int kDxt1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
constexpr int kDxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
constexpr int kDxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

// A level takes its width and height in 4-pixel blocks, rounded up to at least one. The full DXT1
// chain has 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1 = 5463 blocks of 8 bytes, 43704, and one
// byte less in the file is refused. For 8 x 2 the levels take 16 + 8 + 8 + 8 = 40 bytes. A count
// of 40 levels is cut to the 9 that 256 pixels allow; a count of 0 is kept as 0 but measured as
// one level.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dds,
    testing::Values(
        DdsCase{"dxt1_full_chain", "DXT1", 256, 256, 9, 32768, 43704, 3, 8, kDxt1, 9, 43704},
        DdsCase{"dxt1_one_level", "DXT1", 256, 256, 1, 32768, 32768, 3, 8, kDxt1, 1, 32768},
        DdsCase{"no_mip_count_is_one_level", "DXT1", 256, 256, 0, 32768, 32768, 3, 8, kDxt1, 0, 32768},
        DdsCase{"linear_size_zero", "DXT1", 256, 256, 1, 0, 32768, 3, 8, kDxt1, 1, 32768},
        DdsCase{"mip_count_clamped", "DXT1", 256, 256, 40, 32768, 43704, 3, 8, kDxt1, 9, 43704},
        DdsCase{"non_square_small_levels", "DXT1", 8, 2, 4, 16, 40, 3, 8, kDxt1, 4, 40},
        DdsCase{"dxt3", "DXT3", 4, 4, 1, 16, 16, 4, 16, kDxt3, 1, 16},
        DdsCase{"dxt5_chain", "DXT5", 16, 16, 5, 256, 256 + 64 + 16 + 16 + 16, 4, 16, kDxt5, 5, 368},
        DdsCase{"chain_longer_than_the_file", "DXT1", 256, 256, 9, 32768, 43703, 0, 0, 0, 0, 0},
        DdsCase{"dxt2", "DXT2", 4, 4, 1, 16, 16, 0, 0, 0, 0, 0},
        DdsCase{"uncompressed", "\0\0\0\0", 4, 4, 1, 64, 64, 0, 0, 0, 0, 0},
        DdsCase{"zero_width", "DXT1", 0, 4, 1, 8, 8, 0, 0, 0, 0, 0},
        DdsCase{"too_tall", "DXT1", 4, ZAV_IMAGE_MAX_SIZE + 4, 1, 8, 8, 0, 0, 0, 0, 0},
        DdsCase{"huge_claim", "DXT5", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 16, 0, 0, 0, 0, 0}));

TEST(DdsFile, WrongMagicOrShortHeaderFailsWithTheErrorLine) {
    TempDir dir;
    std::string bytes = DdsFile("DXT1", 4, 4, 1, 8, 8);
    // Spoils the last byte of the four-byte magic and leaves the rest of the file good.
    bytes[3] = 'X';
    // The short file is cut at 100 bytes, inside the 128 that magic and header need.
    const std::pair<const char*, std::string> cases[] = {
        {"m.dds", bytes},
        {"s.dds", DdsFile("DXT1", 4, 4, 1, 8, 0).substr(0, 100)},
        {"empty.dds", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.first);
        WriteBytes(path, c.second);
        std::string err;
        EXPECT_EQ(LoadCapturing(ZAV_LoadDDS, path, err), nullptr) << c.first;
        EXPECT_TRUE(IsOneLoadFailureLine(err, path)) << c.first;
    }
    std::string err;
    EXPECT_EQ(LoadCapturing(ZAV_LoadDDS, dir.file("missing.dds"), err), nullptr);
    EXPECT_EQ(err, "");
}

// DDS blocks are compressed as stored: the switch never touches them.
TEST(DdsFile, InverseAlphaLeavesBlocksAlone) {
    ScopedInverseAlpha on(true);
    TempDir dir;
    const std::string bytes = DdsFile("DXT5", 4, 4, 1, 16, 16);
    WriteBytes(dir.file("a.dds"), bytes);
    ZAV_SurfacePtr s(ZAV_LoadDDS(dir.file("a.dds").c_str()));
    ASSERT_NE(s, nullptr);
    // One 4 x 4 DXT5 block is 16 bytes, the first 8 of them alpha data that a bytewise inversion
    // would spoil.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s->data), 16), bytes.substr(128));
}

}  // namespace
