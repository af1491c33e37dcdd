// IGZ, the engine's own gzipped pixel dump: creation from two pictures,
// loading, and refusal of damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "test_support.h"
#include "image/zav_image.h"

using namespace koravel_test;

namespace {

std::string Gunzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    std::string out;
    char buffer[4096];
    int got;
    // gzread returns 0 at the end and -1 on an error, and both end the loop. It also passes a file
    // without a gzip header through unchanged.
    while ((got = gzread(f, buffer, sizeof(buffer))) > 0)
        out.append(buffer, got);
    gzclose(f);
    return out;
}

void Gzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
}

// Four bytes of magic and three little-endian 32-bit numbers make 16 bytes before the pixels. A
// height of -1 is stored as four 0xFF bytes.
std::string IgzContent(int channels, int w, int h, const std::string& pixels) {
    auto le = [](int v) { return Bytes({v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >> 24) & 255}); };
    return "IGZ\n" + le(channels) + le(w) + le(h) + pixels;
}

class Igz : public testing::Test {
protected:
    TempDir dir;
    // The switch starts off in each test, so stored alpha bytes can be compared as they are until
    // a test turns it on.
    ScopedInverseAlpha off{false};

    std::string Tga24(const char* name, int w, int h, const std::vector<unsigned char>& rgb) {
        WriteBytes(dir.file(name), TgaFile(2, 24, w, h, rgb, false));
        return dir.file(name);
    }
    std::string Tga32(const char* name, int w, int h, const std::vector<unsigned char>& rgba) {
        WriteBytes(dir.file(name), TgaFile(2, 32, w, h, rgba, false));
        return dir.file(name);
    }
};

TEST_F(Igz, CreatedFileHoldsTheHeaderAndPixels) {
    const std::string colour = Tga24("c.tga", 2, 1, {255, 0, 0, 0, 255, 0});
    const std::string out = dir.file("o.igz");
    ZAV_CreateIGZ(colour.c_str(), nullptr, out.c_str());
    EXPECT_EQ(Gunzip(out), IgzContent(3, 2, 1, Bytes({0xFF, 0, 0, 0, 0xFF, 0})));
    // Gunzip would accept a raw file as well, so this looks at the first bytes on disk.
    EXPECT_NE(ReadBytes(out).substr(0, 2), "IG");  // compressed

    ZAV_SurfacePtr s(ZAV_LoadImage(out.c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->c, 3);
    EXPECT_EQ(s->r, 6);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{255, 0, 0, 0, 255, 0}));
    EXPECT_FALSE(FileExists(out + ".tmp"));
}

TEST_F(Igz, AlphaComesFromTheAlphaPictureOrTheColourPicture) {
    const std::string colour = Tga24("c.tga", 1, 1, {1, 2, 3});
    // The three channels become one alpha byte. 60 is both the green value and the mean, 181 / 3,
    // rounded down.
    const std::string alpha = Tga24("a.tga", 1, 1, {30, 60, 91});
    const std::string rgba = Tga32("rgba.tga", 1, 1, {4, 5, 6, 77});

    ZAV_CreateIGZ(colour.c_str(), alpha.c_str(), dir.file("ca.igz").c_str());
    EXPECT_EQ(Gunzip(dir.file("ca.igz")), IgzContent(4, 1, 1, Bytes({1, 2, 3, 60})));
    ZAV_CreateIGZ(rgba.c_str(), nullptr, dir.file("own.igz").c_str());
    EXPECT_EQ(Gunzip(dir.file("own.igz")), IgzContent(4, 1, 1, Bytes({4, 5, 6, 77})));
    // An alpha picture that cannot be read counts as none, unlike one of the wrong size: the file
    // is still written, with three channels.
    ZAV_CreateIGZ(colour.c_str(), dir.file("missing.tga").c_str(), dir.file("noalpha.igz").c_str());
    EXPECT_EQ(Gunzip(dir.file("noalpha.igz")), IgzContent(3, 1, 1, Bytes({1, 2, 3})));
}

