// The generator's intro videos, made at their small size: the engine opens
// each AVI the way the intro does, decodes every frame into its texture, finds
// the soundtrack beside it, and a second run writes the same bytes.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datagen.h"
#include "gl_window.h"
#include "sounds.h"
#include "test_support.h"
#include "texture_state.h"
#include "gl/zav_gl.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"

using namespace koravel_test;

namespace {

// Runs the stage named "videos" into the given folder, with the context's last field asking for
// the small size. A list without that name would run nothing, and the tests would then fail on the
// files they open.
void RunVideoStage(const std::string& out) {
    const datagen::Context context{out, KORAVEL_ASSETS, true};
    for (const datagen::Stage& stage : datagen::Stages())
        if (std::string(stage.name) == "videos")
            stage.run(context);
}

// The names the intro opens, in its order.
const char* const kIntroVideos[] = {"video/ostrelle-logo", "video/intro"};

class GeneratedVideos : public GLWindowTest {
protected:
    // The videos are made once for the whole suite. The tests only read this tree, and the one
    // that needs a second run writes it to its own folder, so their order does not matter.
    static void SetUpTestSuite() {
        GLWindowTest::SetUpTestSuite();
        tree_ = new TempDir();
        RunVideoStage(tree_->path());
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
        GLWindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        GLWindowTest::SetUp();
        ZAV_SetFilter(GL_LINEAR);
        ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    }
    static std::string Path(const std::string& relative) { return tree_->path() + "/" + relative; }

    ScopedTextureState textureState_;
    static TempDir* tree_;
};
TempDir* GeneratedVideos::tree_ = nullptr;

// Averages red, green and blue over the texture's texels on a scale of 0 to 255, leaving alpha
// out: a texel of (30, 60, 90) adds 60. An empty read-back gives 0 instead of a division by zero.
double MeanBrightness(const ZAV_vfw& video) {
    const std::vector<uint8_t> rgba = ReadTextureRGBA(video.texture);
    double sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
    return rgba.empty() ? 0 : sum / (rgba.size() / 4);
}

TEST_F(GeneratedVideos, TheEngineOpensAndPlaysEveryFrame) {
    for (const char* stem : kIntroVideos) {
        SCOPED_TRACE(stem);
        ZAV_vfw video = ZAV_OpenAVI((Path(stem) + ".avi").c_str());  // at the file's own size, as the intro opens it
        // The loop below and the middle frame are derived from this count, so a wrong one ends the
        // test. 0.32 * 25 = 8 frames, numbered 0 to 7, each lasting 1000 / 25 = 40 ms.
        ASSERT_EQ(video.lastframe, 8) << "0.32 s at 25 frames a second";
        EXPECT_EQ(video.mpf, 40);
        EXPECT_EQ(video.vw, 160);
        EXPECT_EQ(video.vh, 90);
        for (int frame = 0; frame < video.lastframe; ++frame) {
            ZAV_GrabAVIFrame(video, frame);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
        }
        // Between the fades from and to black the picture has something in it.
        ZAV_GrabAVIFrame(video, video.lastframe / 2);
        EXPECT_GT(MeanBrightness(video), 8.0);
        ZAV_CloseAVI(video);
    }
}

TEST_F(GeneratedVideos, EachHasItsSoundtrackOfItsLength) {
    // Must come before the sound is opened, because OpenAL Soft picks its driver then. The null
    // driver needs no audio hardware, and the final 0 keeps a value already set in the
    // environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_NE(ZAV_InitSound(), 0);
    for (const char* stem : kIntroVideos) {
        SCOPED_TRACE(stem);
        ZAV_Sound sound = ZAV_LoadSound((Path(stem) + ".ogg").c_str());
        ALint bytes = 0, channels = 0, frequency = 0;
        alGetBufferi(sound.buffers[0], AL_SIZE, &bytes);
        alGetBufferi(sound.buffers[0], AL_CHANNELS, &channels);
        alGetBufferi(sound.buffers[0], AL_FREQUENCY, &frequency);
        ASSERT_GT(frequency, 0);
        // Two bytes a sample, so at 44100 Hz in stereo 0.32 s would be 56448 bytes: 56448 / (2 * 2
        // * 44100) = 0.32.
        EXPECT_NEAR(static_cast<double>(bytes) / (2 * channels * frequency), 0.32, 0.001);
        ZAV_FreeSound(sound);
    }
    ZAV_CloseSound();
}

TEST_F(GeneratedVideos, TheListNamesWhatWasWritten) {
    for (const std::string& relative : datagen::VideoFiles())
        EXPECT_TRUE(FileExists(Path(relative))) << relative;
    EXPECT_EQ(datagen::VideoFiles().size(), 4u);
}

TEST_F(GeneratedVideos, SecondRunWritesTheSameBytes) {
    TempDir again;
    RunVideoStage(again.path());
    for (const std::string& relative : datagen::VideoFiles()) {
        const std::string first = ReadBytes(Path(relative));
        // Two empty strings would compare equal, so the first must hold something.
        EXPECT_FALSE(first.empty()) << relative;
        EXPECT_TRUE(first == ReadBytes(again.file(relative))) << relative;
    }
}

}  // namespace
