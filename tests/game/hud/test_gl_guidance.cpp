// The pilot's guidance drawn and read back: the ring of a place lies in the
// world where the place is, and the frame round the place is drawn over the
// finished picture, so that it shows through a cockpit drawn in front of the
// world and over a night-dark scene alike; the hint line sits on its band.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gl_window.h"
#include "hud/mission_hud.h"
#include "math/dVector.h"
#include "missions/guidance.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "world/terrain.h"

namespace {

using koravel_test::ReadPixel;

constexpr int kSize = 256;
constexpr float kEyeHeight = 4;

class GuidanceDraw : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kSize, kSize); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = scheight = kSize;
        g_guidance = Guidance{};
        g_guidance.marks = 1;
        GuideMark& mark = g_guidance.mark[0];
        mark.kind = GUIDE_HOIST;
        mark.base = dVector(0, 0, -40, 1);  // on the sea, four units under the camera
        mark.radius = 6;
        glClearColor(0, 0, 0, 1);  // a night without moon
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 0.5, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, -kEyeHeight, 0);
    }
    void TearDown() override {
        g_guidance = Guidance{};
        memset(pole, 0, sizeof pole);
        GLWindowTest::TearDown();
    }
    // Where the frame goes: the person's head over the ring's middle.
    static void Projected(float& x, float& y) {
        const std::array<double, 3> at = koravel_test::ProjectOnWindow(0, 2, -40);
        x = static_cast<float>(at[0]);
        y = static_cast<float>(at[1]);
    }
    // Orange pixels in the square of `half` round (x, y).
    static int OrangeAround(float x, float y, int half) {
        int orange = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const auto p = ReadPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                orange += p[0] > 180 && p[1] > 90 && p[1] < 200 && p[2] < 90;
            }
        return orange;
    }
    // A grey wall right in front of the camera, as the cockpit stands before the world.
    static void DrawCockpit() {
        glColor4f(0.4f, 0.4f, 0.4f, 1);
        glBegin(GL_QUADS);
        glVertex3f(-5, -5, -1);
        glVertex3f(5, -5, -1);
        glVertex3f(5, 5, -1);
        glVertex3f(-5, 5, -1);
        glEnd();
        glColor4f(1, 1, 1, 1);
    }
};

TEST_F(GuidanceDraw, TheFrameShowsThroughTheCockpitAtNight) {
    float x = 0, y = 0;
    Projected(x, y);
    DrawCockpit();
    RenderGuideMarks();
    EXPECT_EQ(OrangeAround(x, y - 20, 10), 0) << "the ring lies behind the cockpit";
    DrawGuidance();
    EXPECT_GT(OrangeAround(x, y, 8), 4) << "the frame is drawn over it";
}

TEST_F(GuidanceDraw, TheRingLiesWhereThePlaceIs) {
    RenderGuideMarks();
    // The near edge of the ring, six units nearer the camera than its middle.
    const std::array<double, 3> edge = koravel_test::ProjectOnWindow(0, 0.3, -40 + 6 - 0.2);
    const float x = static_cast<float>(edge[0]), y = static_cast<float>(edge[1]);
    EXPECT_GT(OrangeAround(x, y, 1), 0);
    // Nothing far to the side of it.
    EXPECT_EQ(OrangeAround(x + 100, y, 3), 0);
}

