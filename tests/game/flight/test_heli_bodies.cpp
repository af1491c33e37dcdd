// The helicopter's bodies without a window: the hull and hinged rotors as
// built, torn off and put back, the reset after a crash, sleep and teardown.
#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <string>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/models.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"

namespace {

using koravel_test::AddBoxGroup;
using koravel_test::Ms3dFixture;
using koravel_test::SoftPhysicWorld;
using koravel_test::TempDir;

// Three different values, so a swapped axis shows in the position checks.
constexpr float kStartX = 10, kStartY = 5, kStartZ = -4;

// A hull box with a searchlight and two door joints, and a flat rotor box.
Ms3dFixture HullModel() {
    Ms3dFixture f;
    AddBoxGroup(f, {-1, -0.5f, -2}, {1, 0.5f, 2}, "hull");
    // The order fixes the joint indices the tests expect: doors 0 and 1, searchlight 2.
    for (const char* name : {"#door0", "#door1", "light"}) {
        Ms3dFixture::Joint joint;
        joint.name = name;
        f.joints.push_back(joint);
    }
    f.commentsSubVersion = 1;
    // The first number is the joint's index: "1.5" on joint 0 becomes the door value,
    // "#reflector0" marks joint 2 as the searchlight.
    f.jointComments.push_back({0, "1.5"});
    f.jointComments.push_back({2, "#reflector0"});
    return f;
}

Ms3dFixture RotorModel() {
    Ms3dFixture f;
    AddBoxGroup(f, {-3, -0.05f, -0.2f}, {3, 0.05f, 0.2f}, "blade");
    return f;
}

btRigidBody* Body(ZAV_PhysicRigid* rigid) { return rigid->m_body; }

// The helicopter code works on globals, so SetUp points them at this fixture's models and world.
// Bodies appear only when a test calls Create, which leaves it room to change settings first.
class HeliBodies : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        ASSERT_TRUE(koravel_test::LoadMs3d(m_model[0], HullModel(), dir_.file("hull.ms3d")));
        ASSERT_TRUE(koravel_test::LoadMs3d(m_model[1], RotorModel(), dir_.file("rotor1.ms3d")));
        ASSERT_TRUE(koravel_test::LoadMs3d(m_model[2], RotorModel(), dir_.file("rotor2.ms3d")));
        m_dynamicsWorld = &world_.world;
        vehicle[0] = vehicles{};
        // Where the rotors sit on the hull: rozmy is the distance along its up row, rozmz along
        // its right row; 1 is the main rotor, 2 the second.
        vehicle[0].rozmy1 = 1.2f;
        vehicle[0].rozmz1 = 0.3f;
        vehicle[0].rozmy2 = 0.8f;
        vehicle[0].rozmz2 = -3;
        vehicle[0].exist = true;
        player = {};
        g_camera_mode = 0;
        g_rot_y = 0;
        // HelicopterDelete leaves the definition in place, which is why TearDown calls
        // HelicopterUnloadDefinition as well.
        g_helicopter.m_control_definition = new ZAV_PhysicControlDefinition();
    }
    void Create(bool secondHorizontalRotor = false) {
        // Must be set before HelicopterCreate, which decides by it whether to build the second
        // rotor.
        vehicle[0].rot2v = secondHorizontalRotor;
        HelicopterCreate(&m_model[0], kStartX, kStartY, kStartZ, 90, 650);
    }
    void TearDown() override {
        // The bodies go while m_dynamicsWorld still points at their world. A test may have deleted
        // them already, so a second call has to do no harm.
        HelicopterDelete();
        HelicopterUnloadDefinition();
        m_dynamicsWorld = nullptr;
        for (int i = 0; i < 3; ++i)
            m_model[i].Unload();
        vehicle[0] = vehicles{};
        g_heli_add_rot_accelerate = 0;
    }
    static dVector Origin(ZAV_PhysicRigid* rigid) { return ZAV_PhysicBodyGetMatrix(Body(rigid)).m_posit; }

    TempDir dir_;
    SoftPhysicWorld world_;
};

