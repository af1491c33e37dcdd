// Small GL utilities on a real context: wireframe, 2D and sphere-map modes,
// quads and swap control.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstring>
#include <ostream>

#include "gl_window.h"
#include "core/zav.h"
#include "gl/zav_gl.h"

using koravel_test::ReadPixel;

namespace {

using Rgba = std::array<uint8_t, 4>;
// Alpha takes part in the comparison too, so black here means opaque black.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// A plain TEST without the window fixture. The value -1 keeps "no context" apart from 0, which
// means that swaps don't wait.
TEST(SwapInterval, NoContextNoInterval) { EXPECT_EQ(ZAV_GetVSync(), -1); }

class GLUtilityTest : public koravel_test::GLWindowTest {};

// GL answers this query with two values, front and back, so the array needs both slots even though
// one is returned.
GLint PolygonMode() {
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], modes[1]) << "front and back differ";
    return modes[0];
}

// The toggle flips a flag that outlives the call and then applies it. After the direct switch to
// fill the flag is still true, so one more toggle is needed to leave it false for whoever runs
// next.
TEST_F(GLUtilityTest, WireframeToggleKeepsItsOwnFlag) {
    ZAV_WireFrame();
    EXPECT_EQ(PolygonMode(), GL_LINE);
    ZAV_WireFrame();
    EXPECT_EQ(PolygonMode(), GL_FILL);
    // The direct switch does not move the toggle's flag, so the toggle goes to lines again.
    ZAV_WireFrame(true);
    EXPECT_EQ(PolygonMode(), GL_LINE);
    ZAV_WireFrame();
    EXPECT_EQ(PolygonMode(), GL_LINE);
    ZAV_WireFrame(false);
    EXPECT_EQ(PolygonMode(), GL_FILL);
    ZAV_WireFrame();  // the flag back to false
    ZAV_WireFrame(false);
}

