// Building walkers with no window: the joint-comment scanners, and the walkers
// that placed building models carry (points under each copy's matrix, the
// ring's links, point 0's height order, the walker cap).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/airplane_definition.h"
#include "flight/physics.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "ms3d_arm.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/models.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"

namespace {

TEST(BuildingWalkerComments, TheScannersReadTheirKeywords) {
    struct Row {
        const char* comment;
        int point_max, source;               // the "#walker" joint's values
        std::vector<WalkerBuildingPoint> points;
    };
    // The optional idle and reverse default to 20 each, and 35.9 is cut to 35. In the row with two
    // points, the first one takes "#walker_index" as its idle, which reads as 0, and the "1" after
    // it as its reverse; the second keyword is still found and read as a point of its own. A point
    // needs both its index and its radius, so "#walker_index 4" gives none.
    const Row rows[] = {
        {"#walker_index 2 1.5 35.9 10", 0, -1, {{2, 1.5f, 35, 10}}},
        {"#walker_index 1 0.5", 0, -1, {{1, 0.5f, 20, 20}}},
        {"#walker_index 1 0.5 40", 0, -1, {{1, 0.5f, 40, 20}}},
        {"#walker_max 5", 5, -1, {}},
        {"#WALKER_MAX 4, #Walker_Actor_Index 12", 4, 12, {}},
        // The optional values are the tokens that follow, whatever they are.
        {"#walker_max 3 #walker_index 0 2 #walker_index 1 3 50 60", 3, -1, {{0, 2, 0, 1}, {1, 3, 50, 60}}},
        {"#walker_max", 0, -1, {}},           // a keyword with no value after it says nothing
        {"#walker_index 4", 0, -1, {}},
        {"", 0, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        // The defaults show through when a keyword is absent: point_max 0 and source -1.
        WalkerBuildingComment walker;
        WalkerScanBuildingComment(row.comment, &walker);
        EXPECT_EQ(walker.point_max, row.point_max);
        EXPECT_EQ(walker.source, row.source);
        std::vector<WalkerBuildingPoint> found;
        // The callback runs once for each point, in the order of the comment, so a joint may carry
        // several.
        WalkerScanBuildingPoints(row.comment, [&](const WalkerBuildingPoint& p) { found.push_back(p); });
        // ASSERT, because the loop below indexes both vectors by the same i.
        ASSERT_EQ(found.size(), row.points.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].point, row.points[i].point);
            EXPECT_FLOAT_EQ(found[i].rad, row.points[i].rad);
            EXPECT_EQ(found[i].idle, row.points[i].idle);
            EXPECT_EQ(found[i].reverse, row.points[i].reverse);
        }
    }
}

constexpr int kType = 7;  // the building model slot of the tests