// A set-down zone tens of units wide on rolling ground: its ring follows the
// ground, so no rise inside it comes through (a flat ring at the zone's own
// height showed the snow through it in wedges). Seen from above, every pixel
// of the zone's fill over the grey ground is tinted.
TEST_F(GuidanceDraw, AWideZoneOnRollingGroundLiesOverAllOfIt) {
    const float cx = 1000, cz = 1000, radius = 20;
    const auto ground = [&](float x, float z) {
        return 3 + 1.5f * std::sin((x - cx) * 0.09f) + 1.2f * std::cos((z - cz) * 0.13f);
    };
    for (int i = 36; i <= 45; ++i)
        for (int j = 36; j <= 45; ++j)
            pole[i][j].y = ground(i * TERRAIN_CELL_SIZE, j * TERRAIN_CELL_SIZE);
    GuideMark& mark = g_guidance.mark[0];
    mark.kind = GUIDE_SET_DOWN;
    mark.base = dVector(cx, GetLandHeight(cx, cz), cz, 1);
    mark.radius = radius;
    glLoadIdentity();
    gluLookAt(cx, 60, cz + 0.01, cx, 0, cz, 0, 1, 0);
    // The ground as it is drawn: the height rule's triangles, sampled finely.
    glColor4f(0.5f, 0.5f, 0.5f, 1);
    for (float z = cz - 30; z < cz + 30; z += 1) {
        glBegin(GL_TRIANGLE_STRIP);
        for (float x = cx - 30; x <= cx + 30; x += 1) {
            glVertex3f(x, GetLandHeight(x, z), z);
            glVertex3f(x, GetLandHeight(x, z + 1), z + 1);
        }
        glEnd();
    }
    RenderGuideMarks();
    int inside = 0, grey = 0;
    for (float r = 1; r < radius - 3; r += 2)
        for (int k = 0; k < 36; ++k) {
            const float a = 2 * 3.14159265f * static_cast<float>(k) / 36;
            const float x = cx + r * std::sin(a), z = cz + r * std::cos(a);
            const std::array<double, 3> at = koravel_test::ProjectOnWindow(x, GetLandHeight(x, z), z);
            const auto p = ReadPixel(static_cast<int>(at[0]), static_cast<int>(at[1]));
            ++inside;
            grey += std::abs(p[0] - p[2]) < 8;
        }
    EXPECT_EQ(grey, 0) << "of " << inside << " points of the zone, the bare ground showed through";
}

// A spot right below the helicopter, under the camera's view, and one behind
// it: each keeps its frame on the picture's edge the way it lies.
TEST_F(GuidanceDraw, APlaceOffThePictureKeepsItsFrameOnTheEdge) {
    struct Case {
        const char* where;
        dVector base;
        float x, y;  // the edge's part where the frame must stand, of the picture
    } const cases[] = {
        {"below", dVector(0, -120, -10, 1), 0.5f, 0.1f},
        {"behind, to the left", dVector(-60, 0, 40, 1), 0.08f, 0.5f},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_guidance.mark[0].base = c.base;
        RenderGuideMarks();
        DrawGuidance();
        EXPECT_GT(OrangeAround(c.x * kSize, c.y * kSize, 14), 4) << c.where;
        EXPECT_EQ(OrangeAround(0.5f * kSize, 0.5f * kSize, 20), 0) << c.where << ": nothing in the middle";
    }
}

TEST_F(GuidanceDraw, TheHintLineHasItsBand) {
    glClearColor(0.6f, 0.6f, 0.6f, 1);  // a bright sky
    glClear(GL_COLOR_BUFFER_BIT);
    snprintf(g_guidance.line, sizeof g_guidance.line, "Hoist spot: 12 m ahead.");
    RenderGuideMarks();
    // The world's drawing may leave an alpha test on, and the culling of front
    // faces (the rescuer's on the rope does): the band shows all the same.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.6f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    DrawGuidance();
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST)) << "given back as found";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "given back as found";
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The band's left end, before the first letter.
    const float width = PrintWidth(static_cast<int>(strlen(g_guidance.line)), 0.5f, kSize);
    const auto band = ReadPixel(static_cast<int>(kSize / 2 - width / 2) - 2, static_cast<int>(0.74f * kSize) + 2);
    EXPECT_LT(band[0], 100) << "darker than the sky behind it";
    const auto sky = ReadPixel(kSize / 2, static_cast<int>(0.9f * kSize));
    EXPECT_GT(sky[0], 140);
}

}  // namespace
