// The edit-mode keys of the main scene, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/shell.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"

namespace {

// Each test drives the keys one frame at a time through Frame, which sets the whole key state and
// then calls ReadEditModeKeys once. That function remembers held keys between calls, so the
// fixture clears the keys and runs an empty frame before and after each test.
class EditModeKeysTest : public testing::Test {
protected:
    void SetUp() override {
        memset(ZAV_global_state, 0, sizeof ZAV_global_state);
        ReadEditModeKeys(false);
        // The key code reaches the physics world through this global pointer, so it has to point
        // at the fixture's world before any F4 frame.
        m_dynamicsWorld = &physics_.world;
        physicTerrain_debug = physic_debug = physic_island_debug = g_render_test_model = false;
    }
    void TearDown() override {
        memset(ZAV_global_state, 0, sizeof ZAV_global_state);
        ReadEditModeKeys(false);
        physicTerrain_debug = physic_debug = physic_island_debug = g_render_test_model = false;
        // The test bodies stay with the world they were dropped into.
        m_dynamicsWorld = nullptr;
    }
    // A key missing from the list counts as released in this frame. A second press of the same key
    // therefore needs a frame without it in between.
    void Frame(std::initializer_list<int> held) {
        memset(ZAV_global_state, 0, sizeof ZAV_global_state);
        for (int code : held)
            ZAV_global_state[code] = 1;
        ReadEditModeKeys(false);
    }
    koravel_test::SoftPhysicWorld physics_;
};

TEST_F(EditModeKeysTest, HoldingF4DropsOneBodyPerPress) {
    cam.x = 10;
    cam.y = 20;
    cam.z = 30;
    // F4 stays down for ten frames, yet the count below must be 1: only the change from up to down
    // drops a body, at the camera's height of 20.
    for (int frame = 0; frame < 10; ++frame)
        Frame({ZAVK_F4});
    EXPECT_TRUE(g_render_test_model);
    ASSERT_EQ(physics_.world.getNumCollisionObjects(), 1);
    const btCollisionObject* body = physics_.world.getCollisionObjectArray()[0];
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().y(), 20);
    EXPECT_FLOAT_EQ(body->getFriction(), 2);
    EXPECT_EQ(static_cast<zav_physic_user_data*>(body->getUserPointer())->command, 1);
    Frame({});
    Frame({ZAVK_F4});
    EXPECT_EQ(physics_.world.getNumCollisionObjects(), 2);
}

TEST_F(EditModeKeysTest, FunctionKeysFlipTheDebugViewsOncePerPress) {
    Frame({ZAVK_F1, ZAVK_F2});
    // F1 and F2 are still held from the frame before, so only F3 is a new press here. Had the held
    // keys flipped again, the first two views would be off.
    Frame({ZAVK_F1, ZAVK_F2, ZAVK_F3});
    EXPECT_TRUE(physicTerrain_debug);
    EXPECT_TRUE(physic_debug);
    EXPECT_TRUE(physic_island_debug);
    Frame({});
    Frame({ZAVK_F2});
    EXPECT_FALSE(physic_debug);
    EXPECT_TRUE(physicTerrain_debug);
}

TEST(EditModeRotorKey, DeleteTogglesTheRotorsExceptWhilePlacing) {
    koravel_test::TempDir folder;
    koravel_test::SmallHelicopter heli(folder.path());
    heli.Create(5);
    ASSERT_NE(g_helicopter.m_joint, nullptr);
    const auto frame = [](bool deleteDown, bool placing) {
        memset(ZAV_global_state, 0, sizeof ZAV_global_state);
        ZAV_global_state[ZAVK_DELETE] = deleteDown;
        ReadEditModeKeys(placing);
    };
    frame(false, false);
    frame(true, false);
    EXPECT_EQ(g_helicopter.m_joint, nullptr) << "torn off";
    frame(true, false);
    EXPECT_EQ(g_helicopter.m_joint, nullptr) << "held: once";
    frame(false, false);
    // Delete goes down anew here, but with placing set the rotors must stay off.
    frame(true, true);
    EXPECT_EQ(g_helicopter.m_joint, nullptr) << "Delete belongs to the placement";
    frame(false, false);
    frame(true, false);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "hinged back on";
    // Lets go of Delete, so that a later test does not start with the key remembered as held.
    frame(false, false);
}

}  // namespace
