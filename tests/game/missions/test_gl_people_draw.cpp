// The people and the mission's ships drawn, read back on a small perspective
// view looking along -Z from the origin: the 250-unit range, the walkers'
// visibility between the main scene, the normal buffer and the shadow map,
// and ship records with gaps. Without the game's programs every surface
// draws in the current colour; the ship's level of detail is a pure function.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/ships.h"
#include "gl_window.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "test_support.h"

namespace {

using koravel_test::Ms3dFixture;

// A person-sized block standing on its origin.
Ms3dFixture Block(float half_width, float height) {
    Ms3dFixture f;
    koravel_test::AddBoxGroup(f, {-half_width, 0, -half_width}, {half_width, height, half_width}, "body");
    return f;
}

// A cube round its origin.
Ms3dFixture Cube(float half) {
    Ms3dFixture f;
    koravel_test::AddBoxGroup(f, {-half, -half, -half}, {half, half, half}, "body");
    return f;
}

// Whether anything lit the middle of the view.
bool CentreLit() {
    for (int y = 24; y < 40; y += 4)
        for (int x = 24; x < 40; x += 4)
            if (koravel_test::ReadPixel(x, y)[0] > 128)
                return true;
    return false;
}

class PeopleDrawTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        koravel_test::ResetMs3dModule(true);
        ASSERT_TRUE(koravel_test::LoadMs3d(g_actor_source[0].m_model, Block(1, 2), dir_.file("person.ms3d")));
        cam.x = cam.y = cam.z = 0;
        View(0);
    }
    void TearDown() override {
        for (ZAV_Actor& actor : g_actor)
            Reset(actor);
        for (int i = 0; i < WALKER_MAX; ++i)
            g_walker[i].m_actor.m_model.Unload();
        g_walker_max = 0;
        g_actor_source[0].m_model.Unload();
        for (ZAV_Ship& ship : g_ship) {
            ship.m_physic = nullptr;
            ship.m_model.Unload();
        }
        for (game_missions_ship_t& record : g_mission.m_ship)
            record.m_index = -1;
        g_ships_num = 0;
        koravel_test::ResetMs3dModule();
    }
    static void Reset(ZAV_Actor& actor) {  // a fresh record: its model is not copyable
        actor.~ZAV_Actor();
        new (&actor) ZAV_Actor();
    }

    // A black frame seen from the origin, turned `yaw` degrees about Y
    // (0 looks along -Z, 180 along +Z), with the frustum to match.
    static void View(float yaw) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.5, 0.5, -0.5, 0.5, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(yaw, 0, 1, 0);
        g_Frustum.UpdateFrustum();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    ZAV_Actor& Person(float z) {
        ZAV_Actor& actor = g_actor[0];
        EXPECT_TRUE(ActorClone(&actor, &g_actor_source[0]));
        actor.m_used = actor.m_show = true;
        actor.m_pos = dVector(0, -1, z, 0);
        return actor;
    }

    t_actor_walker& Walker(float z) {
        t_actor_walker& walker = g_walker[0];
        EXPECT_TRUE(ActorClone(&walker.m_actor, &g_actor_source[0]));
        walker.m_actor.m_pos = dVector(0, -1, z, 1);
        walker.m_matrix = koravel_test::At(0, -1, z);
        g_walker_max = 1;
        return walker;
    }

    koravel_test::TempDir dir_;
};

TEST_F(PeopleDrawTest, APersonIsDrawnWithin250UnitsOnly) {
    struct Row {
        float z;
        bool drawn;
    };
    // The far person is scaled up with its distance so it would cover the centre.
    const Row rows[] = {{-5, true}, {-249, true}, {-260, false}};
    g_actor_source[0].m_model.Unload();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.z);
        ASSERT_TRUE(koravel_test::LoadMs3d(g_actor_source[0].m_model, Cube(-row.z / 5), dir_.file("person.ms3d")));
        ZAV_Actor& actor = Person(row.z);
        actor.m_pos.m_y = 0;
        View(0);
        ActorRender(0, 0);
        EXPECT_EQ(CentreLit(), row.drawn) << "colour pass";
        View(0);
        ActorRenderNormal();
        EXPECT_EQ(CentreLit(), row.drawn) << "normal pass";
        Reset(actor);
        g_actor_source[0].m_model.Unload();
    }
}

TEST_F(PeopleDrawTest, AHiddenOrReleasedPersonIsNotDrawn) {
    ZAV_Actor& actor = Person(-5);
    actor.m_show = false;
    ActorRender(0, 0);
    EXPECT_FALSE(CentreLit());
    actor.m_show = true;
    actor.m_used = false;
    ActorRender(0, 0);
    EXPECT_FALSE(CentreLit());
    actor.m_used = true;
    ActorRender(0, 0);
    EXPECT_TRUE(CentreLit());
}

TEST_F(PeopleDrawTest, OnlyTheMainSceneMarksAWalkerVisible) {
    t_actor_walker& walker = Walker(-5);
    ActorRender(1, 0);  // reflection
    EXPECT_TRUE(CentreLit());
    EXPECT_FALSE(walker.m_visible);
    View(0);
    ActorRender(0, 0);
    EXPECT_TRUE(CentreLit());
    EXPECT_TRUE(walker.m_visible);
    View(0);
    ActorRenderNormal();
    EXPECT_TRUE(CentreLit());
}

TEST_F(PeopleDrawTest, AWalkerBehindTheCameraStillCastsAShadow) {
    t_actor_walker& walker = Walker(5);
    walker.m_visible = true;  // from some earlier frame
    ActorRender(0, 0);
    EXPECT_FALSE(CentreLit());
    EXPECT_FALSE(walker.m_visible);
    View(0);
    ActorRenderNormal();
    EXPECT_FALSE(CentreLit()) << "the normal buffer follows the main scene";

    View(180);  // a shadow frustum that holds the walker
    ActorRenderShadow();
    EXPECT_TRUE(CentreLit());
}