TEST_F(GLUtilityTest, TwoDimensionalModeSavesAndRestoresTheMatrices) {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Both outer matrices are chosen to differ from identity: this one has 0.2 at index 0 and -1
    // at index 12, and the translation below puts 3 at index 12. The checks for 1 and 0 inside the
    // mode can't pass by leftover values.
    glOrtho(0, 10, 0, 10, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    GLfloat projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);

    ZAV_Beg2dMode();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat inside[16];
    glGetFloatv(GL_PROJECTION_MATRIX, inside);
    EXPECT_EQ(inside[0], 1.0f);
    EXPECT_EQ(inside[12], 0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, inside);
    EXPECT_EQ(inside[12], 0.0f);
    ZAV_End2dMode();

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    // A byte comparison holds because the matrices come back exactly as saved, not through inverse
    // arithmetic that could round.
    EXPECT_EQ(memcmp(after, projection, sizeof(after)), 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(memcmp(after, modelview, sizeof(after)), 0);
    // Leaving 2D mode restored this test's own matrices, so they still have to be reset by hand,
    // along with the depth test.
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
}

GLint ActiveUnit() {
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

// GL_TEXTURE_2D is enabled per unit, and the query looks at the active one. The unit asked about
// therefore stays active afterwards, which callers must allow for.
bool TexturingOnUnit(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    return glIsEnabled(GL_TEXTURE_2D);
}

TEST_F(GLUtilityTest, TextureUnitsAreBoundOnAndTurnedOffTogether) {
    GLuint textures[2];
    glGenTextures(2, textures);
    ZAV_BindTextureUnit(3, textures[0]);
    EXPECT_EQ(ActiveUnit(), 3) << "the bound unit stays active";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[0]);
    ZAV_BindTextureUnit(1, textures[1]);
    EXPECT_TRUE(TexturingOnUnit(3));
    EXPECT_TRUE(TexturingOnUnit(1));

    ZAV_TexturingOff({3, 1});
    EXPECT_EQ(ActiveUnit(), 0);
    EXPECT_FALSE(TexturingOnUnit(3));
    EXPECT_FALSE(TexturingOnUnit(1));
    // Unit 1 is active here because it was the last one queried above, so the binding read is
    // textures[1]. Swapping those two checks would read unit 3 instead.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]) << "the binding stays for the next pass";
    glActiveTexture(GL_TEXTURE0);
    // Deleting the names also resets their bindings on units 1 and 3 of this context to 0.
    glDeleteTextures(2, textures);
}

// With pure translations the product is a sum: 1 + 10, 2 + 20 and 3 + 30 give 11, 22 and 33.
// Afterwards the old 1 and 3 must be back.
TEST_F(GLUtilityTest, DrawInFrameMultipliesTheFrameInAndPutsTheModelViewBack) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    dMatrix frame = GetIdentityMatrix();
    frame.m_posit = dVector(10, 20, 30, 1);
    GLfloat inside[16] = {}, after[16] = {};
    float given12 = 0;
    // The combined matrix is in place just while the callback runs, so it has to be read in here.
    // The pointer passed in holds the frame alone, hence 10 and not 11.
    ZAV_DrawInFrame(frame, [&](float* m) {
        given12 = m[12];
        glGetFloatv(GL_MODELVIEW_MATRIX, inside);
    });
    EXPECT_EQ(given12, 10.0f) << "the draw gets the frame itself";
    EXPECT_EQ(inside[12], 11.0f);
    EXPECT_EQ(inside[13], 22.0f);
    EXPECT_EQ(inside[14], 33.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(after[12], 1.0f);
    EXPECT_EQ(after[14], 3.0f);
    glLoadIdentity();
}

// Generation is switched per coordinate, so S and T are checked separately, both on entering and
// on leaving the mode.
TEST_F(GLUtilityTest, SphereMapModeGeneratesSAndT) {
    ZAV_BegEnvMode();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint mode = 0;
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    ZAV_EndEnvMode();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(GLUtilityTest, SwapIntervalMayBeRefusedButIsNeverAnError) {
    ZAV_SetVSync(1);
    const int interval = ZAV_GetVSync();
    // Xvfb refuses any interval; a real display takes it.
    EXPECT_TRUE(interval == 0 || interval == 1) << interval;
    ZAV_SetVSync(0);
    // GL keeps an error flag until it is read, so this one check covers both interval changes.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- quads ------------------------------------------------------------------------------

// Which quarters of the window a white quad covers, drawn in 2D mode.
struct QuadCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters, digits and underscores.
    const char* name;
    // A plain function pointer, which accepts a lambda only if it captures nothing.
    void (*draw)();
    bool topLeft, topRight, bottomLeft, bottomRight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QuadCase; otherwise failures would show the struct as raw bytes.
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

class QuadPlacement : public GLUtilityTest, public testing::WithParamInterface<QuadCase> {};

TEST_P(QuadPlacement, CoversItsQuarters) {
    const QuadCase& c = GetParam();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    ZAV_Beg2dMode();
    c.draw();
    ZAV_End2dMode();
    glDisable(GL_DEPTH_TEST);
    const int w = ZAV_WIN_W, h = ZAV_WIN_H;
    // Samples the middle of each quarter, well away from the quad edges that run through the
    // window's centre. Rows count from the bottom, so three quarters of the height lies in the
    // upper half.
    EXPECT_EQ(ReadPixel(w / 4, h * 3 / 4), c.topLeft ? kWhite : kBlack);
    EXPECT_EQ(ReadPixel(w * 3 / 4, h * 3 / 4), c.topRight ? kWhite : kBlack);
    EXPECT_EQ(ReadPixel(w / 4, h / 4), c.bottomLeft ? kWhite : kBlack);
    EXPECT_EQ(ReadPixel(w * 3 / 4, h / 4), c.bottomRight ? kWhite : kBlack);
}

// In 2D mode the window spans -1 to 1 both ways. A 1 x 1 quad centred on 0.5, 0.5 covers 0 to 1,
// the top right quarter; "corner" starts at 0, -1 and fills the bottom right; "simple_front"
// starts at -1, -1 and is 2 wide and 1 high, so it covers the lower half.
INSTANTIATE_TEST_SUITE_P(
    Quads, QuadPlacement,
    testing::Values(
        QuadCase{"centred", [] { ZAV_CreateQuad(0, 0, 0.5f, 0.5f, 0, 1, 1, 0); }, false, true, false, false},
        QuadCase{"centred_reversed", [] { ZAV_CreateQuad_Rev(0, 0, -0.5f, -0.5f, 0, 1, 1, 0, 1, 1); }, false, false,
                 true, false},
        QuadCase{"corner", [] { ZAV_CreateQuadL(0, 0, 0, -1, 0, 1, 1, 0, 1, 1); }, false, false, false, true},
        QuadCase{"simple_front", [] { ZAV_SimpleFront(-1, -1, 0, 2, 1, 0, 1, 1); }, false, false, true, true},
        // Depth moves the plane: beyond the far end of the identity view it is clipped away.
        QuadCase{"clipped_by_depth", [] { ZAV_CreateQuad(0, 0, 0, 0, 0, 2, 2, 3); }, false, false, false, false}),
    [](const testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });

// A 1 x 2 texture, white above black, shows which way up a quad maps it.
class QuadTexture : public GLUtilityTest {
protected:
    void SetUp() override {
        GLUtilityTest::SetUp();
        const unsigned char pixels[] = {255, 255, 255, 0, 0, 0};
        texture = ZAV_GenTexture(1, 2, GL_RGB, const_cast<unsigned char*>(pixels));
        glEnable(GL_TEXTURE_2D);
        // Under GL's default texture environment the texel is multiplied by the current colour, so
        // white lets the texture's own colours through.
        glColor3f(1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_TEXTURE_2D);
        // The texture was made directly and not loaded by path, so removing it deletes it at once.
        ZAV_RemoveTexture(texture);
    }
    unsigned texture = 0;
};

// Both quads fill the whole window, so the second replaces the first without a clear in between.
// The two samples fall around the middles of the two texture rows, far from where white meets
// black, and the reversed quad must swap them.
TEST_F(QuadTexture, FrontShowsTheFirstRowOnTopAndReversedBelow) {
    ZAV_CreateQuad2d(0, 0, 0, 0, 2, 2);
    EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H * 3 / 4), kWhite);
    EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H / 4), kBlack);

    ZAV_Beg2dMode();
    ZAV_SimpleFront_Rev(-1, -1, 0, 2, 2, 0, 1, 1);
    ZAV_End2dMode();
    EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H * 3 / 4), kBlack);
    EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H / 4), kWhite);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
