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

}  // namespace
