// Picking in a small GL window: the ray leaves the window centre through the
// camera's view, under the scene's field of view, into the game's physics world.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstring>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "world/buildings.h"

namespace {

void Hold(std::initializer_list<int> keys) {
    std::memset(ZAV_global_state, 0, sizeof ZAV_global_state);
    for (int key : keys)
        ZAV_global_state[key] = 1;
}

class EditorPicking : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(160, 120); }

    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(InitPhysic());
        scwidth = ZAV_WIN_W;
        scheight = ZAV_WIN_H;
        g_perspective = 60;
        minpersp = 0.5f;
        maxpersp = 5000;
        editmode = true;
        guimode = false;
        g_touch_point = dVector(0, 0, 0, 1);
        g_touch_normal = dVector(0, 0, 0, 0);
        g_building_index = -1;
        Hold({});
        UpdatePickedBody();
        LookFrom(0, 20, 0, 0, 0, 0);
    }
    void TearDown() override {
        Hold({});
        UpdatePickedBody();
        for (int i = 0; i < MAXBUILDINGS; ++i) {
            delete g_physic_building[i].m_physic;
            g_physic_building[i].m_physic = nullptr;
        }
        MAXBUILDINGS = 0;
        g_building_index = -1;
        editmode = false;
        FreePhysic();
    }

    // The camera's modelview, as the frame leaves it for the picking.
    static void LookFrom(float x, float y, float z, float tx, float ty, float tz) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(x, y, z, tx, ty, tz, 0, 0, -1);
    }

    // A building of half-size 1 at (x, y, z); static with mass 0.
    static void AddBuilding(int index, float x, float y, float z, float mass) {
        dMatrix at = GetIdentityMatrix();
        at.m_posit = dVector(x, y, z, 1);
        g_physic_building[index].m_physic =
            new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 1)), mass, at);
        building[index] = budynki{};
        MAXBUILDINGS = index + 1;
    }
};

TEST_F(EditorPicking, TheCentreRayTouchesTheTopOfABox) {
    AddBuilding(0, 0, 0, 0, 0);
    glViewport(0, 0, 40, 30);  // as a smaller render target leaves it
    Hold({ZAVK_MOUSE1});
    UpdatePickedBody();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40) << "the frame's viewport comes back";
    glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
    EXPECT_NEAR(g_touch_point.m_x, 0, 0.05f);
    EXPECT_NEAR(g_touch_point.m_y, 1, 0.01f);
    EXPECT_NEAR(g_touch_point.m_z, 0, 0.05f);
    EXPECT_NEAR(g_touch_normal.m_y, 1, 1e-4f);

    // Looking at the sky the ray meets nothing: the last touch stays.
    LookFrom(0, 20, 0, 0, 40, -1);
    Hold({});
    UpdatePickedBody();
    Hold({ZAVK_MOUSE1});
    UpdatePickedBody();
    EXPECT_NEAR(g_touch_point.m_y, 1, 0.01f);
    EXPECT_NEAR(g_touch_normal.m_y, 1, 1e-4f);
}

// With the editor window shown the pick follows the cursor: a cursor off the
// centre by a known angle under the scene's 60 degrees hits the box it shows.
TEST_F(EditorPicking, WithTheWindowShownThePickFollowsTheCursor) {
    AddBuilding(0, 6, 0, 0, 0);
    guimode = true;
    // The point (6, 1, 0) seen from (0, 20, 0) straight down: project it as the scene does.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(scwidth) / scheight, 0.5, 5000);
    double wx, wy, wz;
    ZAV_WorldToScreen(6, 1, 0, &wx, &wy, &wz);
    g_mouse_x = static_cast<int>(wx);
    g_mouse_y = ZAV_WIN_H - static_cast<int>(wy);
    Hold({ZAVK_MOUSE1});
    UpdatePickedBody();
    EXPECT_NEAR(g_touch_point.m_x, 6, 0.3f);
    EXPECT_NEAR(g_touch_point.m_y, 1, 0.01f);
    guimode = false;
}

TEST_F(EditorPicking, TheRightButtonSelectsTheBuildingUnderTheCursor) {
    AddBuilding(0, 30, 0, 0, 0);
    AddBuilding(1, 0, 0, 0, 0);
    Hold({ZAVK_MOUSE2});
    UpdatePickedBody();
    EXPECT_EQ(g_building_index, 1);
}

// A dragged body that goes away (Delete, a new level, or edit mode left) must
// not stay in the engine's drag.
TEST_F(EditorPicking, LeavingEditModeOrDeletingMidDragReleasesTheBody) {
    AddBuilding(0, 0, 0, 0, 5);
    Hold({ZAVK_MOUSE1});
    UpdatePickedBody();
    ASSERT_EQ(m_dynamicsWorld->getNumConstraints(), 1) << "the drag holds the box";
    editmode = false;
    UpdatePickedBody();
    EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0) << "F11 off lets it go";

    editmode = true;
    UpdatePickedBody();
    ASSERT_EQ(m_dynamicsWorld->getNumConstraints(), 1);
    g_building_index = 0;
    EditorReleasePickedBody();  // as RemoveBuilding does before it deletes the body
    EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
    delete g_physic_building[0].m_physic;
    g_physic_building[0].m_physic = nullptr;
    MAXBUILDINGS = 0;
    m_dynamicsWorld->stepSimulation(1.0f / 60, 0);
    Hold({ZAVK_MOUSE1});
    UpdatePickedBody();  // still held: a fresh pick into an empty world
}

// The preview: the white box of the building about to be placed stands on
// the touch point, the red box on the selected building's body.
TEST_F(EditorPicking, ThePreviewBoxesShowWhereTheyProject) {
    const int slot = 7;
    ZAV_Ms3d_model& model = b_model[slot];
    const float low[3] = {-3, 0, -3}, high[3] = {3, 2, 3};
    for (int i = 0; i < 3; ++i) {
        model.m_boxMin[i] = low[i];
        model.m_boxMax[i] = high[i];
    }
    editor.numbuild = slot;
    editor.stawianie = true;
    editor.m_calc_normal = false;
    editor.m_model_ground = true;
    editor.m_force_ground = false;
    AddBuilding(0, 0, 0, -7, 0);
    building[0].typ = slot;
    g_building_index = 0;
    g_touch_point = dVector(0, 0, 0, 1);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(scwidth) / scheight, 0.5, 5000);
    glMatrixMode(GL_MODELVIEW);  // as the scene pass leaves it
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Hold({});
    RenderEditorModel();
    glFinish();

    // Somewhere within two pixels of a corner's projection, the box's colour.
    auto colourNear = [](float x, float y, float z, bool (*match)(const uint8_t*)) {
        double wx, wy, wz;
        ZAV_WorldToScreen(x, y, z, &wx, &wy, &wz);
        uint8_t pixels[5 * 5 * 4];
        glReadPixels(static_cast<int>(wx) - 2, static_cast<int>(wy) - 2, 5, 5, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        for (int i = 0; i < 25; ++i)
            if (match(pixels + 4 * i))
                return true;
        return false;
    };
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto red = [](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; };
    EXPECT_TRUE(colourNear(3, 2, 3, white));
    EXPECT_TRUE(colourNear(-3, 0, -3, white));
    EXPECT_TRUE(colourNear(3, 2, -10, red));
    EXPECT_TRUE(colourNear(-3, 0, -4, red));
    EXPECT_FALSE(colourNear(8, 0, 8, white)) << "nothing drawn away from the boxes";
    editor.stawianie = false;
    model.m_boxMin[1] = model.m_boxMax[1] = 0;
}

}  // namespace
