// The control object: forces and torques right after Update, then a body that
// settles under it over fixed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "angles.h"
#include "math_expect.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"

using koravel_test::Vector3Near;

namespace {

// Exercises the controller as a pipeline: setters add inputs to working vectors, many of them
// along the body's own axes, and Update adds drag and stabilisation, scales by the tuning, applies
// force and torque, and clears the vectors. The fixture's body is in no world, so its totals keep
// growing until clearForces and can be compared with values worked out by hand. Tuning comes
// before Control(), and placement and limits before the setters that read them. The last test
// closes the loop with a stepped world.
constexpr float kDegrees = koravel_test::kPi / 180;

dVector V(float x, float y, float z) { return dVector(x, y, z, 0); }
dVector Of(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), 0); }

// One free body of mass 1, outside any world: Update only adds to its force
// and torque totals, which the tests read back.
class ControlTest : public testing::Test {
protected:
    ControlTest() {
        btVector3 inertia;
        shape.calculateLocalInertia(1, inertia);
        body = std::make_unique<btRigidBody>(1, &motion, &shape, inertia);
        // A tuning where only what a test sets acts.
        definition.m_data.m_linear_speed = 1;
        // The scales multiply the inputs and a new definition holds zeros, so leaving these at 0
        // would wipe the inputs out.
        definition.m_data.m_linear_fforce = 1;
        definition.m_data.m_angular_speed = 1;
        definition.m_data.m_angular_fforce = 1;
    }

    // A controller made now, from the definition as the test left it.
    ZAV_PhysicControl& Control() {
        // A second call destroys the earlier controller, so a reference returned before it
        // dangles.
        control = std::make_unique<ZAV_PhysicControl>(body.get(), &definition);
        return *control;
    }
    void Place(const dMatrix& m) { ZAV_PhysicBodySetMatrix(body.get(), m); }
    void PlaceAt(float x, float y, float z) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, z, 1);
        Place(m);
    }
    dVector Force() { return Of(body->getTotalForce()); }
    dVector Torque() { return Of(body->getTotalTorque()); }

    // Members die in reverse order: the controller goes before the definition and body it points
    // to, and the body before its motion state and shape.
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    btDefaultMotionState motion;
    std::unique_ptr<btRigidBody> body;
    ZAV_PhysicControlDefinition definition;
    std::unique_ptr<ZAV_PhysicControl> control;
};

// Input 1 * up speed 2 * linear speed 0.5 * force factor 3 gives 3 along the tilted up axis.
TEST_F(ControlTest, UpInputIsScaledAlongTheBodysUpAxis) {
    definition.m_data.m_linear_speed_up = 2;
    definition.m_data.m_linear_fforce = 3;
    definition.m_data.m_linear_speed = 0.5f;
    definition.m_data.m_linear_fdrag = 7;  // no velocity, so no drag
    Place(dPitchMatrix(30 * kDegrees));
    const dVector up = ZAV_PhysicBodyGetUp(body.get());

    ZAV_PhysicControl& c = Control();
    c.SetLinearUp(1);
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), up.Scale(3)));

    // With the world Y component left out of the scaling, it keeps its raw input.
    body->clearForces();
    c.EnableUpdateLinearUp(false);
    // Update cleared the first input, so it is given again. The raw value is 2 along up; Z is
    // scaled by 0.5 * 3 to 3 while world Y stays at 2.
    c.SetLinearUp(1);
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(0, 2 * up.m_y, 3 * up.m_z)));
}

// Linear speed scales the drag too: -(3, -4, 0) * 0.5 * 2 gives (-3, 4, 0). The factor (1, 0, 1)
// then drops the Y part.
TEST_F(ControlTest, DragOpposesTheVelocityAndHonoursTheLinearFactor) {
    definition.m_data.m_linear_fdrag = 0.5f;
    definition.m_data.m_linear_speed = 2;
    body->setLinearVelocity(btVector3(3, -4, 0));
    ZAV_PhysicControl& c = Control();
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(-3, 4, 0)));

    body->clearForces();
    body->setLinearFactor(btVector3(1, 0, 1));
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(-3, 0, 0)));
}

