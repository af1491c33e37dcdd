// A window with an OpenGL context for the tests that draw. Only programs named
// tests/test_gl_*.cpp may use it: CTest runs those under Xvfb with SDL's X11
// driver (GLEW is built for GLX) and without leak detection (Mesa's software
// driver leaves allocations behind that no suppression can name).
//
//   class MyTextureTest : public koravel_test::GLWindowTest {};   // one window for the suite
//   TEST_F(MyTextureTest, Uploads) { ...GL calls...; auto p = koravel_test::ReadPixel(0, 0); }
//
// or, for one test, a window of its own:
//   koravel_test::ScopedGLWindow window(128, 96);
//   ASSERT_TRUE(window.ok());
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wait_until.h"

namespace koravel_test {

// Opens a windowed ZAV_OpenWindow window with GLEW ready, and closes it again.
class ScopedGLWindow {
public:
    explicit ScopedGLWindow(int width = 64, int height = 64);
    ~ScopedGLWindow();
    ScopedGLWindow(const ScopedGLWindow&) = delete;
    ScopedGLWindow& operator=(const ScopedGLWindow&) = delete;

    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// One 64 x 64 window for every test of a suite; each test starts with the
// viewport on the whole window. A suite may open a different size by defining
// its own SetUpTestSuite that calls OpenSuiteWindow(w, h).
class GLWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(64, 64); }
    static void TearDownTestSuite();
    static void OpenSuiteWindow(int width, int height);
    void SetUp() override;

private:
    static ScopedGLWindow* window_;
};

// Runs the engine's event pump, as each frame does, until `condition` holds
// or the timeout passes; true when it held. For what the window system does
// in its own time: giving a new window the keyboard, noticing the pointer.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWaitTimeout);

// The colour of one pixel of the buffer GL reads from (the back buffer unless
// changed), bottom-left origin: R, G, B, A.
std::array<uint8_t, 4> ReadPixel(int x, int y);
// Where (x, y, z) lands in the window (x, y in pixels, z the depth 0..1),
// through the current modelview, projection and viewport.
std::array<double, 3> ProjectOnWindow(double x, double y, double z);
// Whether two read-back pixels agree in red, green and blue within `tolerance`.
inline bool NearRgb(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// The window's picture, width by height from the bottom left of the buffer GL
// reads from, written to `path` as a PNG (top row first); false when it could
// not be written. Just after a swap the back buffer still holds the frame on
// llvmpipe under Xvfb, where the front buffer reads black.
bool WriteWindowPicture(const std::string& path, int width, int height);
// With KORAVEL_SHOTS naming a folder, the window's whole picture goes there
// as "<name>.png", for a person to look at; nothing otherwise.
void KeepWindowPictureIfAsked(const std::string& name);

// A value of one level of a 2D texture (glGetTexLevelParameteriv): its width,
// internal format and so on; the texture is left bound.
int TextureLevelParameter(unsigned texture, int level, unsigned pname);
// Level 0 of a 2D texture as R, G, B, A bytes, rows in the order uploaded.
std::vector<uint8_t> ReadTextureRGBA(unsigned texture);

// The texture matrix of one texture unit, column-major; unit 0 is active again afterwards.
std::array<float, 16> TextureMatrix(int unit);
// Puts a recognisable matrix (a translation by 0.25 unit, 2, 3) into each
// unit's texture matrix, for tests that check a drawer leaves them as found:
// the frame keeps its shadow splits there.
void MarkTextureMatrices(std::initializer_list<int> units);

}  // namespace koravel_test
