// The credits screen through the harness: it scrolls until the end marker is
// in view, stays open on clicks beside its Back label, and closes on Esc,
// Enter, a click on Back or at the quit flag. The scroll scales with the
// screen, so a small window takes as many frames to the end as a large one,
// each of them cheaper to draw.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "menus/menus.h"
#include "screen_test.h"
#include "shell/shell.h"
#include "shell/texts.h"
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
        snprintf(text[13].menu, sizeof text[13].menu, "Back");  // the menu's back rows' text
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

// A point of the window on the Back label, found row by row from the bottom.
bool PointOnBack(int& x, int& y) {
    for (y = kHeight - 1; y >= 0; --y)
        for (x = 0; x < kWidth; ++x)
            if (CreditsBackUnderPointer(static_cast<float>(x), static_cast<float>(y), kWidth, kHeight))
                return true;
    return false;
}

TEST_F(CreditsScreen, StopsAtTheEndMarkerAndStaysOpenOnClicksBesideBack) {
    const int limit = 6000;
    harness->MouseMove(30, kWidth / 2, kHeight / 2);
    harness->MouseButton(31, kLeftMouseButton, true);
    harness->MouseButton(32, kLeftMouseButton, false);

    EXPECT_EQ(Run(limit), 1);
    EXPECT_TRUE(done) << "only the frame limit ended it";
    EXPECT_TRUE(creditsendingline);
    EXPECT_LT(authorstime, limit - 100) << "the clock stood once the end was in view";
    EXPECT_TRUE(CreditsEndInView(authorstime, kWidth, kHeight));
    EXPECT_FALSE(CreditsEndInView(authorstime - 1, kWidth, kHeight));
}

// "Back" is on the screen: Enter and a click on it close it as Esc does.
TEST_F(CreditsScreen, EnterCloses) {
    harness->KeyTap(10, ZAVK_ENTER);
    EXPECT_EQ(Run(200), 1);
    EXPECT_FALSE(done);
    EXPECT_LT(harness->frames(), 20);
}

TEST_F(CreditsScreen, AClickOnBackCloses) {
    int x = 0, y = 0;
    ASSERT_TRUE(PointOnBack(x, y));
    EXPECT_LT(x, kWidth / 3) << "Back stands at the panel's lower left";
    EXPECT_GT(y, kHeight * 2 / 3);
    harness->MouseMove(10, x + 2, y - 2);
    harness->MouseButton(12, kLeftMouseButton, true);
    harness->MouseButton(13, kLeftMouseButton, false);
    EXPECT_EQ(Run(200), 1);
    EXPECT_FALSE(done);
    EXPECT_LT(harness->frames(), 20);
}

TEST_F(CreditsScreen, EscCloses) {
    harness->KeyTap(10, ZAVK_ESCAPE);
    EXPECT_EQ(Run(200), 1);
    EXPECT_FALSE(done);
    EXPECT_LT(harness->frames(), 20);
    EXPECT_FALSE(creditsendingline);
}

}  // namespace
