// The window and its OpenGL context under Xvfb (1280 x 720, one display mode).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gl_window.h"
#include "sys_input.h"
#include "sys_quit.h"
#include "sys_window.h"
#include "core/zav.h"

using koravel_test::ReadPixel;
using koravel_test::ScopedGLWindow;

namespace {

// Runs one ZAV_GetEvent and drops the event structure. The tests read the outcome afterwards from
// ZAV_GetMessage and the ZAV_WIN_ globals, which is why each check follows its own pump.
void Pump() {
    ZAV_Event events{};
    ZAV_GetEvent(events);
}

// Pumps until the window system has settled: a new window is mapped, exposed
// and last given the keyboard (a full-screen one only some 200 ms
// later), so nothing of that arrives once a test has begun.
testing::AssertionResult Settle() {
    // ZAV_WIN_STATUS turning true marks the last step of opening. The outcome is returned as an
    // AssertionResult so that the caller's ASSERT_TRUE can end the test, which an assertion in
    // here could not do.
    if (koravel_test::PumpUntil([] { return ZAV_WIN_STATUS; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window system never gave the window the keyboard";
}

// Allows 2 steps per channel for rounding: 0.25 * 255 is 63.75, compared with 64. Alpha is not
// compared.
void ExpectColour(const std::array<uint8_t, 4>& pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 2);
    EXPECT_NEAR(pixel[1], g, 2);
    EXPECT_NEAR(pixel[2], b, 2);
}

// Counts by searching again one character after each hit, so overlapping matches count too. The
// tests use it to require exactly one error box rather than at least one.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Window, ClearsToAColourAndSwaps) {
    ScopedGLWindow window(96, 64);
    ASSERT_TRUE(window.ok());
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Two opposite corners stand for the whole area. They are read before the swap, after which
    // OpenGL leaves the back buffer's contents undefined.
    ExpectColour(ReadPixel(0, 0), 64, 128, 191);
    ExpectColour(ReadPixel(95, 63), 64, 128, 191);
    EXPECT_TRUE(ZAV_SwapBuffers());
}

TEST(Window, ContextDrawsFixedFunctionQuadsWithDepthAndStencil) {
    ScopedGLWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    GLint depth = 0, stencil = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depth, 16);
    EXPECT_GE(stencil, 1);
    EXPECT_TRUE(doubleBuffered);

    // The game draws with the fixed-function pipeline: a core profile would refuse this.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With both matrices at identity the vertices are already clip coordinates, so x from -1 to 0
    // covers the left half, columns 0 to 31 of 64. Column 10 must be red and column 54 must keep
    // the black of the clear.
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectColour(ReadPixel(10, 32), 255, 0, 0);
    ExpectColour(ReadPixel(54, 32), 0, 0, 0);
}

TEST(Window, WindowedSizeIsClampedToTheDesktop) {
    // The expected sizes here and in later tests are worked out from this screen, so another
    // screen size stops the test at once.
    ASSERT_EQ(ZAV_GetSysW(), 1280) << "the tests expect Xvfb's 1280 x 720 screen";
    ASSERT_EQ(ZAV_GetSysH(), 720);
    EXPECT_EQ(ZAV_GetSysD(), 32);
    ScopedGLWindow window(4000, 3000);
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(ZAV_WIN_W, 1280);
    EXPECT_EQ(ZAV_WIN_H, 720);
    EXPECT_FALSE(ZAV_fullscreen);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
}

TEST(Window, FullScreenInTheDisplaysOwnModeIsGranted) {
    ASSERT_TRUE(ZAV_OpenWindow("Koravel test", 1280, 720, 32, ZAV_WIN_FULLSCREEN));
    EXPECT_TRUE(ZAV_fullscreen);
    EXPECT_EQ(ZAV_WIN_W, 1280);
    EXPECT_EQ(ZAV_WIN_H, 720);
    ZAV_CloseWindow();
}

// The size is no mode of the display, so full screen falls back to a window. That window keeps the
// full 1600 x 1000, whereas a request for a plain window is cut down to the desktop.
TEST(Window, RefusedFullScreenShowsOneBoxAndOpensWindowedUnclamped) {
    testing::internal::CaptureStderr();
    const bool opened = ZAV_OpenWindow("Koravel test", 1600, 1000, 32, ZAV_WIN_FULLSCREEN);
    // The capture ends before the first assertion, so a failed open does not leave stderr
    // redirected for the following tests.
    const std::string boxes = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(ZAV_fullscreen);
    EXPECT_EQ(ZAV_WIN_W, 1600);
    EXPECT_EQ(ZAV_WIN_H, 1000);
    EXPECT_EQ(Count(boxes, "ERROR: The Requested fullscreen Mode Is Not Supported By"), 1) << boxes;
    ZAV_CloseWindow();
}

TEST(Window, NoContextMeansNoWindowAndTheReasonInABox) {
    for (long flags : {0L, static_cast<long>(ZAV_WIN_FULLSCREEN)}) {
        SCOPED_TRACE(flags);
        // Armed anew in each round because it refuses a single context only; the window opened
        // after the loop relies on that.
        Sys_FailNextGLContextForTesting();
        testing::internal::CaptureStderr();
        const bool opened = ZAV_OpenWindow("Koravel test", 1280, 720, 32, flags);
        const std::string boxes = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened);
        EXPECT_FALSE(Sys_HasWindow()) << "the window is closed again, and with it the display mode put back";
        EXPECT_EQ(Count(boxes, "ERROR: Could Not Create The OpenGL Rendering Context."), 1) << boxes;
        EXPECT_NE(boxes.find("refused for the test"), std::string::npos) << boxes;
        // With no window left, a swap must report failure.
        EXPECT_FALSE(ZAV_SwapBuffers());
    }
    // Nothing is left behind that would stop the next window.
    ScopedGLWindow window;
    EXPECT_TRUE(window.ok());
}

