// The fixture of the screen tests that need no boot (main menu, profiles,
// credits, hangar boards): one window of the screen's size for the suite that
// has the keyboard, the screen size and GL defaults start-up sets, player
// input, the menu framebuffer for the screens that draw through it, and a
// harness per test. Each suite's SetUp calls the pieces it needs in its own
// order, as what it resets between them differs from screen to screen.
//
//   class CreditsScreen : public koravel_test::ScreenTest {
//       static void SetUpTestSuite() { OpenScreenWindow(kWidth, kHeight); }
//       void SetUp() override { StartScreen(kWidth, kHeight); ...; harness = std::make_unique<GameHarness>(); }
//       void TearDown() override { harness.reset(); EndScreen(); }
//   };
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core/zav.h"
#include "game_harness.h"
#include "gl_window.h"
#include "menus/menus.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_input.h"
#include "world/render_targets.h"

namespace koravel_test {

constexpr int kLeftMouseButton = 1, kRightMouseButton = 2;

// The window y halfway between the top edge (corner 0 to corner 1) and the
// bottom edge (corner 3 to corner 2) of a slanted row quad, at window x.
inline int QuadMiddleY(const MenuQuad& quad, int x) {
    const float t = (static_cast<float>(x) - quad.corner[0].x) / (quad.corner[1].x - quad.corner[0].x);
    const float top = quad.corner[0].y + t * (quad.corner[1].y - quad.corner[0].y);
    const float bottom = quad.corner[3].y + t * (quad.corner[2].y - quad.corner[3].y);
    return static_cast<int>((top + bottom) / 2);
}

class ScreenTest : public GLWindowTest {
protected:
    // From the suite's SetUpTestSuite.
    static void OpenScreenWindow(int width, int height) {
        OpenSuiteWindow(width, height);
        EXPECT_TRUE(PumpUntil([] { return ZAV_WIN_STATUS; })) << "the window never got the keyboard";
    }

    // The screen size, GL defaults and player input, as start-up leaves them.
    void StartScreen(int width, int height) {
        GLWindowTest::SetUp();
        scwidth = width;
        scheight = height;
        SetDefaultOGLSettings(width, height);
        PlayerInputInit();
    }

    // Undoes StartScreen; the harness goes first, as it owns the swap hook.
    void EndScreen() {
        harness.reset();
        PlayerInputFree();
        done = false;
    }

    // Start-up culls front faces: the screens' quads are wound clockwise.
    static void CullAsStartUp() {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    }

    // The screen-sized RGBA target the menus draw into (linear, clamped, as
    // start-up makes it) and its framebuffer.
    static void CreateMenuTarget(int width, int height) {
        glGenTextures(1, &texturemenu);
        glBindTexture(GL_TEXTURE_2D, texturemenu);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        InitMenuFBO();
    }

    static void FreeMenuTarget() {
        KillMenuFBO();
        glDeleteTextures(1, &texturemenu);
        texturemenu = 0;
    }

    // No key or button left down by a test, and the window has the keyboard.
    static void ReleaseInput(std::initializer_list<int> keys, std::initializer_list<int> buttons) {
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
        for (int vk : keys)
            Sys_InjectKeyForTesting(vk, false);
        for (int button : buttons)
            Sys_InjectMouseButtonForTesting(button, false);
        ZAV_Event events{};
        ZAV_GetEvent(events);
        ZAV_GetEvent(events);
    }

    // A click at (x, y): moved there on `frame`, pressed and let go on the next two.
    void Click(int frame, int x, int y, int button = kLeftMouseButton) {
        harness->MouseMove(frame, x, y);
        harness->MouseButton(frame + 1, button, true);
        harness->MouseButton(frame + 2, button, false);
    }

    std::unique_ptr<GameHarness> harness;
};

}  // namespace koravel_test
