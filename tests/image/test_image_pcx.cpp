// PCX pictures: round trips of every writer, the plane layouts and palettes,
// run-length coding and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "image_reader_fixture.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// Checks the PCX reader and the savePCX writers on pictures built in memory. PcxHeader supplies
// the header, a writer captured through a FILE* or bytes written by hand supply the image data,
// and Load turns the joined string into a surface whose pixels are compared with an expectation.
// For indexed pictures the expectation comes from two helpers: Palette makes the triple (i, 255 -
// i, i * 7 mod 256) for entry i, and Through looks up a list of indices in it. Later tests feed
// the reader odd layouts, cut data and files it must refuse, and the last ones look at the writers
// alone.
std::vector<unsigned char> Palette(int entries) {
    std::vector<unsigned char> rgb;
    for (int i = 0; i < entries; ++i)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                               static_cast<unsigned char>(i * 7)});
    return rgb;
}

// Each index must be below palette.size() / 3, since nothing here checks it and a larger one would
// read past the end; callers with 16 entries mask their values first. Index 2 in Palette(16) gives
// 2, 253, 14.
std::vector<unsigned char> Through(const std::vector<unsigned char>& palette, const std::vector<unsigned char>& in) {
    std::vector<unsigned char> out;
    for (unsigned char i : in)
        out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
    return out;
}

using Pcx = ImageReaderTest<ZAV_LoadPCX>;

// The writers emit image data without a header, so the depth, plane count and bytes a line passed
// to PcxHeader must agree with the writer that follows it.
TEST_F(Pcx, WritersAndReaderRoundTrip) {
    const int w = 11;  // odd, and not a multiple of any packing
    const int h = 3;
    // The run of 200s fills row 0 and goes one pixel into row 1, so equal pixels lie on both sides
    // of a row boundary. From index 12 on the values wrap in a byte: 12 * 37 = 444 is stored as
    // 188.
    std::vector<unsigned char> values(w * h);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<unsigned char>(i < 12 ? 200 : i * 37);  // a run of 200s, then variety
    // Keeps the low bits so that a value fits the depth under test: 200 becomes 0 with mask 1 or
    // 3, and 8 with mask 15.
    auto masked = [&](int mask) {
        std::vector<unsigned char> out;
        for (unsigned char v : values)
            out.push_back(v & mask);
        return out;
    };
    const std::vector<unsigned char> p16 = Palette(16);

    // Bytes a line are rounded up to hold the last partial byte: (11 + 7) / 8 = 2 here, 3 at two
    // bits and 6 at four bits. The padding bits must not turn into pixels.
    ZAV_SurfacePtr one = Load(PcxHeader(5, 1, 1, w, h, (w + 7) / 8, 1, p16) +
                          Capture([&](FILE* f) { savePCX1(f, masked(1).data(), w, h); }));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(SurfacePixels(one.get()), Through(p16, masked(1)));

    ZAV_SurfacePtr two = Load(PcxHeader(5, 2, 1, w, h, (w + 3) / 4, 1, p16) +
                          Capture([&](FILE* f) { savePCX2(f, masked(3).data(), w, h); }));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(SurfacePixels(two.get()), Through(p16, masked(3)));

    ZAV_SurfacePtr four = Load(PcxHeader(5, 4, 1, w, h, (w + 1) / 2, 1, p16) +
                           Capture([&](FILE* f) { savePCX4(f, masked(15).data(), w, h); }));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(SurfacePixels(four.get()), Through(p16, masked(15)));

    const std::vector<unsigned char> p256 = Palette(256);
    // At 8 bits the 256 colours travel behind the image data, not in the header, so it is the
    // writer that gets the palette.
    ZAV_SurfacePtr eight = Load(PcxHeader(5, 8, 1, w, h, w) +
                            Capture([&](FILE* f) { savePCX8(f, values.data(), p256.data(), w, h); }));
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(SurfacePixels(eight.get()), Through(p256, values));

    // With 2 as the palette field the reader takes each byte as a grey level and needs no palette
    // behind the pixels.
    ZAV_SurfacePtr grey = Load(PcxHeader(5, 8, 1, w, h, w, 2) +
                           Capture([&](FILE* f) { savePCXgray(f, values.data(), w, h); }));
    ASSERT_NE(grey, nullptr);
    std::vector<unsigned char> greyRgb;
    for (unsigned char v : values)
        greyRgb.insert(greyRgb.end(), {v, v, v});
    EXPECT_EQ(SurfacePixels(grey.get()), greyRgb);

    const std::vector<unsigned char> rgb = Through(p256, values);
    // A 24-bit row is three planes of 8 bits, one after the other, and bytes a line counts one
    // plane: 11, not 33.
    ZAV_SurfacePtr full = Load(PcxHeader(5, 8, 3, w, h, w) + Capture([&](FILE* f) { savePCX24(f, rgb.data(), w, h); }));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(SurfacePixels(full.get()), rgb);

    std::vector<unsigned char> rgba;
    for (size_t k = 0; k < values.size(); ++k)
        rgba.insert(rgba.end(), {rgb[k * 3], rgb[k * 3 + 1], rgb[k * 3 + 2], static_cast<unsigned char>(k * 5)});
    ZAV_SurfacePtr alpha =
        Load(PcxHeader(5, 8, 4, w, h, w) + Capture([&](FILE* f) { savePCX32(f, rgba.data(), w, h); }));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->c, 4);
    EXPECT_EQ(SurfacePixels(alpha.get()), rgba);
    ScopedInverseAlpha on(true);
    // Inversion happens while a file is read, so the picture has to be loaded again with the
    // switch on. Byte 7 is the alpha of pixel 1, written as 1 * 5.
    EXPECT_EQ(Reload()->data[7], 255 - 5);
}

