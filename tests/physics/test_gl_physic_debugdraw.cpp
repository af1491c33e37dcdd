// The physics debug drawers in a real window: shapes drawn as wireframes at a
// transform, and the world's debug drawing, read back pixel by pixel.
//
// The view is an orthographic 64 x 64 units looking down -Z, one unit per
// pixel; shapes sit half a unit off the origin so that every line at a whole
// coordinate runs through pixel centres: local (x, y) is pixel (x + 32, y + 32).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "physics/GLDebugDrawer.h"
#include "physics/GL_ShapeDrawer.h"
#include "gl_window.h"
#include "physic_fixtures.h"

namespace {

const btVector3 kOffset(0.5f, 0.5f, 0);
const btVector3 kBoundsMin(-1000, -1000, -1000), kBoundsMax(1000, 1000, 1000);

struct Pixel {
    int x, y;  // local coordinates of the view
};

class PhysicDebugDrawTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        koravel_test::GLWindowTest::SetUp();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glLineWidth(1);
        View(32);
        glColor4f(1, 1, 1, 1);
    }

    // An orthographic view of halfWidth units each way.
    static void View(float halfWidth) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-halfWidth, halfWidth, -halfWidth, halfWidth, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static std::array<uint8_t, 4> At(Pixel p) {
        glFinish();
        return koravel_test::ReadPixel(p.x + 32, p.y + 32);
    }
    static bool Lit(Pixel p) {
        const auto c = At(p);
        return c[0] || c[1] || c[2];
    }
    static bool NothingDrawn() {
        glFinish();
        std::vector<uint8_t> pixels(64 * 64 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        for (uint8_t v : pixels)
            if (v)
                return false;
        return true;
    }
    static bool FilledPolygons() {
        GLint mode[2];
        glGetIntegerv(GL_POLYGON_MODE, mode);
        return mode[0] == GL_FILL && mode[1] == GL_FILL;
    }

    void Draw(const btCollisionShape* shape, int debugMode, const btVector3& at = kOffset) {
        btScalar m[16];
        btTransform(btMatrix3x3::getIdentity(), at).getOpenGLMatrix(m);
        drawer.drawOpenGL(m, shape, btVector3(1, 1, 0), debugMode, kBoundsMin, kBoundsMax);
    }

    GL_ShapeDrawer drawer;
};

// ---- shapes ----------------------------------------------------------------------------------------