TEST(Window, RefusedFullScreenToggleCoversTheCornerAndTogglesBack) {
    ScopedGLWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    int x, y, w, h;
    Sys_GetWindowRect(x, y, w, h);
    // A new window is centred: on the 1280 x 720 screen, 640 x 480 starts at (320, 120).
    EXPECT_EQ(x, (1280 - 640) / 2);
    EXPECT_EQ(y, (720 - 480) / 2);

    testing::internal::CaptureStderr();
    ZAV_ToggleFullScreen();  // Xvfb has no 640 x 480 mode
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(boxes, "ERROR: The Requested fullscreen Mode"), 1) << boxes;
    EXPECT_FALSE(ZAV_fullscreen);
    Sys_GetWindowRect(x, y, w, h);
    // The refused toggle keeps the size but moves the window to the screen's corner, although
    // ZAV_fullscreen stays false.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // ZAV_fullscreen is false here, yet this toggle must lead back to the centred window instead
    // of asking for full screen again. The flag alone therefore does not tell which way a toggle
    // goes.
    ZAV_ToggleFullScreen();
    Sys_GetWindowRect(x, y, w, h);
    EXPECT_EQ(x, (1280 - 640) / 2);
    EXPECT_EQ(y, (720 - 480) / 2);
    EXPECT_EQ(ZAV_WIN_W, 640);
    EXPECT_EQ(ZAV_WIN_H, 480);
}

TEST(Window, FirstToggleOfAFullScreenWindowLeavesFullScreen) {
    ASSERT_TRUE(ZAV_OpenWindow("Koravel test", 1280, 720, 32, ZAV_WIN_FULLSCREEN));
    ASSERT_TRUE(ZAV_fullscreen);
    ZAV_ToggleFullScreen();
    // Back in a window, dropped files are taken again.
    Sys_InjectDroppedFileForTesting("/tmp/dropped.txt");
    // Set by hand in place of waiting in Settle, so that the pump treats the window as active and
    // takes the dropped file.
    ZAV_WIN_STATUS = true;
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0x233);
    ZAV_CloseWindow();
}

