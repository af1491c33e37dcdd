// Stencil shadow volumes drawn for real: a box above a ground plane, lit from
// the upper left, seen from straight above, shadows the ground to its right.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "angles.h"
#include "gl_window.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::ReadPixel;

namespace {

struct Mode {
    bool buffers;  // buffer objects for the model and the volumes
    bool zFail;    // depth-fail counting, which needs the caps
};

void PrintTo(const Mode& m, std::ostream* os) {
    *os << (m.buffers ? "buffers" : "immediate") << (m.zFail ? ", depth fail" : ", depth pass");
}

class StencilShadowTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest>,
                          public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        koravel_test::ResetMs3dModule(GetParam().buffers);
        ZAV_Ms3d_EnableShadow(true);
        LoadBox(Box());
        box.UpdateStencilShadowData();
    }

    static koravel_test::Ms3dFixture Box() {
        const float lo[3] = {-0.5f, 1, -0.5f}, hi[3] = {0.5f, 2, 0.5f};
        return koravel_test::BoxMs3d(lo, hi);
    }

    void LoadBox(const koravel_test::Ms3dFixture& f) {
        box.Unload();
        ASSERT_TRUE(koravel_test::LoadMs3d(box, f, dir.file("box.ms3d")));
        const float light[4] = {-20, 20, 0, 1};
        memcpy(box.m_shadowLight, light, sizeof(light));
    }

    // The whole picture: scene, volume counted by depth pass, shadow darkened.
    void DrawShadowed(bool animated) {
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        LookDown();
        DrawScene();
        CountVolume(false, animated);
        Darken();
    }
    void TearDown() override {
        box.Unload();
        Ms3dModuleTest::TearDown();
    }

    // Eye 6 above the origin looking down, screen right along +x and up along -z:
    // a ground point (x, 0, z) lands on pixel (32 + x * s, 32 - z * s), where the
    // 32 pixels from the centre to the edge span s = 32 / (6 tan 30 degrees) = 9.24 per unit.
    static void LookDown() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 0.5, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 6, 0, 0, 0, 0, 0, 0, -1);
    }

    void DrawScene() {
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(-5, 0, -5);
        glVertex3f(-5, 0, 5);
        glVertex3f(5, 0, 5);
        glVertex3f(5, 0, -5);
        glEnd();
        glColor3f(0.5f, 0.5f, 0.5f);
        glBegin(GL_TRIANGLES);
        for (int t = 0; t < box.GetNumTriangles(); ++t)
            for (int k = 0; k < 3; ++k) {
                float p[3];
                box.TransformVertexNW(box.GetVertex(box.GetTriangle(t)->vertexIndices[k]), p);
                glVertex3fv(p);
            }
        glEnd();
    }

    // One stencil pass per face orientation, counting up on one and down on the other.
    void CountVolume(bool zFail, bool animated = false) {
        glDepthMask(GL_FALSE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        glEnable(GL_CULL_FACE);
        if (zFail)
            glEnable(GL_DEPTH_CLAMP);  // keeps the far cap, at infinity, from being clipped away
        glCullFace(GL_BACK);
        zFail ? glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP) : glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        animated ? box.RenderShadowAnim(zFail) : box.RenderShadow(zFail);
        glCullFace(GL_FRONT);
        zFail ? glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP) : glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        animated ? box.RenderShadowAnim(zFail) : box.RenderShadow(zFail);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_CLAMP);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
    }

    // Black wherever the stencil counted a volume.
    static void Darken() {
        glStencilFunc(GL_NOTEQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(0, 0, 0);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_STENCIL_TEST);
    }

    koravel_test::TempDir dir;
    ZAV_Ms3d_model box;
};

int Pixel(float ground) {
    const float pixelsPerUnit = 32 / (6 * std::tan(koravel_test::Radians(30)));
    return static_cast<int>(32 + ground * pixelsPerUnit);
}