TEST_F(HeliBodies, CreateHingesTheMainRotorAboveTheHull) {
    Create();
    const ZAV_Helicopter& h = g_helicopter;
    ASSERT_NE(h.m_physic, nullptr);
    ASSERT_NE(h.m_physic_add, nullptr);
    ASSERT_NE(h.m_joint, nullptr);
    EXPECT_NE(h.m_control, nullptr);
    EXPECT_EQ(h.m_physic_add2, nullptr);
    EXPECT_EQ(h.m_joint2, nullptr);
    EXPECT_FALSE(h.m_difficult);
    EXPECT_EQ(h.m_joint_line_index, -1);

    // Heading 90: the hull's right row is world -X or +X, its up row stays Y.
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(Body(h.m_physic));
    // Built from the hull's own rows, so the check holds whichever way heading 90 turns the right
    // row. The height is plain: 5 + 1.2 = 6.2.
    const dVector expected = hull.m_posit + hull.m_up.Scale(1.2f) + hull.m_right.Scale(0.3f);
    const dVector rotor = Origin(h.m_physic_add);
    EXPECT_NEAR(rotor.m_x, expected.m_x, 1e-4);
    EXPECT_NEAR(rotor.m_y, kStartY + 1.2f, 1e-4);
    EXPECT_NEAR(rotor.m_z, expected.m_z, 1e-4);

    // Bullet stores the inverse of the mass, hence the division: 650 is the value given to Create,
    // 100 the rotor's own.
    EXPECT_NEAR(1 / Body(h.m_physic)->getInvMass(), 650, 1e-2);
    EXPECT_NEAR(1 / Body(h.m_physic_add)->getInvMass(), 100, 1e-3);
    for (ZAV_PhysicRigid* rigid : {h.m_physic, h.m_physic_add}) {
        EXPECT_TRUE(Body(rigid)->getCollisionFlags() & 0x400);
        EXPECT_FLOAT_EQ(Body(rigid)->getFriction(), 2.0f);
    }
    // Bullet normally gives a body the world's gravity when it joins the world, so a rotor's zero
    // has to outlast that step.
    EXPECT_EQ(Body(h.m_physic_add)->getGravity(), btVector3(0, 0, 0));
}

TEST_F(HeliBodies, CreateFindsTheSearchlightAndTheDoors) {
    // g_helicopter outlives each test; cleared here, the 1.5 below can only come from the comment
    // on joint 0.
    g_helicopter.m_door_rad = 0;
    Create();
    EXPECT_EQ(g_helicopter.m_light_foint_index, 2);
    EXPECT_FLOAT_EQ(g_helicopter.m_light_angle_y, 10);
    EXPECT_FLOAT_EQ(g_helicopter.m_light_cutoff, 10);
    EXPECT_EQ(g_helicopter.m_door_joint_index[0], 0);
    EXPECT_EQ(g_helicopter.m_door_joint_index[1], 1);
    EXPECT_FLOAT_EQ(g_helicopter.m_door_rad, 1.5f);
}

TEST_F(HeliBodies, ASecondHorizontalRotorGetsItsOwnBodyAndHinge) {
    Create(true);
    ASSERT_NE(g_helicopter.m_physic_add2, nullptr);
    EXPECT_NE(g_helicopter.m_joint2, nullptr);
    EXPECT_NEAR(Origin(g_helicopter.m_physic_add2).m_y, kStartY + 0.8f, 1e-4);

    // One call takes off both hinges, and one call below puts both back.
    EXPECT_TRUE(HelicopterRemoveUpRotor());
    EXPECT_EQ(g_helicopter.m_joint, nullptr);
    EXPECT_EQ(g_helicopter.m_joint2, nullptr);
    EXPECT_TRUE(HelicopterAddUpRotor());
    EXPECT_NE(g_helicopter.m_joint2, nullptr);
}