TEST_F(PeopleDrawTest, MissionActorsCastShadowsAtAnyDistance) {
    g_actor_source[0].m_model.Unload();
    ASSERT_TRUE(koravel_test::LoadMs3d(g_actor_source[0].m_model, Block(60, 120), dir_.file("big.ms3d")));
    Person(-300).m_pos.m_y = -60;
    ActorRender(0, 0);
    EXPECT_FALSE(CentreLit());
    View(0);
    ActorRenderShadow();
    EXPECT_TRUE(CentreLit());
}

TEST_F(PeopleDrawTest, EveryShipRecordWithAnIndexIsDrawnGapsOrNot) {
    koravel_test::PhysicWorld world;
    std::unique_ptr<ZAV_PhysicRigid> body = std::make_unique<ZAV_PhysicRigid>(
        &world.world, new btBoxShape(btVector3(1, 1, 1)), 0.0f, koravel_test::At(0, -1, -5));
    ASSERT_TRUE(koravel_test::LoadMs3d(g_ship[3].m_model, Block(1, 2), dir_.file("ship.ms3d")));
    g_ship[3].m_physic = body.get();
    g_mission.m_ship[MISSION_SHIP_MAX - 1].m_index = 3;  // the last record, the others empty
    g_ships_num = 1;
    ShipRender(0, 0, 0);
    EXPECT_TRUE(CentreLit());
    View(0);
    ShipRenderNormal();
    EXPECT_TRUE(CentreLit());

    g_ship[3].m_physic = nullptr;  // no body, no ship
    View(0);
    ShipRender(0, 0, 0);
    EXPECT_FALSE(CentreLit());
}

// A flare glows brightest at the top of its arc and not at all while it
// climbs or falls at a unit a frame or more.
TEST_F(PeopleDrawTest, AFlareFadesWithItsVerticalSpeed) {
    game_missions_part_t part{};
    ResetMissionPart(&part);
    part.m_target_actor_action = 1;
    part.m_target_max = 1;
    game_missions_part_target_actor_t records[2];
    records[0].m_index = -1;  // never assigned: skipped
    records[1].m_index = 0;
    part.m_target[0].m_actor = records;
    part.m_target[0].m_actor_max = 2;
    g_mission.m_part = &part;
    g_mission.m_part_max = 1;
    g_mission.m_part_num = 0;
    ZAV_Actor& actor = Person(-5);
    actor.m_flare_help = actor.m_flare_used = true;
    struct Row {
        float vertical_speed;
        bool lit;
    };
    const Row rows[] = {{0, true}, {0.2f, true}, {-1, false}, {1.5f, false}};
    for (const Row& row : rows) {
        actor.m_flare_pos = dVector(0, 0, -5, row.vertical_speed);
        View(0);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        RenderActorFlare();
        EXPECT_EQ(koravel_test::ReadPixel(32, 32)[0] > 128, row.lit) << row.vertical_speed;
    }
    g_mission.m_part = nullptr;
    g_mission.m_part_max = 0;
}

// The brightest pixel of the frame.
std::array<uint8_t, 4> Brightest() {
    std::array<uint8_t, 4> best{};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::array<uint8_t, 4> p = koravel_test::ReadPixel(x, y);
            if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                best = p;
        }
    return best;
}

// The overlay colours a program's points by the editor's selection; a
// one-point program still shows its sphere.
TEST_F(PeopleDrawTest, TheWalkerOverlayColoursTheSelection) {
    ASSERT_TRUE(koravel_test::LoadMs3d(g_model_defaultsphere, Cube(1), dir_.file("sphere.ms3d")));
    t_actor_walker& walker = Walker(50);  // the walker and its target behind the camera
    walker.m_actor_target_posit = dVector(0, 0, 50, 1);
    walker.m_target_point_max = 1;
    walker.m_target_point[0].m_z = -5;
    walker.m_target_point[0].m_rad = 1.5f;
    struct Row {
        int program, point;
        bool red, green, blue;  // channels above half
    };
    const Row rows[] = {
        {0, 0, false, false, true},   // the selected point: blue
        {0, -1, true, true, false},   // the selected walker's other points: yellow
        {3, 0, true, true, true},     // another walker's: white
    };
    const t_walker_edit old_selection = g_walker_edit;
    for (const Row& row : rows) {
        g_walker_edit.m_program = row.program;
        g_walker_edit.m_program_point = row.point;
        View(0);
        WalkerRenderDebug();
        const std::array<uint8_t, 4> p = Brightest();
        EXPECT_EQ(p[0] > 128, row.red) << row.program << " " << row.point;
        EXPECT_EQ(p[1] > 128, row.green) << row.program << " " << row.point;
        EXPECT_EQ(p[2] > 128, row.blue) << row.program << " " << row.point;
    }
    g_walker_edit = old_selection;
    g_model_defaultsphere.Unload();
}

TEST(ShipLodTest, OneLodStepPer50UnitsUpToTheLast) {
    struct Row {
        float distance;
        int lods;
        int expected;  // -1 the full model
    };
    const Row rows[] = {
        {0, 2, -1}, {49.9f, 2, -1}, {50, 2, 0}, {99, 2, 0}, {120, 2, 1}, {200, 2, 1}, {5000, 3, 2},
        {120, 0, -1}, {500, 0, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShipLodIndex(row.distance, row.lods), row.expected) << row.distance << " with " << row.lods;
}

}  // namespace