// Model builds a building whose joints carry the comments, Place puts copies of it in the world,
// and WalkerLevelBuildingsInit then turns them into entries of g_walker. The counts and tables in
// between are globals, so SetUp and TearDown reset them.
class BuildingWalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        const std::string arm = dir_.file("arm.ms3d");
        ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SkinnedArmMs3d(), arm));
        // Sources 0 to 9 cover the indexes the walkers here use: 0 by request, and 4 to 9 when the
        // comment names none.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(g_actor_source[i].m_model.Load(arm.c_str()));
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            ASSERT_TRUE(source.m_model.Load(arm.c_str()));
        // The global world is swapped for the fixture's own and put back in TearDown.
        old_world_ = m_dynamicsWorld;
        m_dynamicsWorld = &world_.world;
        g_walker_max = 0;
        MAXBUILDINGS = 0;
        // The person is picked at random when a comment names none; the seed makes that choice
        // repeatable.
        ZAV_Srand(5);
    }
    void TearDown() override {
        // The walkers go first, then the bodies, while m_dynamicsWorld still points at this
        // fixture's world. The models they were made from are unloaded after that.
        WalkerModelFree();
        TearDownBuildings();
        b_model[kType].Unload();
        m_dynamicsWorld = old_world_;
        for (ZAV_ActorSource& source : g_actor_source)
            source.m_model.Unload();
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            source.m_model.Unload();
    }

    void TearDownBuildings() {
        // The table holds plain pointers to bodies owned by bodies_, so they are cleared before
        // the bodies are destroyed. The count is zeroed only after the loop, which needs it.
        for (int i = 0; i < MAXBUILDINGS; ++i)
            g_physic_building[i].m_physic = nullptr;
        MAXBUILDINGS = 0;
        bodies_.clear();
    }
    // The building model: the arm with root joints (name, position, comment).
    struct JointPlace {
        const char* name;
        float x, y, z;
        std::string comment;
    };
    void Model(const std::vector<JointPlace>& joints) {
        koravel_test::Ms3dFixture f = koravel_test::SkinnedArmMs3d();
        // Joint comments live in an optional section at the end of an MS3D file, so the fixture
        // must give that section a version.
        f.commentsSubVersion = 1;
        for (const JointPlace& wanted : joints) {
            koravel_test::Ms3dFixture::Joint joint;
            // No parent is set, so each added joint is a root and its position is relative to the
            // model's origin.
            joint.name = wanted.name;
            joint.position[0] = wanted.x, joint.position[1] = wanted.y, joint.position[2] = wanted.z;
            f.joints.push_back(joint);
            // A comment refers to its joint by index, counted after the arm's own joints: the arm
            // has two, so the first joint added here is number 2.
            if (!wanted.comment.empty())
                f.jointComments.push_back({static_cast<int32_t>(f.joints.size() - 1), wanted.comment});
        }
        // A test may call Model more than once, so the slot is emptied before it is loaded again.
        b_model[kType].Unload();
        ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kType], f, dir_.file("building.ms3d")));
    }
    // A placed copy of the model at (x, y, z), with a body.
    void Place(float x, float y, float z) {
        // MAXBUILDINGS is the number of copies placed so far, so its old value is the index of the
        // new one.
        const int i = MAXBUILDINGS++;
        building[i].typ = kType;
        g_physic_building[i].m_start_matrix = koravel_test::At(x, y, z);
        // The body gets the same transform as the start matrix, so the expected points are the
        // same whichever of the two is used.
        bodies_.push_back(std::make_unique<ZAV_PhysicRigid>(&world_.world, new btSphereShape(1), 0.0f,
                                                            koravel_test::At(x, y, z)));
        g_physic_building[i].m_physic = bodies_.back().get();
    }

    koravel_test::TempDir dir_;
    koravel_test::SoftPhysicWorld world_;
    btSoftRigidDynamicsWorld* old_world_ = nullptr;
    // Declared after world_, so it is destroyed before it, and no body outlives the world it was
    // created in.
    std::vector<std::unique_ptr<ZAV_PhysicRigid>> bodies_;
};

// The three points are spread over three joints, of which only "#walker" holds the maximum and the
// source. Both copies share that model, so only the origin may differ between their walkers.
TEST_F(BuildingWalkerTest, EachCopyGetsAWalkerOnItsOwnMatrix) {
    // Point 1's joint comes before point 0's: it has no height yet.
    Model({{"p1", 4, 5, 0, "#walker_index 1 1.5 35.9 10"},
           {"#walker", 0, 5, 0, "#walker_max 3 #walker_actor_index 0 #walker_index 0 2"},
           {"p2", 0, 5, 4, "#walker_index 2 1"}});
    Place(100, 2, 200);
    Place(-50, 10, 30);
    WalkerLevelBuildingsInit();
    // ASSERT, since the loop below reads both walkers.
    ASSERT_EQ(g_walker_max, 2);

    const float origins[2][3] = {{100, 2, 200}, {-50, 10, 30}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const t_actor_walker& w = g_walker[k];
        const float* o = origins[k];
        EXPECT_EQ(w.m_target_point_max, 3);
        EXPECT_EQ(w.m_actor_source_index, 0);
        // The height is the copy's y plus the joint's 5: 7 for the first building and 15 for the
        // second.
        EXPECT_FLOAT_EQ(w.m_force_y, o[1] + 5);
        const t_actor_walker::t_actor_point* p = w.m_target_point;
        EXPECT_FLOAT_EQ(p[0].m_x, o[0]);
        EXPECT_FLOAT_EQ(p[0].m_z, o[2]);
        EXPECT_FLOAT_EQ(p[0].m_y, o[1] + 5);
        EXPECT_FLOAT_EQ(p[1].m_x, o[0] + 4);
        EXPECT_FLOAT_EQ(p[1].m_y, 0);  // met before point 0
        EXPECT_FLOAT_EQ(p[2].m_z, o[2] + 4);
        EXPECT_FLOAT_EQ(p[2].m_y, o[1] + 5);
        // Point 1 gives its own values, with 35.9 cut to 35, while point 2 gives only a radius and
        // gets 20 for both.
        EXPECT_EQ(p[1].m_idle, 35);
        EXPECT_EQ(p[1].m_reverse, 10);
        EXPECT_EQ(p[2].m_idle, 20);
        EXPECT_EQ(p[2].m_reverse, 20);
        EXPECT_TRUE(p[2].m_repeat);
        // Each point gets a fixed list of three animations, of which the second plays without
        // looping and the third carries the long delay.
        ASSERT_EQ(p[2].m_anim_data_max, 3);
        EXPECT_EQ(p[2].m_anim_data[1].m_index, 14);
        EXPECT_FALSE(p[2].m_anim_data[1].m_loop);
        EXPECT_EQ(p[2].m_anim_data[2].m_delay, 10000);
        // Entry 0 of m_random_next is the next point and entry 1 the previous, and both wrap: with
        // three points, the one before 0 is 2 and the one after 2 is 0.
        EXPECT_EQ(p[0].m_random_next[1], 2);
        EXPECT_EQ(p[2].m_random_next[0], 0);
        EXPECT_FALSE(w.m_raycast);
        EXPECT_TRUE(w.m_collision);
    }
}

