// BMP pictures: round trips at every bit count, the header sizes, colour
// tables, RLE8 and RLE4, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "image_reader_fixture.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// 16 colours: entry i is (i * 16, 255 - i, i).
std::vector<unsigned char> Palette(int entries) {
    // Red peaks at 15 * 16 = 240 for 16 entries, so no value wraps. Palette(2) gives the same
    // first two colours as Palette(16).
    std::vector<unsigned char> rgb;
    for (int i = 0; i < entries; ++i)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i),
                               static_cast<unsigned char>(i)});
    return rgb;
}

// Gives the R, G, B bytes a correct load must return. Indices have to stay below 16, the size of
// the table; index 3 gives bytes 9 to 11, (48, 252, 3).
std::vector<unsigned char> ThroughPalette(const std::vector<unsigned char>& indices) {
    const std::vector<unsigned char> palette = Palette(16);
    std::vector<unsigned char> out;
    for (unsigned char i : indices)
        out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
    return out;
}

using Bmp = ImageReaderTest<ZAV_LoadBMP>;

// Widths of 5 and 7 exercise row padding and part-filled last bytes.
TEST_F(Bmp, WritersAndReaderRoundTrip) {
    for (int w : {5, 7}) {
        SCOPED_TRACE(w);
        const int h = 3;
        std::vector<unsigned char> indices(w * h);
        // The values run 0, 2, 4, 7, 9, 11, 14, 0, 2 and so on. Neighbours never match, so the
        // RLE8 pass below carries no repeats; RunLengthStreams and Rle8PacketBytes cover those.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<unsigned char>((i * 7 / 3) % 16);
        std::vector<unsigned char> bits(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            bits[i] = indices[i] & 1;

        const std::string palette = BmpPalette(Palette(16));
        ZAV_SurfacePtr one = Load(BmpHeaders(w, h, 1) + BmpPalette(Palette(2)) +
                              Capture([&](FILE* f) { saveBMP1(f, bits.data(), w, h); }));
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(SurfacePixels(one.get()), ThroughPalette(bits));

        ZAV_SurfacePtr four = Load(BmpHeaders(w, h, 4) + palette +
                               Capture([&](FILE* f) { saveBMP4(f, indices.data(), w, h); }));
        ASSERT_NE(four, nullptr);
        EXPECT_EQ(SurfacePixels(four.get()), ThroughPalette(indices));

        // The flag has to reach both the header, as compression 1 or 0, and the writer. The 16 is
        // the count of colours used; a 0 there would mean a full table of 256 entries, more than
        // the 16 supplied.
        for (bool rle : {false, true}) {
            ZAV_SurfacePtr eight = Load(BmpHeaders(w, h, 8, rle ? 1 : 0, 16) + palette +
                                    Capture([&](FILE* f) { saveBMP8(f, indices.data(), w, h, rle); }));
            ASSERT_NE(eight, nullptr);
            EXPECT_EQ(SurfacePixels(eight.get()), ThroughPalette(indices)) << rle;
        }

        const std::vector<unsigned char> rgb = ThroughPalette(indices);
        ZAV_SurfacePtr full = Load(BmpHeaders(w, h, 24) + Capture([&](FILE* f) { saveBMP24(f, rgb.data(), w, h); }));
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->c, 3);
        EXPECT_EQ(SurfacePixels(full.get()), rgb);

        std::vector<unsigned char> rgba;
        for (size_t k = 0; k < indices.size(); ++k)
            rgba.insert(rgba.end(), {rgb[k * 3], rgb[k * 3 + 1], rgb[k * 3 + 2], static_cast<unsigned char>(k)});
        ZAV_SurfacePtr alpha = Load(BmpHeaders(w, h, 32) + Capture([&](FILE* f) { saveBMP32(f, rgba.data(), w, h); }));
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->c, 4);
        EXPECT_EQ(SurfacePixels(alpha.get()), rgba);
    }
}

