// Video streams and frame decoding over FFmpeg, on AVI files written by the
// test with FFmpeg's own libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sys_video.h"
#include "test_support.h"
#include "video_fixtures.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace koravel_test;

namespace {

// The position in this list is the frame number, so a test can look up the colour it expects by
// the frame it asked for.
const std::vector<TestFrame> kFourColours = {Flat(kRed), Flat(kGreen), Flat(kBlue), Flat(kYellow)};

// A stream and its decoder, released in the order the engine releases them.
struct OpenVideo {
    // The stream may come back null for an unreadable file. It is still handed to
    // Sys_OpenFrameDecoder, so each test also shows that a null stream is accepted there and gives
    // a null decoder.
    explicit OpenVideo(const std::string& path) {
        Sys_VideoFilesInit();
        stream = Sys_OpenVideoStream(path.c_str());
        decoder = Sys_OpenFrameDecoder(stream);
    }
    // Runs after failed opens too, so both release calls must accept null. The decoder goes first
    // because it was opened on the stream, and the exit call balances the constructor's init.
    ~OpenVideo() {
        Sys_CloseFrameDecoder(decoder);
        Sys_ReleaseVideoStream(stream);
        Sys_VideoFilesExit();
    }
    Sys_VideoStream* stream = nullptr;
    Sys_FrameDecoder* decoder = nullptr;
};

// A packed bitmap is one block: header, then a colour table of four bytes an entry, then the
// pixels. With a 40-byte header and no colours used, the pixels start at byte 40.
const uint8_t* PixelsOf(const Sys_BitmapHeader* packed) {
    return reinterpret_cast<const uint8_t*>(packed) + packed->size + packed->colorsUsed * 4;
}

// Stored row `row` (0 = the picture's bottom) holds `colour` in every pixel, within `tolerance`.
testing::AssertionResult RowIs(const Sys_BitmapHeader* packed, int row, Rgb colour, int tolerance) {
    // Bitmap rows are padded to a multiple of four bytes, so rows are found by stride and not by
    // width * 3. A row of 37 pixels has 111 bytes of colour and takes 112.
    const uint8_t* p = PixelsOf(packed) + row * Sys_BitmapStride(packed->width, 24);
    for (int x = 0; x < packed->width; ++x, p += 3) {
        // Pixels are stored blue, green, red. The bytes widen to int before the subtraction, so a
        // difference may be negative and abs gives the true distance.
        if (abs(p[0] - colour.b) > tolerance || abs(p[1] - colour.g) > tolerance || abs(p[2] - colour.r) > tolerance)
            return testing::AssertionFailure() << "row " << row << " pixel " << x << " is B,G,R " << int(p[0]) << ","
                                               << int(p[1]) << "," << int(p[2]) << ", expected " << int(colour.b)
                                               << "," << int(colour.g) << "," << int(colour.r);
    }
    return testing::AssertionSuccess();
}

// Checks the whole picture for one colour and stops at the first row that differs, so the failure
// names one pixel and not thousands. A null frame fails here and is never read.
testing::AssertionResult FrameIs(const Sys_BitmapHeader* packed, Rgb colour, int tolerance) {
    if (!packed)
        return testing::AssertionFailure() << "no frame";
    for (int row = 0; row < packed->height; ++row) {
        testing::AssertionResult r = RowIs(packed, row, colour, tolerance);
        if (!r)
            return r;
    }
    return testing::AssertionSuccess();
}

// One codec and picture size. The odd sizes are there for the row padding, which a width divisible
// by four would not exercise.
struct DecodeCase {
    const char* name;
    TestCodec codec;
    int width, height;
    int tolerance;  // JPEG rounds colours a little
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class FrameDecoding : public testing::TestWithParam<DecodeCase> {
protected:
    // Writes the frames with the current case's codec and size and returns the file's path. It
    // uses EXPECT because an ASSERT macro returns nothing and so cannot stand in a function with a
    // result; a failed write then also shows up as a null stream in the caller.
    std::string Write(const std::vector<TestFrame>& frames) {
        TestVideo video;
        video.codec = GetParam().codec;
        video.width = GetParam().width;
        video.height = GetParam().height;
        video.frames = frames;
        const std::string path = dir_.file("video.avi");
        EXPECT_TRUE(WriteTestAvi(path, video));
        return path;
    }
    // Belongs to the fixture, so it outlives the OpenVideo in the test's body and the file is
    // closed before its directory goes.
    TempDir dir_;
};

TEST_P(FrameDecoding, StreamDescribesTheFile) {
    OpenVideo video(Write(kFourColours));
    ASSERT_NE(video.stream, nullptr);
    Sys_VideoStreamInfo info;
    ASSERT_TRUE(Sys_GetVideoStreamInfo(video.stream, info));
    EXPECT_EQ(info.frame.right - info.frame.left, GetParam().width);
    EXPECT_EQ(info.frame.bottom - info.frame.top, GetParam().height);
    EXPECT_EQ(Sys_VideoStreamLength(video.stream), 4);
    // Frame 4 is one past the last, so its time is the length of the video. The writer's default
    // rate gives 40 ms a frame, and 4 * 40 = 160.
    EXPECT_EQ(Sys_VideoFrameToMilliseconds(video.stream, 4), 160);
}

TEST_P(FrameDecoding, FrameIsAPackedBottomUpBitmap) {
    // One frame with a red upper and a blue lower band. Two colours are needed because a picture
    // of one colour looks the same when it is upside down.
    OpenVideo video(Write({{kRed, kBlue}}));
    ASSERT_NE(video.decoder, nullptr);
    const Sys_BitmapHeader* packed = Sys_DecodeFrame(video.decoder, 0);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->size, 40u);
    EXPECT_EQ(packed->width, GetParam().width);
    EXPECT_EQ(packed->height, GetParam().height);
    EXPECT_EQ(packed->bitCount, 24);
    // The constant is converted to unsigned so that both sides of the comparison have the same
    // signedness.
    EXPECT_EQ(packed->compression, unsigned{SYS_BITMAP_RGB});
    EXPECT_EQ(packed->colorsUsed, 0u);
    // The lower band is stored first. Rows next to the bands' meeting line are
    // left out: JPEG blurs colour across it.
    const int tolerance = GetParam().tolerance;
    EXPECT_TRUE(RowIs(packed, 0, kBlue, tolerance));
    EXPECT_TRUE(RowIs(packed, packed->height - 1, kRed, tolerance));
}

// Forward, a skip, a wrap to the start, a backward jump and a repeat: each
// request must show its own frame, however the decoder got there.
TEST_P(FrameDecoding, FramesComeInAnyOrder) {
    OpenVideo video(Write(kFourColours));
    ASSERT_NE(video.decoder, nullptr);
    for (int frame : {0, 1, 3, 0, 2, 2, 1, 3, 0}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // These frames are flat, so the top band's colour stands for the whole picture and each
        // row is compared with it.
        EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, frame), kFourColours[frame].top, GetParam().tolerance));
    }
}