TEST_F(Pcx, SizeComesFromTheWindowFields) {
    // A window that starts at column 300 and is 320 wide ends at 619; the reader must get 619 -
    // 300 + 1 = 320 back, not take the end column for the width.
    const std::string header = PcxHeader(5, 8, 1, 320, 1, 320, 2, {}, 300, 10);
    // A run holds at most 63 pixels, so 320 takes five runs of 63 (315) and one of 5 (0xC5).
    ZAV_SurfacePtr s = Load(header + Bytes({0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC5, 1}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 1);
}

TEST_F(Pcx, RunLengthBytes) {
    // 0xC2 0x07: two 7s; 0x07 alone: one 7; 0xC0 and its byte: nothing.
    ZAV_SurfacePtr s = Load(PcxHeader(5, 8, 1, 4, 1, 4, 2) + Bytes({0xC2, 7, 0xC0, 99, 7, 8}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8}));
    // A run that passes the end of its plane row is cut there.
    ZAV_SurfacePtr cut = Load(PcxHeader(5, 8, 3, 2, 1, 2) + Bytes({0xC5, 1, 0xC2, 2, 3, 4}));
    ASSERT_NE(cut, nullptr);
    // Red takes two of the five 1s and the other three are not carried into green. Green is then
    // 2, 2 and blue 3, 4, which interleave to (1, 2, 3) and (1, 2, 4).
    EXPECT_EQ(SurfacePixels(cut.get()), (std::vector<unsigned char>{1, 2, 3, 1, 2, 4}));
}

TEST_F(Pcx, PalettesByVersion) {
    const std::vector<unsigned char> header16 = Palette(16);
    // Monochrome: black and white before version 5, the header's first two entries after.
    ZAV_SurfacePtr v3 = Load(PcxHeader(3, 1, 1, 8, 1, 1, 1, header16) + Bytes({0x7F}));
    ASSERT_NE(v3, nullptr);
    // 0x7F is 01111111 with the leftmost pixel in the high bit: pixel 0 is entry 0 and pixel 1 is
    // entry 1. The byte is below 0xC0, so it needs no count in front.
    EXPECT_EQ(std::vector<unsigned char>(v3->data, v3->data + 6), (std::vector<unsigned char>{0, 0, 0, 255, 255, 255}));
    ZAV_SurfacePtr v5 = Load(PcxHeader(5, 1, 1, 8, 1, 1, 1, header16) + Bytes({0x7F}));
    ASSERT_NE(v5, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(v5->data, v5->data + 6), Through(header16, {0, 1}));
    // 2 bits before version 5: the default four colours.
    ZAV_SurfacePtr v4 = Load(PcxHeader(4, 2, 1, 4, 1, 1, 1, header16) + Bytes({0x1B}));  // 0, 1, 2, 3
    ASSERT_NE(v4, nullptr);
    // 0x1B is 00 01 10 11, so the four pixels show the four default colours in order, and the
    // palette in the header goes unused.
    EXPECT_EQ(SurfacePixels(v4.get()),
              (std::vector<unsigned char>{0, 0, 0, 128, 0, 0, 0, 128, 0, 128, 128, 0}));
}

