// TGA pictures: writer-to-reader round trips, origins, colour maps, 15- and
// 16-bit pixels, run-length packets and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "image_reader_fixture.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// 5 x 3 with runs, lone pixels and runs that end at a row's end.
constexpr int kW = 5;
constexpr int kH = 3;
// Row by row: 1 1 1 2 3, then 4 5 5 5 5, then 0 6 0 6 6. The largest index is 6, so a colour map
// needs seven entries, and 6 * 40 = 240 still fits a byte.
const std::vector<unsigned char> kIndices = {1, 1, 1, 2, 3, 4, 5, 5, 5, 5, 0, 6, 0, 6, 6};

// Index 2 gives 80, 6, 200 and, with four channels, alpha 60. The same function serves as writer
// input and as the expected result.
std::vector<unsigned char> Expand(const std::vector<unsigned char>& indices, int channels) {
    std::vector<unsigned char> out;
    for (unsigned char i : indices) {
        out.insert(out.end(), {static_cast<unsigned char>(i * 40), static_cast<unsigned char>(i * 3), 200});
        if (channels == 4)
            out.push_back(static_cast<unsigned char>(i * 30));
    }
    return out;
}

using Tga = ImageReaderTest<ZAV_LoadTGA>;

TEST_F(Tga, WritersAndReaderRoundTrip) {
    // The colour map of the mapped pictures: entry i is (i * 40, i * 3, 200), stored B, G, R.
    std::string colourMap;
    // One entry for each index from 0 to 6, in the stored order blue, green, red.
    for (int i = 0; i < 7; ++i)
        colourMap += Bytes({200, i * 3, i * 40});
    // The run-length image types are the verbatim ones plus 8: 1, 2 and 3 become 9, 10 and 11.
    // Type and writer flag have to change together.
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "rle" : "verbatim");
        ZAV_SurfacePtr rgba = Load(TgaFile(rle ? 10 : 2, 32, kW, kH, Expand(kIndices, 4), rle));
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->c, 4);
        EXPECT_EQ(SurfacePixels(rgba.get()), Expand(kIndices, 4));

        ZAV_SurfacePtr rgb = Load(TgaFile(rle ? 10 : 2, 24, kW, kH, Expand(kIndices, 3), rle));
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->c, 3);
        EXPECT_EQ(SurfacePixels(rgb.get()), Expand(kIndices, 3));

        ZAV_SurfacePtr mapped = Load(TgaFile(rle ? 9 : 1, 8, kW, kH, kIndices, rle, colourMap, 24));
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(SurfacePixels(mapped.get()), Expand(kIndices, 3));

        ZAV_SurfacePtr grey = Load(TgaFile(rle ? 11 : 3, 8, kW, kH, kIndices, rle));
        ASSERT_NE(grey, nullptr);
        std::vector<unsigned char> expected;
        for (unsigned char i : kIndices)
            expected.insert(expected.end(), {i, i, i});
        EXPECT_EQ(SurfacePixels(grey.get()), expected);
    }
}

TEST_F(Tga, TopLeftAndBottomLeftOriginsGiveTheSameSurface) {
    const std::vector<unsigned char> rgba = Expand(kIndices, 4);
    // 0x20 in the descriptor puts the origin at the top, so the rows are appended in the order of
    // the surface. TgaFile stores them bottom first, and the reader has to turn them over.
    std::string topLeft = TgaHeader(2, 32, kW, kH, 0x20);
    // Pixels are stored as blue, green, red, alpha, so red and blue change places here.
    for (size_t k = 0; k < rgba.size(); k += 4)
        topLeft += Bytes({rgba[k + 2], rgba[k + 1], rgba[k], rgba[k + 3]});
    ZAV_SurfacePtr a = Load(topLeft);
    ZAV_SurfacePtr b = Load(TgaFile(2, 32, kW, kH, rgba, false));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SurfacePixels(a.get()), SurfacePixels(b.get()));

    // Right-to-left pictures are refused after the colour map was read.
    EXPECT_EQ(Code(TgaHeader(2, 32, 1, 1, 0x10) + "abcd"), BITMAP_ERROR_FORMAT);
    EXPECT_EQ(Code(TgaHeader(2, 32, 1, 1, 0x30) + "abcd"), BITMAP_ERROR_FORMAT);
}

// The stored alpha is kept with the switch off and becomes 255 - a with it on, so 0 and 255 swap.
TEST_F(Tga, AlphaFollowsTheInverseAlphaSwitch) {
    const std::string file = TgaFile(2, 32, 2, 1, {1, 2, 3, 0, 4, 5, 6, 255}, false);
    ZAV_SurfacePtr off = Load(file);
    EXPECT_EQ(off->data[3], 0);
    EXPECT_EQ(off->data[7], 255);
    ScopedInverseAlpha on(true);
    ZAV_SurfacePtr inverted = Load(file);
    EXPECT_EQ(inverted->data[3], 255);
    EXPECT_EQ(inverted->data[7], 0);
}

