// The statistics and weather boards at 800 x 600, played through the harness:
// their ways out, the weather choice they leave behind, and the television's
// picture of its own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "game_harness.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "screen_test.h"
#include "shell/daylight.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "sys_input.h"

using koravel_test::GameHarness;

namespace {

// Runs the statistics and weather boards, whose draw calls loop until input or the done flag ends
// them. Input is therefore queued on the harness by frame number and due events are delivered
// before the board is called; the checks follow once it returns. The harness's frame limit sets
// done, which tells a board that closed by itself from one that was stopped.
const int kWidth = 800, kHeight = 600;

class HangarBoards : public koravel_test::ScreenTest {
protected:
    static void SetUpTestSuite() { OpenScreenWindow(kWidth, kHeight); }

    void SetUp() override {
        StartScreen(kWidth, kHeight);
        ReleaseEverything();
        escbutton = false;
        level = 1;
        g_weather_num = 0;
        pogodapos = 0;
        possx = 179.6;
        mainscale = 0;
        harness = std::make_unique<GameHarness>();
        harness->PrefillTimeScale();
        // A board that ignores its input is stopped here instead of hanging the test.
        harness->SetFrameLimit(60);
    }

    void TearDown() override {
        EndScreen();
        ReleaseEverything();
    }

    // Runs before and after each test, so a key or button still held cannot act on the next board.
    static void ReleaseEverything() { ReleaseInput({ZAVK_ESCAPE}, {koravel_test::kLeftMouseButton}); }
};

TEST_F(HangarBoards, StatisticsCloseOnTheirButtonAndOnEsc) {
    struct Case {
        bool byEsc;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        harness.reset();  // one harness at a time: it owns the swap hook
        harness = std::make_unique<GameHarness>();
        harness->PrefillTimeScale();
        harness->SetFrameLimit(60);
        if (c.byEsc)
            harness->KeyTap(5, ZAVK_ESCAPE);
        else
            Click(5, 740, 550);
        harness->DeliverDueEvents();
        DrawStats();
        EXPECT_FALSE(done) << (c.byEsc ? "Esc" : "the button") << " closes before the frame limit";
        // The input starts at frame 5, so the board has fewer than ten frames to react.
        EXPECT_LT(harness->frames(), 15);
        ReleaseEverything();
        // Cleared so that one round's Esc does not carry over into the next.
        escbutton = false;
    }
}

TEST_F(HangarBoards, AClickOnTheIconStepsTheWeatherBackAndTheTelevisionKeepsThePicture) {
    Click(5, 200, 300);        // the icon: choice 0 back to 4
    harness->KeyTap(12, ZAVK_ESCAPE);
    harness->DeliverDueEvents();
    EXPECT_TRUE(DrawWeather());
    EXPECT_FALSE(done);
    EXPECT_EQ(g_weather_num, 4);
    EXPECT_EQ(pogodapos, 4);
    EXPECT_TRUE(escbutton) << "the hangar must not leave on the same Esc";

    // Stops here when there is no texture, since the size queries below need a real one.
    ASSERT_NE(weathertvtexture, 0u);
    EXPECT_EQ(koravel_test::TextureLevelParameter(weathertvtexture, 0, GL_TEXTURE_WIDTH), kWidth);
    EXPECT_EQ(koravel_test::TextureLevelParameter(weathertvtexture, 0, GL_TEXTURE_HEIGHT), kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HangarBoards, TheLoopsHonourDone) {
    harness->SetFrameLimit(3);
    DrawStats();
    EXPECT_TRUE(done);
    EXPECT_EQ(harness->frames(), 3);
    // The first loop left done set; clearing it makes the weather board run up to its own limit.
    done = false;
    // Assigning directly would construct the new harness while the old one still exists.
    harness.reset();
    harness = std::make_unique<GameHarness>();
    harness->SetFrameLimit(3);
    // The result is true here as well, although the frame limit and not Esc ended the board.
    EXPECT_TRUE(DrawWeather());
    EXPECT_EQ(harness->frames(), 3);
}

}  // namespace