TEST_F(ControlTest, AngularDragOpposesTheSpin) {
    definition.m_data.m_angular_fdrag = 2;
    body->setAngularVelocity(btVector3(0, 1.5f, 0));
    ZAV_PhysicControl& c = Control();
    c.EnableUpdateAngularFront(false);  // X keeps no drag, but X spins not
    c.Update();
    EXPECT_TRUE(Vector3Near(Torque(), V(0, -3, 0)));
}

struct HeightCase {
    const char* name;
    float y;          // body height; target 10
    // Distance over which the pull fades: beyond it the pull is full, inside it is proportional.
    // With 0, even an offset of 0.01 gets the full pull.
    float reduction;
    float expected;   // input gained on Y before scaling
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used instead of TestWithParam because ControlTest already derives from
// testing::Test.
class HeightStabilisation : public ControlTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(HeightStabilisation, PullsTowardTheTarget) {
    definition.m_data.m_linear_stabilise_speed_up = 4;
    PlaceAt(0, GetParam().y, 0);
    ZAV_PhysicControl& c = Control();
    c.EnableLinearStabilise(true);
    c.EnableLinearStabiliseUp(true);
    c.SetLinearStabiliseTargetUp(10);
    c.SetLinearStabiliseReductionUp(GetParam().reduction);
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(0, GetParam().expected, 0)));
}

// The pull is 4 * (10 - y) / reduction with the quotient held to -1..1: 9.5 gives 2, 10.25 gives
// -1, and 5 would give 20 but stops at 4. Case names become parts of test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightStabilisation,
    testing::Values(HeightCase{"WithinTheReduction", 9.5f, 1, 2}, HeightCase{"BeyondIsFull", 5, 1, 4},
                    HeightCase{"AboveTheTarget", 10.25f, 1, -1}, HeightCase{"AtTheTarget", 10, 1, 0},
                    HeightCase{"ZeroReductionIsFullAtOnce", 9.99f, 0, 4}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// Front means world X here and right means world Z, unlike SetLinearFront, which pushes along the
// body's Z axis. Both offsets of 5 get the full pull of 4, with the sign of the target. The first
// Update adds no force, so the totals need no clearing in between.
TEST_F(ControlTest, PositionStabilisationNeedsItsSwitches) {
    definition.m_data.m_linear_stabilise_speed_front = 4;
    definition.m_data.m_linear_stabilise_speed_right = 4;
    PlaceAt(0, 0, 0);
    ZAV_PhysicControl& c = Control();
    c.EnableLinearStabiliseFront(true);
    c.SetLinearStabiliseTargetFront(5);
    c.EnableLinearStabiliseRight(true);
    c.SetLinearStabiliseTargetRight(-5);
    c.Update();  // master switch off
    EXPECT_TRUE(Vector3Near(Force(), V(0, 0, 0)));
    c.EnableLinearStabilise(true);
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(4, 0, -4)));
}

