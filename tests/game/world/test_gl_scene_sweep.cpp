// A small part of the scene sweep, as a player sees it: map 02 at noon and at
// night from the chase camera and the free camera beside the helicopter on its
// pad, in a 480 x 270 window. Whatever the picture shows, it must not be one
// colour, must change from noon to night, and must carry no line or band of
// light across the whole view (the helicopter's lights once drew their streaks
// as opaque bands edge to edge, and a thin line through every daylight view).
// bench_scenes makes the whole sweep to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "booted_game.h"
#include "image_files.h"
#include "scene_sweep.h"

namespace {

using namespace koravel_test;

constexpr int kWidth = 480, kHeight = 270;
constexpr int kMap = 2;
// The streaks and bands ran edge to edge over 0.7 to 1 of the width.
constexpr float kWidestLightRidge = 0.5f;

class SceneSweep : public BootedGameTest {
protected:
    static void SetUpTestSuite() { BootSuite(kWidth, kHeight); }
};

TEST_F(SceneSweep, NoonAndNightFromTheChaseAndFreeCamerasShowNoBandsAcrossTheView) {
    ASSERT_TRUE(StartSceneLevel(*harness, kMap, 0));
    const SceneWeather weather = MissionWeather(kMap);
    const SceneHour hours[] = {kSceneHours[1], kSceneHours[3]};  // noon, night
    const SceneViewName views[] = {kSceneViews[1], kSceneViews[3]};  // chase, free
    std::map<std::string, ScenePicture> noon;
    for (const SceneHour& hour : hours) {
        SetSceneHour(hour.hour, weather);
        for (const SceneViewName& view : views) {
            const std::string name = std::string(hour.name) + " " + view.name;
            SCOPED_TRACE(name);
            PoseSceneView(*harness, view.view);
            const SceneFrame frame = CaptureSceneFrame();
            const ScenePicture& picture = frame.world;
            ASSERT_EQ(picture.width, kWidth);
            ASSERT_EQ(picture.height, kHeight);
            EXPECT_FALSE(OneColour(frame.presented));
            // The heads-up layer covers much of a small window: the world's
            // picture under it is what a band would cross.
            EXPECT_LT(WidestRidge(picture), kWidestLightRidge) << "a line or band of light across the view";
            // A failing picture goes to the runtime folder to be looked at.
            if (HasFailure()) {
                std::string file = "scene_" + name + ".png";
                std::replace(file.begin(), file.end(), ' ', '_');
                WriteBytes(file, PngPicture(picture.width, picture.height, 3, picture.rgb));
            }
            if (hour.name == std::string("noon"))
                noon[view.name] = picture;
            else
                EXPECT_GT(MeanDifference(picture, noon[view.name]), 3) << "night looks as noon did";
        }
    }
}


// The mean colour of one of the water's pictures: the refraction picture,
// what the water shows of what lies under it, or the reflection picture, what
// it mirrors.
struct MeanRgb {
    double r = 0, g = 0, b = 0;
};
MeanRgb PictureMean(unsigned int texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    MeanRgb mean;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        mean.r += rgb[i];
        mean.g += rgb[i + 1];
        mean.b += rgb[i + 2];
    }
    const double n = std::max<double>(1, rgb.size() / 3.0);
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
    return mean;
}

// At the lowest detail the ground is left out of the refraction picture. The
// sky that was left in it showed through every shallow and drew the shores
// white; what shows there now is a sandy sea bed.
TEST_F(SceneSweep, AtTheLowestDetailTheShallowsShowASeaBedNotTheSky) {
    ASSERT_TRUE(StartSceneLevel(*harness, kMap, 0));
    const int detail = GFXDETAILS;
    GFXDETAILS = 0;
    SetSceneHour(kSceneHours[1].hour, MissionWeather(kMap));
    PoseSceneView(*harness, SceneView::Chase);
    RunPlayFrame();
    const MeanRgb under = PictureMean(texturerefr);
    GFXDETAILS = detail;
    EXPECT_GT(under.r, under.b + 20) << under.r << " " << under.g << " " << under.b;
    EXPECT_LT(under.r, 200);
}

// The water's reflection picture as the water draws it: later passes of the
// frame use its texture for pictures of their own.
MeanRgb g_mirrored;
MeanRgb MirroredMean() {
    SetRenderPassHook([](const char* pass, bool begins) {
        if (!begins && std::string(pass) == "water reflection")
            g_mirrored = PictureMean(texturerefl);
    });
    RunPlayFrame();
    SetRenderPassHook(nullptr);
    return g_mirrored;
}

// The mirror's picture reached the water's reflection picture through a
// screen quad that the mirror pass's face culling threw away, so the water
// mirrored the white it was cleared to at every hour: at midnight the lake
// was the brightest thing in view. It mirrors the sky: blue at noon, about as
// dark as the night sky at midnight.
TEST_F(SceneSweep, TheWaterMirrorsTheSkyAtNoonAndAtMidnight) {
    ASSERT_TRUE(StartSceneLevel(*harness, kMap, 0));
    PoseSceneView(*harness, SceneView::Chase);
    const struct {
        const char* name;
        float hour;
        double most, least;  // the bounds of the mirrored picture's mean channel
        bool blue;
    } hours[] = {{"noon", 12, 200, 40, true}, {"midnight", 0, 40, 0, false}};
    for (const auto& hour : hours) {
        SCOPED_TRACE(hour.name);
        SetSceneHour(hour.hour, MissionWeather(kMap));
        TapAndSettle(*harness, 0, 10);
        const MeanRgb mirrored = MirroredMean();
        const double mean = (mirrored.r + mirrored.g + mirrored.b) / 3;
        EXPECT_LT(mean, hour.most) << mirrored.r << " " << mirrored.g << " " << mirrored.b;
        EXPECT_GE(mean, hour.least) << mirrored.r << " " << mirrored.g << " " << mirrored.b;
        if (hour.blue) {
            EXPECT_GT(mirrored.b, mirrored.r + 20) << "the noon sky mirrored is not blue";
        }
    }
}

}  // namespace
