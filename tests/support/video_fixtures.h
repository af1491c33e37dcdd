// AVI fixtures written in the test program with FFmpeg's libraries: a few
// frames, each a known flat colour (or an upper and a lower band of two
// colours, to show which way up a picture comes out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace koravel_test {

struct Rgb {
    uint8_t r, g, b;
};

struct TestFrame {
    Rgb top;     // the upper half of the picture (the middle row goes to the bottom)
    Rgb bottom;  // the lower half
};
inline TestFrame Flat(Rgb colour) { return {colour, colour}; }

enum class TestCodec {
    Mjpeg,  // JPEG frames, 4:2:0, as cameras and converters write them
    Mpeg4,  // MPEG-4 part 2 in pairs: a key frame, then a frame predicted from it (even sizes only)
    Raw,    // uncompressed 24-bit rows, bottom row first, padded to 4 bytes
};

struct TestVideo {
    TestCodec codec = TestCodec::Raw;
    int width = 8;
    int height = 6;
    // Frames per second as a fraction: 25 / 1, or 30000 / 1001.
    int rateNumerator = 25;
    int rateDenominator = 1;
    std::vector<TestFrame> frames;
};

// Writes the video as an AVI file; false when FFmpeg refuses.
bool WriteTestAvi(const std::string& path, const TestVideo& video);

// A handful of distinct colours, kept away from the ends of the range so that
// JPEG's rounding leaves them recognisable.
extern const Rgb kRed, kGreen, kBlue, kYellow, kGrey;

}  // namespace koravel_test
