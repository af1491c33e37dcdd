// The rope's drawing, read back without the game's programs: the guide marker
// over a load turns from orange to green once the hook is in reach, and the
// hanging rope shows with the rope model's texture, or plain when the model
// is missing or has no material; the soft-body rope shows link by link.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <string>
#include <vector>

#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "gl_window.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/models.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"
#include "test_support.h"
#include "world/buildings.h"

namespace {

constexpr int kLoadType = 250;
const std::string kRuntime = KORAVEL_RUNTIME_DIR;
constexpr float kHalfView = 8;  // world units from the centre to the window's edge
const dVector kLoadFoot(500, 20, 500, 1);

class RopeDrawTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        koravel_test::ResetMs3dModule(true);
        ASSERT_TRUE(InitPhysic());
        koravel_test::InFolder(kRuntime, [this] {
            ASSERT_TRUE(heli_.Load("models/vehicles/vehicle00/vehicle.ms3d"));
            ASSERT_TRUE(b_model[kLoadType].Load("models/loads/crate.ms3d"));
            ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d"));
        });
        g_building_data[kLoadType] = ZAV_BuildingData{};
        g_building_data[kLoadType].m_collision_type = -1;
        ASSERT_TRUE(ZAV_CreateCollisionFlag(&g_building_data[kLoadType], &b_model[kLoadType]));
        building[0] = budynki{kLoadFoot.m_x, kLoadFoot.m_y, kLoadFoot.m_z, kLoadType, 20, 20, 0, 0, true};
        g_physic_building[0].m_mass = g_building_data[kLoadType].m_mass;
        const dMatrix foot = koravel_test::At(kLoadFoot.m_x, kLoadFoot.m_y, kLoadFoot.m_z);
        g_physic_building[0].m_physic =
            new ZAV_PhysicRigid(m_dynamicsWorld, &b_model[kLoadType], 0, ZAV_PHYSIC_SHAPE_BOX, foot);
        MAXBUILDINGS = 1;
        ASSERT_TRUE(ZAV_PhysicBodyGetJointPosition(g_physic_building[0].m_physic->m_body, 0, apex_));

        g_helicopter.m_model = &heli_;
        g_helicopter.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 2)), 1000,
                                                    koravel_test::At(0, 100, 0));
        SetRopeLen(10);
        SetRope(1);
        ASSERT_GE(g_helicopter.m_joint_line_index, 0);
        ASSERT_TRUE(heli_.GetJointStaticPosition(g_helicopter.m_joint_line_index, hook_));

        part_.resize(1);
        ResetMissionPart(&part_[0]);
        part_[0].m_target_max = 1;
        part_[0].m_target[0].m_index = 0;
        g_mission.m_part = part_.data();
        g_mission.m_part_max = 1;
        g_mission_in_progress = true;
        g_rope_state = rope_state{};
        g_pause = false;
        g_game_fade = 0;
        g_rt = 1;
        white_ = koravel_test::SolidTexture(255, 255, 255);
        gt_map_target = gt_map_target_dir = gt_map_heli_target = white_;
    }
    void TearDown() override {
        RopeDelete();
        delete g_helicopter.m_physic;
        g_helicopter.m_physic = nullptr;
        g_helicopter.m_model = nullptr;
        g_helicopter.m_joint_line_index = -1;
        FreePhysic();  // with the load's body
        MAXBUILDINGS = 0;
        g_mission = game_missions_t{};
        g_mission_in_progress = false;
        g_heli_rope_connect_zone = -1;
        SetRopeLen(PHYSIC_ROPE_LEN);
        heli_.Unload();
        b_model[kLoadType].Unload();
        g_building_data[kLoadType] = ZAV_BuildingData{};
        g_model_defaultdisk.Unload();
        g_rope.m_model.Unload();
        gt_map_target = gt_map_target_dir = gt_map_heli_target = 0;
        glDeleteTextures(1, &white_);
        koravel_test::ResetMs3dModule();
    }

    // The hull placed so that its hook hangs `len` over the apex, moved sideways by dx.
    void HookOverApex(float dx) {
        ZAV_PhysicBodySetMatrix(g_helicopter.m_physic->m_body,
                                koravel_test::At(apex_.m_x + dx - hook_[0], apex_.m_y + g_rope_len - hook_[1],
                                                 apex_.m_z - hook_[2]));
    }

    // A black frame. Top: looking down at the load's apex; else from the front
    // (along -Z) at `centre`.
    static void Clear(bool top, const dVector& centre) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (top)
            glRotatef(90, 1, 0, 0);  // world y toward the eye
        glTranslatef(-centre.m_x, -centre.m_y, -centre.m_z);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    ZAV_Ms3d_model heli_;
    dVector apex_{0, 0, 0, 1};
    float hook_[3] = {};
    std::vector<game_missions_part_t> part_;
    GLuint white_ = 0;
};

