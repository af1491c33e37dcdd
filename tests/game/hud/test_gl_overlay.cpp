// The developer overlay drawn into a window: the frame-rate graph lands where
// its samples put it, and the whole overlay, edit-mode lines included, leaves
// no GL error.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "editor/editor.h"
#include "gl_window.h"
#include "hud/hud.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

namespace {

class OverlayDrawingTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kWidth;
        scheight = kHeight;
        showstats = true;
        for (float& sample : wykres_fps)
            sample = 60;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        PushScreenProjection();
    }
    void TearDown() override {
        PopScreenProjection();
        showstats = false;
        editmode = false;
        editor.stawianie = false;
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
    // Whether anything lit a pixel within one of (x, y).
    static bool LitNear(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (koravel_test::ReadPixel(x + dx, y + dy)[0] > 0)
                    return true;
        return false;
    }

    static const int kWidth = 400, kHeight = 300;
};

TEST_F(OverlayDrawingTest, TheGraphRunsLeftOfFourFifthsAtItsSamplesHeight) {
    DrawDeveloperOverlay();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Sample 15 of 60 frames a second: x = 0.8 W - 0.0025 W 15, y = 0.55 H + 0.06 H.
    EXPECT_TRUE(LitNear(305, 183));
    EXPECT_FALSE(LitNear(305, 160)) << "nothing well below the line";
}

TEST_F(OverlayDrawingTest, EditModeLinesDrawWithoutError) {
    editmode = true;
    editor.stawianie = true;
    editor.m_force_ground = true;
    DrawDeveloperOverlay();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayDrawingTest, NothingWithoutTheSwitch) {
    showstats = false;
    DrawDeveloperOverlay();
    EXPECT_FALSE(LitNear(305, 183));
}

}  // namespace
