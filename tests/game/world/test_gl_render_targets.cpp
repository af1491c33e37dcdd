// Render targets under Xvfb: the screen framebuffers, the soft-shadow target
// with the sun's projection and the texture matrix built from it, and BMP
// dumps of a framebuffer read back by the engine's own BMP reader.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "test_support.h"
#include "texture_state.h"
#include "world/render_targets.h"

namespace {

using Matrix = std::array<double, 16>;  // OpenGL column-major order

const double kDegreesPerRadian = 180 / std::acos(-1.0);

// The vertical field of view of a perspective projection, in degrees.
double FieldOfView(const Matrix& p) { return 2 * std::atan(1 / p[5]) * kDegreesPerRadian; }

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return out;
}

std::array<double, 4> Transform(const Matrix& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += m[k * 4 + row] * v[k];
    return out;
}

Matrix FromArray(const double* m) {
    Matrix out;
    std::copy(m, m + 16, out.begin());
    return out;
}

Matrix Current(GLenum which) {
    Matrix m;
    glGetDoublev(which, m.data());
    return m;
}

int Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class RenderTargetTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = 64;
        scheight = 48;
        rozmx = 22;
        rozmy = 16;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        bigtexturebuildings = false;
        cinematicmode = false;
        g_useFBO = false;
        cam = {};
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }

    koravel_test::ScopedTextureState textureState;
    koravel_test::TempDir dir;
};

// ---- framebuffers ------------------------------------------------------------------------

// Each framebuffer gets its depth buffer at its size; with the colour target
// its user attaches, it is complete. The big-texture framebuffer exists only
// with its developer switch. Deleting takes every name away again.
TEST_F(RenderTargetTest, ScreenFramebuffersCompleteAtTheirSizes) {
    EXPECT_TRUE(InitFBO());
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "with the big-texture tool" : "without it");
        bigtexturebuildings = big;
        InitScreenFBO();
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        struct Target {
            const char* name;
            unsigned int framebuffer, renderbuffer;
            int w, h;
        };
        std::vector<Target> targets = {{"screen", sFBO, sRB, 64, 48},
                                       {"small", fFBO, fRB, 22, 16},
                                       {"ambient occlusion", FBO_SSAO, FBO_SSAO_Buffer, 22, 16}};
        if (big)
            targets.push_back({"big texture", fsFBO, fsRB, 4096, 4096});
        else
            EXPECT_EQ(fsFBO, 0u);
        for (const Target& t : targets) {
            SCOPED_TRACE(t.name);
            ASSERT_TRUE(glIsFramebufferEXT(t.framebuffer));
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, t.renderbuffer);
            GLint w = 0, h = 0, depthBits = 0;
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &w);
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &h);
            glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_DEPTH_SIZE_EXT, &depthBits);
            EXPECT_EQ(w, t.w);
            EXPECT_EQ(h, t.h);
            EXPECT_GE(depthBits, 16);

            const unsigned int colour = ZAV_CreateTexture(t.w, t.h, ZAV_RGB);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.framebuffer);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
            EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                      static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glDeleteTextures(1, &colour);
        }
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, FBO_SSAO_Buffer);
        GLint format = 0;
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &format);
        EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

        KillScreenFBO();
        for (const Target& t : targets)
            EXPECT_FALSE(glIsFramebufferEXT(t.framebuffer)) << t.name;
        EXPECT_EQ(sFBO, 0u);
        EXPECT_EQ(fsFBO, 0u);
    }
}