TEST(Window, CloseRequestKeepsTheWindowOpen) {
    ScopedGLWindow window;
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(Settle());
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_CLOSE);
    // The swap succeeding shows that the request alone closes nothing; the message is there for
    // the game to act on, and the next pump no longer reports it.
    EXPECT_TRUE(ZAV_SwapBuffers());
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0);
    // A quit from the session is a close request too, and one that stays:
    // a pump that nobody read for it must not lose it.
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Quit);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_CLOSE);
    Pump();
    EXPECT_TRUE(ZAV_GetWindowCloseRequest());
    // The quit request outlasts pumps, so it has to be cleared explicitly or it would still be
    // standing when the next test runs.
    Sys_ClearQuitRequestForTesting();
    EXPECT_FALSE(ZAV_GetWindowCloseRequest());
}

// ZAV_GetMessage keeps only the last message of a pump, so the click hides the close.
// ZAV_GetWindowCloseRequest is the call that still reports it, and only until the next pump.
TEST(Window, CloseRequestFollowedByAClickInTheSamePumpIsStillSeen) {
    ScopedGLWindow window;
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(Settle());
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
    Sys_InjectMouseButtonForTesting(1, true);
    Sys_InjectMouseButtonForTesting(1, false);
    Pump();
    EXPECT_NE(ZAV_GetMessage(), ZAV_MSG_WIN_CLOSE) << "the click's message is the pump's last";
    EXPECT_TRUE(ZAV_GetWindowCloseRequest());
    Pump();
    EXPECT_FALSE(ZAV_GetWindowCloseRequest()) << "a request belongs to the pump it arrived in";
}

TEST(Window, MinimiseAndRestoreInAWindow) {
    ScopedGLWindow window(200, 100);
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(Settle());
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
    Pump();
    ASSERT_TRUE(ZAV_WIN_STATUS);

    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Minimized);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_MINIMIZE);
    // Minimising sets the size to 0 x 0, so code that divides by ZAV_WIN_H has to expect zero
    // until the window is restored.
    EXPECT_EQ(ZAV_WIN_W, 0);
    EXPECT_EQ(ZAV_WIN_H, 0);
    EXPECT_FALSE(ZAV_WIN_STATUS);

    // The event carries no size, so the 200 x 100 expected below has to be recovered from the
    // window itself.
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Restored);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_SIZE);
    EXPECT_EQ(ZAV_WIN_W, 200);
    EXPECT_EQ(ZAV_WIN_H, 100);
}

TEST(Window, ResizeMessagesChangeTheSizeOnlyInAWindow) {
    {
        // The inner block closes this window before the full-screen one is opened.
        ScopedGLWindow window(200, 100);
        ASSERT_TRUE(window.ok());
        ASSERT_TRUE(Settle());
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Resized, 300, 150);
        Pump();
        EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_SIZE);
        EXPECT_EQ(ZAV_WIN_W, 300);
        EXPECT_EQ(ZAV_WIN_H, 150);
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Maximized);
        Pump();
        EXPECT_EQ(ZAV_GetMessage(), ZAV_MSG_WIN_MAXIMIZE);
    }
    ASSERT_TRUE(ZAV_OpenWindow("Koravel test", 1280, 720, 32, ZAV_WIN_FULLSCREEN));
    ASSERT_TRUE(ZAV_fullscreen);
    ASSERT_TRUE(Settle());
    // In full screen both events must pass without a trace: no message, and neither the 300 x 150
    // of the first nor the 0 x 0 of a minimised window.
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Resized, 300, 150);
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Minimized);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0);
    EXPECT_EQ(ZAV_WIN_W, 1280);
    EXPECT_EQ(ZAV_WIN_H, 720);
    ZAV_CloseWindow();
}

TEST(Window, DroppedFileKeepsAtMost254Characters) {
    ScopedGLWindow window;
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(Settle());
    Sys_InjectDroppedFileForTesting("/home/pilot/map01.ms3d");
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0x233);
    EXPECT_STREQ(ZAV_DragFileName, "/home/pilot/map01.ms3d");

    // The path has 301 characters, of which the first 254 must remain; the end of the name is what
    // gets lost.
    const std::string longPath = "/" + std::string(300, 'x');
    Sys_InjectDroppedFileForTesting(longPath.c_str());
    Pump();
    EXPECT_EQ(std::string(ZAV_DragFileName), longPath.substr(0, 254));
}