TEST_F(Tga, FifteenAndSixteenBitPixels) {
    const std::string pixels = Bytes({0xFF, 0x7F, 0x00, 0x80});  // 0x7FFF, 0x8000
    ZAV_SurfacePtr sixteen = Load(TgaHeader(2, 16, 2, 1, 0x20) + pixels);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->c, 4);
    // Five bits are widened by a shift, so 31 becomes 31 * 8 = 248 and not 255. Bit 15 becomes an
    // alpha of 0 or 1, not 0 or 255.
    EXPECT_EQ(SurfacePixels(sixteen.get()), (std::vector<unsigned char>{248, 248, 248, 0, 0, 0, 0, 1}));
    {
        // The inner block puts the switch back before the 15-bit picture is loaded. Inverted, the
        // alphas are 255 - 0 and 255 - 1.
        ScopedInverseAlpha on(true);
        ZAV_SurfacePtr inverted = Load(TgaHeader(2, 16, 2, 1, 0x20) + pixels);
        EXPECT_EQ(inverted->data[3], 255);
        EXPECT_EQ(inverted->data[7], 254);
    }
    // The same four bytes read as 15 bits: bit 15 is ignored and no alpha channel is made.
    ZAV_SurfacePtr fifteen = Load(TgaHeader(2, 15, 2, 1, 0x20) + pixels);
    ASSERT_NE(fifteen, nullptr);
    EXPECT_EQ(fifteen->c, 3);
    EXPECT_EQ(SurfacePixels(fifteen.get()), (std::vector<unsigned char>{248, 248, 248, 0, 0, 0}));
}

TEST_F(Tga, ColourMapEntriesOfEverySize) {
    struct Case {
        int bits;
        std::string entries;  // entry 0 then entry 1, stored
    };
    // Entries of 24 and 32 bits are blue, green, red, and the fourth byte, 99, must not show.
    // Entries of 15 and 16 bits are stored low byte first: 0x7C00 is pure red and 0x001F pure
    // blue.
    const Case cases[] = {
        {24, Bytes({3, 2, 1, 30, 20, 10})},
        {32, Bytes({3, 2, 1, 99, 30, 20, 10, 99})},
        {16, Bytes({0x00, 0x7C, 0x1F, 0x00})},  // red, blue
        {15, Bytes({0x00, 0xFC, 0x1F, 0x80})},  // bit 15 dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // First-entry index 10 in the header: pixel 0 still selects the first stored entry.
        ZAV_SurfacePtr s = Load(TgaHeader(1, 8, 3, 1, 0x20, 2, c.bits, 0, 10) + c.entries + Bytes({1, 0, 5}));
        ASSERT_NE(s, nullptr);
        // The pixels select entries 1, 0 and 5, so the second stored colour comes first.
        std::vector<unsigned char> expected =
            c.bits >= 24 ? std::vector<unsigned char>{10, 20, 30, 1, 2, 3, 0, 0, 0}
                         : std::vector<unsigned char>{0, 0, 248, 248, 0, 0, 0, 0, 0};
        // Pixel 5 lies beyond the two entries and comes out black.
        EXPECT_EQ(SurfacePixels(s.get()), expected);
    }
}