TEST_F(Pcx, PlaneLayouts) {
    const std::vector<unsigned char> header16 = Palette(16);
    // 2 bits, 5 pixels wide, 2 bytes a line: exactly 5 pixels a row.
    ZAV_SurfacePtr narrow =
        Load(PcxHeader(5, 2, 1, 5, 2, 2, 1, header16) + Bytes({0x1B, 0xC1, 0xC0, 0xC1, 0xE4, 0x00}));
    ASSERT_NE(narrow, nullptr);
    // Row 0 holds the bytes 0x1B and 0xC0. The second is stored as 0xC1 0xC0, because a bare byte
    // from 0xC0 up would be taken for a count. Its top two bits give the fifth pixel, 3, and the
    // other six are padding. Row 1 is 0xE4, 0x00: 3, 2, 1, 0, 0.
    EXPECT_EQ(SurfacePixels(narrow.get()), Through(header16, {0, 1, 2, 3, 3, 3, 2, 1, 0, 0}));
    // EGA: a pixel set in planes 0 and 2 is entry 5.
    ZAV_SurfacePtr ega = Load(PcxHeader(5, 1, 4, 1, 1, 1, 1, header16) + Bytes({0x80, 0x00, 0x80, 0x00}));
    ASSERT_NE(ega, nullptr);
    // Plane p supplies bit p of the index, so planes 0 and 2 add up to 1 + 4.
    EXPECT_EQ(SurfacePixels(ega.get()), Through(header16, {5}));
    // 24 bits with more bytes a line than the width: the extra bytes are dropped.
    ZAV_SurfacePtr wide = Load(PcxHeader(5, 8, 3, 1, 1, 3) + Bytes({1, 9, 9, 2, 9, 9, 3, 9, 9}));
    ASSERT_NE(wide, nullptr);
    // Each plane row is three bytes with one pixel in it. The 9s must still be consumed, or green
    // would be read from red's padding.
    EXPECT_EQ(SurfacePixels(wide.get()), (std::vector<unsigned char>{1, 2, 3}));
    // Fewer bytes a line than the width needs: the missing pixels are 0.
    ZAV_SurfacePtr shortLine = Load(PcxHeader(5, 8, 1, 4, 1, 2, 2) + Bytes({5, 6}));
    ASSERT_NE(shortLine, nullptr);
    EXPECT_EQ(SurfacePixels(shortLine.get()), (std::vector<unsigned char>{5, 5, 5, 6, 6, 6, 0, 0, 0, 0, 0, 0}));
}

// Image data that ends early is no error for a grey picture: the fourth pixel stays 0. A picture
// that needs the palette behind its pixels is refused instead, as cut_before_the_palette shows
// below.
TEST_F(Pcx, ShortImageDataKeepsWhatWasRead) {
    ZAV_SurfacePtr s = Load(PcxHeader(5, 8, 1, 2, 2, 2, 2) + Bytes({4, 5, 6}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0}));
}

