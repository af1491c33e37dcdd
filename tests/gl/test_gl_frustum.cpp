// The view frustum of the GL matrices, occlusion by the depth buffer, and
// projections between world and window.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <ostream>

#include "gl_window.h"
#include "math_expect.h"
#include "core/zav.h"
#include "gl/zav_gl.h"

using koravel_test::Vector3Near;

namespace {

class FrustumTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        Perspective();
    }
    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // An identity modelview looking down -Z through a 90 degree view from 1 to 100.
    void Perspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90, 1, 1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        frustum.UpdateFrustum();
    }

    ZAV_Frustum frustum;
};

struct PointCase {
    const char* name;
    dVector point;
    bool inside;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointsInFrustum : public FrustumTest, public testing::WithParamInterface<PointCase> {};

TEST_P(PointsInFrustum, InsideAllSixPlanes) {
    EXPECT_EQ(frustum.PointInFrustum(GetParam().point), GetParam().inside);
    // A point is a sphere of no size.
    EXPECT_EQ(frustum.SphereInFrustum(GetParam().point, 0), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsInFrustum,
                         testing::Values(PointCase{"ahead", {0, 0, -10, 1}, true},
                                         PointCase{"behind", {0, 0, 10, 1}, false},
                                         PointCase{"before_the_near_plane", {0, 0, -0.5f, 1}, false},
                                         PointCase{"beyond_the_far_plane", {0, 0, -101, 1}, false},
                                         PointCase{"just_inside_the_far_plane", {0, 0, -99, 1}, true},
                                         PointCase{"right_of_the_view", {11, 0, -10, 1}, false},
                                         PointCase{"left_edge_inside", {-9, 0, -10, 1}, true},
                                         PointCase{"above_the_view", {0, 11, -10, 1}, false},
                                         PointCase{"below_edge_inside", {0, -9, -10, 1}, true}),
                         [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST_F(FrustumTest, PlanesAreNormalisedDistances) {
    // The near plane is z = -1 facing -Z: a point at z = -4 lies 3 units inside it.
    const float* nearPlane = frustum.m_Frustum[5];
    EXPECT_NEAR(nearPlane[0] * 0 + nearPlane[1] * 0 + nearPlane[2] * -4 + nearPlane[3], 3, 1e-4f);
    for (int side = 0; side < 6; ++side) {
        const float* p = frustum.m_Frustum[side];
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1, 1e-5f) << "plane " << side;
    }
}

TEST_F(FrustumTest, SphereCountsWhileAnyPartIsInside) {
    // The right plane is x = -z: (10 + 5 * sqrt 2, 0, -10) lies 5 units outside it.
    const dVector centre(10 + 5 * std::sqrt(2.0f), 0, -10, 1);
    EXPECT_TRUE(frustum.SphereInFrustum(centre, 5.1f));
    EXPECT_FALSE(frustum.SphereInFrustum(centre, 4.9f));
}

TEST_F(FrustumTest, BoxesPassWhileSomeCornerIsInEachPlane) {
    EXPECT_TRUE(frustum.CubeInFrustum(dVector(0, 0, -10, 1), 1.0f));
    // Straddling the right edge.
    EXPECT_TRUE(frustum.CubeInFrustum(dVector(11, 0, -10, 1), 2.0f));
    EXPECT_FALSE(frustum.CubeInFrustum(dVector(20, 0, -10, 1), 2.0f));
    EXPECT_TRUE(frustum.CubeInFrustum(dVector(0, 0, -100, 1), dVector(1, 1, 5, 0)));
    EXPECT_FALSE(frustum.CubeInFrustum(dVector(0, 0, -110, 1), dVector(50, 50, 5, 0)));
    EXPECT_TRUE(frustum.BoxInFrustum(-1, -1, -12, 1, 1, -8));
    EXPECT_FALSE(frustum.BoxInFrustum(-1, -1, 2, 1, 1, 8));
    // Wide enough to hold the whole view: every plane has a corner in front.
    EXPECT_TRUE(frustum.BoxInFrustum(-1000, -1000, -1000, 1000, 1000, 1000));
}

TEST_F(FrustumTest, CubeTouchingAPlaneOnlyAtDistanceZeroIsRejected) {
    // An orthographic box of -1..1 has planes exact in floats: x = 1 is the right one.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    frustum.UpdateFrustum();
    EXPECT_FALSE(frustum.CubeInFrustum(dVector(2, 0, 0, 1), 1.0f));
    EXPECT_TRUE(frustum.CubeInFrustum(dVector(1.99f, 0, 0, 1), 1.0f));
    EXPECT_FALSE(frustum.BoxInFrustum(1, 1, -0.5f, 2, 2, 0.5f));  // only its corner meets the view
}

bool SamePlanes(const ZAV_Frustum& a, const ZAV_Frustum& b, float tolerance) {
    for (int side = 0; side < 6; ++side)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(a.m_Frustum[side][i] - b.m_Frustum[side][i]) > tolerance)
                return false;
    return true;
}

TEST_F(FrustumTest, ShortProductHoldsForSymmetricPerspectiveOnly) {
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 1, 0);
    glRotatef(-20, 1, 0, 0);
    glTranslatef(5, -3, 12);
    ZAV_Frustum full, quick;
    full.UpdateFrustum();
    quick.UpdateFrustumF();
    EXPECT_TRUE(SamePlanes(full, quick, 1e-4f));

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 3, -1, 1, 0.5, 50);
    glMatrixMode(GL_MODELVIEW);
    full.UpdateFrustum();
    quick.UpdateFrustumF();
    EXPECT_FALSE(SamePlanes(full, quick, 1e-2f));
}

