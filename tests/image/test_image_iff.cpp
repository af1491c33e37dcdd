// IFF pictures: ILBM and PBM bodies, Extra Half-Brite and Hold-And-Modify,
// ByteRun1, chunk handling and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "image_reader_fixture.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

std::string Cmap(int entries, int step = 1) {
    std::string out;
    for (int i = 0; i < entries; ++i)
        out += Bytes({i * step, 255 - i, (i * 5) & 255});
    return out;
}

std::vector<unsigned char> Through(const std::string& cmap, const std::vector<unsigned char>& indices) {
    std::vector<unsigned char> out;
    for (unsigned char i : indices)
        out.insert(out.end(), cmap.begin() + i * 3, cmap.begin() + i * 3 + 3);
    return out;
}

std::vector<unsigned char> Grey(const std::vector<unsigned char>& values) {
    std::vector<unsigned char> out;
    for (unsigned char v : values)
        out.insert(out.end(), {v, v, v});
    return out;
}

std::string IlbmBody(const std::vector<unsigned char>& indices, int w, int h, int planes, bool rle) {
    return Capture([&](FILE* f) { SaveIFFILBM1_8(f, indices.data(), w, h, planes, rle); });
}

using Iff = ImageReaderTest<ZAV_LoadIFF>;

TEST_F(Iff, IndexedPicturesRoundTripAtEveryPlaneCount) {
    const int w = 19;  // a plane row of two words, partly used
    const int h = 3;
    for (int planes = 1; planes <= 8; ++planes) {
        for (bool rle : {false, true}) {
            SCOPED_TRACE(testing::Message() << planes << " planes, rle " << rle);
            std::vector<unsigned char> indices(w * h);
            // The mask keeps each index below 1 << planes, inside the colour map built next: pixel
            // 10 is 130 with 8 planes and 2 with 3 planes.
            for (size_t i = 0; i < indices.size(); ++i)
                indices[i] = static_cast<unsigned char>((i < 10 ? 3 : i * 13) & ((1 << planes) - 1));
            // The map has to hold the full 1 << planes entries. With 6 planes a 32-entry map would
            // select Extra Half-Brite, and 16 entries with 5 planes or 64 with 8 would select
            // Hold-And-Modify, as the tests below show.
            const std::string cmap = Cmap(1 << planes);
            ZAV_SurfacePtr s = Load(IffForm("ILBM", IffBmhd(w, h, planes, 0, rle) + IffChunk("CMAP", cmap) +
                                                    IffChunk("BODY", IlbmBody(indices, w, h, planes, rle))));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(SurfacePixels(s.get()), Through(cmap, indices));
        }
    }
}

