// Writes the seed corpus of the AVI fuzz target: a few tiny videos in raw and
// JPEG frames, made by the tests' own AVI writer.
//   make_video_seeds tests/fuzz/corpus
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "video_fixtures.h"

using namespace koravel_test;

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/avi";
    mkdir(folder.c_str(), 0755);
    TestVideo raw;
    raw.width = 5;
    raw.height = 3;
    raw.frames = {Flat(kRed), {kGreen, kBlue}, Flat(kYellow)};
    TestVideo jpeg = raw;
    jpeg.codec = TestCodec::Mjpeg;
    jpeg.rateNumerator = 30000;
    jpeg.rateDenominator = 1001;
    const bool ok = WriteTestAvi(folder + "/raw.avi", raw) && WriteTestAvi(folder + "/mjpeg.avi", jpeg);
    return ok ? 0 : 1;
}
