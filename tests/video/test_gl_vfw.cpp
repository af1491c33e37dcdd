// Video textures in a real GL context: opening AVI files written by the test,
// decoding frames into the texture and reading the texture back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gl_window.h"
#include "test_support.h"
#include "texture_state.h"
#include "video_fixtures.h"
#include "gl/zav_gl.h"
#include "video/zav_vfw.h"

using namespace koravel_test;

namespace {

// Built at start-up from constants of another source file; those are constant-initialised, so they
// hold their values before this runs.
const std::vector<TestFrame> kFourColours = {Flat(kRed), Flat(kGreen), Flat(kBlue), Flat(kYellow)};

// Members are constructed before SetUp and destroyed after TearDown, so the filter and wrap set in
// SetUp lie on top of the defaults and the earlier state returns at the end.
class VideoTexture : public GLWindowTest {
protected:
    // As the game sets it for its videos; put back after each test.
    void SetUp() override {
        GLWindowTest::SetUp();
        ZAV_SetFilter(GL_LINEAR);
        ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    }

    std::string Write(const TestVideo& video, const char* name = "video.avi") {
        const std::string path = dir_.file(name);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(WriteTestAvi(path, video));
        return path;
    }
    // Leaves the rate at TestVideo's 25 / 1, hence the 40 ms a frame that tests expect. The fixed
    // name means that a second call in one test replaces the first file.
    std::string Write(TestCodec codec, int width, int height, const std::vector<TestFrame>& frames) {
        TestVideo video;
        video.codec = codec;
        video.width = width;
        video.height = height;
        video.frames = frames;
        return Write(video);
    }
    ScopedTextureState textureState_;
    TempDir dir_;
};

// Texture rows `first` to `last` (row 0 at t = 0) hold `colour` in every
// pixel, within `tolerance`.
testing::AssertionResult RowsAre(const ZAV_vfw& video, int first, int last, Rgb colour, int tolerance) {
    // Read once for the whole check; the index below takes the pixels as vw wide, four bytes each,
    // with no padding between rows. Alpha is not compared.
    const std::vector<uint8_t> rgba = ReadTextureRGBA(video.texture);
    for (int row = first; row <= last; ++row)
        for (int x = 0; x < video.vw; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * video.vw + x) * 4];
            if (abs(p[0] - colour.r) > tolerance || abs(p[1] - colour.g) > tolerance ||
                abs(p[2] - colour.b) > tolerance)
                return testing::AssertionFailure() << "texel " << x << "," << row << " is R,G,B " << int(p[0]) << ","
                                                   << int(p[1]) << "," << int(p[2]) << ", expected " << int(colour.r)
                                                   << "," << int(colour.g) << "," << int(colour.b);
        }
    return testing::AssertionSuccess();
}

testing::AssertionResult TextureIs(const ZAV_vfw& video, Rgb colour, int tolerance) {
    return RowsAre(video, 0, video.vh - 1, colour, tolerance);
}

// ---- opening -----------------------------------------------------------------------