TEST_P(StencilShadowTest, BoxDarkensTheGroundBesideIt) {
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    LookDown();
    DrawScene();
    ZAV_Ms3d_ResetPolygonCounter();
    CountVolume(GetParam().zFail);
    Darken();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // From the light at (-20, 20, 0) the box's shadow falls on x from 0.53 to 2.78,
    // z from about -0.55 to 0.55; the box itself hides the ground up to x = 0.75.
    for (float x : {1.2f, 1.8f, 2.5f})
        EXPECT_LT(ReadPixel(Pixel(x), 32)[0], 40) << "ground at x " << x << " lies in the shadow";
    for (auto [x, z] : {std::pair{-1.8f, 0.0f}, std::pair{1.8f, 1.5f}, std::pair{1.8f, -1.5f}, std::pair{3.2f, 0.0f}})
        EXPECT_GT(ReadPixel(Pixel(x), Pixel(-z))[0], 215) << "ground at " << x << ", " << z << " is lit";
    const auto top = ReadPixel(32, 32);
    EXPECT_NEAR(top[0], 128, 8) << "the box's lit top stays as drawn";

    // The immediate draw counts its quads (six silhouette edges, twice) and caps.
    if (!GetParam().buffers) {
        EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), GetParam().zFail ? 2 * (6 + 12) : 2 * 6);
    }
}

// Once per drawing path, the volume counted by depth pass.
class ShadowDrawTest : public StencilShadowTest {};

// The box on a joint that carries it one unit along x by frame 1: the
// shadow follows the pose.
TEST_P(ShadowDrawTest, AnimatedBoxShadowFollowsItsJoint) {
    koravel_test::Ms3dFixture f = Box();
    for (koravel_test::Ms3dFixture::Vertex& v : f.vertices)
        v.boneId = 0;
    koravel_test::Ms3dFixture::Joint carrier;
    carrier.name = "carrier";
    carrier.positionKeys = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    f.joints.push_back(carrier);
    f.fps = 1;
    LoadBox(f);
    ASSERT_TRUE(box.IsAnimation());

    box.SetFrame(0);
    box.UpdateAnimationStencilShadowData();
    DrawShadowed(true);
    EXPECT_GT(ReadPixel(Pixel(3.0f), 32)[0], 215) << "at rest the shadow ends at x 2.78";
    EXPECT_LT(ReadPixel(Pixel(2.0f), 32)[0], 40);

    box.SetFrame(1);
    box.UpdateAnimationStencilShadowData();
    DrawShadowed(true);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_LT(ReadPixel(Pixel(3.0f), 32)[0], 40) << "moved, it reaches x 3.78";
    EXPECT_GT(ReadPixel(Pixel(-1.8f), 32)[0], 215);
}

// A group marked "#ns" makes no shadow mesh (no faces, no neighbours, no
// planes), so the model has no volume buffers; its triangles still enter the
// updates (the animated one makes their planes) and the animated draw.
TEST_P(ShadowDrawTest, NoShadowGroupStillEntersTheUpdates) {
    koravel_test::Ms3dFixture f = Box();
    f.commentsSubVersion = 1;
    f.groupComments.push_back({0, "#ns"});
    for (koravel_test::Ms3dFixture::Vertex& v : f.vertices)
        v.boneId = 0;
    koravel_test::Ms3dFixture::Joint still;
    still.name = "still";
    still.positionKeys = {{0, {0, 0, 0}}};
    f.joints.push_back(still);
    LoadBox(f);
    EXPECT_EQ(box.m_numShadowFaces, 0);
    EXPECT_EQ(box.m_shadowSideVBO, 0u);

    ZAV_Ms3d_EnableShadowVBO(true);  // the updates count their volumes; the draws follow the model's own mode
    box.UpdateStencilShadowData();
    EXPECT_EQ(box.m_numShadowSideVertices, 0);
    EXPECT_EQ(box.m_numShadowCapVertices, 12 * 3);
    box.SetFrame(0);
    box.UpdateAnimationStencilShadowData();
    // Without neighbours every edge of the four lit triangles is a silhouette edge.
    EXPECT_EQ(box.m_numShadowSideVertices, 4 * 3 * 4);

    ZAV_Ms3d_ResetPolygonCounter();
    box.RenderShadow(true);
    EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), 0);
    box.RenderShadowAnim(false);
    EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), GetParam().buffers ? 0 : 12);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(ShadowDrawTest, ShadowMeshIsTheBoxUnextruded) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    LookDown();
    glColor3f(1, 0, 0);
    box.RenderShadowVolume();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(ReadPixel(32, 32)[0], 200);
    EXPECT_GT(ReadPixel(Pixel(0.7f), 32)[0], 200);  // the top's edge, nearer the eye
    EXPECT_EQ(ReadPixel(Pixel(1.2f), 32)[0], 0);
}

const Mode kModes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
INSTANTIATE_TEST_SUITE_P(Ms3d, StencilShadowTest, ::testing::ValuesIn(kModes));
INSTANTIATE_TEST_SUITE_P(Ms3d, ShadowDrawTest, ::testing::Values(Mode{false, false}, Mode{true, false}));

}  // namespace
