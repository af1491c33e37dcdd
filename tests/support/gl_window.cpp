/*
 * Opens and closes the tests' window and reads back what GL drew or stored. A suite shares one
 * window through a static pointer: OpenSuiteWindow fills it, SetUp checks it before each test and
 * TearDownTestSuite empties it. The free functions work on whatever context is current, so a
 * window must be open before they are called.
 */
#include "gl_window.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/zav.h"
#include "image_files.h"

namespace koravel_test {

ScopedGLWindow::ScopedGLWindow(int width, int height) {
    // On failure ok_ stays false and GLEW, which needs a context, is not started. The object still
    // counts as constructed, so its destructor calls ZAV_CloseWindow in this case too.
    if (!ZAV_OpenWindow("Koravel test", width, height, 32, 0))
        return;
    // As the game does: extensions come from the extension string, not from
    // whatever entry points happen to resolve.
    glewExperimental = GL_FALSE;
    ok_ = glewInit() == GLEW_OK;
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
}

ScopedGLWindow::~ScopedGLWindow() { ZAV_CloseWindow(); }

ScopedGLWindow* GLWindowTest::window_ = nullptr;

void GLWindowTest::OpenSuiteWindow(int width, int height) {
    // The old window goes first: ZAV_CloseWindow takes no window to close, so deleting after
    // opening could hit the new one.
    delete window_;
    window_ = new ScopedGLWindow(width, height);
}

void GLWindowTest::TearDownTestSuite() {
    delete window_;
    // The pointer is shared by the suites built on this class; left set, the next OpenSuiteWindow
    // would delete the same object again.
    window_ = nullptr;
}

void GLWindowTest::SetUp() {
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no GL call runs without a
    // context.
    ASSERT_TRUE(window_ && window_->ok()) << "no window with a GL context (is this test running under Xvfb?)";
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            ZAV_Event events{};
            ZAV_GetEvent(events);
            return condition();
        },
        timeout);
}

std::array<uint8_t, 4> ReadPixel(int x, int y) {
    std::array<uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::array<double, 3> ProjectOnWindow(double x, double y, double z) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::array<double, 3> at{};
    gluProject(x, y, z, model, projection, viewport, &at[0], &at[1], &at[2]);
    return at;
}

bool WriteWindowPicture(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    const size_t line = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> rows(line * static_cast<size_t>(height));
    // Rows are packed without padding. With GL's default alignment of 4, a 5-pixel RGB row of 15
    // bytes would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom up; the picture goes top down.
    std::vector<unsigned char> picture(rows.size());
    for (int y = 0; y < height; ++y)
        memcpy(&picture[static_cast<size_t>(y) * line], &rows[static_cast<size_t>(height - 1 - y) * line], line);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::string png = PngPicture(width, height, 3, picture);
    const bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return fclose(file) == 0 && written;
}

void KeepWindowPictureIfAsked(const std::string& name) {
    const char* folder = std::getenv("KORAVEL_SHOTS");
    if (folder && folder[0])
        WriteWindowPicture(std::string(folder) + "/" + name + ".png", ZAV_WIN_W, ZAV_WIN_H);
}

int TextureLevelParameter(unsigned texture, int level, unsigned pname) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, pname, &value);
    return value;
}

std::array<float, 16> TextureMatrix(int unit) {
    std::array<float, 16> m{};
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    glActiveTexture(GL_TEXTURE0);
    return m;
}

void MarkTextureMatrices(std::initializer_list<int> units) {
    for (int unit : units) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // Unit 2, for example, gets a translation by 0.5, 2, 3. The last unit listed stays active
        // afterwards.
        glTranslatef(0.25f * static_cast<float>(unit), 2, 3);
        glMatrixMode(GL_MODELVIEW);
    }
}

std::vector<uint8_t> ReadTextureRGBA(unsigned texture) {
    // This query also binds the texture, which glGetTexImage below relies on.
    const int w = TextureLevelParameter(texture, 0, GL_TEXTURE_WIDTH);
    const int h = TextureLevelParameter(texture, 0, GL_TEXTURE_HEIGHT);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace koravel_test
