// The deferred point lights on a real context: a flat wall 10 units in front
// of the camera stands in for the scene depth, no object draws its normals
// (so the whole normal image stays white, as over terrain), and lights are
// placed between the camera and the wall.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gl_window.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "scene_target.h"
#include "shell/camera.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "test_support.h"
#include "world/postprocess.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;

// Window, frame texture and viewport share this size; the light images have a larger one of their
// own.
const int kWidth = 320, kHeight = 240;
const float kWallDistance = 10;

using Rgb = std::array<uint8_t, 3>;
using Pixels = std::vector<uint8_t>;  // RGBA rows

Pixels Read(GLuint texture) { return koravel_test::ReadTextureRGBA(texture); }

int Width(GLuint texture) { return koravel_test::TextureLevelParameter(texture, 0, GL_TEXTURE_WIDTH); }

// Four bytes per pixel, rows packed without padding: with width 320, pixel (2, 2) starts at byte
// (2 * 320 + 2) * 4 = 2568. Row 0 is the bottom one, as GL stores it. Alpha is dropped, and the
// caller must pass the width of the image that was read, not of the window.
Rgb At(const Pixels& p, int width, int x, int y) {
    const uint8_t* c = &p[(static_cast<size_t>(y) * width + x) * 4];
    return {c[0], c[1], c[2]};
}

// The middle of the light image.
Rgb LightAtCentre() {
    // For the 768x576 image this is pixel (384, 288), which looks straight down the view axis,
    // where most of the tests put their lights.
    return At(Read(gt_deferred_light), g_fbo_deferred_light_w, g_fbo_deferred_light_w / 2,
              g_fbo_deferred_light_h / 2);
}

void FillSolid(GLuint texture, Rgb colour) {
    const int w = Width(texture), h = koravel_test::TextureLevelParameter(texture, 0, GL_TEXTURE_HEIGHT);
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < texels.size(); i += 3)
        std::copy(colour.begin(), colour.end(), &texels[i]);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of three-byte texels are packed tightly here, while GL's default alignment of 4 would
    // expect padding whenever the width times 3 is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

// Overloads the pixel reader of the same name: three floats give an unrotated matrix at that
// position.
dMatrix At(float x, float y, float z) {
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(x, y, z, 1);
    return m;
}

// Equal channels, so a test may read whichever one it likes.
dVector Grey(float v) { return dVector(v, v, v, 1); }

class DeferredLightTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        // A skip ends SetUp here, yet TearDown still runs, which is why it asks Ready() again.
        if (!Ready())
            GTEST_SKIP() << "no GLSL files or base models laid out in " << data_;
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        // Switched on before the shaders load, because loading switches it off when the
        // framebuffer cannot be completed; the assertion below checks that it stayed on.
        g_deferred_light = true;
        ZAV_Ms3d_Init(true);  // models draw from vertex buffers, as the game sets at start-up
        // Both loads use paths relative to the data folder, so they run inside it.
        InFolder(data_, [] {
            LoadShaders();
            g_model_defaultsmallsphere.Load("models/smallsphere.ms3d");
        });
        ASSERT_EQ(g_shader_failed, 0);
        ASSERT_TRUE(g_deferred_light);
        ASSERT_GT(g_model_defaultsmallsphere.GetNumGroups(), 0);
        cam = camera{};
        // DrawWall builds its projection from these three values, so they have to be set before
        // it; the depth it leaves then fits the perspective the game's passes work with.
        g_perspective = 60;
        minpersp = 0.05f;
        maxpersp = 2000;
        antialias = 0;
        ble2 = 0;
        ClearLights();
        // The targets come first, since DrawWall draws into sFBO.
        MakeScreenTargets();
        DrawWall();
    }

    // Without the data files SetUp stopped before making anything, so there is nothing to free.
    // Otherwise the globals are zeroed after their objects are freed, and the deferred light
    // switch is put back on because one test ends with it off.
    void TearDown() override {
        if (!Ready())
            return;
        koravel_test::FreeSceneTarget();
        glDeleteTextures(1, &textureframe);
        sFBO = textureframe = texturez = 0;
        g_model_defaultsmallsphere.Unload();
        ZAV_Ms3d_Free();
        RemoveShaders();
        ClearLights();
        g_deferred_light = true;
    }

    bool Ready() const {
        return koravel_test::FileExists(data_ + "/shader/deferred_light_point.frag") &&
               koravel_test::FileExists(data_ + "/models/smallsphere.ms3d");
    }

    // Resets the light slots and then the deferred list, so the next light added is slot 0 again.
    // Tests also call it between rounds.
    static void ClearLights() {
        for (ZAV_Light& light : g_light)
            light = ZAV_Light();
        RestartDeferredLights();
    }

    static void MakeScreenTargets() {
        textureframe = koravel_test::EmptyColourTexture(kWidth, kHeight, GL_RGB8);
        koravel_test::MakeSceneTarget(textureframe, kWidth, kHeight);
    }

    // The scene: a dark wall across the whole view at kWallDistance, drawn
    // with the game's perspective, so texturez holds its depth.
    static void DrawWall() {
        glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // At 60 degrees and distance 10 the view is about 5.8 units high and 7.7 wide to each side
        // of the axis, so a quad reaching 100 covers every pixel.
        gluPerspective(g_perspective, static_cast<double>(kWidth) / kHeight, minpersp, maxpersp);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Culling is off for the quad so that its winding does not matter; it goes back on below.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        // 0.2 is 51 of 255: dark enough that added light shows up instead of saturating.
        glColor4f(0.2f, 0.2f, 0.2f, 1);
        glBegin(GL_QUADS);
        glVertex3f(-100, -100, -kWallDistance);
        glVertex3f(100, -100, -kWallDistance);
        glVertex3f(100, 100, -kWallDistance);
        glVertex3f(-100, 100, -kWallDistance);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        // The game draws with front faces culled.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    }

    // The normal image is made first, as the light pass reads it. Laying the result over the frame
    // is left to the caller.
    static void RenderLights() {
        DeferredLightsRenderNormal();
        DeferredLightsRender();
    }

    // Beyond the binding itself, it checks that sFBO still has textureframe as its colour image,
    // so a pass that swapped the attachment and left it so is caught too.
    static void ExpectScreenState(const char* pass) {
        SCOPED_TRACE(pass);
        GLint framebuffer = 0, attached = 0, program = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(static_cast<GLuint>(framebuffer), sFBO);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), textureframe);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], kWidth);
        EXPECT_EQ(viewport[3], kHeight);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::string data_;
};

TEST_F(DeferredLightTest, FramebufferIsCompleteAndTheImagesKeepTheirSize) {
    glBindFramebuffer(GL_FRAMEBUFFER, FBO_DEFERRED_FRAME);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
    // The size is fixed and does not follow the 320x240 window.
    for (GLuint image : {gt_normal, gt_deferred_light}) {
        EXPECT_EQ(Width(image), 768);
        EXPECT_EQ(koravel_test::TextureLevelParameter(image, 0, GL_TEXTURE_HEIGHT), 576);
    }
}