TEST_F(Iff, TrueColourRoundTrips) {
    const int w = 3;
    const int h = 2;
    std::vector<unsigned char> rgba;
    for (int k = 0; k < w * h; ++k)
        rgba.insert(rgba.end(), {static_cast<unsigned char>(k * 40), static_cast<unsigned char>(255 - k),
                                 static_cast<unsigned char>(k * 3), static_cast<unsigned char>(k * 50)});
    std::vector<unsigned char> rgb;
    for (size_t k = 0; k < rgba.size(); k += 4)
        rgb.insert(rgb.end(), rgba.begin() + k, rgba.begin() + k + 3);
    for (bool rle : {false, true}) {
        ZAV_SurfacePtr s24 = Load(IffForm("ILBM", IffBmhd(w, h, 24, 0, rle) +
                                                  IffChunk("BODY", Capture([&](FILE* f) {
                                                               SaveIFFILBM24(f, rgb.data(), w, h, rle);
                                                           }))));
        ASSERT_NE(s24, nullptr);
        EXPECT_EQ(SurfacePixels(s24.get()), rgb);
        ZAV_SurfacePtr s32 = Load(IffForm("ILBM", IffBmhd(w, h, 32, 0, rle) +
                                                  IffChunk("BODY", Capture([&](FILE* f) {
                                                               SaveIFFILBM32(f, rgba.data(), w, h, rle);
                                                           }))));
        ASSERT_NE(s32, nullptr);
        EXPECT_EQ(s32->c, 4);
        EXPECT_EQ(SurfacePixels(s32.get()), rgba);
    }
    // 32-plane alpha follows the switch; a chunky PBM body of 24 planes reads R, G, B bytes.
    ScopedInverseAlpha on(true);
    // Reload reads the last loaded picture again, the 32-plane one from the loop, so no other Load
    // may come before this line. Byte 7 is the alpha of pixel 1, stored as 1 * 50 and inverted to
    // 205.
    EXPECT_EQ(Reload()->data[7], 255 - 50);
    ZAV_SurfacePtr pbm = Load(IffForm("PBM ", IffBmhd(1, 1, 24) + IffChunk("BODY", Bytes({1, 2, 3}))));
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(SurfacePixels(pbm.get()), (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(Iff, PbmLoadsLikeTheSameIlbm) {
    const std::vector<unsigned char> indices = {0, 1, 2, 255, 128, 7, 7, 7};
    const std::string cmap = Cmap(256);
    ZAV_SurfacePtr ilbm = Load(IffForm("ILBM", IffBmhd(4, 2, 8) + IffChunk("CMAP", cmap) +
                                               IffChunk("BODY", IlbmBody(indices, 4, 2, 8, false))));
    ZAV_SurfacePtr pbm =
        Load(IffForm("PBM ", IffBmhd(4, 2, 8) + IffChunk("CMAP", cmap) + IffChunk("BODY", Bytes(indices))));
    ASSERT_NE(ilbm, nullptr);
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(SurfacePixels(ilbm.get()), Through(cmap, indices));
    EXPECT_EQ(SurfacePixels(pbm.get()), SurfacePixels(ilbm.get()));
}

TEST_F(Iff, GreyWithoutAColourMap) {
    const std::vector<unsigned char> values = {0, 5, 15, 9};
    // Without a map the index itself becomes the grey level. It is not stretched to the full
    // range: 15, the highest value of four planes, stays 15.
    ZAV_SurfacePtr s = Load(IffForm("ILBM", IffBmhd(4, 1, 4) + IffChunk("BODY", IlbmBody(values, 4, 1, 4, false))));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), Grey(values));
    // A CMAP after the BODY comes too late: the picture is grey.
    ZAV_SurfacePtr late = Load(IffForm("ILBM", IffBmhd(4, 1, 4) + IffChunk("BODY", IlbmBody(values, 4, 1, 4, false)) +
                                               IffChunk("CMAP", Cmap(16))));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(SurfacePixels(late.get()), Grey(values));
}

TEST_F(Iff, ExtraHalfBrite) {
    std::string cmap = Cmap(32);
    // Both indices lead to entry 8. Index 40 is 32 + 8, which means entry 8 at half brightness,
    // each channel rounded down: (200, 100, 51) gives (100, 50, 25).
    cmap.replace(8 * 3, 3, Bytes({200, 100, 51}));
    const std::vector<unsigned char> indices = {40, 8};
    const std::string body = IffChunk("BODY", Bytes(indices));
    // CAMG asks for the mode even with a full 64-entry CMAP, whose upper half is replaced.
    ZAV_SurfacePtr camg = Load(IffForm("PBM ", IffBmhd(2, 1, 6) + IffChunk("CMAP", cmap + Cmap(32)) +
                                               IffChunk("CAMG", Bytes({0, 0, 0, 0x80})) + body));
    ASSERT_NE(camg, nullptr);
    EXPECT_EQ(SurfacePixels(camg.get()), (std::vector<unsigned char>{100, 50, 25, 200, 100, 51}));
    // A 96-byte CMAP says the same without CAMG.
    ZAV_SurfacePtr bySize = Load(IffForm("PBM ", IffBmhd(2, 1, 6) + IffChunk("CMAP", cmap) + body));
    ASSERT_NE(bySize, nullptr);
    EXPECT_EQ(SurfacePixels(bySize.get()), SurfacePixels(camg.get()));
    // A CMAP too short for the mode gives black for the missing entries.
    ZAV_SurfacePtr shortMap = Load(IffForm("PBM ", IffBmhd(2, 1, 6) + IffChunk("CMAP", cmap.substr(0, 6)) +
                                                   IffChunk("CAMG", Bytes({0, 0, 0, 0x80})) + body));
    ASSERT_NE(shortMap, nullptr);
    EXPECT_EQ(SurfacePixels(shortMap.get()), std::vector<unsigned char>(6, 0));
}

TEST_F(Iff, HoldAndModify) {
    // 6 planes with CAMG HAM: 0x21 modifies red from black, 0x3F then green.
    ZAV_SurfacePtr four = Load(IffForm("PBM ", IffBmhd(3, 1, 6) + IffChunk("CMAP", Cmap(16, 17)) +
                                               IffChunk("CAMG", Bytes({0, 0, 0x08, 0})) +
                                               IffChunk("BODY", Bytes({0x21, 0x3F, 0x02}))));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(SurfacePixels(four.get()), (std::vector<unsigned char>{16, 0, 0, 16, 240, 0, 34, 253, 10}));

    // 5 planes with a 16-entry CMAP: values 16 to 31 modify blue, keeping the low nibble.
    ZAV_SurfacePtr five = Load(IffForm("PBM ", IffBmhd(2, 1, 5) + IffChunk("CMAP", Cmap(16, 17)) +
                                               IffChunk("BODY", Bytes({0x01, 0x1A}))));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(SurfacePixels(five.get()), (std::vector<unsigned char>{17, 254, 5, 17, 254, 0xA5}));

    // 8 planes with a 64-entry CMAP: six data bits; 0x81 sets red's top six bits to 1.
    ZAV_SurfacePtr six = Load(IffForm("PBM ", IffBmhd(2, 1, 8) + IffChunk("CMAP", Cmap(64, 1)) +
                                              IffChunk("BODY", Bytes({0x03, 0x81}))));
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(SurfacePixels(six.get()), (std::vector<unsigned char>{3, 252, 15, 7, 252, 15}));

    // Each ILBM row starts again from black.
    const std::vector<unsigned char> values = {0x21, 0x21};
    ZAV_SurfacePtr rows = Load(IffForm("ILBM", IffBmhd(1, 2, 6) + IffChunk("CMAP", Cmap(16)) +
                                               IffChunk("CAMG", Bytes({0, 0, 0x08, 0})) +
                                               IffChunk("BODY", IlbmBody(values, 1, 2, 6, false))));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(SurfacePixels(rows.get()), (std::vector<unsigned char>{16, 0, 0, 16, 0, 0}));
}

TEST_F(Iff, ByteRun1Controls) {
    // -128 is skipped; 0xFE 0x55 repeats three times; a literal is cut at the picture's end.
    ZAV_SurfacePtr s = Load(IffForm("PBM ", IffBmhd(5, 1, 8, 0, 1) +
                                            IffChunk("BODY", Bytes({0x80, 0xFE, 0x55, 0x03, 1, 2, 3, 4}))));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), Grey({0x55, 0x55, 0x55, 1, 2}));
}