TEST_P(FrameDecoding, FrameBeyondTheEndIsNotDeliveredAndDecodingGoesOn) {
    OpenVideo video(Write(kFourColours));
    ASSERT_NE(video.decoder, nullptr);
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 3), kYellow, GetParam().tolerance));
    // Frames run from 0 to 3, so 4 is the first number past the end and -1 the last one before the
    // start. Both must give null and not the nearest frame.
    EXPECT_EQ(Sys_DecodeFrame(video.decoder, 4), nullptr);
    EXPECT_EQ(Sys_DecodeFrame(video.decoder, -1), nullptr);
    // Frame 1 lies behind the frame decoded last, so this also shows that the failed requests left
    // the decoder able to seek back.
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 1), kGreen, GetParam().tolerance));
}

// Frame 1 repeats frame 0, so MPEG-4 codes it as "unchanged": decoded
// without its key frame it would come out as whatever the decoder holds.
TEST(FrameDecodingMpeg4, JumpBackIntoAPredictedFrameDecodesFromItsKeyFrame) {
    TempDir dir;
    TestVideo file;
    file.codec = TestCodec::Mpeg4;
    file.width = 38;
    file.height = 22;
    // The colours come in pairs, so frames 1 and 3 each say only "same as before". A wrong
    // starting picture is then visible as the wrong colour.
    file.frames = {Flat(kRed), Flat(kRed), Flat(kBlue), Flat(kBlue)};
    ASSERT_TRUE(WriteTestAvi(dir.file("pairs.avi"), file));
    OpenVideo video(dir.file("pairs.avi"));
    ASSERT_NE(video.decoder, nullptr);
    // Decoding frame 3 first leaves blue in the decoder. If frame 1 were decoded straight onto
    // that, it would come out blue; going back to the key frame gives red.
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 3), kBlue, 10));
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 1), kRed, 10));
}

