// The building drawers under a real context with the game's programs: what
// each leaves behind (program 0, unit 0 active, no GL error, the texture
// matrices of units 4 and 5 untouched) and which buildings DrawBuildings draws.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "flight/building_physics.h"
#include "flight/physics.h"
#include "gl_window.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/font.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/buildings_file.h"
#include "world/shaders.h"

namespace {

using koravel_test::At;
using koravel_test::BoxModel;

// One model slot for everything here: the level entries, b_model and g_building_data all index by
// it, so they have to agree.
constexpr int kModel = 5;

void NoLoadingFrame() {}

// The matrix goes in as raw bytes, limited to the size of the entry's own array; fields other than
// typ and matrix keep their defaults.
BuildingFileEntry Entry(float x, float y, float z) {
    BuildingFileEntry e;
    e.typ = kModel;
    const dMatrix m = At(x, y, z);
    memcpy(e.matrix, &m, sizeof e.matrix);
    return e;
}

// Units 0..7 with 2D texturing on, and any of 8..13 where the GL keeps that
// state at all (where it does not, switching it on there is an error).
std::vector<int> UnitsWithTexturingOn() {
    std::vector<int> on;
    for (int unit = 0; unit <= 13; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        if (glIsEnabled(GL_TEXTURE_2D))
            on.push_back(unit);
    }
    // The probing leaves unit 13 selected, or the last one the GL accepted, so unit 0 is selected
    // again. The errors from units it refused are drained next, or a later glGetError check would
    // report them.
    glActiveTexture(GL_TEXTURE0);
    while (glGetError() != GL_NO_ERROR) {
    }
    return on;
}

class BuildingDrawTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(800, 600); }

    // The order matters: the working folder moves to the temporary one first, because the shader
    // link, the map folders and the level file are all relative paths. Shaders, model and building
    // data are in place before the level that refers to them is loaded.
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_NE(getcwd(oldFolder_, sizeof oldFolder_), nullptr);
        ASSERT_EQ(chdir(game_.path().c_str()), 0);
        ASSERT_EQ(symlink((std::string(KORAVEL_RUNTIME_DIR) + "/shader").c_str(), "shader"), 0);
        // Parents come before children in the list, since mkdir creates one level at a time.
        for (const char* folder : {"gfx", "gfx/maps", "gfx/maps/map01"})
            mkdir(folder, 0755);
        scwidth = 800;
        scheight = 600;
        LoadShaders();
        ASSERT_NE(fx_building, 0u);

        koravel_test::ResetMs3dModule(true);
        // A box 10 units on each side, standing on y = 0 and centred on its origin in x and z.
        ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kModel], BoxModel({-5, 0, -5}, {5, 10, 5}), game_.file("box.ms3d")));
        g_building_data[kModel] = ZAV_BuildingData{};
        g_building_data[kModel].m_collision_type = 0;
        g_building_data[kModel].m_joint_smoke_index = -1;
        // The global borrows the fixture's world; TearDown clears it before that member is
        // destroyed.
        m_dynamicsWorld = &physics_.world;
        level = 1;
        // Two buildings ahead of the camera, one behind it.
        const std::vector<unsigned char> file =
            EncodeBuildingFile({Entry(1000, 0, 900), Entry(1010, 0, 880), Entry(1000, 0, 1200)});
        koravel_test::WriteBytes("gfx/maps/map01/bdgs.ini", std::string(file.begin(), file.end()));
        LoadLevelBuildings(1, NoLoadingFrame);
        ASSERT_EQ(MAXBUILDINGS, 3);
        for (int i = 0; i < MAXBUILDINGS; ++i)
            building[i].odl = 100;

        // The camera at (1000, 5, 1000) looking down -z.
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The 4:3 shape matches the 800x600 viewport. With the near plane at 1 and half width 1,
        // the view reaches as far sideways as it does ahead: at depth 120 it spans 120 units to
        // each side, so the building 10 units off the axis is well inside.
        glFrustum(-1, 1, -0.75, 0.75, 1, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-1000, -5, -1000);
        // Called once projection and modelview are both set, so that the culling frustum belongs
        // to this camera.
        g_Frustum.UpdateFrustum();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Undoes SetUp while the physics fixture is still alive. The bodies are deleted first and
    // their slots reset, so no stale pointer is left for the next test, and the old working folder
    // is restored before the temporary one goes away.
    void TearDown() override {
        for (ZAV_DynamicObject& o : g_physic_building) {
            delete o.m_physic;
            o = ZAV_DynamicObject{};
        }
        MAXBUILDINGS = g_building_level_max = 0;
        b_model[kModel].Unload();
        m_dynamicsWorld = nullptr;
        RemoveShaders();
        ASSERT_EQ(chdir(oldFolder_), 0);
    }

    koravel_test::ScopedUserFolder user_;
    koravel_test::TempDir game_;
    koravel_test::SoftPhysicWorld physics_;
    char oldFolder_[4096] = {};
};

TEST_F(BuildingDrawTest, EachDrawerLeavesProgramZeroUnitZeroAndTheTextureMatricesAsFound) {
    // Units 4 and 5 carry matrices of their own (grass, the fourth shadow split).
    for (int unit : {4, 5}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glMatrixMode(GL_TEXTURE);
        // The two translations differ, (4, 2, 3) and (5, 2, 3), so a drawer that mixed up the
        // units would be noticed as well as one that reset them.
        glLoadIdentity();
        glTranslatef(float(unit), 2, 3);
    }
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE3);
    const std::array<float, 16> unit4 = koravel_test::TextureMatrix(4), unit5 = koravel_test::TextureMatrix(5);

    const struct {
        const char* name;
        std::function<void()> draw;
    } drawers[] = {
        {"main scene", [] { DrawBuildings(0.5f, false, 1, 1); }},
        {"mirror pass", [] { DrawBuildings(0, true, 0, -1); }},
        {"silhouette pass", [] { DrawBuildingsSimple(0, true, 0); }},
        {"normal pass", [] { DrawBuildingsNormal(); }},
    };
    for (const auto& drawer : drawers) {
        SCOPED_TRACE(drawer.name);
        // Unit 3 is selected before each drawer, so unit 0 afterwards can only come from the
        // drawer itself and not from the round before.
        glActiveTexture(GL_TEXTURE3);
        drawer.draw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Starting at -1 keeps a query that wrote nothing from passing as program 0.
        GLint program = -1, unit = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(program, 0);
        EXPECT_EQ(unit, GL_TEXTURE0);
        EXPECT_EQ(koravel_test::TextureMatrix(4), unit4);
        EXPECT_EQ(koravel_test::TextureMatrix(5), unit5);
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        // Checked last because the helper switches units and drains the error queue, which would
        // spoil the checks above.
        EXPECT_EQ(UnitsWithTexturingOn(), std::vector<int>{});
    }
}

TEST_F(BuildingDrawTest, DrawsTheBuildingsInRangeAndInView) {
    // With the camera at z = 1000 looking down -z, the buildings at z 900 and 880 are ahead and
    // the one at 1200 is behind. All three have odl 100, so here the view alone decides.
    DrawBuildings(0, false, 1, 1);
    EXPECT_EQ(allbuildingcount, 2);  // the one behind the camera is not drawn
    // Out of range: the radius times 75 no longer reaches the distance.
    building[0].odl = b_model[kModel].m_originRadius * 75 + 1;
    // Only building 0 had its distance raised, by one unit past the limit, so the count falls from
    // 2 to 1.
    DrawBuildings(0, false, 1, 1);
    EXPECT_EQ(allbuildingcount, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
