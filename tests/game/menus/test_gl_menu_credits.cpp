// The credits screen through the harness: it scrolls until the end marker is
// in view, stays open on Enter and clicks, and closes on Esc or at the quit
// flag. The scroll scales with the screen, so a small window takes as many
// frames to the end as a large one, each of them cheaper to draw.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "main.h"
#include "screen_test.h"
#include "sys_input.h"

using koravel_test::GameHarness;
using koravel_test::kLeftMouseButton;

namespace {

const int kWidth = 400, kHeight = 300;

class CreditsScreen : public koravel_test::ScreenTest {
protected:
    static void SetUpTestSuite() { OpenScreenWindow(kWidth, kHeight); }

    void SetUp() override {
        StartScreen(kWidth, kHeight);
        CullAsStartUp();
        CreateMenuTarget(kWidth, kHeight);
        CheckAuthors();
        menux = logox = namex = 0;
        but_ent = but_esc = false;
        musicmenu = true;
        Sys_InjectKeyForTesting(ZAVK_ESCAPE, false);
        Sys_InjectKeyForTesting(ZAVK_ENTER, false);
        Sys_InjectMouseButtonForTesting(kLeftMouseButton, false);
        harness = std::make_unique<GameHarness>();
    }

    void TearDown() override {
        EndScreen();
        FreeMenuTarget();
    }

    int Run(int frame_limit) {
        harness->PrefillTimeScale();
        harness->SetFrameLimit(frame_limit);
        harness->DeliverDueEvents();
        return ShowAuthors();
    }
};

TEST_F(CreditsScreen, StopsAtTheEndMarkerAndStaysOpenOnEnterAndClicks) {
    const int limit = 4000;
    harness->KeyTap(20, ZAVK_ENTER);
    harness->MouseMove(30, 100, 100);
    harness->MouseButton(31, kLeftMouseButton, true);
    harness->MouseButton(32, kLeftMouseButton, false);

    EXPECT_EQ(Run(limit), 1);
    EXPECT_TRUE(done) << "only the frame limit ended it";
    EXPECT_TRUE(creditsendingline);
    EXPECT_LT(authorstime, limit - 100) << "the clock stood once the end was in view";
    EXPECT_TRUE(CreditsEndInView(authorstime, kWidth, kHeight));
    EXPECT_FALSE(CreditsEndInView(authorstime - 1, kWidth, kHeight));
}

TEST_F(CreditsScreen, EscCloses) {
    harness->KeyTap(10, ZAVK_ESCAPE);
    EXPECT_EQ(Run(200), 1);
    EXPECT_FALSE(done);
    EXPECT_LT(harness->frames(), 20);
    EXPECT_FALSE(creditsendingline);
}

}  // namespace