TEST_F(Tga, ImageIdIsSkippedAndAColourMapBeforeTrueColourIgnored) {
    std::string header = TgaHeader(2, 24, 1, 1, 0x20, 2, 24, 3);
    // The reader has to pass 3 bytes of image id and 2 * 3 bytes of colour map before the pixel.
    // If it missed either, the colour would come from "ID!" or from the 9s and 8s.
    ZAV_SurfacePtr s = Load(header + "ID!" + Bytes({9, 9, 9, 8, 8, 8}) + Bytes({3, 2, 1}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(Tga, RunLengthPackets) {
    // 0xFF: one grey value 128 times; 0x00: a raw packet of one.
    ZAV_SurfacePtr run = Load(TgaHeader(11, 8, 129, 1, 0x20) + Bytes({0xFF, 7, 0x00, 9}));
    ASSERT_NE(run, nullptr);
    // A count byte holds the length minus one in its low seven bits, so 0xFF is a run of 128,
    // pixels 0 to 127, and pixel 128 comes from the raw packet.
    EXPECT_EQ(run->data[127 * 3], 7);
    EXPECT_EQ(run->data[128 * 3], 9);

    // Packets that run past a row's end carry on in the next row.
    ZAV_SurfacePtr across = Load(TgaHeader(11, 8, 3, 2, 0x20) + Bytes({0x83, 5, 0x01, 6, 7}));
    ASSERT_NE(across, nullptr);
    std::vector<unsigned char> grey;
    for (int k = 0; k < 6; ++k)
        grey.push_back(across->data[k * 3]);
    // 0x83 is a run of four: three pixels fill row 0 and the fourth opens row 1, then 0x01 brings
    // two raw pixels.
    EXPECT_EQ(grey, (std::vector<unsigned char>{5, 5, 5, 5, 6, 7}));

    // A packet that runs past the picture's end stops there.
    ZAV_SurfacePtr past = Load(TgaHeader(10, 24, 2, 1, 0x20) + Bytes({0xFF, 1, 2, 3}));
    ASSERT_NE(past, nullptr);
    // The run claims 128 pixels and the picture has two.
    EXPECT_EQ(SurfacePixels(past.get()), (std::vector<unsigned char>{3, 2, 1, 3, 2, 1}));
}

TEST_F(Tga, ShortPixelDataKeepsWhatWasRead) {
    ZAV_SurfacePtr s = Load(TgaHeader(2, 24, 2, 2, 0x20) + Bytes({3, 2, 1, 6, 5, 4, 9}));
    ASSERT_NE(s, nullptr);
    // Four pixels need 12 bytes and the file has 7. The lone 9 is the blue of an unfinished third
    // pixel, which is dropped whole and stays black.
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
    ZAV_SurfacePtr rle = Load(TgaHeader(10, 24, 2, 2, 0x20) + Bytes({0x81, 3, 2, 1, 0x01, 6}));
    ASSERT_NE(rle, nullptr);
    // The run gives two pixels; the raw packet after it promises two more but holds a single byte,
    // so neither is set.
    EXPECT_EQ(SurfacePixels(rle.get()), (std::vector<unsigned char>{1, 2, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Tga, RefusedFiles) {
    // Type, depth and size are checked against each other: grey goes with 8 bits, mapped pixels
    // with 8, true colour with more. Ten bytes are less than the 18-byte header, and the huge case
    // claims about 17 billion bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"no_image_data", TgaHeader(0, 24, 1, 1) + "abc"},
        {"type_32", TgaHeader(32, 24, 1, 1) + "abc"},
        {"depth_12", TgaHeader(2, 12, 1, 1) + "abc"},
        {"ten_bytes", std::string(10, '\x02')},
        {"colour_map_entry_of_8_bits", TgaHeader(1, 8, 1, 1, 0, 2, 8) + "abcd"},
        {"grey_of_16_bits", TgaHeader(3, 16, 1, 1) + "ab"},
        {"colour_mapped_of_24_bits", TgaHeader(1, 24, 1, 1, 0, 1, 24) + "abcdef"},
        {"true_colour_of_8_bits", TgaHeader(2, 8, 1, 1) + "a"},
        {"zero_width", TgaHeader(2, 24, 0, 5)},
        {"huge", TgaHeader(2, 32, 65535, 65535) + "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.second), BITMAP_ERROR_FORMAT) << c.first;
    // Four entries of 3 bytes need 12 and six are there. This counts as a failed read, not as a
    // bad format.
    EXPECT_EQ(Code(TgaHeader(1, 8, 1, 1, 0, 4, 24) + "abcdef"), BITMAP_ERROR_READ) << "short colour map";
    EXPECT_EQ(ThrownCode(ZAV_LoadTGA, dir.file("missing.tga")), BITMAP_ERROR_READ);
}

TEST(TgaWriters, PacketBytes) {
    const std::vector<unsigned char> twoEqual = {1, 2, 3, 1, 2, 3};
    // Run packets have the high bit set: 0x81 is a run of two, followed by one pixel as blue,
    // green, red. Without run-length coding both pixels are written in full and no count byte
    // appears.
    EXPECT_EQ(Capture([&](FILE* f) { saveTGA24(f, twoEqual.data(), 2, 1, true); }), Bytes({0x81, 3, 2, 1}));
    EXPECT_EQ(Capture([&](FILE* f) { saveTGA24(f, twoEqual.data(), 2, 1, false); }), Bytes({3, 2, 1, 3, 2, 1}));
    const std::vector<unsigned char> row = {5, 6, 7, 7, 8};
    // 5 and 6 share a raw packet of two, the pair of 7s becomes a run and the lone 8 a raw packet
    // of one. The pair must end the raw packet before it.
    EXPECT_EQ(Capture([&](FILE* f) { saveTGA8(f, row.data(), 5, 1, true); }),
              Bytes({0x01, 5, 6, 0x81, 7, 0x00, 8}));
    // Packets hold at most 128 pixels.
    const std::vector<unsigned char> long_run(200, 4);
    // 200 splits into 128 and 72, coded as 0x80 + 127 = 0xFF and 0x80 + 71 = 0xC7.
    EXPECT_EQ(Capture([&](FILE* f) { saveTGA8(f, long_run.data(), 200, 1, true); }), Bytes({0xFF, 4, 0xC7, 4}));
    // Rows come out bottom first.
    const std::vector<unsigned char> rows = {1, 2};
    EXPECT_EQ(Capture([&](FILE* f) { saveTGA8(f, rows.data(), 1, 2, false); }), Bytes({2, 1}));
}

}  // namespace