// The weightless rotors ride on their hinges: seen from the falling (and
// tipping) hull, each stays where it was placed.
TEST_F(HeliBodies, HingedRotorsFollowTheFallingHull) {
    Create(true);
    // Keeps Bullet from putting the bodies to sleep during the steps.
    HelicopterSetSleepMode(false);
    world_.Step(60);
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(Body(g_helicopter.m_physic));
    // A fall at 10 units per second squared covers about 5 units in a second. The rotors add mass
    // but no weight and hold the hull back, so the bound is a looser 3.
    EXPECT_LT(hull.m_posit.m_y, kStartY - 3);  // a second of free fall
    struct Case {
        ZAV_PhysicRigid* rotor;
        float up, right;
    } cases[] = {{g_helicopter.m_physic_add, 1.2f, 0.3f}, {g_helicopter.m_physic_add2, 0.8f, -3}};
    for (const Case& c : cases) {
        // In the hull's frame x runs along its front, y up and z right, so the second rotor should
        // read about (0, 0.8, -3) however the hull has tipped. The tolerance leaves room for a
        // little give in the hinges.
        const dVector local = hull.UntransformVector(Origin(c.rotor));
        EXPECT_NEAR(local.m_x, 0, 0.02f);
        EXPECT_NEAR(local.m_y, c.up, 0.02f);
        EXPECT_NEAR(local.m_z, c.right, 0.02f);
    }
}

TEST_F(HeliBodies, RotorsOffThenOn) {
    Create();
    player.enginestart = true;
    // A nonzero start, so the zero after HelicopterAddUpRotor shows a real reset.
    g_heli_add_rot_accelerate = 20;
    ASSERT_TRUE(HelicopterRemoveUpRotor());
    EXPECT_EQ(g_helicopter.m_joint, nullptr);
    EXPECT_NE(g_helicopter.m_physic_add, nullptr);  // the loose rotor stays in the world
    // Once loose, the rotor loses its weightlessness and falls like the hull.
    EXPECT_EQ(Body(g_helicopter.m_physic_add)->getGravity(), btVector3(0, -10, 0));
    EXPECT_EQ(Body(g_helicopter.m_physic)->getGravity(), btVector3(0, -10, 0));
    EXPECT_FALSE(player.enginestart);
    EXPECT_EQ(g_camera_mode, 1);
    EXPECT_FLOAT_EQ(g_rot_y, -45);

    // A second tear changes nothing.
    g_camera_mode = 0;
    // Marker values: the first tear set the camera to 1 and the angle to -45, so a repeat that
    // acted again would overwrite them.
    g_rot_y = 3;
    EXPECT_FALSE(HelicopterRemoveUpRotor());
    EXPECT_EQ(g_camera_mode, 0);
    EXPECT_FLOAT_EQ(g_rot_y, 3);

    // Cleared to show that HelicopterAddUpRotor sets it again; HelicopterReset does not.
    vehicle[0].exist = false;
    // Half a second lets the loose rotor and the hull move, so adding it back has to place the
    // rotor anew and not merely hinge it where it is.
    world_.Step(30);
    ASSERT_TRUE(HelicopterAddUpRotor());
    EXPECT_EQ(g_heli_add_rot_accelerate, 0);
    EXPECT_TRUE(vehicle[0].exist);
    ASSERT_NE(g_helicopter.m_joint, nullptr);
    EXPECT_EQ(Body(g_helicopter.m_physic_add)->getGravity(), btVector3(0, 0, 0));
    // Back in its place on the hull as the hull now lies.
    const dVector hull = Origin(g_helicopter.m_physic);
    // Measured against the hull, since the hull has fallen from its start height as well.
    EXPECT_NEAR(Origin(g_helicopter.m_physic_add).m_y - hull.m_y, 1.2f, 1e-4);
}