TEST_F(Bmp, RowsAreStoredBottomFirstWithPadding) {
    // 3 x 2 at 24 bits: 9 pixel bytes and 3 padding bytes a row.
    const std::string rows = Bytes({1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0});
    ZAV_SurfacePtr s = Load(BmpHeaders(3, 2, 24) + rows);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()),
              (std::vector<unsigned char>{4, 4, 4, 5, 5, 5, 6, 6, 6, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
}

TEST_F(Bmp, HeaderSizesAndColourTables) {
    // OS/2: a 12-byte header and 3-byte colour entries.
    ZAV_SurfacePtr os2 = Load(BmpHeaders(2, 1, 1, 0, 0, 12) + BmpPalette(Palette(2), true) + Bytes({0x40, 0, 0, 0}));
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(SurfacePixels(os2.get()), ThroughPalette({0, 1}));

    // 8 bits with 16 colours used: the pixels follow the 16 entries.
    ZAV_SurfacePtr sixteen = Load(BmpHeaders(2, 1, 8, 0, 16) + BmpPalette(Palette(16)) + Bytes({15, 3, 0, 0}));
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(SurfacePixels(sixteen.get()), ThroughPalette({15, 3}));

    // More colours than 8 bits can index: the extra entries are read past.
    std::vector<unsigned char> many = Palette(16);
    // Entries 16 to 299 become (77, 77, 77). A reader that stopped after 256 entries would take
    // bytes of entry 256 for pixels and miss the 15 and 3.
    many.resize(300 * 3, 77);
    ZAV_SurfacePtr extra = Load(BmpHeaders(2, 1, 8, 0, 300) + BmpPalette(many) + Bytes({15, 3, 0, 0}));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(SurfacePixels(extra.get()), ThroughPalette({15, 3}));

    // A 64-byte header at 24 bits: reading resumes at offset 78.
    const std::string headers = BmpHeaders(1, 1, 24, 0, 0, 64);
    ASSERT_EQ(headers.size(), 78u);
    ZAV_SurfacePtr longer = Load(headers + Bytes({3, 2, 1, 0}));
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(SurfacePixels(longer.get()), (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(Bmp, SixteenAndThirtyTwoBitPixels) {
    // The bytes form the little-endian word 0x7C00, all five red bits set. 31 shifted left by 3 is
    // 248; the low bits are not filled up to 255.
    ZAV_SurfacePtr red = Load(BmpHeaders(1, 1, 16) + Bytes({0x00, 0x7C, 0, 0}));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(SurfacePixels(red.get()), (std::vector<unsigned char>{248, 0, 0}));

    const std::string file = BmpHeaders(1, 1, 32) + Bytes({3, 2, 1, 40});
    EXPECT_EQ(Load(file)->data[3], 40);
    ScopedInverseAlpha on(true);
    EXPECT_EQ(Load(file)->data[3], 215);
}

TEST_F(Bmp, RunLengthStreams) {
    const std::string palette = BmpPalette(Palette(16));
    // The bottom row comes first: 3, 7 is a run of three 7s and 0, 0 ends the line. Then 0, 3
    // opens an absolute packet of 10, 11, 12, with a zero for even length, and 0, 1 ends the
    // picture.
    ZAV_SurfacePtr rle8 = Load(BmpHeaders(3, 2, 8, 1, 16) + palette +
                           Bytes({3, 7, 0, 0, 0, 3, 10, 11, 12, 0, 0, 1}));
    ASSERT_NE(rle8, nullptr);
    EXPECT_EQ(SurfacePixels(rle8.get()), ThroughPalette({10, 11, 12, 7, 7, 7}));

    ZAV_SurfacePtr rle4 = Load(BmpHeaders(5, 1, 4, 2, 16) + palette + Bytes({5, 0x12, 0, 1}));
    ASSERT_NE(rle4, nullptr);
    EXPECT_EQ(SurfacePixels(rle4.get()), ThroughPalette({1, 2, 1, 2, 1}));

    // RLE4 absolute mode: 3 pixels in 2 bytes, padded to a word.
    ZAV_SurfacePtr abs4 = Load(BmpHeaders(4, 1, 4, 2, 16) + palette + Bytes({0, 3, 0x34, 0x50, 1, 0x90, 0, 1}));
    ASSERT_NE(abs4, nullptr);
    EXPECT_EQ(SurfacePixels(abs4.get()), ThroughPalette({3, 4, 5, 9}));

    // A delta skips pixels, which stay at index 0.
    ZAV_SurfacePtr delta = Load(BmpHeaders(4, 2, 8, 1, 16) + palette + Bytes({0, 2, 2, 1, 1, 5, 0, 1}));
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(SurfacePixels(delta.get()), ThroughPalette({0, 0, 5, 0, 0, 0, 0, 0}));
}

// Runs, absolute packets and deltas that leave the picture write nothing outside it.
TEST_F(Bmp, RunLengthDataLeavingThePictureIsClipped) {
    const std::string palette = BmpPalette(Palette(16));
    // The run of 255 fills both pixels and the rest is dropped. The five literals then fall
    // outside too, so the 4s survive. The stream has no end marker, and running out of data is no
    // error.
    ZAV_SurfacePtr wide = Load(BmpHeaders(2, 1, 8, 1, 16) + palette + Bytes({255, 4, 0, 5, 1, 2, 3, 4, 5, 0}));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(SurfacePixels(wide.get()), ThroughPalette({4, 4}));
    // The delta jumps to row 200 of a 2 x 2 picture. The line ends move further up, not back in,
    // so both runs of 9 are dropped.
    ZAV_SurfacePtr up = Load(BmpHeaders(2, 2, 8, 1, 16) + palette + Bytes({0, 2, 200, 200, 2, 9, 0, 0, 0, 0, 2, 9}));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(SurfacePixels(up.get()), ThroughPalette({0, 0, 0, 0}));
    ZAV_SurfacePtr rle4 = Load(BmpHeaders(3, 1, 4, 2, 16) + palette + Bytes({200, 0x12, 0, 255}));
    ASSERT_NE(rle4, nullptr);
    EXPECT_EQ(SurfacePixels(rle4.get()), ThroughPalette({1, 2, 1}));
}

TEST_F(Bmp, ShortPixelDataKeepsWhatWasRead) {
    // Four bytes are one row, and the picture has two. The row read is the bottom one; the top row
    // must come back as zeros, not as leftover memory.
    ZAV_SurfacePtr s = Load(BmpHeaders(1, 2, 24) + Bytes({3, 2, 1, 0}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{0, 0, 0, 1, 2, 3}));
}

TEST_F(Bmp, RefusedFiles) {
    // Filler keeps a short file from being the cause of a refusal: 1030 bytes cover a 256-entry
    // table of 1024 bytes plus pixels, and 70 cover 16 entries of 4. In short_colour_table the 100
    // bytes fall short of 1024 on purpose. A row in huge_width needs 3 * 2^30 bytes, more than a
    // signed 32-bit int holds.
    const std::pair<const char*, std::string> cases[] = {
        {"not_bm", "XM" + BmpHeaders(1, 1, 24).substr(2) + "abcd"},
        {"short_file_header", "BM12"},
        {"short_info_header", BmpHeaders(1, 1, 24).substr(0, 30)},
        {"header_size_16", BmpHeaders(1, 1, 24).substr(0, 14) + Bytes({16, 0, 0, 0}) + std::string(40, '\0')},
        {"header_size_0", BmpHeaders(1, 1, 24).substr(0, 14) + std::string(44, '\0')},
        {"bit_fields", BmpHeaders(1, 1, 32, 3) + "abcd"},
        {"compression_7", BmpHeaders(1, 1, 24, 7) + "abcd"},
        {"bit_count_2", BmpHeaders(1, 1, 2) + std::string(20, '\0')},
        {"sixteen_bits_in_a_64_byte_header", BmpHeaders(1, 1, 16, 0, 0, 64) + "abcd"},
        {"thirty_two_bits_in_an_os2_header", BmpHeaders(1, 1, 32, 0, 0, 12) + "abcd"},
        {"rle8_on_four_bits", BmpHeaders(1, 1, 4, 1) + std::string(70, '\0')},
        {"rle4_on_eight_bits", BmpHeaders(1, 1, 8, 2) + std::string(1030, '\0')},
        {"short_colour_table", BmpHeaders(1, 1, 8) + std::string(100, '\0')},
        {"negative_height", BmpHeaders(1, -1, 24) + "abcd"},
        {"negative_width", BmpHeaders(-1, 1, 24) + "abcd"},
        {"zero_height", BmpHeaders(1, 0, 24)},
        {"huge_width", BmpHeaders(1 << 30, 1, 24) + "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.second), BITMAP_ERROR_FORMAT) << c.first;
    EXPECT_EQ(ThrownCode(ZAV_LoadBMP, dir.file("missing.bmp")), BITMAP_ERROR_READ);
}

TEST(BmpWriters, Rle8PacketBytes) {
    const std::vector<unsigned char> row = {3, 3, 3, 4};
    // A lone pixel is written as a run of one. After a zero byte, 1 means end of picture and 2
    // means delta, so an absolute packet needs at least three pixels; that is why 5, 6 below
    // becomes two runs of one.
    EXPECT_EQ(Capture([&](FILE* f) { saveBMP8(f, row.data(), 4, 1, true); }), Bytes({3, 3, 1, 4, 0, 0, 0, 1}));
    const std::vector<unsigned char> pair = {5, 6};
    EXPECT_EQ(Capture([&](FILE* f) { saveBMP8(f, pair.data(), 2, 1, true); }), Bytes({1, 5, 1, 6, 0, 0, 0, 1}));

    // 300 pixels that never repeat: absolute packets of at most 255.
    std::vector<unsigned char> distinct(300);
    for (int i = 0; i < 300; ++i)
        distinct[i] = static_cast<unsigned char>(i);
    const std::string out = Capture([&](FILE* f) { saveBMP8(f, distinct.data(), 300, 1, true); });
    // Two header bytes, 255 literals and one byte for even length put the next packet at offset
    // 258. The size is checked first because substr throws when its start is past the end. The
    // second packet holds the remaining 300 - 255 = 45 pixels.
    ASSERT_GE(out.size(), 2u + 255 + 1);
    EXPECT_EQ(out.substr(0, 2), Bytes({0, 255}));
    EXPECT_EQ(out.substr(2 + 255 + 1, 2), Bytes({0, 45}));
}

}  // namespace