TEST_F(DeferredLightTest, EachPassEndsOnTheScreenWithProgramZero) {
    ASSERT_TRUE(AddDeferredLight(Grey(0.5f), At(0, 0, -9), 8, 1));
    DeferredLightsRenderNormal();
    ExpectScreenState("normal pass");
    DeferredLightsRender();
    ExpectScreenState("light pass");
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Both smoothing settings are run, as each must leave the same state. Blending is off after
    // the light pass but on after the composite.
    for (int aa : {-1, 0}) {
        antialias = aa;
        DeferredLightsRenderQuad();
        ExpectScreenState(aa < 0 ? "composite without smoothing" : "composite");
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
    GLint culledFace = 0;
    // Front culling was set by DrawWall, so the passes must have kept it or put it back.
    glGetIntegerv(GL_CULL_FACE_MODE, &culledFace);
    EXPECT_EQ(culledFace, GL_FRONT);
}

TEST_F(DeferredLightTest, FrameWithoutLightsTouchesNoFramebuffer) {
    // A colour planted in both images shows whether any pass cleared or drew them.
    const Rgb marker = {7, 8, 9};
    FillSolid(gt_normal, marker);
    FillSolid(gt_deferred_light, marker);
    const Pixels frame = Read(textureframe);
    // Framebuffer 0 is bound on purpose: a pass that bound sFBO, even just to restore it, would
    // show.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    RenderLights();
    DeferredLightsRenderQuad();
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(At(Read(gt_normal), 768, 100, 100), marker);
    EXPECT_EQ(LightAtCentre(), marker);
    EXPECT_EQ(Read(textureframe), frame);
}

TEST_F(DeferredLightTest, WhiteNormalsFaceTheLight) {
    // The wall's centre is 1 unit from the light: falloff (1 - 1/8) squared.
    ASSERT_TRUE(AddDeferredLight(Grey(0.2f), At(0, 0, -9), 8, 1));
    RenderLights();
    // 255 * 0.2 is 51, times 0.875 squared gives about 39. The margin of 5 leaves room for
    // rounding and for the centre pixel lying slightly off the axis.
    const float expected = 255 * 0.2f * 0.875f * 0.875f;
    EXPECT_NEAR(LightAtCentre()[0], expected, 5);
}

TEST_F(DeferredLightTest, TenLightsAtOnePlaceAddUp) {
    // One such light gives about 255 * 0.06 * 0.766 = 11.7, so ten come to about 117 and stay
    // clear of the 255 limit, where the sum would be clipped.
    ASSERT_TRUE(AddDeferredLight(Grey(0.06f), At(0, 0, -9), 8, 1));
    RenderLights();
    const int one = LightAtCentre()[1];
    ASSERT_GT(one, 5);
    // Starts at 1 because the light added above counts as the first of the ten.
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(AddDeferredLight(Grey(0.06f), At(0, 0, -9), 8, 1));
    RenderLights();
    // Each light may be rounded before it is added and that error grows tenfold, hence a margin of
    // one whole light.
    EXPECT_NEAR(LightAtCentre()[1], 10 * one, one);
}

TEST_F(DeferredLightTest, CameraInsideALightStillGetsIt) {
    // The sphere drawn reaches a quarter of the radius: 3 units round the
    // light 2.5 units ahead holds the camera; the wall is 7.5 units from it.
    ASSERT_TRUE(AddDeferredLight(Grey(1), At(0, 0, -2.5f), 12, 1));
    RenderLights();
    // By the same falloff the wall gets 255 * (1 - 7.5 / 12) squared, about 36. Nothing would
    // arrive if the sphere were lost because the camera sits inside it.
    EXPECT_GT(LightAtCentre()[0], 20);
}

TEST_F(DeferredLightTest, OnlyVisibleLightsAreDrawnWhateverTheirSwitch) {
    ASSERT_TRUE(AddDeferredLight(Grey(0.2f), At(0, 0, -9), 8, 1));
    // After ClearLights the first light added sits in slot 0. Its switch is turned off, yet it
    // must still be drawn; m_visible alone decides.
    g_light[0].SetOnOff(false);
    RenderLights();
    const int lit = LightAtCentre()[0];
    EXPECT_GT(lit, 20);
    g_light[0].m_visible = false;
    RenderLights();
    // Exactly 0 shows that the image was cleared in this frame. A frame with a light in the list
    // starts the image afresh even if that light is not visible, unlike a frame with an empty
    // list.
    EXPECT_EQ(LightAtCentre()[0], 0);
}

TEST_F(DeferredLightTest, CompositeOnlyAddsLight) {
    for (int aa : {-1, 0}) {
        SCOPED_TRACE(aa);
        antialias = aa;
        ClearLights();
        // The wall is redrawn each round, so light composited in the first does not count as part
        // of the frame before the second.
        DrawWall();
        const Pixels before = Read(textureframe);
        ASSERT_TRUE(AddDeferredLight(Grey(0.8f), At(0, 0, -9), 8, 1));
        RenderLights();
        DeferredLightsRenderQuad();
        const Pixels after = Read(textureframe);
        // Steps over RGBA pixels and compares three channels; alpha is left out.
        for (size_t i = 0; i < before.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                ASSERT_GE(after[i + c], before[i + c]) << "pixel " << i / 4;
        EXPECT_GT(At(after, kWidth, kWidth / 2, kHeight / 2)[0], At(before, kWidth, kWidth / 2, kHeight / 2)[0]);
        // Pixel (2, 2) sees the wall about 7.6 units left of and 5.7 below the axis, roughly 9.5
        // units from the light and so beyond its radius of 8.
        EXPECT_EQ(At(after, kWidth, 2, 2), At(before, kWidth, 2, 2));  // far from the light
    }
}

// The lights' orbs lay the light image over the frame, which only a frame
// that drew lights into it may do: in a frame with none in view the image
// still holds the last frame that had some.
TEST_F(DeferredLightTest, TheOrbsAddOnlyTheLightsOfTheirOwnFrame) {
    // Kept aside and put back at the end, since the setting is global and would carry over into
    // other tests.
    const int details = GFXDETAILS;
    GFXDETAILS = 1;
    cinematicmode = false;
    sunvis = 0;
    ASSERT_TRUE(AddDeferredLight(Grey(0.8f), At(0, 0, -9), 8, 1));
    RenderLights();
    // The order is essential: the first round fills the light image, and the second needs that
    // image as leftovers.
    for (const bool lightsInView : {true, false}) {
        SCOPED_TRACE(lightsInView ? "lights in view" : "none in view");
        if (!lightsInView) {
            // Empties the list only. RenderLights then leaves the image alone, and the assertion
            // below confirms that old light is still in it, without which the second round would
            // prove nothing.
            RestartDeferredLights();
            RenderLights();
        }
        ASSERT_GT(LightAtCentre()[0], 20);
        DrawWall();
        const Pixels before = Read(textureframe);
        // The frame's passes leave the post chain's pixel projection and blending.
        PushScreenProjection();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        RenderSunGlarePass();
        PopScreenProjection();
        // With lights the centre must brighten by more than 20; without them the whole frame must
        // match byte for byte.
        const Pixels after = Read(textureframe);
        const int centre = At(after, kWidth, kWidth / 2, kHeight / 2)[0];
        const int centreBefore = At(before, kWidth, kWidth / 2, kHeight / 2)[0];
        if (lightsInView)
            EXPECT_GT(centre, centreBefore + 20);
        else
            EXPECT_TRUE(after == before) << "an earlier frame's lights added again";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    GFXDETAILS = details;
}

TEST_F(DeferredLightTest, IncompleteFramebufferLeavesTheLightsOff) {
    // The shaders SetUp loaded are removed first, so the load below builds the framebuffer anew
    // with the width of 0.
    RemoveShaders();
    const int width = g_fbo_deferred_light_w;
    g_fbo_deferred_light_w = 0;  // an image of no pixels cannot be drawn into
    InFolder(data_, LoadShaders);
    // Put back straight after loading, because the width is a global that later tests build their
    // images from.
    g_fbo_deferred_light_w = width;
    EXPECT_FALSE(g_deferred_light);

    glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
    const Pixels frame = Read(textureframe);
    // The light is still accepted with the feature off, so the unchanged frame and binding below
    // come from the passes doing nothing, not from an empty list.
    ASSERT_TRUE(AddDeferredLight(Grey(1), At(0, 0, -9), 8, 1));
    RenderLights();
    DeferredLightsRenderQuad();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(static_cast<GLuint>(framebuffer), sFBO);
    EXPECT_EQ(Read(textureframe), frame);
    glGetError();  // whatever the empty images left
}

}  // namespace