// An alpha picture of another size would be read past its end or leave pixels
// without alpha; nothing is written then, as when the colour picture is missing.
TEST_F(Igz, NothingIsWrittenWithoutAFittingPair) {
    const std::string colour = Tga24("c.tga", 2, 2, std::vector<unsigned char>(12, 9));
    const std::string small = Tga24("s.tga", 1, 1, {1, 1, 1});
    ZAV_CreateIGZ(colour.c_str(), small.c_str(), dir.file("a.igz").c_str());
    ZAV_CreateIGZ(dir.file("missing.tga").c_str(), nullptr, dir.file("b.igz").c_str());
    // The output folder does not exist here; the test only asks that the call returns.
    ZAV_CreateIGZ(colour.c_str(), nullptr, dir.file("no/such/folder/c.igz").c_str());
    EXPECT_FALSE(FileExists(dir.file("a.igz")));
    EXPECT_FALSE(FileExists(dir.file("b.igz")));
}

TEST_F(Igz, UncompressedFilesLoadTheSame) {
    WriteBytes(dir.file("raw.igz"), IgzContent(3, 1, 2, Bytes({1, 2, 3, 4, 5, 6})));
    ZAV_SurfacePtr s(ZAV_LoadIGZ(dir.file("raw.igz").c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SurfacePixels(s.get()), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Igz, FourChannelsFollowTheInverseAlphaSwitch) {
    Gzip(dir.file("a.igz"), IgzContent(4, 1, 1, Bytes({1, 2, 3, 40})));
    // This surface hides the fixture's member of the same name; the inverse alpha switch is still
    // off at this point.
    ZAV_SurfacePtr off(ZAV_LoadIGZ(dir.file("a.igz").c_str()));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->data[3], 40);
    ScopedInverseAlpha on(true);
    ZAV_SurfacePtr inverted(ZAV_LoadIGZ(dir.file("a.igz").c_str()));
    ASSERT_NE(inverted, nullptr);
    EXPECT_EQ(inverted->data[3], 215);
}

TEST_F(Igz, DamagedFilesFailWithTheErrorLine) {
    // truncated_pixels has 9 of the 12 bytes that 2 x 2 x 3 needs, and truncated_header stops
    // after 10 of 16, inside the width. The byte count of huge is more than a signed 64-bit
    // integer holds, so the sides have to be limited before a size is worked out from them.
    const std::pair<const char*, std::string> cases[] = {
        {"magic_without_line_feed", "IGZ " + IgzContent(3, 1, 1, "abc").substr(4)},
        {"two_channels", IgzContent(2, 1, 1, "ab")},
        {"five_channels", IgzContent(5, 1, 1, "abcde")},
        {"zero_width", IgzContent(3, 0, 1, "")},
        {"negative_height", IgzContent(3, 1, -1, "abc")},
        {"huge", IgzContent(4, 0x7FFFFFFF, 0x7FFFFFFF, "abcd")},
        {"above_the_size_cap", IgzContent(3, ZAV_IMAGE_MAX_SIZE + 1, 1, "abc")},
        {"truncated_pixels", IgzContent(3, 2, 2, "abcdefghi")},
        {"truncated_header", IgzContent(3, 1, 1, "").substr(0, 10)},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.first) + ".igz");
        Gzip(path, c.second);
        // The capture must start before the load and be fetched before the next one starts, since
        // gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZAV_LoadIGZ(path.c_str()), nullptr) << c.first;
        EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), path)) << c.first;
    }
    // IGZ, unlike the other readers, reports a file it cannot open too.
    testing::internal::CaptureStderr();
    // A missing file gives a null result and an error line here, where ZAV_LoadBMP and ZAV_LoadIFF
    // throw BITMAP_ERROR_READ.
    EXPECT_EQ(ZAV_LoadIGZ(dir.file("missing.igz").c_str()), nullptr);
    EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), dir.file("missing.igz")));
}

}  // namespace
