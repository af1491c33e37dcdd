// The mission HUD's state found by the frame's update: the landing ring's rays
// on a physics world.
#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <initializer_list>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/hud_state.h"
#include "physics/zav_physic.h"
#include "shell/models.h"

namespace {

// ---- landing ring ---------------------------------------------------------------------------------

// A hull with a hinged rotor above flat ground whose top is at y 0.
class LandingRingRays : public ::testing::Test {
public:
    // The table tests call this again for each case, so it sets every global the cases change, not
    // just the physics world.
    void SetUp() override {
        ASSERT_TRUE(InitPhysic());
        dMatrix m = GetIdentityMatrix();
        // The box is 0.5 in half-height, so a centre at -0.5 puts its top at y 0 and a body's
        // height reads directly as its y.
        m.m_posit = dVector(0, -0.5f, 0, 1);
        ground_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(20, 0.5f, 20)), 0, m);
        // Matches the 0.5 half-height of the hull box made in Helicopter.
        m_model[0].m_boxMin[1] = -0.5f;  // the hull model's lowest point
        g_player_active = false;
        g_physic_target_rope_joint = nullptr;
        g_rope_len = 1;
        // A marker that no case expects as a computed strength: finding it again later shows that
        // the update did not write the value.
        g_landy_len = 0.123f;
    }
    // Constraints go first, then the bodies they refer to, and the world last, since removing a
    // constraint still needs it. Members and globals are nulled because the table tests run SetUp
    // again on the same fixture.
    void TearDown() override {
        delete hooked_;
        hooked_ = nullptr;
        g_physic_target_rope_joint = nullptr;
        // Already null in the case that tears the rotor off.
        if (g_helicopter.m_joint) {
            m_dynamicsWorld->removeConstraint(g_helicopter.m_joint);
            delete g_helicopter.m_joint;
        }
        g_helicopter.m_joint = nullptr;
        g_helicopter.m_physic = g_helicopter.m_physic_add = nullptr;
        g_physic_rope_alt = nullptr;
        for (ZAV_PhysicRigid** body : {&rope_, &rotor_, &hull_, &ground_}) {
            delete *body;
            *body = nullptr;
        }
        m_model[0].m_boxMin[1] = 0;
        g_player_active = false;
        FreePhysic();
    }
    void Helicopter(float x, float y) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, 0, 1);
        hull_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 0.5f, 2)), 1000, m);
        // The same matrix serves both bodies: with the hull at y 5 the rotor is centred at 6.5,
        // clear of the hull's top at 5.5.
        m.m_posit.m_y += 1.5f;
        rotor_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(3, 0.05f, 0.2f)), 100, m);
        g_helicopter.m_physic = hull_;
        g_helicopter.m_physic_add = rotor_;
        g_helicopter.m_joint = ZAV_PhysicJointHinge(hull_->m_body, rotor_->m_body, dVector(0, 1, 0, 0), false);
        // The true turns off collisions between the two linked bodies.
        m_dynamicsWorld->addConstraint(g_helicopter.m_joint, true);
    }
    void RopeEnd(float x, float y) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, 0, 1);
        rope_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.1f, 0.1f, 0.1f)), 10, m);
        g_physic_rope_alt = rope_;
    }
    // This joint is never added to the world, so it holds nothing together and TearDown only has
    // to delete it.
    void LoadHooked() {
        hooked_ = new btGeneric6DofConstraint(*hull_->m_body, *rotor_->m_body, btTransform::getIdentity(),
                                              btTransform::getIdentity(), true);
        g_physic_target_rope_joint = hooked_;
    }

    ZAV_PhysicRigid* ground_ = nullptr;
    ZAV_PhysicRigid* hull_ = nullptr;
    ZAV_PhysicRigid* rotor_ = nullptr;
    ZAV_PhysicRigid* rope_ = nullptr;
    btGeneric6DofConstraint* hooked_ = nullptr;
};

TEST_F(LandingRingRays, StrengthAndPointUnderHullOrRopeEnd) {
    struct Case {
        const char* name;
        float hullX, hullY;
        bool rope;
        float strength, pointX;
    };
    const Case cases[] = {
        // The hull's lowest point is 0.5 below its centre: 4.5 units up.
        {"hull low", 0, 5, false, 0.675f, 0},
        {"hull high: at most 1", 0, 20, false, 1, 0},
        // The rope's end hangs g_rope_len (1) below its body at x 3, y 4: 3 units up.
        {"rope end", 0, 8, true, 0.45f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first drops the world before it;
        // the last one is left to the framework's own TearDown.
        TearDown();
        SetUp();
        Helicopter(c.hullX, c.hullY);
        if (c.rope)
            RopeEnd(3, 4);
        const LandingRing ring = UpdateLandingRing();
        EXPECT_TRUE(ring.shown);
        EXPECT_TRUE(ring.ground);
        EXPECT_NEAR(g_landy_len, c.strength, 1e-4f);
        EXPECT_NEAR(ring.point.x(), c.pointX, 1e-4f);
        EXPECT_NEAR(ring.point.y(), 0, 1e-4f);
        EXPECT_EQ(g_land_posit, ring.point);
    }
}

TEST_F(LandingRingRays, NothingBelowLeavesFullStrength) {
    // The ground box reaches only from x -20 to 20.
    Helicopter(100, 5);  // off the ground's edge
    const LandingRing ring = UpdateLandingRing();
    EXPECT_TRUE(ring.shown);
    EXPECT_FALSE(ring.ground);
    EXPECT_FLOAT_EQ(g_landy_len, 1);
}

// Each case spoils one condition of a helicopter at height 5, which otherwise shows a ring of
// strength 0.675.
TEST_F(LandingRingRays, NoRingOnFootWithoutRotorOrWithALoad) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the fixture is passed
        // in.
        void (*arrange)(LandingRingRays&);
    };
    const Case cases[] = {
        {"pilot on foot", [](LandingRingRays&) { g_player_active = true; }},
        {"rotor torn off",
         [](LandingRingRays&) {
             // The world keeps a raw pointer to the joint, so it is taken out before the delete.
             m_dynamicsWorld->removeConstraint(g_helicopter.m_joint);
             delete g_helicopter.m_joint;
             g_helicopter.m_joint = nullptr;
         }},
        {"load on the hook", [](LandingRingRays& t) { t.LoadHooked(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Helicopter(0, 5);
        c.arrange(*this);
        EXPECT_FALSE(UpdateLandingRing().shown);
        EXPECT_FLOAT_EQ(g_landy_len, 0.123f);  // left as it was
    }
}

}  // namespace
