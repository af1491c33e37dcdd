// The flight instruments drawn under Xvfb with one solid colour per picture:
// the cockpit panel lands in cockpittex and the screen target is left as the
// frame had it, the cluster follows hudposition, the horizon is clipped to
// its disk, the top strip stands at the top centre, and nothing is drawn
// without a flown body.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/physics.h"
#include "gl_window.h"
#include "hud/instruments.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "scene_target.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "solid_texture.h"
#include "world/render_targets.h"

namespace {

using koravel_test::NearRgb;
using koravel_test::ReadPixel;
using koravel_test::SolidTexture;
using Pixel = std::array<uint8_t, 4>;

constexpr int kW = 800, kH = 600;
const std::string kRuntime = KORAVEL_RUNTIME_DIR;

const Pixel kBlack = {0, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kYellow = {255, 255, 0, 255};
const Pixel kMagenta = {255, 0, 255, 255};

class InstrumentsDraw : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kW, kH); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kW;
        scheight = kH;
        hudposition = 0;
        koravel_test::ResetMs3dModule(true);  // the disk draws from its buffers
        ASSERT_TRUE(InitPhysic());
        koravel_test::InFolder(kRuntime, [] { ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d")); });
        g_helicopter.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 2)), 1000,
                                                    koravel_test::At(0, 100, 0));
        // Every picture clear but the ones a test looks for.
        clear_ = SolidTexture(0, 0, 0, 0);
        for (unsigned int& slot : gTexture)
            slot = clear_;
        gTexture[80] = Solid(kGreen);     // panel background
        gTexture[83] = Solid(kBlue);      // clock face
        gTexture[30] = Solid(kYellow);    // speed face
        gTexture[70] = Solid(kMagenta);   // horizon

        koravel_test::BeginHudFrame(kW, kH);
    }
    void TearDown() override {
        koravel_test::EndHudFrame();
        delete g_helicopter.m_physic;
        g_helicopter.m_physic = nullptr;
        FreePhysic();
        g_model_defaultdisk.Unload();
        for (GLuint t : made_)
            glDeleteTextures(1, &t);
        made_.clear();
        glDeleteTextures(1, &clear_);
        for (unsigned int& slot : gTexture)
            slot = 0;
        hudposition = 0;
        koravel_test::ResetMs3dModule();
    }
    GLuint Solid(const Pixel& p) {
        made_.push_back(SolidTexture(p[0], p[1], p[2]));
        return made_.back();
    }
    static Pixel CockpitPixel(int x, int y) {
        const std::vector<uint8_t> texels = koravel_test::ReadTextureRGBA(cockpittex);
        const size_t at = (static_cast<size_t>(y) * kW + x) * 4;
        return {texels[at], texels[at + 1], texels[at + 2], 255};
    }
    // The centre of a cluster gauge before hudposition moves it.
    static int GaugeX(float ofHeight) { return static_cast<int>(kW - ofHeight * kH); }

    GLuint clear_ = 0;
    std::vector<GLuint> made_;
};

TEST_F(InstrumentsDraw, PanelRendersIntoCockpittexAndGivesTheTargetBack) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    DrawCockpitCircles(true, 0, 0, 0);  // all hands straight up

    // The clock face beside its hands; the background beside the clear compass.
    EXPECT_TRUE(NearRgb(CockpitPixel(kW - kW / 6 + 50, kH / 4), kBlue));
    EXPECT_TRUE(NearRgb(CockpitPixel(kW / 6 + 50, kH / 4 + 20), kGreen));

    GLint bound = 0, attached = 0, type = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sFBO);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(type, GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(attached), textureframe);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint after[4] = {};
    glGetIntegerv(GL_VIEWPORT, after);
    EXPECT_EQ(std::vector<GLint>(after, after + 4), std::vector<GLint>(viewport, viewport + 4));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(InstrumentsDraw, HudPositionPlacesOrHidesTheCluster) {
    // Beside the speed needle, which stands straight up at rest.
    const int x = GaugeX(0.14f) + 30, low = static_cast<int>(0.14f * kH), high = low + static_cast<int>(0.73f * kH);
    const struct {
        int position;
        bool low, high;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, cockpittex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        hudposition = c.position;
        DrawCockpitCircles(true, 0, 0, 0);
        EXPECT_EQ(NearRgb(ReadPixel(x, low), kYellow), c.low);
        EXPECT_EQ(NearRgb(ReadPixel(x, high), kYellow), c.high);
        // The panel is rendered whatever the cluster does.
        EXPECT_TRUE(NearRgb(CockpitPixel(kW - kW / 6 + 50, kH / 4), kBlue));
    }
}