// Leaving the block closes the window, and the quit message 0x12 is then delivered once even
// though no window exists. ZAV_GetEventFull is called directly because it returns the message
// number.
TEST(Window, QuitMessageFollowsTheClose) {
    {
        ScopedGLWindow window;
        ASSERT_TRUE(window.ok());
    }
    ZAV_Event events{};
    EXPECT_EQ(ZAV_GetEventFull(events), 0x12);
    EXPECT_EQ(ZAV_GetEventFull(events), 0);
    EXPECT_FALSE(ZAV_SwapBuffers());
}

// The sample counts each setting asks for once, and what the window must then have.
struct AntiAliasingCase {
    // Selects a sample count but is not the count itself: 2 asks for 8 samples and 1 for 4.
    // Without ZAV_WIN_MULTISAMPLE in the flags it has no effect.
    int setting;
    long flags;
    int samples;  // 0: no anti-aliased format may be asked for
};

// GoogleTest finds this overload by argument type and uses it to name the case in failure output,
// instead of dumping the structure's bytes.
void PrintTo(const AntiAliasingCase& c, std::ostream* out) { *out << "setting " << c.setting << " flags " << c.flags; }

class AntiAliasing : public testing::TestWithParam<AntiAliasingCase> {};

TEST_P(AntiAliasing, ChosenFormatMatchesItsDescription) {
    const AntiAliasingCase& c = GetParam();
    // The setting has to be made before the window opens, since the pixel format is chosen then.
    ZAV_SetAntiAliasingSample(c.setting);
    ASSERT_TRUE(ZAV_OpenWindow("Koravel test", 64, 64, 32, c.flags));
    GLint sampleBuffers = -1, samples = -1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    const std::string described = ZAV_GetAntiAliasingPixelFormatString();
    ZAV_CloseWindow();
    // Everything needed is read while the context exists. The window is then closed and the
    // setting returned to -1, no anti-aliasing, ahead of the checks, so the next test starts from
    // the same state.
    ZAV_SetAntiAliasingSample(-1);

    if (c.samples == 0) {
        EXPECT_EQ(described, "");
        EXPECT_EQ(sampleBuffers, 0);
    } else if (described.empty()) {
        // The driver offers no such format: the ordinary one is used.
        EXPECT_EQ(sampleBuffers, 0);
    } else {
        // The description names the count that was asked for, such as "8x MSAA", while the driver
        // may grant more samples than that, hence the looser comparison of samples.
        EXPECT_EQ(described, std::to_string(c.samples) + "x MSAA");
        EXPECT_EQ(sampleBuffers, 1);
        EXPECT_GE(samples, c.samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, AntiAliasing,
                         testing::Values(AntiAliasingCase{2, ZAV_WIN_MULTISAMPLE, 8},
                                         AntiAliasingCase{1, ZAV_WIN_MULTISAMPLE, 4},
                                         // Coverage sampling is not offered: multisampling with the stored count.
                                         AntiAliasingCase{5, ZAV_WIN_MULTISAMPLE, 4},
                                         AntiAliasingCase{-1, ZAV_WIN_MULTISAMPLE, 0},
                                         AntiAliasingCase{1, 0, 0}));

TEST(Window, BestAntiAliasingTakesTheLargestCountOffered) {
    // Here 8 is a setting, not a count: it asks for the largest count the driver offers.
    ZAV_SetAntiAliasingSample(8);
    ASSERT_TRUE(ZAV_OpenWindow("Koravel test", 64, 64, 32, ZAV_WIN_MULTISAMPLE));
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    const std::string described = ZAV_GetAntiAliasingPixelFormatString();
    ZAV_CloseWindow();
    ZAV_SetAntiAliasingSample(-1);
    ASSERT_FALSE(described.empty()) << "Mesa offers 4 samples";
    // atoi stops at the first non-digit, so "4x MSAA" gives 4. The loop below then probes 8 and
    // 16, both of which must be refused; with 16 chosen it has nothing to probe.
    const int chosen = atoi(described.c_str());
    EXPECT_GE(samples, chosen);
    // Every larger count of 16, 8, 4, 2, 1 was refused.
    for (int larger = chosen * 2; larger <= 16; larger *= 2)
        EXPECT_FALSE(Sys_ProbeMultisample(larger, 32)) << larger;
}

}  // namespace