struct AngleCase {
    const char* name;
    dMatrix placement;
    // The front angle is the heading and turns about Y, up is the tilt and turns about the body's
    // X axis, and right is the roll and turns about its Z axis.
    int angle;        // 0 x (front), 1 y (up), 2 z (right)
    dVector target;   // in the 0..360 frame
    // Pitch reads 170 against 180, yet its torque is negative, because a positive turn about X
    // lowers this angle. Its size is 2 * 10 / 360, about 0.056.
    dVector torque;   // expected with speed 2, reduction 360
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class AngleStabilisation : public ControlTest, public testing::WithParamInterface<AngleCase> {};

TEST_P(AngleStabilisation, TurnsTheShortWayBack) {
    definition.m_data.m_angular_stabilise_speed_front = 2;
    definition.m_data.m_angular_stabilise_speed_up = 2;
    definition.m_data.m_angular_stabilise_speed_right = 2;
    Place(GetParam().placement);
    ZAV_PhysicControl& c = Control();
    c.EnableAngularStabilise(true);
    // One angle is switched on at a time, so an offset in the others adds no torque.
    c.EnableAngularStabiliseFront(GetParam().angle == 0);
    c.EnableAngularStabiliseUp(GetParam().angle == 1);
    c.EnableAngularStabiliseRight(GetParam().angle == 2);
    c.SetAngularStabiliseTarget(GetParam().target);
    c.Update();
    EXPECT_TRUE(Vector3Near(Torque(), GetParam().torque, 1e-4f));
}

// Heading 10 (after + 180) against a target of 350: the target counts as -10,
// so the pull turns 20 degrees down about Y, not 340 degrees up.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngleStabilisation,
    testing::Values(
        AngleCase{"HeadingAcrossZero", dYawMatrix(-170 * kDegrees), 0, dVector(350, 180, 180, 0),
                  V(0, -2 * 20.0f / 360, 0)},
        // Pitched up 10 degrees about X: the Z axis tilts down, y reads 170.
        AngleCase{"Pitch", dPitchMatrix(10 * kDegrees), 1, dVector(90, 180, 180, 0),
                  dPitchMatrix(10 * kDegrees).m_front.Scale(-2 * 10.0f / 360)},
        // Rolled 10 degrees about Z: z reads 190.
        AngleCase{"Roll", dRollMatrix(10 * kDegrees), 2, dVector(90, 180, 180, 0),
                  dRollMatrix(10 * kDegrees).m_right.Scale(-2 * 10.0f / 360)}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

// The z angle reads 181 against the default target 180. The default reduction of 360 would give a
// pull of 2 / 360; with 0 the single degree draws the full 2.
TEST_F(ControlTest, ZeroAngleReductionIsFullAtOnce) {
    definition.m_data.m_angular_stabilise_speed_right = 2;
    Place(dRollMatrix(1 * kDegrees));
    ZAV_PhysicControl& c = Control();
    c.EnableAngularStabilise(true);
    c.EnableAngularStabiliseRight(true);
    c.SetAngularStabiliseReductionRight(0);
    c.Update();
    EXPECT_TRUE(Vector3Near(Torque(), dRollMatrix(1 * kDegrees).m_right.Scale(-2), 1e-4f));
}

struct LimitCase {
    const char* name;
    float roll;      // degrees about Z; the z angle reads 180 + roll
    float input;     // v of SetAngularRight
    // Offsets from the default angle: a positive input is held against max, a negative one against
    // min.
    float min, max;  // the right limit
    float factor;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class RightLimit : public ControlTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(RightLimit, FadesTheTurnNearTheLimit) {
    definition.m_data.m_angular_speed_right = 1;
    const dMatrix m = dRollMatrix(GetParam().roll * kDegrees);
    Place(m);
    ZAV_PhysicControl& c = Control();
    c.EnableAngularLimitRight(true);
    c.SetAngularLimitRight(GetParam().min, GetParam().max);
    c.SetAngularStabiliseDefault(dVector(90, 180, 180, 0));
    // The limit acts inside this call, so placement, limit and default angle must be set first.
    // The working vector is checked directly because Update would clear it.
    c.SetAngularRight(GetParam().input);
    EXPECT_NEAR(c.m_vAngle.m_z, 180 + GetParam().roll, 1e-3f);
    EXPECT_TRUE(Vector3Near(c.m_vAngularForward, m.m_right.Scale(GetParam().input * GetParam().factor), 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RightLimit,
    testing::Values(LimitCase{"HalfWay", 15, 1, -30, 30, 0.5f}, LimitCase{"AtTheLimit", 30, 1, -30, 30, 0},
                    LimitCase{"PastTheLimit", 45, 1, -30, 30, -0.5f},
                    LimitCase{"FarPastTheLimit", 90, 1, -30, 30, -1},
                    LimitCase{"FarFromTheLimit", -40, 1, -30, 30, 1},
                    LimitCase{"OtherWayUsesTheMinimum", -15, -1, -30, 30, 0.5f},
                    LimitCase{"NoTurnNoFactor", 0, 0, -30, 30, 0},
                    LimitCase{"ZeroLimitKeepsOnlyTheSign", 15, 1, 0, 0, -1},
                    LimitCase{"ZeroLimitTowardIt", -15, 1, 0, 0, 1}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Unlike the right limit, an enabled up or front limit leaves the input whole, even with the empty
// range 0..0.
TEST_F(ControlTest, UpAndFrontLimitsChangeNoInput) {
    definition.m_data.m_angular_speed_up = 1;
    definition.m_data.m_angular_speed_front = 1;
    Place(dRollMatrix(45 * kDegrees));
    ZAV_PhysicControl& c = Control();
    c.EnableAngularLimitUp(true);
    c.SetAngularLimitUp(0, 0);
    c.EnableAngularLimitFront(true);
    c.SetAngularLimitFront(-1, 1);
    c.SetAngularUp(1);
    c.SetAngularFront(1);
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body.get());
    EXPECT_TRUE(Vector3Near(c.m_vAngularForward, m.m_front + m.m_up));
}

TEST_F(ControlTest, InputsFollowTheBodysAxes) {
    definition.m_data.m_linear_speed_front = 2;
    definition.m_data.m_linear_speed_right = 3;
    // The body's Z axis points 30 degrees upward.
    const dMatrix m = dPitchMatrix(-30 * kDegrees);
    // Guards the premise, sin 30 = 0.5: with a level Z axis the next two checks could not tell the
    // modes apart.
    ASSERT_GT(m.m_right.m_y, 0.49f);
    Place(m);
    ZAV_PhysicControl& c = Control();
    c.SetLinearFront(1);
    EXPECT_TRUE(Vector3Near(c.m_vLinearForward, m.m_right.Scale(2)));

    c.Reset();
    // Drops the world Y part without stretching the rest, so the level push is 2 * cos 30, about
    // 1.73, not 2.
    c.EnableLinearFrontUp(false);
    c.SetLinearFront(1);
    EXPECT_TRUE(Vector3Near(c.m_vLinearForward, V(2 * m.m_right.m_x, 0, 2 * m.m_right.m_z)));

    c.Reset();
    c.SetLinearRight(1);
    EXPECT_TRUE(Vector3Near(c.m_vLinearForward, m.m_front.Scale(-3)));

    c.Reset();
    // These three take world axes and ignore the per-axis speeds, which are zero here. Inputs add
    // up, so 1 twice on X gives 2.
    c.SetAngularX(1);
    c.SetAngularY(2);
    c.SetAngularZ(3);
    c.SetAngularX(1);
    EXPECT_TRUE(Vector3Near(c.m_vAngularForward, V(2, 2, 3)));
}

// The comparison is exact and covers all four components, since the vectors must be cleared and
// not just small.
bool AllWorkingVectorsZero(const ZAV_PhysicControl& c) {
    for (const dVector* v : {&c.m_vLinearFin, &c.m_vLinearAccel, &c.m_vLinearForward, &c.m_vLinearVelocity,
                             &c.m_vAngularFin, &c.m_vAngularAccel, &c.m_vAngularForward, &c.m_vAngularVelocity})
        for (int i = 0; i < 4; ++i)
            if ((*v)[i] != 0)
                return false;
    return true;
}

TEST_F(ControlTest, WithoutABodyNothingHappens) {
    definition.m_data.m_linear_speed_up = 1;
    ZAV_PhysicControl c(nullptr, &definition);
    c.SetLinearUp(1);
    c.SetAngularX(1);
    c.SetAngularRight(1);
    c.Update();
    EXPECT_TRUE(AllWorkingVectorsZero(c));
    // The accessors still work.
    c.SetLinearSpeed(4);
    EXPECT_EQ(c.GetLinearSpeed(), 4.0f);
    c.SetBody(body.get());
    EXPECT_EQ(c.GetBody(), body.get());
}

// Update must use up its inputs, or they would act again in the next frame. Reset drops pending
// input but leaves the body's velocity alone.
TEST_F(ControlTest, UpdateAndResetLeaveNoWorkingState) {
    definition.m_data.m_linear_speed_up = 1;
    definition.m_data.m_linear_fdrag = 1;
    definition.m_data.m_angular_fdrag = 1;
    body->setLinearVelocity(btVector3(1, 2, 3));
    body->setAngularVelocity(btVector3(1, 2, 3));
    ZAV_PhysicControl& c = Control();
    c.SetLinearUp(1);
    c.SetAngularZ(1);
    c.Update();
    EXPECT_TRUE(AllWorkingVectorsZero(c));

    c.SetLinearUp(1);
    c.SetAngularZ(1);
    c.Reset();
    EXPECT_TRUE(AllWorkingVectorsZero(c));
    EXPECT_TRUE(Vector3Near(Of(body->getLinearVelocity()), V(1, 2, 3)));
}

TEST_F(ControlTest, InputOfASwitchedOffPartIsDiscarded) {
    definition.m_data.m_linear_speed_up = 1;
    ZAV_PhysicControl& c = Control();
    c.EnableUpdateLinear(false);
    c.SetLinearUp(1);
    // This Update applies no force but still drops the input, which would otherwise act late, once
    // the part is switched on again.
    c.Update();
    c.EnableUpdateLinear(true);
    c.Update();
    EXPECT_TRUE(Vector3Near(Force(), V(0, 0, 0)));
}

// The controller takes its values from the definition and also keeps a pointer to it. Called
// without an argument, the Enable functions return the switch.
TEST(ControlDefaults, SwitchesAndTargetsAsMade) {
    ZAV_PhysicControlDefinition definition;
    definition.m_data.m_angular_fdrag = 0.25f;
    ZAV_PhysicControl c(nullptr, &definition);
    EXPECT_EQ(c.m_data.m_angular_fdrag, 0.25f);
    EXPECT_EQ(c.m_default_data, &definition);
    EXPECT_TRUE(c.EnableUpdateLinear() && c.EnableUpdateAngular() && c.EnableLinearFrontUp());
    EXPECT_FALSE(c.EnableLinearStabilise() || c.EnableAngularStabilise() || c.EnableAngularLimitRight());
    EXPECT_EQ(c.GetLinearStabiliseReductionUp(), 1.0f);
    EXPECT_EQ(c.GetAngularStabiliseReductionRight(), 360.0f);
    EXPECT_TRUE(koravel_test::VectorNear(c.GetAngularStabiliseTarget(), dVector(90, 180, 180, 0)));
    EXPECT_TRUE(koravel_test::VectorNear(c.GetUpdateLinearForce(), dVector(1, 1, 1, 1)));
}

// A body dropped at height 5, spinning, holds itself at height 10 against
// gravity and stops turning: the drive carries its weight, the height pull
// and the drags do the rest.
TEST(ControlInAWorld, BodySettlesAtTheTargetHeight) {
    koravel_test::PhysicWorld physics;
    btSphereShape shape(0.5f);
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(0, 5, 0));
    btDefaultMotionState motion(start);
    btRigidBody body(1, &motion, &shape, inertia);
    // A body resting at the target would otherwise fall asleep and stop responding to the drive.
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setAngularVelocity(btVector3(0, 3, 0));
    physics.world.addRigidBody(&body);

    ZAV_PhysicControlDefinition definition;
    const std::string tuning =
        "#linear_speed 1\n#linear_fforce 1\n#linear_fdrag 2\n#linear_speed_up 10\n"
        "#linear_stabilise_speed_up 8\n#angular_speed 1\n#angular_fforce 1\n#angular_fdrag 1\n";
    ASSERT_TRUE(definition.Load(tuning.data(), static_cast<int>(tuning.size())));
    ZAV_PhysicControl control(&body, &definition);
    control.EnableLinearStabilise(true);
    control.EnableLinearStabiliseUp(true);
    control.SetLinearStabiliseTargetUp(10);
    // The pull is the full 8 until 2 units from the target, then 4 per unit of distance, while the
    // drag damps the swing.
    control.SetLinearStabiliseReductionUp(2);

    for (int frame = 0; frame < 600; ++frame) {
        control.SetLinearUp(1);  // carries the weight: 10 against gravity -10
        // Update comes before Step: the step uses the forces, and Bullet then clears them.
        control.Update();
        physics.Step();
    }
    const dMatrix m = ZAV_PhysicBodyGetMatrix(&body);
    EXPECT_NEAR(m.m_posit.m_y, 10, 0.05f);
    EXPECT_NEAR(body.getLinearVelocity().length(), 0, 0.05f);
    EXPECT_NEAR(body.getAngularVelocity().length(), 0, 0.05f);
    // The body is destroyed before the world, so it is taken out first, or the world would keep a
    // dangling pointer.
    physics.world.removeRigidBody(&body);
}

}  // namespace