TEST_F(BuildingWalkerTest, TheRingAndItsSizeFollowTheWalkerMax) {
    struct Row {
        int n;
        int points;          // the program's point count
        int next0, prev0;    // point 0's links
        bool logged;
    };
    // One point links to itself, and with two the next and the previous are the same point. A
    // maximum of 150 is cut to 100 and logged, so the point before 0 is 99.
    for (const Row& row : {Row{1, 1, 0, 0, false}, Row{2, 2, 1, 1, false}, Row{150, 100, 1, 99, true}}) {
        SCOPED_TRACE(row.n);
        // A new folder for each row, so a message logged by one row isn't found in the next.
        koravel_test::ScopedUserFolder folder;
        std::string comment = "#walker_max " + std::to_string(row.n);
        for (int p = 0; p < row.points; ++p)
            comment += " #walker_index " + std::to_string(p) + " 1 0 0";
        Model({{"#walker", 1, 0, 1, comment}});
        Place(0, 0, 0);
        WalkerLevelBuildingsInit();
        ASSERT_EQ(g_walker_max, 1);
        const t_actor_walker& w = g_walker[0];
        EXPECT_EQ(w.m_target_point_max, row.points);
        EXPECT_EQ(w.m_target_point[0].m_random_next[0], row.next0);
        EXPECT_EQ(w.m_target_point[0].m_random_next[1], row.prev0);
        EXPECT_GE(w.m_actor_source_index, 4);  // no "#walker_actor_index": a person 4..9
        EXPECT_LE(w.m_actor_source_index, 9);
        bool logged = false;
        for (const std::string& line : koravel_test::LogLines(folder))
            logged |= line.find("building walker") != std::string::npos;
        EXPECT_EQ(logged, row.logged);
        // Each row expects exactly one walker and places its building in slot 0, so both tables
        // are emptied before the next one.
        WalkerModelFree();
        TearDownBuildings();
    }
}

TEST_F(BuildingWalkerTest, BuildingsWithoutABodyOrAWalkerMaxOrRoomGetNone) {
    Model({{"#walker", 0, 0, 0, "#walker_max 2 #walker_index 0 1 #walker_index 1 1"}});
    Place(0, 0, 0);
    // Building 0 is skipped for its missing body, building 1 takes walker slot 98, and building 2
    // finds no room.
    g_physic_building[0].m_physic = nullptr;  // no body
    Place(10, 0, 0);
    Place(20, 0, 0);
    // A building walker never takes the last slot: from 98 in use, one more.
    g_walker_max = 98;
    WalkerLevelBuildingsInit();
    EXPECT_EQ(g_walker_max, 99);
    // An x of 10 shows that the walker belongs to the second building.
    EXPECT_FLOAT_EQ(g_walker[98].m_target_point[0].m_x, 10);
    // Slots below 98 were only counted as used, not filled by this test. So the one real walker is
    // freed by itself, and the count goes to 0 before TearDown frees the rest.
    ActorWalkerModelFree(&g_walker[98]);
    g_walker_max = 0;

    // The three buildings are still placed and two of them have bodies, and there is room again,
    // so the absent "#walker_max" is the only reason to get no walker.
    Model({{"#walker", 0, 0, 0, "#walker_actor_index 3"}});
    WalkerLevelBuildingsInit();
    EXPECT_EQ(g_walker_max, 0);
}

}  // namespace