// Raw frames must match exactly, while the lossy codecs get a tolerance of 10 per colour byte.
// Rows of 37 pixels need one byte of padding (111 to 112) and rows of 38 need two (114 to 116);
// widths of 8 and 36 need none.
INSTANTIATE_TEST_SUITE_P(Video, FrameDecoding,
                         testing::Values(DecodeCase{"RawOddWidth", TestCodec::Raw, 37, 21, 0},
                                         DecodeCase{"RawWidthOf4", TestCodec::Raw, 8, 6, 0},
                                         DecodeCase{"MjpegOddWidth", TestCodec::Mjpeg, 37, 21, 10}, DecodeCase{"MjpegEvenWidth", TestCodec::Mjpeg, 36, 20, 10},
                                         DecodeCase{"Mpeg4Predicted", TestCodec::Mpeg4, 38, 22, 10}),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Frame times as the timer will see them: whole milliseconds, rounded down.
struct TimingCase {
    const char* name;
    int rateNumerator, rateDenominator;
    int frames;
    // The stream's rate in AVI terms: rate / scale is frames per second, so frame n starts at n *
    // 1000 * scale / rate milliseconds.
    uint32_t scale, rate;
    int64_t endMs;  // where frame `frames` would start
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class StreamTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(StreamTiming, LengthAndFrameTimes) {
    const TimingCase& c = GetParam();
    TempDir dir;
    TestVideo video;
    video.width = 4;
    video.height = 2;
    video.rateNumerator = c.rateNumerator;
    video.rateDenominator = c.rateDenominator;
    // With a count of 0 this writes an AVI file without frames. Such a file must still open as a
    // stream, with length 0 and an end time of 0.
    video.frames.assign(c.frames, Flat(kGrey));
    ASSERT_TRUE(WriteTestAvi(dir.file("t.avi"), video));

    OpenVideo open(dir.file("t.avi"));
    ASSERT_NE(open.stream, nullptr);
    Sys_VideoStreamInfo info;
    ASSERT_TRUE(Sys_GetVideoStreamInfo(open.stream, info));
    EXPECT_EQ(info.scale, c.scale);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(Sys_VideoStreamLength(open.stream), c.frames);
    EXPECT_EQ(Sys_VideoFrameToMilliseconds(open.stream, 0), 0);
    // Asking for the frame after the last gives the end of the video, where rounding errors would
    // have added up if frame times were summed one by one.
    EXPECT_EQ(Sys_VideoFrameToMilliseconds(open.stream, c.frames), c.endMs);
}

// For Ntsc, 250 * 1000 * 1001 / 30000 is 8341.67, cut to 8341. At 2000 frames a second a frame
// lasts half a millisecond, so ten frames end at 5; a frame time rounded down to whole
// milliseconds first would give 0.
INSTANTIATE_TEST_SUITE_P(Video, StreamTiming,
                         testing::Values(TimingCase{"Pal", 25, 1, 250, 1, 25, 10000},
                                         TimingCase{"Ntsc", 30000, 1001, 250, 1001, 30000, 8341},
                                         TimingCase{"TwoThousandPerSecond", 2000, 1, 10, 1, 2000, 5},
                                         TimingCase{"NoFrames", 25, 1, 0, 1, 25, 0}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// ---- files that are not playable videos ----------------------------------------------

std::string ValidAvi(const TempDir& dir, TestCodec codec = TestCodec::Raw) {
    // Returns the bytes of a good four-frame file so that callers can damage them and write them
    // under another name. The good file stays in the directory as valid.avi.
    TestVideo video;
    video.codec = codec;
    video.frames = kFourColours;
    const std::string path = dir.file("valid.avi");
    EXPECT_TRUE(WriteTestAvi(path, video));
    return ReadBytes(path);
}

// A PCM WAV file: a RIFF file that FFmpeg reads, with sound and no video.
std::string SilentWav() {
    // 800 zero bytes are 400 samples of 16 bits, which is a twentieth of a second at 8000 Hz.
    const std::string samples(800, '\0');
    // Writes a number with its lowest byte first, as RIFF requires, whatever the machine's own
    // byte order: 8000 is 0x1F40 and becomes 40 1F 00 00.
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // In order: PCM, one channel, 8000 samples a second, 16000 bytes a second (8000 * 2), 2 bytes
    // a sample frame, 16 bits a sample. That adds up to the 16 bytes stated in the chunk's header.
    const std::string format = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    // The RIFF size counts everything after itself: 4 for WAVE, 8 + 16 for the format chunk and 8
    // + 800 for the data, 836 in all.
    const std::string body = "WAVE" + std::string("fmt ") + le32(16) + format + "data" + le32(samples.size()) + samples;
    return "RIFF" + le32(body.size()) + body;
}

struct UnreadableCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; what
    // they need, the directory, is passed in.
    std::string (*bytes)(const TempDir& dir);  // null: no file at all
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFile : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, GivesNoStream) {
    TempDir dir;
    const std::string path = dir.file("bad.avi");
    if (GetParam().bytes)
        WriteBytes(path, GetParam().bytes(dir));
    // For an unreadable file both members end up null, and the calls below must take a null stream
    // and answer false or 0.
    OpenVideo video(path);
    EXPECT_EQ(video.stream, nullptr);
    EXPECT_EQ(video.decoder, nullptr);
    Sys_VideoStreamInfo info;
    EXPECT_FALSE(Sys_GetVideoStreamInfo(video.stream, info));
    EXPECT_EQ(Sys_VideoStreamLength(video.stream), 0);
}

// The cut at 64 bytes keeps the RIFF mark but no frame, so a file is not accepted by its first
// bytes alone. SoundOnly is a good file for FFmpeg and fails only because it holds no video
// stream.
INSTANTIATE_TEST_SUITE_P(
    Video, UnreadableFile,
    testing::Values(UnreadableCase{"Missing", nullptr},
                    UnreadableCase{"Empty", [](const TempDir&) { return std::string(); }},
                    UnreadableCase{"Text", [](const TempDir&) { return std::string("not a video at all\r\n"); }},
                    UnreadableCase{"HeaderCutShort", [](const TempDir& d) { return ValidAvi(d).substr(0, 64); }},
                    UnreadableCase{"SoundOnly", [](const TempDir&) { return SilentWav(); }}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST(VideoStream, NullPathGivesNoStream) { EXPECT_EQ(Sys_OpenVideoStream(nullptr), nullptr); }

TEST(VideoStream, FormatNoDecoderKnowsGivesNoDecoder) {
    TempDir dir;
    std::string bytes = ValidAvi(dir, TestCodec::Mjpeg);
    // Rename the codec everywhere the file names it.
    size_t named = 0;
    // The new name has the same length, so no chunk size or offset in the file changes. The search
    // goes on four bytes further, past the name just written.
    for (size_t at = bytes.find("MJPG"); at != std::string::npos; at = bytes.find("MJPG", at + 4), ++named)
        bytes.replace(at, 4, "QQQQ");
    // Without a replacement the file would still be ordinary MJPEG, and the checks below would
    // fail for a misleading reason.
    ASSERT_GT(named, 0u);
    WriteBytes(dir.file("unknown.avi"), bytes);

    OpenVideo video(dir.file("unknown.avi"));
    // The container itself is intact, so the stream opens; the unknown codec only matters once a
    // decoder is wanted.
    ASSERT_NE(video.stream, nullptr);
    EXPECT_EQ(video.decoder, nullptr);
    EXPECT_EQ(Sys_DecodeFrame(video.decoder, 0), nullptr);
}

TEST(VideoStream, FileCutInItsFramesDeliversTheFramesItHolds) {
    TempDir dir;
    const std::string whole = ValidAvi(dir);
    // Keep the first two frame chunks of the movie list and a piece of the third.
    size_t third = whole.find("movi");
    // Each turn moves on to the next chunk name that begins with 00d, starting four bytes on to
    // pass the name just found. After three turns the position is that of the third frame's chunk.
    for (int chunk = 0; chunk < 3 && third != std::string::npos; ++chunk)
        third = whole.find("00d", third + 4);
    ASSERT_NE(third, std::string::npos);
    // 50 bytes are the chunk's 8-byte header and 42 bytes of its contents. Everything behind them
    // is lost, including the fourth frame and the index at the file's end.
    const size_t cut = third + 50;
    WriteBytes(dir.file("cut.avi"), whole.substr(0, cut));

    OpenVideo video(dir.file("cut.avi"));
    ASSERT_NE(video.decoder, nullptr);
    // Frames 0 and 1 are whole and must be exact. Nothing is asked of frame 2, of which only a
    // piece is left.
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 1), kGreen, 0));
    EXPECT_EQ(Sys_DecodeFrame(video.decoder, 3), nullptr);
    // Read after the request for the missing frame 3, to show that running into the cut does not
    // end decoding.
    EXPECT_TRUE(FrameIs(Sys_DecodeFrame(video.decoder, 0), kRed, 0));
}

TEST(VideoLibrary, FfmpegIsSilentWhileInUse) {
    const int before = av_log_get_level();
    // Users are counted: two inits need two exits. The first exit must leave FFmpeg quiet for the
    // user that remains, and the second brings back the level that was found.
    Sys_VideoFilesInit();
    Sys_VideoFilesInit();
    EXPECT_EQ(av_log_get_level(), AV_LOG_QUIET);
    Sys_VideoFilesExit();
    EXPECT_EQ(av_log_get_level(), AV_LOG_QUIET);
    Sys_VideoFilesExit();
    EXPECT_EQ(av_log_get_level(), before);
    Sys_VideoFilesExit();  // one too many changes nothing
    EXPECT_EQ(av_log_get_level(), before);
}

}  // namespace