TEST_F(InstrumentsDraw, HorizonStaysInsideItsDisk) {
    DrawCockpitCircles(false, 0, 0, 0);
    const float cx = static_cast<float>(GaugeX(0.64f)), cy = 0.14f * kH;
    const float radius = 0.12f * kH * 0.8f;  // the cluster's scale
    EXPECT_TRUE(NearRgb(ReadPixel(static_cast<int>(cx), static_cast<int>(cy)), kMagenta));
    int outside = 0;
    const int face = static_cast<int>(0.13f * kH * 0.8f) + 2;
    for (int y = -face; y <= face; ++y)
        for (int x = -face; x <= face; ++x) {
            if (std::hypot(static_cast<float>(x), static_cast<float>(y)) <= radius + 1.5f)
                continue;
            const Pixel p = ReadPixel(static_cast<int>(cx) + x, static_cast<int>(cy) + y);
            outside += p[0] > 40 && p[2] > 40 ? 1 : 0;
        }
    EXPECT_EQ(outside, 0);
}

TEST_F(InstrumentsDraw, StripStandsAtTheTopCentre) {
    gTexture[75] = Solid(kBlue);    // clock bar
    gTexture[14] = Solid(kYellow);  // heading tape
    DrawTimMeter(30, 12, 0, 0);
    const int x = kW / 2, bar = static_cast<int>(0.91f * kH), tape = static_cast<int>(0.95f * kH);
    EXPECT_TRUE(NearRgb(ReadPixel(x + 40, bar), kBlue));
    EXPECT_TRUE(NearRgb(ReadPixel(x + 70, tape), kYellow));   // the tape spans 0.13 H each way
    EXPECT_TRUE(NearRgb(ReadPixel(x + 85, tape), kBlack));
}

// The world is drawn with front-face culling, and a mission's rope leaves it
// on; the instruments' screen quads face the other way and must still show.
TEST_F(InstrumentsDraw, TheWorldsFaceCullingHidesNoInstrument) {
    gTexture[75] = Solid(kBlue);    // clock bar
    gTexture[14] = Solid(kYellow);  // heading tape
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    DrawTimMeter(30, 12, 0, 0);
    DrawCockpitCircles(false, 0, 0, 0);
    const int x = kW / 2, bar = static_cast<int>(0.91f * kH), tape = static_cast<int>(0.95f * kH);
    EXPECT_TRUE(NearRgb(ReadPixel(x + 40, bar), kBlue)) << "the clock's bar";
    EXPECT_TRUE(NearRgb(ReadPixel(x + 70, tape), kYellow)) << "the heading tape";
    EXPECT_TRUE(NearRgb(ReadPixel(GaugeX(0.64f), static_cast<int>(0.14f * kH)), kMagenta)) << "the horizon";
    EXPECT_TRUE(NearRgb(ReadPixel(GaugeX(0.14f) + 30, static_cast<int>(0.14f * kH)), kYellow)) << "the speed face";
    glDisable(GL_CULL_FACE);
}

// Over the light pad (a white picture here) the cluster's figures above the
// speed and attitude gauges stand on a dark band; the gauges' faces stay clear of it.
TEST_F(InstrumentsDraw, TheClustersFiguresStandOnADarkBandOverALightPad) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawCockpitCircles(false, 0, 0, 0);
    // The figures' middle, 0.125 H and half a line above each gauge's centre,
    // in the cluster's 0.8 scale: above the faces' discs.
    const int above = static_cast<int>(0.14f * kH + 0.8f * 0.138f * kH);
    const struct {
        const char* what;
        int x;
    } figures[] = {{"heading", GaugeX(0.64f) - 8}, {"forward speed", GaugeX(0.14f) - 8}};
    for (const auto& f : figures) {
        const Pixel p = ReadPixel(f.x, above);
        EXPECT_LT(std::max({p[0], p[1], p[2]}), 200) << f.what << " over white";
        EXPECT_GT(std::min({p[0], p[1], p[2]}), 40) << f.what << ": a see-through band, not a black box";
    }
    EXPECT_TRUE(NearRgb(ReadPixel(GaugeX(0.64f), static_cast<int>(0.14f * kH)), kMagenta)) << "the horizon";
    glClearColor(0, 0, 0, 1);
}

TEST_F(InstrumentsDraw, NoFlownBodyDrawsNothing) {
    delete g_helicopter.m_physic;
    g_helicopter.m_physic = nullptr;
    DrawCockpitCircles(true, 0, 0, 0);
    EXPECT_TRUE(NearRgb(ReadPixel(GaugeX(0.14f) + 30, static_cast<int>(0.14f * kH)), kBlack));
    EXPECT_TRUE(NearRgb(CockpitPixel(10, 10), {0, 0, 0, 0}));
}

}  // namespace