struct SizeCase {
    const char* name;
    int width, height;      // asked for
    int vw, vh;             // given
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class OpenSize : public VideoTexture, public testing::WithParamInterface<SizeCase> {};

TEST_P(OpenSize, OutputSizeIsAskedForOrTheSources) {
    const SizeCase& c = GetParam();
    // The path string is a temporary that lives until the end of the full expression, so the
    // pointer holds for the whole call.
    ZAV_vfw video = ZAV_OpenAVI(Write(TestCodec::Raw, 37, 21, kFourColours).c_str(), c.width, c.height);
    ASSERT_EQ(video.lastframe, 4);
    EXPECT_EQ(video.w, 37);
    EXPECT_EQ(video.h, 21);
    EXPECT_EQ(video.vw, c.vw);
    EXPECT_EQ(video.vh, c.vh);
    EXPECT_EQ(video.mpf, 40);
    EXPECT_EQ(video.frame, 0);
    EXPECT_EQ(video.next, 0);
    EXPECT_EQ(video.bmih.width, c.vw);
    EXPECT_EQ(video.bmih.height, c.vh);
    ASSERT_NE(video.texture, 0u);
    EXPECT_EQ(TextureLevelParameter(video.texture, 0, GL_TEXTURE_WIDTH), c.vw);
    EXPECT_EQ(TextureLevelParameter(video.texture, 0, GL_TEXTURE_HEIGHT), c.vh);
    GLint wrap = 0, filter = 0;
    // Asks the texture bound to GL_TEXTURE_2D, not video.texture by name, so the video's texture
    // must still be bound here.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE) << "made with the texture creation state";
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_TRUE(TextureIs(video, {0, 0, 0}, 0)) << "the bitmap starts black";

    // Closing sets the record's texture to 0, so the name is kept for glIsTexture.
    const unsigned texture = video.texture;
    ZAV_CloseAVI(video);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(video.lastframe, 0);
    EXPECT_EQ(video.texture, 0u);
    ZAV_CloseAVI(video);  // closed already: nothing happens
}

// Each direction falls back by itself and the aspect ratio is not kept: 64 by 0 gives 64 x 21, not
// 64 x 36.
INSTANTIATE_TEST_SUITE_P(Vfw, OpenSize,
                         testing::Values(SizeCase{"Source", 0, 0, 37, 21}, SizeCase{"WidthOnly", 64, 0, 64, 21},
                                         SizeCase{"HeightOnly", 0, 32, 37, 32}, SizeCase{"Both", 16, 16, 16, 16}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(VideoTexture, OneArgumentOpenTakesTheSourceSize) {
    ZAV_vfw video = ZAV_OpenAVI(Write(TestCodec::Raw, 37, 21, kFourColours).c_str());
    EXPECT_EQ(video.vw, 37);
    EXPECT_EQ(video.vh, 21);
    ZAV_CloseAVI(video);
}

struct TimingCase {
    const char* name;
    int rateNumerator, rateDenominator, frames;
    int lastframe, mpf;  // lastframe 0: refused
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class OpenTiming : public VideoTexture, public testing::WithParamInterface<TimingCase> {};

TEST_P(OpenTiming, FrameTimeInWholeMilliseconds) {
    const TimingCase& c = GetParam();
    TestVideo file;
    file.width = 4;
    file.height = 2;
    file.rateNumerator = c.rateNumerator;
    file.rateDenominator = c.rateDenominator;
    file.frames.assign(c.frames, Flat(kGrey));
    ZAV_vfw video = ZAV_OpenAVI(Write(file).c_str());
    EXPECT_EQ(video.lastframe, c.lastframe);
    EXPECT_EQ(video.mpf, c.lastframe ? c.mpf : 0);
    EXPECT_EQ(video.texture != 0, c.lastframe != 0);
    ZAV_CloseAVI(video);
}

// The frame time is 1000 * denominator / numerator with the fraction dropped: 1000 * 1001 / 30000
// = 33.4 gives 33, and 2000 per second gives 0.5, which becomes 0. The rates of 1000 and 2000
// reach the file only through the fixture writer's patched header.
INSTANTIATE_TEST_SUITE_P(Vfw, OpenTiming,
                         testing::Values(TimingCase{"Pal", 25, 1, 250, 250, 40},
                                         TimingCase{"Ntsc", 30000, 1001, 250, 250, 33},
                                         TimingCase{"ThousandPerSecond", 1000, 1, 10, 10, 1},
                                         // Refused: the clock would divide by zero.
                                         TimingCase{"NoFrames", 25, 1, 0, 0, 0},
                                         TimingCase{"TwoThousandPerSecond", 2000, 1, 10, 0, 0}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// A refused file leaves a record that holds nothing, plays as ended and closes harmlessly.
void ExpectRefused(ZAV_vfw& video) {
    EXPECT_EQ(video.lastframe, 0);
    EXPECT_EQ(video.texture, 0u);
    EXPECT_EQ(video.pavi, nullptr);
    EXPECT_EQ(video.pgf, nullptr);
    EXPECT_EQ(video.hdd, nullptr);
    EXPECT_EQ(video.hdc, nullptr);
    EXPECT_EQ(video.hBitmap, nullptr);
    // True means that the end was reached, so a loop that plays until then stops at its first
    // step.
    EXPECT_TRUE(ZAV_UpdateAVI(video, 40));
    ZAV_GrabAVIFrame(video);
    ZAV_CloseAVI(video);
}

TEST_F(VideoTexture, FilesThatCannotPlayAreRefused) {
    WriteBytes(dir_.file("text.avi"), "RIFF but nothing more\r\n");
    // One raw 8 x 6 frame takes 24 * 6 = 144 bytes, so the first 100 bytes of the file hold no
    // whole frame.
    const std::string cut = ReadBytes(Write(TestCodec::Raw, 8, 6, kFourColours)).substr(0, 100);
    WriteBytes(dir_.file("cut.avi"), cut);
    std::string unknown = ReadBytes(Write(TestCodec::Mjpeg, 8, 6, kFourColours));
    // Replaces every occurrence, as an AVI names its codec in more than one header field. Four
    // letters for four keep the chunk sizes right, and the search goes on from the same place
    // because the new tag cannot match again.
    for (size_t at = unknown.find("MJPG"); at != std::string::npos; at = unknown.find("MJPG", at))
        unknown.replace(at, 4, "QQQQ");
    WriteBytes(dir_.file("unknown.avi"), unknown);

    for (const char* name : {"missing.avi", "text.avi", "cut.avi", "unknown.avi"}) {
        SCOPED_TRACE(name);
        ZAV_vfw video = ZAV_OpenAVI(dir_.file(name).c_str());
        ExpectRefused(video);
    }
    ZAV_vfw video = ZAV_OpenAVI(nullptr);
    ExpectRefused(video);
}

TEST_F(VideoTexture, FrameSizeNoBitmapCanHoldIsRefused) {
    // Only the width is impossible; a height of 0 would by itself take the source's 6.
    ZAV_vfw video = ZAV_OpenAVI(Write(TestCodec::Raw, 8, 6, kFourColours).c_str(), -8, 0);
    ExpectRefused(video);
}

// ---- frames into the texture -------------------------------------------------------

struct GrabCase {
    const char* name;
    TestCodec codec;
    int width, height;  // of the file
    int vw, vh;         // asked for
    // Largest difference per colour channel: none for raw frames at their own size, 1 once scaled,
    // 10 after JPEG.
    int tolerance;
};
void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }

class Grab : public VideoTexture, public testing::WithParamInterface<GrabCase> {
protected:
    ZAV_vfw Open(const std::vector<TestFrame>& frames) {
        const GrabCase& c = GetParam();
        ZAV_vfw video = ZAV_OpenAVI(Write(c.codec, c.width, c.height, frames).c_str(), c.vw, c.vh);
        EXPECT_GT(video.lastframe, 0);
        return video;
    }
};

TEST_P(Grab, EveryFrameFillsTheTextureWithItsColour) {
    ZAV_vfw video = Open(kFourColours);
    ASSERT_GT(video.lastframe, 0);
    // Forward through the file, then back from 3 to 1, so that a grab cannot depend on reading
    // frames in order.
    for (int frame : {0, 1, 2, 3, 1}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ZAV_GrabAVIFrame(video, frame);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<unsigned>(bound), video.texture);
        EXPECT_TRUE(TextureIs(video, kFourColours[frame].top, GetParam().tolerance));
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1) << "texture creation's unpack alignment is left as it was";
    ZAV_CloseAVI(video);
}

TEST_P(Grab, PictureStandsUprightWithItsBottomAtTZero) {
    // One frame in two colours; a flat one would look the same upside down.
    ZAV_vfw video = Open({{kRed, kBlue}});
    ASSERT_GT(video.lastframe, 0);
    ZAV_GrabAVIFrame(video, 0);
    // Checks only the outer parts, as scaling and subsampled chroma may blend the colours where
    // the bands meet. At a height of 21 a quarter is 5: rows 0 to 5 and 15 to 20 are compared and
    // 6 to 14 skipped.
    const int quarter = video.vh / 4;
    EXPECT_TRUE(RowsAre(video, 0, quarter, kBlue, GetParam().tolerance));
    EXPECT_TRUE(RowsAre(video, video.vh - 1 - quarter, video.vh - 1, kRed, GetParam().tolerance));
    ZAV_CloseAVI(video);
}

// Odd widths give rows padded to 4 bytes, which the upload must step over.
INSTANTIATE_TEST_SUITE_P(Vfw, Grab,
                         testing::Values(GrabCase{"RawOddWidth", TestCodec::Raw, 37, 21, 0, 0, 0},
                                         GrabCase{"MjpegOddWidth", TestCodec::Mjpeg, 37, 21, 0, 0, 10},
                                         GrabCase{"RawScaledToOddWidth", TestCodec::Raw, 37, 21, 50, 30, 1},
                                         GrabCase{"MjpegScaledToPowersOfTwo", TestCodec::Mjpeg, 37, 21, 64, 32, 10}),
                         [](const testing::TestParamInfo<GrabCase>& info) { return std::string(info.param.name); });

TEST_F(VideoTexture, FrameThatCannotBeDeliveredLeavesTheTexture) {
    ZAV_vfw video = ZAV_OpenAVI(Write(TestCodec::Raw, 37, 21, kFourColours).c_str());
    ASSERT_EQ(video.lastframe, 4);
    ZAV_GrabAVIFrame(video, 2);
    ASSERT_TRUE(TextureIs(video, kBlue, 0));
    // Four frames have indices 0 to 3, so 4 and -1 lie just outside on either side. The blue of
    // frame 2 must stay.
    ZAV_GrabAVIFrame(video, 4);
    ZAV_GrabAVIFrame(video, -1);
    EXPECT_TRUE(TextureIs(video, kBlue, 0));
    ZAV_CloseAVI(video);
}

// As the game's player runs it: update by the milliseconds that passed, then grab.
TEST_F(VideoTexture, PlayerLoopShowsTheFrameOfTheMomentAndLoops) {
    ZAV_vfw video = ZAV_OpenAVI(Write(TestCodec::Mjpeg, 37, 21, kFourColours).c_str());
    ASSERT_EQ(video.mpf, 40);
    struct Moment {
        uint32_t ms;
        bool ended;
        Rgb shown;
    };
    // The times add up to 0, 39, 40, 90, 120 and 160 ms; divided by 40 ms that is frames 0, 0, 1,
    // 2 and 3, and 160 is the end of four frames, where the clock starts again at frame 0 and red
    // returns.
    const Moment moments[] = {{0, false, kRed},   {39, false, kRed},    {1, false, kGreen},
                              {50, false, kBlue}, {30, false, kYellow}, {40, true, kRed}};
    for (const Moment& m : moments) {
        EXPECT_EQ(ZAV_UpdateAVI(video, m.ms), m.ended);
        // With no index the grab takes the frame that the update has just set, so the order of the
        // two calls matters.
        ZAV_GrabAVIFrame(video);
        EXPECT_TRUE(TextureIs(video, m.shown, 10)) << "after " << m.ms << " ms more, at frame " << video.frame;
    }
    ZAV_CloseAVI(video);
}

}  // namespace