TEST_F(FrustumTest, OcclusionReadsTheDepthAlreadyDrawn) {
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
    const dVector point(0, 0, -20, 1);
    EXPECT_FALSE(frustum.IsOccluded(point));
    // A wall at z = -10 in front of it.
    glBegin(GL_QUADS);
    glVertex3f(-20, -20, -10);
    glVertex3f(20, -20, -10);
    glVertex3f(20, 20, -10);
    glVertex3f(-20, 20, -10);
    glEnd();
    EXPECT_TRUE(frustum.IsOccluded(point));
    EXPECT_FALSE(frustum.IsOccluded(dVector(0, 0, -5, 1)));  // in front of the wall
    // Points behind the eye or off the viewport have no pixel to be hidden behind.
    EXPECT_FALSE(frustum.IsOccluded(dVector(0, 0, 20, 1)));
    EXPECT_FALSE(frustum.IsOccluded(dVector(40, 0, -20, 1)));
    glDisable(GL_DEPTH_TEST);
}

TEST_F(FrustumTest, ScreenAndWorldRoundTrip) {
    gluLookAt(3, 4, 5, 0, 0, -10, 0, 1, 0);
    const int mx = 20, my = 41;
    const dVector nearPoint = ZAV_ScreenToWorld(mx, my, 0);
    const dVector farPoint = ZAV_ScreenToWorld(mx, my, 1);
    EXPECT_EQ(nearPoint.m_w, 1.0f);
    double wx, wy, wz;
    ZAV_WorldToScreen(nearPoint.m_x, nearPoint.m_y, nearPoint.m_z, &wx, &wy, &wz);
    EXPECT_NEAR(wx, mx, 1e-2);
    EXPECT_NEAR(wy, ZAV_WIN_H - my, 1e-2);  // window y counts from the bottom
    EXPECT_NEAR(wz, 0, 1e-4);
    ZAV_WorldToScreen(farPoint.m_x, farPoint.m_y, farPoint.m_z, &wx, &wy, &wz);
    EXPECT_NEAR(wx, mx, 1e-2);
    EXPECT_NEAR(wz, 1, 1e-4);
    // Both lie on one ray from the eye.
    const dVector eye(3, 4, 5, 1);
    const dVector toNear = (nearPoint - eye).Normalize();
    const dVector toFar = (farPoint - eye).Normalize();
    EXPECT_TRUE(Vector3Near(toNear, toFar, 1e-3f));
}

TEST_F(FrustumTest, MouseOverASphereOnScreen) {
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
    // A sphere of radius 1 ten units ahead spans a tenth of the half-width.
    const dVector centre(0, 0, -10, 1);
    const int cx = ZAV_WIN_W / 2, cy = ZAV_WIN_H / 2;
    const float onScreen = 0.1f * ZAV_WIN_W / 2;
    EXPECT_TRUE(ZAV_GetWorldToScreenRadius(centre, cx, cy, 1));
    EXPECT_TRUE(ZAV_GetWorldToScreenRadius(centre, cx + static_cast<int>(onScreen) - 1, cy, 1));
    EXPECT_FALSE(ZAV_GetWorldToScreenRadius(centre, cx + static_cast<int>(onScreen) + 2, cy, 1));
    EXPECT_FALSE(ZAV_GetWorldToScreenRadius(centre, 0, 0, 1));
}

}  // namespace