TEST_F(RopeDrawTest, TheMarkerTurnsGreenInReach) {
    struct row {
        const char* what;
        float dx;
        int zone;
        bool green;
    };
    for (const row& r : std::vector<row>{{"out of reach", 6, -1, false}, {"in reach", 0, 0, true}}) {
        SCOPED_TRACE(r.what);
        HookOverApex(r.dx);
        Clear(true, apex_);
        RopeConnectZoneUpdate();
        RopeRender();
        EXPECT_EQ(g_heli_rope_connect_zone, r.zone);
        const std::array<uint8_t, 4> disk = koravel_test::ReadPixel(32, 32);
        EXPECT_EQ(disk[1] > 200, r.green) << "green " << int(disk[1]);
        EXPECT_EQ(disk[0] > 200, !r.green) << "red " << int(disk[0]);
        EXPECT_LT(disk[2], 100);
    }
}

// The rope hangs from the hook: textured by the rope model's first material,
// plain when there is none to read.
TEST_F(RopeDrawTest, TheHangingRopeWithAndWithoutItsTexture) {
    koravel_test::TempDir dir;
    const GLuint blue = koravel_test::SolidTexture(0, 0, 255);
    struct row {
        const char* what;
        int model;  // 0 none, 1 with a material, 2 without
        std::array<bool, 3> lit;
    };
    const std::vector<row> rows = {
        {"the rope model's texture", 1, {false, false, true}},
        {"no rope model", 0, {true, true, true}},
        {"a rope model without a material", 2, {true, true, true}},
    };
    HookOverApex(30);  // no marker near
    g_rope_state.hook_target = 5;  // a target the part lacks: the rope hangs, nothing is hooked
    GameFadeRunAction(GFA_HELI_ROPE_IN, 1.0f / 60);
    ASSERT_NE(g_physic_rope_alt, nullptr);
    ASSERT_EQ(g_physic_target_rope_joint, nullptr);
    g_helicopter.m_thickness = 0.5f;  // wide enough to read back
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
    const dVector top = hull.TransformVector(dVector(hook_[0], hook_[1], hook_[2], 1));
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g_rope.m_model.Unload();
        if (r.model == 1) {
            koravel_test::InFolder(kRuntime, [] { ASSERT_TRUE(g_rope.m_model.Load("models/rope2/rope.ms3d")); });
            ASSERT_GT(g_rope.m_model.GetNumMaterials(), 0);
            g_rope.m_model.GetMaterial(0)->texID = blue;
            g_rope.m_model.GetMaterial(0)->texRemovable = false;
        } else if (r.model == 2) {
            ASSERT_TRUE(koravel_test::LoadMs3d(g_rope.m_model, koravel_test::BoxModel({0, 0, 0}, {1, 1, 1}),
                                               dir.file("plain.ms3d")));
            ASSERT_EQ(g_rope.m_model.GetNumMaterials(), 0);
        }
        // Looking at the rope's upper part from the front.
        Clear(false, top - dVector(0, kHalfView, 0, 0));
        RopeRender();
        const std::array<uint8_t, 4> rope = koravel_test::ReadPixel(32, 40);
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(rope[c] > 200, r.lit[c]) << "channel " << c << ": " << int(rope[c]);
        EXPECT_EQ(koravel_test::ReadPixel(10, 40)[2], 0) << "beside the rope";
    }
    g_rope.m_model.Unload();
    glDeleteTextures(1, &blue);
}

// The soft-body rope (rope kind 2, made by the pilot's use key): one line per link.
TEST_F(RopeDrawTest, TheSoftRopeIsDrawnLinkByLink) {
    HookOverApex(30);  // no marker near
    const btVector3 top(0, 100, 0);
    g_soft_body_rope = btSoftBodyHelpers::CreateRope(m_softBodyWorldInfo, top - btVector3(0, 6, 0),
                                                     top - btVector3(0, 1, 0), 32, 0);
    m_dynamicsWorld->addSoftBody(g_soft_body_rope);
    g_helicopter.m_thickness = 0.5f;
    Clear(false, dVector(0, 96.5f, 0, 1));
    RopeRender();
    // The rope from 94 to 99 runs up the middle column, rows 22 to 42.
    for (int y : {24, 32, 40})
        EXPECT_GT(koravel_test::ReadPixel(32, y)[0], 200) << "at row " << y;
    EXPECT_EQ(koravel_test::ReadPixel(32, 60)[0], 0) << "above its top";
    EXPECT_EQ(koravel_test::ReadPixel(10, 32)[0], 0) << "beside it";
    m_dynamicsWorld->removeSoftBody(g_soft_body_rope);
    delete g_soft_body_rope;
    g_soft_body_rope = nullptr;
}

}  // namespace