TEST_F(HeliBodies, ResetAfterACrashRestoresBodyGeometryAndStart) {
    Create();
    // The undamaged height of the corner that is dented below.
    const float restY = m_model[0].GetVertex(0)->position[1];
    HelicopterSetSleepMode(false);
    world_.Step(20);
    ZAV_PhysicBodySetAngularVelocity(Body(g_helicopter.m_physic), dVector(1, 2, 3, 1));
    HelicopterRemoveUpRotor();
    // Dents the hull at vertices near one lower corner; the ASSERT after it makes sure vertex 0
    // really moved, or the restored height would prove nothing.
    m_model[0].ChangeGeometry(dVector(-1, -0.5f, -2, 1), dVector(0, 1, 0, 0), 0.5f, 1, 1);
    ASSERT_NE(m_model[0].GetVertex(0)->position[1], restY);
    vehicle[0].exist = false;
    g_contact_force_mission_failed = 2;
    g_helicopter.m_autohover = true;
    g_helicopter.m_light_angle_x = 30;
    g_heli_add_rot_accelerate = 15;

    HelicopterReset();
    EXPECT_FLOAT_EQ(m_model[0].GetVertex(0)->position[1], restY);
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(Body(g_helicopter.m_physic));
    // The whole matrix is compared, so a leftover turn shows as well as a wrong place.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(hull[row][c], g_helicopter.m_default_matrix[row][c], 1e-5) << row << " " << c;
    EXPECT_EQ(ZAV_PhysicBodyGetLinearVelocity(Body(g_helicopter.m_physic)).m_y, 0);
    EXPECT_EQ(Body(g_helicopter.m_physic)->getAngularVelocity(), btVector3(0, 0, 0));
    // The reset also hinges the torn rotor again, at the start height: 5 + 1.2 = 6.2.
    ASSERT_NE(g_helicopter.m_joint, nullptr);
    EXPECT_NEAR(Origin(g_helicopter.m_physic_add).m_y, kStartY + 1.2f, 1e-4);
    EXPECT_FALSE(vehicle[0].exist);  // left as it was
    EXPECT_EQ(g_contact_force_mission_failed, 0);
    EXPECT_FALSE(g_helicopter.m_autohover);
    EXPECT_FLOAT_EQ(g_helicopter.m_light_angle_x, 0);
    EXPECT_EQ(g_heli_add_rot_accelerate, 0);
    // -1 stands for no victim.
    EXPECT_EQ(g_helicopter.m_actor_victim_index, -1);
}

TEST_F(HeliBodies, SleepModeSwitchesEveryBody) {
    Create(true);
    // DISABLE_DEACTIVATION keeps a body awake even when it lies still.
    HelicopterSetSleepMode(false);
    for (ZAV_PhysicRigid* r : {g_helicopter.m_physic, g_helicopter.m_physic_add, g_helicopter.m_physic_add2})
        EXPECT_EQ(Body(r)->getActivationState(), DISABLE_DEACTIVATION);
    // Sleep mode does not put the bodies to sleep at once: ACTIVE_TAG only lets Bullet do so when
    // they come to rest. Bullet's setActivationState ignores a change away from
    // DISABLE_DEACTIVATION, so this switch has to be forced.
    HelicopterSetSleepMode(true);
    for (ZAV_PhysicRigid* r : {g_helicopter.m_physic, g_helicopter.m_physic_add, g_helicopter.m_physic_add2})
        EXPECT_EQ(Body(r)->getActivationState(), ACTIVE_TAG);
}

TEST_F(HeliBodies, DeleteLeavesTheDefinitionAndAnEmptyWorld) {
    Create(true);
    // Kept aside to show that the same object is still there after the delete, not a new one.
    ZAV_PhysicControlDefinition* definition = g_helicopter.m_control_definition;
    HelicopterDelete();
    EXPECT_EQ(g_helicopter.m_physic, nullptr);
    EXPECT_EQ(g_helicopter.m_physic_add, nullptr);
    EXPECT_EQ(g_helicopter.m_physic_add2, nullptr);
    EXPECT_EQ(g_helicopter.m_joint, nullptr);
    EXPECT_EQ(g_helicopter.m_joint2, nullptr);
    EXPECT_EQ(g_helicopter.m_control, nullptr);
    EXPECT_EQ(g_helicopter.m_control_definition, definition);
    // Asked of the Bullet world itself, since cleared pointers alone would not show that bodies
    // and hinges had left it.
    EXPECT_EQ(world_.world.getNumCollisionObjects(), 0);
    EXPECT_EQ(world_.world.getNumConstraints(), 0);
    // Without a hull the other operations do nothing.
    EXPECT_FALSE(HelicopterAddUpRotor());
    // The two rotor calls report false; the reset and the sleep switch return nothing, so getting
    // through them is the check.
    EXPECT_FALSE(HelicopterRemoveUpRotor());
    HelicopterReset();
    HelicopterSetSleepMode(false);
}

}  // namespace