TEST_F(PhysicDebugDrawTest, ShapesAreDrawnAsWireframesAtTheirTransform) {
    btBoxShape box(btVector3(16, 16, 16));
    btSphereShape sphere(16);
    btCylinderShapeZ cylinder(btVector3(16, 16, 16));  // a hull through the cache, round seen along Z
    btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
    btCompoundShape compound;
    btBoxShape child(btVector3(8, 8, 8));
    compound.addChildShape(btTransform(btMatrix3x3::getIdentity(), btVector3(8, 0, 0)), &child);
    btTriangleMesh mesh;
    mesh.addTriangle(btVector3(-16, -16, 0), btVector3(16, -16, 0), btVector3(-16, 16, 0));
    btBvhTriangleMeshShape triangle(&mesh, true);

    struct Case {
        const char* name;
        const btCollisionShape* shape;
        int debugMode;
        std::vector<Pixel> lit, dark;
    };
    const Case cases[] = {
        // Twelve triangles: the outline and, seen face on, the faces' diagonals.
        {"box", &box, 0, {{16, 8}, {-16, -8}, {8, 16}, {8, 8}}, {{8, -8}, {0, 20}}},
        {"box, fast wireframe", &box, 0x2000, {{16, 8}, {-16, -8}, {8, 16}}, {{8, 8}, {8, -8}}},
        // The wireframe bit skips the faces of convex shapes.
        {"box, wireframe bit", &box, 1, {}, {{16, 8}, {8, 8}}},
        {"sphere", &sphere, 0, {{16, 0}, {-16, 0}}, {{20, 0}, {0, -20}}},
        {"cylinder hull", &cylinder, 0, {{16, 0}, {0, -16}}, {{20, 0}, {15, 15}}},
        {"static plane", &plane, 0, {{0, 30}, {-30, 0}, {0, -30}, {30, 0}}, {{8, 8}, {-20, 20}}},
        // The child box lies 8 units to the right: from x 0 to 16.
        {"compound", &compound, 0, {{16, 4}, {0, -4}, {8, 8}}, {{-8, 4}, {-16, 4}}},
        // Debug mode 0 draws each triangle from both sides, in line mode.
        {"triangle mesh", &triangle, 0, {{0, -16}, {-16, 0}, {0, 0}}, {{8, 8}, {-20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT);
        Draw(c.shape, c.debugMode);
        for (Pixel p : c.lit)
            EXPECT_TRUE(Lit(p)) << "at " << p.x << ", " << p.y;
        for (Pixel p : c.dark)
            EXPECT_FALSE(Lit(p)) << "at " << p.x << ", " << p.y;
        EXPECT_TRUE(FilledPolygons());
    }
}

TEST_F(PhysicDebugDrawTest, TheWireframeBitColoursEachEdgeOfAConcaveTriangle) {
    btTriangleMesh mesh;
    // Corners a, b, c: a-b red, c-b green, c-a blue.
    mesh.addTriangle(btVector3(-16, -16, 0), btVector3(16, -16, 0), btVector3(-16, 16, 0));
    btBvhTriangleMeshShape shape(&mesh, true);
    Draw(&shape, 1);
    EXPECT_EQ(At({0, -16}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At({0, 0}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(At({-16, 0}), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(PhysicDebugDrawTest, AHullCachedByAnotherDrawerIsBuiltAgain) {
    btConeShapeZ cone(16, 32);
    {
        GL_ShapeDrawer first;
        btScalar m[16];
        btTransform::getIdentity().getOpenGLMatrix(m);
        first.drawOpenGL(m, &cone, btVector3(1, 1, 1), 0, kBoundsMin, kBoundsMax);
        EXPECT_NE(cone.getUserPointer(), nullptr);
    }
    // The first drawer and its cache are gone; the cone still points at it.
    Draw(&cone, 0);
    EXPECT_TRUE(Lit({16, 0}));
    void* cache = cone.getUserPointer();
    Draw(&cone, 0);
    EXPECT_EQ(cone.getUserPointer(), cache);  // built once per drawer
}

TEST_F(PhysicDebugDrawTest, AShadowVolumeSweepsTheSilhouetteAlongTheExtrusion) {
    btBoxShape box(btVector3(8, 8, 8));
    btScalar m[16];
    btTransform(btMatrix3x3::getIdentity(), kOffset).getOpenGLMatrix(m);
    drawer.drawShadow(m, btVector3(20, 3, 2), &box, kBoundsMin, kBoundsMax);
    EXPECT_TRUE(Lit({18, 0}));   // swept beyond the box toward +X
    EXPECT_FALSE(Lit({-18, 0}));  // nothing behind it
}

// ---- Bullet's debug-draw interface -----------------------------------------------------------------

TEST_F(PhysicDebugDrawTest, TheWorldDrawsTheWireframeOfABoxThroughTheDebugDrawer) {
    koravel_test::PhysicWorld physics;
    btBoxShape shape(btVector3(16, 16, 16));
    btRigidBody body(0, nullptr, &shape);
    body.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), kOffset));
    physics.world.addRigidBody(&body);
    GLDebugDrawer debugDrawer;
    EXPECT_EQ(debugDrawer.getDebugMode(), 0);
    debugDrawer.setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    EXPECT_EQ(debugDrawer.getDebugMode(), btIDebugDraw::DBG_DrawWireframe);
    physics.world.setDebugDrawer(&debugDrawer);

    physics.world.debugDrawWorld();
    for (Pixel p : std::vector<Pixel>{{16, 0}, {-16, 5}, {3, 16}, {-7, -16}})
        EXPECT_TRUE(Lit(p)) << "at " << p.x << ", " << p.y;
    for (Pixel p : std::vector<Pixel>{{0, 0}, {8, 8}, {20, 0}})
        EXPECT_FALSE(Lit(p)) << "at " << p.x << ", " << p.y;
    physics.world.removeRigidBody(&body);
}

TEST_F(PhysicDebugDrawTest, LinesTrianglesAndContactsDrawInTheirColours) {
    GLDebugDrawer debugDrawer;
    debugDrawer.drawLine(btVector3(-20.5f, 10.5f, 0), btVector3(20.5f, 10.5f, 0), btVector3(1, 0, 0),
                         btVector3(0, 0, 1));
    const auto start = At({-19, 10}), end = At({19, 10});
    EXPECT_GT(start[0], 200);
    EXPECT_LT(start[2], 55);
    EXPECT_LT(end[0], 55);
    EXPECT_GT(end[2], 200);

    debugDrawer.drawTriangle(btVector3(-20, -20, 0), btVector3(0, -20, 0), btVector3(-20, 0, 0),
                             btVector3(0, 1, 0), 1);
    EXPECT_EQ(At({-15, -15}), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    // The normal's one unit is 8 pixels in this view.
    View(4);
    debugDrawer.drawContactPoint(btVector3(0.0625f, -1.9375f, 0), btVector3(1, 0, 0), 0, 0, btVector3(1, 1, 0));
    View(32);
    EXPECT_EQ(At({4, -16}), (std::array<uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_FALSE(Lit({12, -16}));

    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);  // white again after each
    EXPECT_EQ((std::array<GLfloat, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<GLfloat, 4>{1, 1, 1, 1}));
}

TEST_F(PhysicDebugDrawTest, ASphereKeepsTheCurrentColourAndABoxWithAlphaDrawsNothing) {
    GLDebugDrawer debugDrawer;
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    debugDrawer.drawBox(btVector3(-10, -10, -10), btVector3(10, 10, 10), btVector3(1, 0, 0), 1);
    EXPECT_TRUE(NothingDrawn());
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);

    glColor4f(0.25f, 0.5f, 0.75f, 1);
    debugDrawer.drawSphere(btVector3(0.5f, 0.5f, 0), 16, btVector3(1, 0, 0));
    EXPECT_EQ(At({8, 0}), (std::array<uint8_t, 4>{255, 0, 0, 255}));  // filled: a pentagon seen along Z
    EXPECT_FALSE(Lit({0, 18}));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
}

TEST_F(PhysicDebugDrawTest, WarningsGoToStandardOutputAndTextIsNotDrawn) {
    GLDebugDrawer debugDrawer;
    testing::internal::CaptureStdout();
    debugDrawer.reportErrorWarning("no contact");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no contact\n");
    debugDrawer.draw3dText(btVector3(0, 0, 0), "label");
    EXPECT_TRUE(NothingDrawn());
}

}  // namespace
