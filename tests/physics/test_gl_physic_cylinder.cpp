// Cylinders drawn between two points, seen from the front in an orthographic
// view of [-1, 1] on a 64 x 64 window.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "physics/zav_physiccylinder.h"
#include "gl_window.h"

using koravel_test::ReadPixel;

namespace {

class CylinderDrawing : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        quadric = gluNewQuadric();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    void TearDown() override { gluDeleteQuadric(quadric); }

    // Window pixel of a point of the view; the view spans [-1, 1] on 64 pixels.
    static bool Lit(float x, float y) {
        const int px = static_cast<int>((x + 1) * 32);
        const int py = static_cast<int>((y + 1) * 32);
        return ReadPixel(px, py)[0] > 128;
    }

    GLUquadric* quadric = nullptr;
};

dVector Point(float x, float y, float z) { return dVector(x, y, z, 1); }

TEST_F(CylinderDrawing, SpansTheSegmentWithItsWidth) {
    ZAV_RenderCylinder(quadric, Point(-0.5f, 0, 0), Point(0.5f, 0, 0), 0.4f, 12, 1);
    EXPECT_TRUE(Lit(0, 0));
    EXPECT_TRUE(Lit(-0.45f, 0.15f));
    EXPECT_TRUE(Lit(0.45f, -0.15f));
    EXPECT_FALSE(Lit(0, 0.3f));       // beyond the radius of 0.2
    EXPECT_FALSE(Lit(-0.6f, 0));      // before a
    EXPECT_FALSE(Lit(0.6f, 0));       // past b
}

TEST_F(CylinderDrawing, ConeFrustumNarrowsFromAToB) {
    ZAV_RenderCylinder(quadric, Point(0, -0.8f, 0), Point(0, 0.8f, 0), 1.2f, 0.1f, 16, 1);
    EXPECT_TRUE(Lit(0.45f, -0.7f));   // wide near a
    EXPECT_FALSE(Lit(0.45f, 0.7f));   // narrow near b
    EXPECT_TRUE(Lit(0, 0.7f));
}

TEST_F(CylinderDrawing, SamePointsDrawNothing) {
    ZAV_RenderCylinder(quadric, Point(0, 0, 0), Point(0, 0, 0), 1.0f, 12, 1);
    ZAV_RenderCylinder(quadric, Point(0, 0, 0), Point(0, 0, 0), 1.0f, 1.0f, 12, 1);
    EXPECT_FALSE(Lit(0, 0));
}

TEST_F(CylinderDrawing, MatrixFormStandsOnTheOriginAlongZ) {
    // Seen from the side: a quarter turn about Y shows +Z to the right.
    glRotatef(90, 0, 1, 0);
    ZAV_RenderCylinder(quadric, GetIdentityMatrix(), 0.8f, 0.4f, 12, 1);
    EXPECT_TRUE(Lit(0.1f, 0));
    EXPECT_TRUE(Lit(0.7f, 0.15f));
    EXPECT_FALSE(Lit(-0.1f, 0));
    EXPECT_FALSE(Lit(0.9f, 0));
    EXPECT_FALSE(Lit(0.4f, 0.3f));
    GLfloat top[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, top);
    EXPECT_NEAR(top[2], -1.0f, 1e-6f);  // the pushed matrix came back
}

}  // namespace