TEST_F(Iff, OtherChunksAndTheMaskPlaneAreSkipped) {
    const std::vector<unsigned char> values = {1, 2, 3, 0};
    std::string body = IlbmBody(values, 4, 1, 2, false);
    body += std::string(2, '\xFF');  // the mask plane row
    // The ANNO text has seven bytes, and IFF pads an odd chunk to an even length. The reader must
    // step over that pad byte or it would miss the BMHD tag by one.
    ZAV_SurfacePtr s = Load(IffForm("ILBM", IffChunk("ANNO", "seven!!") + IffBmhd(4, 1, 2, 1) +
                                            IffChunk("BODY", body)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), Grey(values));
}

TEST_F(Iff, ShortBodyKeepsWhatWasRead) {
    // BODY is added by hand so that its length can say 4 while only 3 bytes follow. The missing
    // pixel stays 0.
    ZAV_SurfacePtr s = Load(IffForm("PBM ", IffBmhd(2, 2, 8)) + "BODY" + Bytes({0, 0, 0, 4, 9, 8, 7}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), Grey({9, 8, 7, 0}));
}

TEST_F(Iff, RefusedFiles) {
    const std::string body = IffChunk("BODY", "ab");
    // Two body bytes are enough for one pixel of one plane, so bmhd_compression_2 and camg_size_8
    // are refused for their headers. cmap_cut_short announces 6 bytes and has 2. With eight
    // planes, 128 colours match neither the 64 of Hold-And-Modify nor the full 256. In
    // body_before_bmhd the pixels arrive before their size is known.
    const std::pair<const char*, std::string> cases[] = {
        {"not_form", "LIST" + IffForm("ILBM", "").substr(4)},
        {"form_type_acbm", IffForm("ACBM", IffBmhd(1, 1, 1) + body)},
        {"short_form", "FORM"},
        {"bmhd_size_19", IffForm("ILBM", IffChunk("BMHD", std::string(19, '\0')) + body)},
        {"bmhd_compression_2", IffForm("ILBM", IffBmhd(1, 1, 1, 0, 2) + body)},
        {"camg_size_8", IffForm("ILBM", IffBmhd(1, 1, 1) + IffChunk("CAMG", std::string(8, '\0')) + body)},
        {"cmap_cut_short", IffForm("ILBM", IffBmhd(1, 1, 1)) + "CMAP" + Bytes({0, 0, 0, 6, 1, 2})},
        {"twenty_four_planes_with_mask", IffForm("ILBM", IffBmhd(1, 1, 24, 1) + body)},
        {"twelve_planes", IffForm("ILBM", IffBmhd(1, 1, 12) + body)},
        {"eight_planes_with_128_colours", IffForm("ILBM", IffBmhd(1, 1, 8) + IffChunk("CMAP", Cmap(128)) + body)},
        {"no_body", IffForm("ILBM", IffBmhd(1, 1, 1))},
        {"body_before_bmhd", IffForm("ILBM", body + IffBmhd(1, 1, 1))},
        {"zero_width", IffForm("ILBM", IffBmhd(0, 1, 1) + body)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.second), BITMAP_ERROR_FORMAT) << c.first;
    EXPECT_EQ(ThrownCode(ZAV_LoadIFF, dir.file("missing.iff")), BITMAP_ERROR_READ);
}

TEST(IffWriters, PlaneRowBytes) {
    const std::vector<unsigned char> ones(8, 1);
    // Plane 0 holds the lowest bit, so its eight ones make 0xFF, and plane 1 is zero. Each plane
    // row is padded to a word, hence two bytes for eight pixels.
    EXPECT_EQ(IlbmBody(ones, 8, 1, 2, false), Bytes({0xFF, 0x00, 0x00, 0x00}));
    // A plane row of 200 equal bytes (1600 pixels, all index 1, one plane): runs of 128 and 72.
    const std::vector<unsigned char> wide(1600, 1);
    EXPECT_EQ(IlbmBody(wide, 1600, 1, 1, true), Bytes({0x81, 0xFF, 0xB9, 0xFF}));
}

}  // namespace
