// The credits screen at 800 x 600 through the harness: it scrolls until the end
// marker is in view, stays open on Enter and clicks, and closes on Esc or at
// the quit flag.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "main.h"
#include "sys_input.h"

using koravel_test::GameHarness;

namespace {

const int kWidth = 800, kHeight = 600;
const int kLeftButton = 1;

class CreditsScreen : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() {
        OpenSuiteWindow(kWidth, kHeight);
        EXPECT_TRUE(koravel_test::PumpUntil([] { return ZAV_WIN_STATUS; })) << "the window never got the keyboard";
    }

    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kWidth;
        scheight = kHeight;
        SetDefaultOGLSettings(kWidth, kHeight);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        PlayerInputInit();
        glGenTextures(1, &texturemenu);
        glBindTexture(GL_TEXTURE_2D, texturemenu);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        InitMenuFBO();
        CheckAuthors();
        menux = logox = namex = 0;
        but_ent = but_esc = false;
        musicmenu = true;
        Sys_InjectKeyForTesting(ZAVK_ESCAPE, false);
        Sys_InjectKeyForTesting(ZAVK_ENTER, false);
        Sys_InjectMouseButtonForTesting(kLeftButton, false);
        harness = std::make_unique<GameHarness>();
    }

    void TearDown() override {
        harness.reset();
        KillMenuFBO();
        glDeleteTextures(1, &texturemenu);
        texturemenu = 0;
        PlayerInputFree();
        done = false;
    }

    int Run(int frame_limit) {
        harness->PrefillTimeScale();
        harness->SetFrameLimit(frame_limit);
        harness->DeliverDueEvents();
        return ShowAuthors();
    }

    std::unique_ptr<GameHarness> harness;
};

TEST_F(CreditsScreen, StopsAtTheEndMarkerAndStaysOpenOnEnterAndClicks) {
    const int limit = 4000;
    harness->KeyTap(20, ZAVK_ENTER);
    harness->MouseMove(30, 100, 100);
    harness->MouseButton(31, kLeftButton, true);
    harness->MouseButton(32, kLeftButton, false);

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