TEST_F(Pcx, RefusedFiles) {
    // The palette block is a marker byte, 0x0C, and 256 entries of 3 bytes.
    const std::string palette = "\x0c" + std::string(768, '\x01');
    // Most cases change one thing in an otherwise good file. Byte 0 of the header is the
    // manufacturer, byte 2 the encoding and bytes 8 and 9 the window's last column. The explicit
    // lengths given to replace() keep the zero bytes, at which a plain C string would end.
    const std::pair<const char*, std::string> cases[] = {
        {"manufacturer_11", "\x0b" + PcxHeader(5, 8, 1, 1, 1, 1, 2).substr(1) + "a"},
        {"encoding_0", PcxHeader(5, 8, 1, 1, 1, 1, 2).replace(2, 1, "\0", 1) + "a"},
        {"short_header", PcxHeader(5, 8, 1, 1, 1, 1, 2).substr(0, 100)},
        {"bits_3", PcxHeader(5, 3, 1, 1, 1, 1) + "a"},
        {"planes_2", PcxHeader(5, 8, 2, 1, 1, 1) + "ab"},
        {"one_bit_three_planes", PcxHeader(5, 1, 3, 8, 1, 1) + "abc"},
        {"four_bits_four_planes", PcxHeader(5, 4, 4, 2, 1, 1) + "abcd"},
        {"marker_10", PcxHeader(5, 8, 1, 1, 1, 1) + "a" + "\x0a" + std::string(768, '\x01')},
        {"short_palette", PcxHeader(5, 8, 1, 1, 1, 1) + "a" + palette.substr(0, 500)},
        {"cut_before_the_palette", PcxHeader(5, 8, 1, 4, 4, 4) + "abc"},
        {"xmax_below_xmin", PcxHeader(5, 8, 1, 1, 1, 1, 2, {}, 10).replace(8, 2, "\x05\x00", 2) + "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.second), BITMAP_ERROR_FORMAT) << c.first;
    // A file that cannot be opened has an error code of its own, apart from the one for bad
    // content.
    EXPECT_EQ(ThrownCode(ZAV_LoadPCX, dir.file("missing.pcx")), BITMAP_ERROR_READ);
    // The palette marker is looked for right after the image data.
    ZAV_SurfacePtr ok = Load(PcxHeader(5, 8, 1, 1, 1, 1) + "\x01" + palette);
    ASSERT_NE(ok, nullptr);
    // All palette bytes are 1, so this proves that the palette was found, not which entry was
    // picked.
    EXPECT_EQ(SurfacePixels(ok.get()), (std::vector<unsigned char>{1, 1, 1}));
}

TEST(PcxWriters, RunLengthBytes) {
    const std::vector<unsigned char> seventy(70, 5);
    // 70 is split into 63 and 7, and the count sits in the low six bits: 0xC0 + 63 = 0xFF, 0xC0 +
    // 7 = 0xC7.
    EXPECT_EQ(Capture([&](FILE* f) { savePCXgray(f, seventy.data(), 70, 1); }), Bytes({0xFF, 5, 0xC7, 5}));
    const unsigned char high = 200;
    // 200 is 0xC8, which would read as a count if it stood alone, so even a single pixel gets a
    // count of one.
    EXPECT_EQ(Capture([&](FILE* f) { savePCXgray(f, &high, 1, 1); }), Bytes({0xC1, 0xC8}));
    const std::vector<unsigned char> packsToC1 = {1, 1, 0, 0, 0, 0, 0, 1};
    // The rule applies to the packed byte, not to the pixels: 11000001 is 0xC1 and needs a count,
    // while 10000001 below is 0x81 and stands alone.
    EXPECT_EQ(Capture([&](FILE* f) { savePCX1(f, packsToC1.data(), 8, 1); }), Bytes({0xC1, 0xC1}));
    const std::vector<unsigned char> packsTo81 = {1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(Capture([&](FILE* f) { savePCX1(f, packsTo81.data(), 8, 1); }), Bytes({0x81}));
}

TEST(PcxWriters, PaletteThatCannotBeWrittenThrows) {
    const unsigned char pixel = 1;
    const std::vector<unsigned char> palette(768, 0);
    // A stream opened for reading refuses writes, which makes savePCX8 meet a failed write without
    // a full disk.
    FILE* readOnly = fopen("/dev/null", "r");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_THROW(savePCX8(readOnly, &pixel, palette.data(), 1, 1), BitmapError);
    fclose(readOnly);
}

}  // namespace