// The soft-shadow map is a depth texture of FX_PCF_QUALITY squared (2048 with
// the lowest graphics detail, else 4096), compared against in lookups, and its
// framebuffer is complete without any colour.
TEST_F(RenderTargetTest, ShadowMapTakesItsSizeFromTheQuality) {
    for (int quality : {2048, 4096}) {
        SCOPED_TRACE(quality);
        FX_PCF_QUALITY = quality;
        InitShadowFBO();
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(koravel_test::TextureLevelParameter(FBO_PCF_Texture, 0, GL_TEXTURE_WIDTH), quality);
        EXPECT_EQ(koravel_test::TextureLevelParameter(FBO_PCF_Texture, 0, GL_TEXTURE_HEIGHT), quality);
        EXPECT_GE(koravel_test::TextureLevelParameter(FBO_PCF_Texture, 0, GL_TEXTURE_DEPTH_SIZE), 24);
        GLint compare = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
        EXPECT_EQ(compare, GL_COMPARE_R_TO_TEXTURE);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
        EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        FreeShadowFBO();
        EXPECT_EQ(FBO_PCF, 0u);
        EXPECT_EQ(FBO_PCF_Texture, 0u);
    }
    FX_PCF_QUALITY = 2048;
}

// ---- the sun's view ----------------------------------------------------------------------

// The field of view of the shadow projection: 2 + 0.2 per unit of camera
// height above the terrain when asked to follow the height (22 degrees at
// 100 units), else 35, and 60 in the cinematic view; the view looks from the
// sun at the target. Ending the pass gives back the window, colour writes and
// the camera's projection, and the modelview stack as it was.
TEST_F(RenderTargetTest, SunProjectionFollowsTheCameraHeight) {
    FX_PCF_QUALITY = 2048;
    InitShadowFBO();
    g_perspective = 60;
    minpersp = 0.5f;
    maxpersp = 1000;
    const struct {
        const char* name;
        bool cinematic, odl;
        float cameraHeight;
        double fov, nearPlane, farPlane;
    } cases[] = {
        {"100 above the terrain", false, true, 100, 22, 100, 40000},
        {"40 above the terrain", false, true, 40, 10, 100, 40000},
        {"fixed", false, false, 100, 35, 10, 4000},
        {"cinematic", true, true, 100, 60, 10, 4000},
    };
    const std::array<double, 4> sun = {300, 900, -200, 1}, target = {10, 0, 20, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cinematicmode = c.cinematic;
        cam.y = c.cameraHeight;
        const int stack = Integer(GL_MODELVIEW_STACK_DEPTH);

        BegShadowFBO(c.odl, static_cast<float>(sun[0]), static_cast<float>(sun[1]), static_cast<float>(sun[2]),
                     static_cast<float>(target[0]), static_cast<float>(target[1]), static_cast<float>(target[2]));
        EXPECT_EQ(static_cast<unsigned>(Integer(GL_FRAMEBUFFER_BINDING_EXT)), FBO_PCF);
        const Matrix p = FromArray(lightProjection);
        EXPECT_NEAR(FieldOfView(p), c.fov, 1e-3);
        EXPECT_NEAR(p[14] / (p[10] - 1), c.nearPlane, c.nearPlane * 1e-3);
        EXPECT_NEAR(p[14] / (p[10] + 1), c.farPlane, c.farPlane * 1e-3);
        const Matrix view = FromArray(lightModelview);
        const auto eye = Transform(view, sun), aim = Transform(view, target);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], 0, 1e-3) << "the sun is the eye";
        EXPECT_NEAR(aim[0], 0, 1e-3);
        EXPECT_NEAR(aim[1], 0, 1e-3);
        EXPECT_LT(aim[2], 0) << "the target lies ahead";

        EndShadowFBO();
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), stack);
        GLboolean colourWrites[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
        EXPECT_TRUE(colourWrites[0] && colourWrites[3]);
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        const Matrix camera = Current(GL_PROJECTION_MATRIX);
        EXPECT_NEAR(FieldOfView(camera), 60, 1e-3);
    }
    FreeShadowFBO();
}

