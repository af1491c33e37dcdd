// Surfaces on the frame buffer: drawing with glDrawPixels and grabbing back
// with glReadPixels, whatever row alignment GL happens to have.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstring>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "image/zav_image.h"

using koravel_test::ReadPixel;
using koravel_test::SurfacePixels;

namespace {

class SurfaceOnScreen : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        // Rows of odd pictures are no multiple of four bytes: a grab or draw that
        // trusted GL's own alignment would skew them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_PACK_ALIGNMENT, 8);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2f(-1, -1);  // the window's bottom-left pixel
    }
    void TearDown() override {
        glPixelZoom(1, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    // A 5 x 3 picture of distinct colours; row 0 lands at the bottom.
    static ZAV_SurfacePtr Picture() {
        ZAV_SurfacePtr s(ZAV_AllocSurface(5, 3, 3));
        for (int i = 0; i < 45; ++i)
            s->data[i] = static_cast<unsigned char>(i * 5 + 10);
        return s;
    }
};

TEST_F(SurfaceOnScreen, DrawnPicturesComeBackByteForByte) {
    ZAV_SurfacePtr picture = Picture();
    ZAV_DrawSurface(picture.get());
    ZAV_SurfacePtr grab(ZAV_AllocSurface(5, 3, 3));
    ASSERT_TRUE(ZAV_CopyScreenToSurface(grab.get(), 0, 0, 5, 3));
    EXPECT_EQ(SurfacePixels(grab.get()), SurfacePixels(picture.get()));

    std::vector<unsigned char> bytes(45);
    ZAV_CopyScreenToData(reinterpret_cast<unsigned char***>(bytes.data()), 0, 0, 5, 3);
    EXPECT_EQ(bytes, SurfacePixels(picture.get()));
    // The grab stays inside its rectangle: the pixel beside it is still black.
    EXPECT_EQ(ReadPixel(5, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(ZAV_CopyScreenToSurface(nullptr, 0, 0, 5, 3));
}

// Each surface's buffer holds exactly its own pixels, so under AddressSanitizer
// a grab that did not fit would be caught writing past it.
TEST_F(SurfaceOnScreen, GrabThatDoesNotFitTheSurfaceIsRefused) {
    ZAV_DrawSurface(Picture().get());
    const struct {
        const char* what;
        int w, h, c;     // the surface
        int blockBytes;  // a DDS block chain's size, 0 for pixels
    } cases[] = {
        {"narrower than the rectangle", 4, 3, 3, 0},
        {"shorter than the rectangle", 5, 2, 3, 0},
        {"four channels", 5, 3, 4, 0},
        {"a DXT1 block chain", 8, 4, 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes(c.blockBytes ? c.blockBytes : c.w * c.h * c.c, 0xAB);
        ZAV_surface s{};
        s.c = c.c;
        s.r = c.w * c.c;
        s.w = c.w;
        s.h = c.h;
        s.s = c.blockBytes;
        s.data = bytes.data();
        EXPECT_FALSE(ZAV_CopyScreenToSurface(&s, 0, 0, 5, 3));
        EXPECT_EQ(bytes, std::vector<unsigned char>(bytes.size(), 0xAB)) << "nothing read";
    }
}

TEST_F(SurfaceOnScreen, ZoomScalesTheDrawingAndStaysSet) {
    ZAV_SurfacePtr picture = Picture();
    ZAV_DrawSurfaceZoom(picture.get(), 2, 3);
    GLfloat zoomX = 0, zoomY = 0;
    glGetFloatv(GL_ZOOM_X, &zoomX);
    glGetFloatv(GL_ZOOM_Y, &zoomY);
    EXPECT_EQ(zoomX, 2.0f);
    EXPECT_EQ(zoomY, 3.0f);
    // Source pixel (4, 2) covers window pixels x 8..9, y 6..8.
    const unsigned char* last = picture->data + (2 * 5 + 4) * 3;
    EXPECT_EQ(ReadPixel(9, 8), (std::array<uint8_t, 4>{last[0], last[1], last[2], 255}));
    EXPECT_EQ(ReadPixel(10, 8), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // The plain draw puts the zoom back to 1.
    ZAV_DrawSurface(picture.get());
    glGetFloatv(GL_ZOOM_X, &zoomX);
    EXPECT_EQ(zoomX, 1.0f);
}

TEST_F(SurfaceOnScreen, GrabToAPowerOfTwoSize) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 6, 3);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ZAV_SurfacePtr grab(ZAV_CopyScreenToSurface(0, 0, 6, 3, 5, 3));
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->w, 8);
    EXPECT_EQ(grab->h, 4);
    EXPECT_EQ(grab->c, 3);
    // A flat area stays flat through the resampling.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(std::vector<unsigned char>(grab->data + k * 3, grab->data + k * 3 + 3),
                  (std::vector<unsigned char>{51, 102, 153}))
            << "pixel " << k;
    EXPECT_EQ(ZAV_CopyScreenToSurface(0, 0, 0, 3, 4, 4), nullptr);  // an empty rectangle
}

}  // namespace
