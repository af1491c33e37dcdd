// SGI pictures: verbatim and run-length round trips, the start table, damaged
// run-length data and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "image_reader_fixture.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

// Checks the SGI reader and the saveSGI writers, verbatim and run-length coded. SgiFile joins a
// header and a writer's output in one stream, while BE32 and Bytes build the big-endian tables and
// packets of pictures made by hand. Load turns either kind into a surface, and Grey gives the RGB
// pixels expected from one-channel data. Run-length files follow the 512-byte header with a table
// of row starts, then a table of row lengths, and offsets count from the start of the file.
// Damaged packets and short data still give a picture, whereas a bad header ends in an error code.
std::string BE32(uint32_t v) { return Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
                                             static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)}); }

// The header followed by what `write` puts behind it.
std::string SgiFile(int storage, int w, int h, int channels, const std::function<void(FILE*)>& write) {
    return Capture([&](FILE* f) {
        // The header has to be in the stream before the writer runs, so that the row data lies
        // where the start table says: at 520 for a single row.
        const std::string header = SgiHeader(storage, w, h, channels);
        fwrite(header.data(), 1, header.size(), f);
        write(f);
    });
}

// One-channel pictures load as RGB, so each value is expected three times: 10, 11 becomes 10, 10,
// 10, 11, 11, 11.
std::vector<unsigned char> Grey(const std::vector<unsigned char>& values) {
    std::vector<unsigned char> out;
    for (unsigned char v : values)
        out.insert(out.end(), {v, v, v});
    return out;
}

using Sgi = ImageReaderTest<ZAV_LoadSGI>;

TEST_F(Sgi, WritersAndReaderRoundTrip) {
    const int w = 150;  // past the longest packet
    const int h = 3;
    // The channels differ in how well they pack: red starts with 140 equal values, more than one
    // packet holds, green changes at each pixel, blue has runs of 7 and alpha runs of 2.
    std::vector<unsigned char> rgba;
    for (int k = 0; k < w * h; ++k)
        rgba.insert(rgba.end(), {static_cast<unsigned char>(k < 140 ? 9 : k), static_cast<unsigned char>(k * 3),
                                 static_cast<unsigned char>(k / 7), static_cast<unsigned char>(255 - k / 2)});
    std::vector<unsigned char> rgb, grey, greyRgb;
    for (int k = 0; k < w * h; ++k) {
        rgb.insert(rgb.end(), rgba.begin() + k * 4, rgba.begin() + k * 4 + 3);
        grey.push_back(rgba[k * 4 + 1]);
        greyRgb.insert(greyRgb.end(), 3, rgba[k * 4 + 1]);
    }
    std::vector<unsigned char> palette(256 * 3);
    for (int i = 0; i < 256 * 3; ++i)
        palette[i] = static_cast<unsigned char>(i * 11);
    std::vector<unsigned char> paletted;
    for (unsigned char i : grey)
        paletted.insert(paletted.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);

    // Storage 0 is verbatim and 1 run-length. The header field and the writer's flag must agree,
    // so both come from this one value.
    for (int storage : {0, 1}) {
        SCOPED_TRACE(storage);
        const bool rle = storage == 1;
        ZAV_SurfacePtr s32 = Load(SgiFile(storage, w, h, 4, [&](FILE* f) { saveSGIRGB32(f, rgba.data(), w, h, rle); }));
        ASSERT_NE(s32, nullptr);
        EXPECT_EQ(s32->c, 4);
        EXPECT_EQ(SurfacePixels(s32.get()), rgba);
        ZAV_SurfacePtr s24 = Load(SgiFile(storage, w, h, 3, [&](FILE* f) { saveSGIRGB24(f, rgb.data(), w, h, rle); }));
        ASSERT_NE(s24, nullptr);
        EXPECT_EQ(SurfacePixels(s24.get()), rgb);
        ZAV_SurfacePtr s8 =
            Load(SgiFile(storage, w, h, 1, [&](FILE* f) { saveSGIRGBgray(f, grey.data(), w, h, rle); }));
        ASSERT_NE(s8, nullptr);
        EXPECT_EQ(SurfacePixels(s8.get()), greyRgb);
        // The format stores no palette here: the writer looks the colours up and emits three
        // channels, hence 3 in the header for one-byte indices.
        ZAV_SurfacePtr sp = Load(SgiFile(storage, w, h, 3, [&](FILE* f) {
            saveSGIRGB1_8(f, grey.data(), palette.data(), w, h, rle);
        }));
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(SurfacePixels(sp.get()), paletted);
    }
}

TEST_F(Sgi, VerbatimRowsAreStoredBottomFirst) {
    ZAV_SurfacePtr s = Load(SgiHeader(0, 2, 2, 1) + Bytes({1, 2, 3, 4}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}));
}

TEST_F(Sgi, AlphaFollowsTheInverseAlphaSwitch) {
    const std::string file = SgiHeader(0, 1, 1, 4) + Bytes({1, 2, 3, 40});
    EXPECT_EQ(Load(file)->data[3], 40);
    ScopedInverseAlpha on(true);
    // The file is read a second time because the alpha is inverted during loading: 255 - 40 = 215.
    EXPECT_EQ(Load(file)->data[3], 215);
}