// The texture matrix of unit 6 takes a point in the camera's eye space to the
// shadow map: bias times the sun's projection and view times the inverse of
// the camera view. Without framebuffers it is left alone.
TEST_F(RenderTargetTest, ShadowTextureMatrixTakesEyeSpaceToTheMap) {
    cam.y = 100;
    BegShadowFBO(true, 300, 900, -200, 10, 0, 20);
    EndShadowFBO();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(40, 30, 50, 0, 5, 0, 0, 1, 0);
    const Matrix cameraView = Current(GL_MODELVIEW_MATRIX);
    for (bool framebuffers : {false, true}) {
        SCOPED_TRACE(framebuffers ? "with framebuffers" : "without");
        g_useFBO = framebuffers;
        glActiveTexture(GL_TEXTURE6);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glActiveTexture(GL_TEXTURE0);

        TransformShadowTextureFBO();

        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(Current(GL_MODELVIEW_MATRIX), cameraView);
        glActiveTexture(GL_TEXTURE6);
        const Matrix texture = Current(GL_TEXTURE_MATRIX);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glActiveTexture(GL_TEXTURE0);

        const Matrix bias = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
        const Matrix toMap = Multiply(bias, Multiply(FromArray(lightProjection), FromArray(lightModelview)));
        for (const std::array<double, 4>& world : {std::array<double, 4>{0, 0, 0, 1}, {12, 3, -7, 1}}) {
            const auto eye = Transform(cameraView, world);
            const auto got = Transform(texture, eye);
            const auto want = framebuffers ? Transform(toMap, world) : eye;
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-6 * (1 + std::fabs(want[i]))) << i;
        }
    }
    glActiveTexture(GL_TEXTURE6);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

// ---- BMP dumps ---------------------------------------------------------------------------

// A colour per pixel of a w x h framebuffer, dumped and read back by the
// engine's BMP reader. Rows of a BMP are padded to four bytes (5 pixels take
// 16 bytes), the header's resolution and palette fields are zero, and the
// pixels come back exactly.
TEST_F(RenderTargetTest, FramebufferDumpsReadBackAsBmp) {
    const struct {
        int w, h;
        size_t fileSize;
    } cases[] = {{4, 2, 54 + 12 * 2}, {5, 3, 54 + 16 * 3}, {1, 1, 54 + 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto colour = [](int x, int y) {
            return std::array<uint8_t, 3>{static_cast<uint8_t>(20 + 50 * x), static_cast<uint8_t>(30 + 70 * y),
                                          static_cast<uint8_t>(200 - 10 * x - 20 * y)};
        };
        std::vector<uint8_t> rgb;  // bottom row first, as GL stores it
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (uint8_t v : colour(x, y))
                    rgb.push_back(v);
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, c.w, c.h, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glGenFramebuffersEXT(1, &framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        // The reader of the default alignment would pad the rows it writes.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);

        const std::string path = dir.file("dump.bmp");
        ASSERT_TRUE(SaveFBOtoBMP(path.c_str(), c.w, c.h));
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &framebuffer);
        glDeleteTextures(1, &texture);

        const std::string bytes = koravel_test::ReadBytes(path);
        ASSERT_EQ(bytes.size(), c.fileSize);
        auto le32 = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                         static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
        };
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(le32(2), c.fileSize);
        EXPECT_EQ(le32(10), 54u);
        EXPECT_EQ(le32(34), c.fileSize - 54);
        EXPECT_EQ(bytes.substr(38, 16), std::string(16, '\0'));

        ZAV_surface* s = nullptr;
        try {
            s = ZAV_LoadBMP(path.c_str());
        } catch (BitmapError e) {
            FAIL() << "the reader refused the file: " << e;
        }
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, c.w);
        ASSERT_EQ(s->h, c.h);
        ASSERT_EQ(s->c, 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* p = s->data + (static_cast<size_t>(c.h - 1 - y) * c.w + x) * 3;  // top row first
                const auto want = colour(x, y);
                EXPECT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2]) << "pixel " << x << "," << y;
            }
        ZAV_FreeSurface(s);
    }
}

TEST_F(RenderTargetTest, BmpThatCannotBeWrittenReportsFalse) {
    const unsigned char pixels[12] = {};
    const std::string path = dir.file("missing/folder.bmp");
    EXPECT_FALSE(SaveImageBMP(path.c_str(), pixels, 2, 2));
    EXPECT_FALSE(koravel_test::FileExists(path));
    EXPECT_FALSE(SaveImageBMP(dir.file("empty.bmp").c_str(), pixels, 0, 2));
    EXPECT_FALSE(koravel_test::FileExists(dir.file("empty.bmp")));
}

}  // namespace
