// The set-down zone as the screen shows it over a generated helicopter and a
// sling load in the game's world: a ring as big as the zone, the hint line
// leading the load into it, and after a release outside it the line saying
// so and where the zone lies, for a while.
#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>

#include <memory>
#include <string>
#include <vector>

#include "flight/rope.h"
#include "in_folder.h"
#include "missions/guidance.h"
#include "math/dMatrix.h"
#include "missions/missions.h"
#include "physics/zav_physic.h"
#include "scripted_flight.h"
#include "shell/clock.h"
#include "shell/texts.h"
#include "sling_load.h"
#include "world/buildings.h"

namespace {

using koravel_test::FlightLevel;

constexpr int kLoadType = 250;  // a b_model slot the generated lists leave free

class SetDownGuidance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(flight_.ok());
        koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] { LoadIngameText(); });
        ASSERT_TRUE(koravel_test::LoadSlingModel(kLoadType, "watertank"));
        koravel_test::PlaceSlingLoad(0, kLoadType, FlightLevel::kStartX + 40, FlightLevel::kGround,
                                     FlightLevel::kStartZ);
        koravel_test::StartSlingMission(parts_, 1, 12);
        game_missions_part_t& part = parts_[0];
        part.m_type = 4;
        part.m_actor = true;
        const float zone[4] = {FlightLevel::kStartX + 70, FlightLevel::kGround, FlightLevel::kStartZ, 10};
        std::copy(zone, zone + 4, part.m_target[0].m_point);
        g_timer = 100000;
    }
    void TearDown() override {
        g_physic_target_rope_joint = nullptr;
        koravel_test::EndSlingMission();
        delete g_physic_building[0].m_physic;
        g_physic_building[0].m_physic = nullptr;
        MAXBUILDINGS = 0;
        koravel_test::UnloadSlingModel(kLoadType);
        g_guidance = Guidance{};
    }
    // Whether the load hangs on the hook is all the guidance reads of the
    // hook's joint: a joint of its own stands for the one the rope makes.
    void Hook(bool on) {
        if (on) {
            btRigidBody* load = g_physic_building[0].m_physic->m_body;
            joint_ = std::make_unique<btGeneric6DofConstraint>(*load, btTransform::getIdentity(), true);
        }
        g_physic_target_rope_joint = on ? joint_.get() : nullptr;
    }
    void MoveLoadTo(float x) {
        btRigidBody* load = g_physic_building[0].m_physic->m_body;
        dMatrix at = ZAV_PhysicBodyGetMatrix(load);
        at.m_posit.m_x = x;
        ZAV_PhysicBodySetMatrix(load, at);
    }

    koravel_test::Flight flight_;
    std::vector<game_missions_part_t> parts_;
    std::unique_ptr<btGeneric6DofConstraint> joint_;
};

TEST_F(SetDownGuidance, TheRingIsTheZoneAndAMissedReleaseSaysWhereItLies) {
    Hook(true);
    UpdateGuidance();
    ASSERT_EQ(g_guidance.marks, 1);
    EXPECT_EQ(g_guidance.mark[0].kind, GUIDE_SET_DOWN);
    EXPECT_FLOAT_EQ(g_guidance.mark[0].radius, 10) << "drawn as big as the zone counts";
    EXPECT_EQ(g_guidance.advice.state, GUIDE_STATE_MOVE);
    EXPECT_EQ(std::string(g_guidance.line).rfind("Set down zone: 30 m", 0), 0u) << g_guidance.line;

    // Let go 30 units short: the line says so, and where the zone lies from the load.
    Hook(false);
    UpdateGuidance();
    EXPECT_EQ(g_guidance.advice.state, GUIDE_STATE_RELEASED_OUTSIDE);
    const std::string missed = g_guidance.line;
    EXPECT_EQ(missed.rfind("Released outside the zone. Hook the load again. The zone is 30 m", 0), 0u) << missed;
    EXPECT_NE(missed.find("of the load."), std::string::npos) << missed;

    // For a while: twelve seconds of the game's clock.
    g_timer += 11000;
    UpdateGuidance();
    EXPECT_STREQ(g_guidance.line, missed.c_str());
    g_timer += 2000;
    UpdateGuidance();
    EXPECT_STREQ(g_guidance.line, "");
    EXPECT_EQ(g_guidance.marks, 1) << "the ring stays";

    // Over the ring the line asks for the release; let go inside it, it says nothing more.
    Hook(true);
    MoveLoadTo(FlightLevel::kStartX + 68);
    UpdateGuidance();
    EXPECT_EQ(g_guidance.advice.state, GUIDE_STATE_RELEASE);
    EXPECT_STREQ(g_guidance.line, "Over the zone. Lower the load and press G to let it go.");
    Hook(false);
    UpdateGuidance();
    EXPECT_STREQ(g_guidance.line, "");
}

}  // namespace