TEST_F(Sgi, RunLengthRowsFollowTheStartTable) {
    // 0x82 copies two bytes, 10 and 11; 0x03 repeats the next byte, 7, three times; 0x00 ends the
    // row. The high bit marks a literal packet and the low seven bits are its count.
    const std::string row = Bytes({0x82, 0x0A, 0x0B, 0x03, 0x07, 0x00});
    // One row of one channel needs one start and one length, so its data begins at 512 + 4 + 4 =
    // 520.
    ZAV_SurfacePtr s = Load(SgiHeader(1, 5, 1, 1) + BE32(520) + BE32(6) + row);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), Grey({10, 11, 7, 7, 7}));

    // Two rows may share their data.
    ZAV_SurfacePtr shared = Load(SgiHeader(1, 5, 2, 1) + BE32(528) + BE32(528) + BE32(6) + BE32(6) + row);
    ASSERT_NE(shared, nullptr);
    // Two rows need four table words, which moves the data to 512 + 16 = 528.
    EXPECT_EQ(SurfacePixels(shared.get()), Grey({10, 11, 7, 7, 7, 10, 11, 7, 7, 7}));
}

// The decoder neither writes outside a row nor reads on without end.
TEST_F(Sgi, DamagedRunLengthDataStaysInsideTheRow) {
    // Rows are 3 pixels wide. Several cases give a length of 0 in the table and still expect
    // pixels, so decoding must not depend on that field. Packets of 127 and 5 pixels are cut at 3,
    // and a pixel with no data stays 0. A count of zero ends the row even with the high bit set,
    // so the 9 behind 0x80 is not used.
    const struct {
        const char* name;
        std::string data;
        std::vector<unsigned char> grey;
    } cases[] = {
        {"run_past_the_row", BE32(520) + BE32(0) + Bytes({0x7F, 5}), {5, 5, 5}},
        {"literal_past_the_row", BE32(520) + BE32(0) + Bytes({0x85, 1, 2, 3, 4, 5, 0}), {1, 2, 3}},
        {"no_end_byte", BE32(520) + BE32(0) + Bytes({0x81, 1}), {1, 0, 0}},
        {"start_beyond_the_file", BE32(0x7FFFFFF0) + BE32(0), {0, 0, 0}},
        {"short_start_table", Bytes({0, 0}), {0, 0, 0}},
        {"empty_literal_ends_the_row", BE32(520) + BE32(0) + Bytes({0x80, 0x81, 9}), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ZAV_SurfacePtr s = Load(SgiHeader(1, 3, 1, 1) + c.data);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(SurfacePixels(s.get()), Grey(c.grey)) << c.name;
    }
}

TEST_F(Sgi, ShortVerbatimDataKeepsWhatWasRead) {
    ZAV_SurfacePtr s = Load(SgiHeader(0, 2, 1, 3) + Bytes({1, 2, 3}));
    ASSERT_NE(s, nullptr);
    // Channels are stored as whole planes: red is 1, 2, green has just the 3, and blue is missing.
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{1, 3, 0, 2, 0, 0}));
}

TEST_F(Sgi, RefusedFiles) {
    std::string badMagic = SgiHeader(0, 1, 1, 1) + "a";
    badMagic[1] = '\xdb';
    // The huge case claims 65535 * 65535 * 4 bytes, about 17 billion and more than 32 bits can
    // hold, with four bytes behind the header.
    const std::pair<const char*, std::string> cases[] = {
        {"magic", badMagic},
        {"two_channels", SgiHeader(0, 1, 1, 2) + "ab"},
        {"two_bytes_a_channel", SgiHeader(0, 1, 1, 1, 2) + "ab"},
        {"storage_2", SgiHeader(2, 1, 1, 1) + "a"},
        {"hundred_bytes", SgiHeader(0, 1, 1, 1).substr(0, 100)},
        {"zero_width", SgiHeader(0, 0, 1, 1)},
        {"huge", SgiHeader(0, 65535, 65535, 4) + "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.second), BITMAP_ERROR_FORMAT) << c.first;
    EXPECT_EQ(ThrownCode(ZAV_LoadSGI, dir.file("missing.sgi")), BITMAP_ERROR_READ);
}

TEST(SgiWriters, RunLengthTablesAndPackets) {
    const unsigned char nine = 9;
    const std::string one = SgiFile(1, 1, 1, 1, [&](FILE* f) { saveSGIRGBgray(f, &nine, 1, 1, true); });
    // Start 520, length 3, then the row: a literal of one byte and the end byte, which the length
    // includes.
    EXPECT_EQ(one.substr(512), BE32(520) + BE32(3) + Bytes({0x81, 0x09, 0x00}));

    const std::vector<unsigned char> same(130 * 3, 4);
    const std::string runs = SgiFile(1, 130, 1, 3, [&](FILE* f) { saveSGIRGB24(f, same.data(), 130, 1, true); });
    // 130 equal pixels become runs of 127 and 3 and an end byte, 5 bytes a row. Three channels
    // need six table words, 24 bytes, so the rows start at 536, 541 and 546.
    EXPECT_EQ(runs.substr(512 + 24, 5), Bytes({127, 4, 3, 4, 0}));
    EXPECT_EQ(runs.substr(512, 12), BE32(536) + BE32(541) + BE32(546));
}

}  // namespace
