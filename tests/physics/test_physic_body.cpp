// Rigid bodies and their accessors: matrices and angles, mass, impulses,
// joint positions, the user record, continuous-collision settings, the
// stand-in box and the order of teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "angles.h"
#include "math_expect.h"
#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using koravel_test::MatrixNear;
using koravel_test::Vector3Near;
using koravel_test::VectorNear;

using koravel_test::At;

namespace {

using koravel_test::kPi;

// The bodies a test creates are locals of its function, so they're gone before TearDown runs and
// before the members below are destroyed. That order matters because each body is built with a
// pointer to physics.world.
class PhysicBodyTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // The filter mask and group and the continuous-collision factors are set through free
    // functions that take no world, so a value left by one test would carry over to the next one
    // in the process. The numbers written back are those
    // SettingsStartAtTheirDefaultsAndNullWorldsAreIgnored expects, so change both together.
    void TearDown() override {
        ZAV_PhysicSetGlobalCustomCollisionFilterMask(0);
        ZAV_PhysicSetGlobalCustomCollisionFilterGroup(0);
        ZAV_PhysicSetContinuousRadius(1.0f);
        ZAV_PhysicSetContinuousThreshold(1.0f);
        Ms3dModuleTest::TearDown();
    }

    // A cube of side 1, since Bullet takes half extents. The shape is new for each body and no
    // test deletes it: the ZAV_PhysicRigid takes it over.
    std::unique_ptr<ZAV_PhysicRigid> BoxBody(float mass, const dMatrix& matrix) {
        return std::make_unique<ZAV_PhysicRigid>(&physics.world, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), mass,
                                                 matrix);
    }

    // A load failure is recorded with EXPECT because ASSERT needs a function returning void; the
    // caller then goes on with a null model. Pass another name when a test needs two models, so
    // that each has its own file.
    std::unique_ptr<ZAV_Ms3d_model> Model(const koravel_test::Ms3dFixture& f, const char* name = "model.ms3d") {
        auto model = koravel_test::LoadModel(f, dir.file(name));
        EXPECT_TRUE(model);
        return model;
    }

    koravel_test::TempDir dir;
    koravel_test::PhysicWorld physics;
};

// ---- matrices and angles ----------------------------------------------------------------------

TEST_F(PhysicBodyTest, UnrotatedBodyReadsBackItsPlaceAtOnce) {
    // No step is taken before the reads. The expected matrix has the three axes as its first rows
    // with w 0, and the position as its last row with w 1.
    auto rigid = BoxBody(1, At(1, 2, 3));
    btRigidBody* body = rigid->m_body;
    EXPECT_TRUE(MatrixNear(ZAV_PhysicBodyGetMatrix(body), dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0),
                                                                  dVector(0, 0, 1, 0), dVector(1, 2, 3, 1))));
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetAngleXYZ(body), dVector(0, 0, 0, 0)));
    // The body's own transform follows the motion state before any step.
    EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(1, 2, 3));
}

TEST_F(PhysicBodyTest, AxesAndAnglesOfRotatedBodies) {
    struct Case {
        const char* name;
        dMatrix rotation;
        dVector angles;
    };
    // Angles come back in degrees, ordered yaw, pitch, roll. Pitch has the opposite sign to the
    // argument of dPitchMatrix: pi / 6 reads back as -30, while yaw and roll keep their sign.
    const Case cases[] = {
        {"quarter yaw: the Z axis along +X", dYawMatrix(kPi / 2), dVector(90, 0, 0, 0)},
        {"pitch tilts the Z axis", dPitchMatrix(kPi / 6), dVector(0, -30, 0, 0)},
        {"roll tilts the X axis", dRollMatrix(kPi / 6), dVector(0, 0, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rigid = BoxBody(1, At(0, 0, 0, c.rotation));
        btRigidBody* body = rigid->m_body;
        // Degrees run to 90 here, so the tolerance is given explicitly and applies to the angles
        // alone; the axes and the matrix are compared with the default one.
        EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetAngleXYZ(body), c.angles, 1e-3f));
        EXPECT_TRUE(VectorNear(ZAV_PhysicBodyGetFront(body), c.rotation.m_front));
        EXPECT_TRUE(VectorNear(ZAV_PhysicBodyGetUp(body), c.rotation.m_up));
        EXPECT_TRUE(VectorNear(ZAV_PhysicBodyGetRight(body), c.rotation.m_right));
        EXPECT_TRUE(MatrixNear(ZAV_PhysicBodyGetMatrix(body), c.rotation));
    }
}

TEST_F(PhysicBodyTest, OriginResetsTheRotationButCentreOfMassKeepsIt) {
    auto rigid = BoxBody(1, At(0, 0, 0, dYawMatrix(kPi / 2)));
    btRigidBody* body = rigid->m_body;

    // The body starts with a quarter yaw, which turns its Z axis to +X. Column 2 of the basis is
    // where Z ends up, so an x of 1 there shows that the move left the rotation alone.
    ZAV_PhysicBodySetCenterOfMass(body, btVector3(4, 5, 6));
    EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(4, 5, 6));
    EXPECT_NEAR(body->getWorldTransform().getBasis().getColumn(2).x(), 1, 1e-6f);  // still turned

    // The result is read both through the module's matrix and from Bullet's own transform, so the
    // two have to agree. The comparison with the identity is exact: the rotation has to be
    // replaced, not turned back by a computation that leaves rounding behind.
    ZAV_PhysicBodySetOrigin(body, btVector3(7, 8, 9));
    EXPECT_TRUE(MatrixNear(ZAV_PhysicBodyGetMatrix(body), At(7, 8, 9)));
    EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(7, 8, 9));
    EXPECT_TRUE(body->getWorldTransform().getBasis() == btMatrix3x3::getIdentity());
}

TEST_F(PhysicBodyTest, SetMatrixKeepsVelocities) {
    auto rigid = BoxBody(1, At(0, 0, 0));
    ZAV_PhysicBodySetLinearVelocity(rigid->m_body, dVector(1, 2, 3, 0));
    ZAV_PhysicBodySetAngularVelocity(rigid->m_body, dVector(0, 4, 0, 0));
    // The new matrix changes place and rotation at once, so neither half of the move may clear a
    // velocity.
    ZAV_PhysicBodySetMatrix(rigid->m_body, At(5, 0, 0, dRollMatrix(0.3f)));
    // The vectors went in with w 0 and are expected back with w 1, as the getters return them.
    EXPECT_TRUE(VectorNear(ZAV_PhysicBodyGetLinearVelocity(rigid->m_body), dVector(1, 2, 3, 1)));
    EXPECT_TRUE(VectorNear(ZAV_PhysicBodyGetAngularVelocity(rigid->m_body), dVector(0, 4, 0, 1)));
    EXPECT_TRUE(MatrixNear(ZAV_PhysicBodyGetMatrix(rigid->m_body), At(5, 0, 0, dRollMatrix(0.3f))));
}

// ---- mass and impulses ------------------------------------------------------------------------

TEST_F(PhysicBodyTest, MassZeroGivesZeroInertia) {
    // Starting from mass 2 means that the zeros below have to overwrite real values. An inverse
    // mass of 0 is how Bullet marks a body that no force can move.
    auto rigid = BoxBody(2, At(0, 0, 0));
    btRigidBody* body = rigid->m_body;
    ZAV_PhysicBodySetMass(body, 0);
    EXPECT_EQ(body->getInvMass(), 0);
    EXPECT_EQ(body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));

    // Going back from zero has to work too, so the inertia must be computed again from the shape
    // rather than scaled from the old one. For mass 4 it is 4 * 2 / 12 = 0.667, whose inverse is
    // 1.5.
    ZAV_PhysicBodySetMass(body, 4);
    EXPECT_FLOAT_EQ(body->getInvMass(), 0.25f);
    // A cube of side 1: inertia m (1 + 1) / 12 per axis.
    EXPECT_NEAR(body->getInvInertiaDiagLocal().x(), 12.0f / (4 * 2), 1e-4f);
}

TEST_F(PhysicBodyTest, ImpulseAtAWorldPointMovesAndTurnsOnlyBodiesWithMass) {
    // The point (10, 1, 0) is in world coordinates, one unit above the body's centre. The speed
    // gained is impulse over mass, 4 / 2 = 2. The torque impulse is (0, 1, 0) x (4, 0, 0) = (0, 0,
    // -4); with an inertia of 2 * 2 / 12 = 1/3 that is a spin of about -12, of which the test
    // checks the sign.
    auto rigid = BoxBody(2, At(10, 0, 0));
    ZAV_PhysicBodyApplyImpulse(rigid->m_body, dVector(10, 1, 0, 1), dVector(4, 0, 0, 0));
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetLinearVelocity(rigid->m_body), dVector(2, 0, 0, 1)));
    // Pushed along +X one unit above the centre: it turns about -Z.
    EXPECT_LT(ZAV_PhysicBodyGetAngularVelocity(rigid->m_body).m_z, 0);
    EXPECT_EQ(ZAV_PhysicBodyGetAngularVelocity(rigid->m_body).m_x, 0);

    // The same push on a body of mass 0 must leave both velocities at zero.
    auto fixed = BoxBody(0, At(0, 0, 0));
    ZAV_PhysicBodyApplyImpulse(fixed->m_body, dVector(0, 1, 0, 1), dVector(4, 0, 0, 0));
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetLinearVelocity(fixed->m_body), dVector(0, 0, 0, 1)));
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetAngularVelocity(fixed->m_body), dVector(0, 0, 0, 1)));
}

// ---- settings ---------------------------------------------------------------------------------

TEST_F(PhysicBodyTest, SettingsStartAtTheirDefaultsAndNullWorldsAreIgnored) {
    // Called without an argument, the two setters return the value in force. These checks hold in
    // any test order because TearDown puts the four settings back.
    EXPECT_EQ(ZAV_PhysicSetContinuousRadius(), 1.0f);
    EXPECT_EQ(ZAV_PhysicSetContinuousThreshold(), 1.0f);
    EXPECT_EQ(ZAV_PhysicGetGlobalCustomCollisionFilterMask(), 0);
    EXPECT_EQ(ZAV_PhysicGetGlobalCustomCollisionFilterGroup(), 0);

    // A null world answers false, and setting it has to return without touching anything; reaching
    // the next line is the check. The real world is then switched off and on, so both values are
    // seen whatever it started with.
    EXPECT_FALSE(ZAV_PhysicWorldGetCollisionContinuous(nullptr));
    ZAV_PhysicWorldSetCollisionContinuous(nullptr, true);
    ZAV_PhysicWorldSetCollisionContinuous(&physics.world, false);
    EXPECT_FALSE(ZAV_PhysicWorldGetCollisionContinuous(&physics.world));
    ZAV_PhysicWorldSetCollisionContinuous(&physics.world, true);
    EXPECT_TRUE(ZAV_PhysicWorldGetCollisionContinuous(&physics.world));
}

// ---- rigid bodies -----------------------------------------------------------------------------

TEST_F(PhysicBodyTest, UserRecordsNameTheOwnerAndCopyTheFilterSettings) {
    auto model = Model(koravel_test::BoxModel({-1, -1, -1}, {1, 1, 1}));
    // Mask 6 and group 3 are in force for the first body, and the mask alone is cleared before the
    // second. The first record must still say 6, which shows that a record holds copies taken when
    // the body is built and does not follow the globals.
    ZAV_PhysicSetGlobalCustomCollisionFilterMask(6);
    ZAV_PhysicSetGlobalCustomCollisionFilterGroup(3);
    ZAV_PhysicRigid fromModel(&physics.world, model.get(), 1, ZAV_PHYSIC_SHAPE_BOX, At(0, 0, 0));
    ZAV_PhysicSetGlobalCustomCollisionFilterMask(0);
    auto fromShape = BoxBody(1, At(3, 0, 0));

    // The user pointer leads from a Bullet body back to its owner: data is the address of the
    // ZAV_PhysicRigid itself, so that object has to stay where it is while the body lives.
    const auto* record = static_cast<zav_physic_user_data*>(fromModel.m_body->getUserPointer());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, ZAV_PHYSIC_USER_RIGID);
    EXPECT_EQ(record->data, &fromModel);
    EXPECT_EQ(record->model, model.get());
    EXPECT_EQ(record->command, 0);
    EXPECT_EQ(record->user, nullptr);
    EXPECT_EQ(record->collisionFilterMask, 6);
    EXPECT_EQ(record->collisionFilterGroup, 3);

    // A body made from a bare shape gets a record as well, with a null model. Code that goes
    // through the record to the model has to allow for that, as the joint lookups do.
    const auto* shapeRecord = static_cast<zav_physic_user_data*>(fromShape->m_body->getUserPointer());
    ASSERT_NE(shapeRecord, nullptr);
    EXPECT_EQ(shapeRecord->type, ZAV_PHYSIC_USER_RIGID);
    EXPECT_EQ(shapeRecord->data, fromShape.get());
    EXPECT_EQ(shapeRecord->model, nullptr);
    EXPECT_EQ(shapeRecord->collisionFilterMask, 0);
    EXPECT_EQ(shapeRecord->collisionFilterGroup, 3);
}

TEST_F(PhysicBodyTest, StaticAndDynamicBodiesGetTheirContinuousCollisionSettings) {
    // Corners at distance 4 from the origin: sqrt(2^2 + 2^2 + 8).
    const float z = std::sqrt(8.0f);
    auto model = Model(koravel_test::BoxModel({-2, -2, -z}, {2, 2, z}));
    // Checked first because the radius expected for the moving body rests on it: 2 is half of this
    // 4.
    ASSERT_NEAR(model->m_originRadius, 4, 1e-5f);

    // Mass 0 makes the body static. Both continuous-collision values stay 0, which leaves that
    // test off in Bullet, and the body lands in the static filter group.
    ZAV_PhysicRigid fixed(&physics.world, model.get(), 0, ZAV_PHYSIC_SHAPE_BOX, At(0, 0, 0));
    EXPECT_TRUE(fixed.m_body->isStaticObject());
    EXPECT_EQ(fixed.m_body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_EQ(fixed.m_body->getCcdMotionThreshold(), 0);
    EXPECT_EQ(fixed.m_body->getCcdSweptSphereRadius(), 0);
    EXPECT_EQ(fixed.m_body->getBroadphaseHandle()->m_collisionFilterGroup, btBroadphaseProxy::StaticFilter);

    // With both settings at 1 the swept sphere has radius 2 and the motion threshold is 1. The
    // custom filter values are 0 here, and the body has Bullet's default group.
    ZAV_PhysicRigid moving(&physics.world, model.get(), 1, ZAV_PHYSIC_SHAPE_BOX, At(0, 20, 0));
    EXPECT_FLOAT_EQ(moving.m_body->getCcdSweptSphereRadius(), 2);
    EXPECT_FLOAT_EQ(moving.m_body->getCcdMotionThreshold(), 1);
    EXPECT_EQ(moving.m_body->getBroadphaseHandle()->m_collisionFilterGroup, btBroadphaseProxy::DefaultFilter);

    auto fromShape = BoxBody(1, At(0, 40, 0));
    EXPECT_FLOAT_EQ(fromShape->m_body->getCcdSweptSphereRadius(), 0.5f);

    // The radius setting is a factor and the threshold is taken as it is: the cube's 0.5 becomes
    // 0.5 * 3 = 1.5, and the threshold reads 0.25. They are set before the body is built.
    ZAV_PhysicSetContinuousRadius(3);
    ZAV_PhysicSetContinuousThreshold(0.25f);
    auto tuned = BoxBody(1, At(0, 60, 0));
    EXPECT_FLOAT_EQ(tuned->m_body->getCcdSweptSphereRadius(), 1.5f);
    EXPECT_FLOAT_EQ(tuned->m_body->getCcdMotionThreshold(), 0.25f);
}

TEST_F(PhysicBodyTest, JointPositionsComeFromTheModelThroughTheBodyMatrix) {
    auto model = Model(koravel_test::SampleMs3d());
    // A place with both a turn and an offset catches a lookup that drops either. The quarter yaw
    // sends X to -Z, so joint 1 at (2, 0, 0) in the model ends up at (10, 0, -2) in the world.
    const dMatrix place = At(10, 0, 0, dYawMatrix(kPi / 2));
    ZAV_PhysicRigid rigid(&physics.world, model.get(), 0, ZAV_PHYSIC_SHAPE_BOX, place);

    // Joint 1 ("arm") is stored 2 units along X from its parent.
    dVector out(0, 0, 0, 0);
    ASSERT_TRUE(ZAV_PhysicBodyGetJointStaticPosition(rigid.m_body, 1, out));
    EXPECT_TRUE(Vector3Near(out, place.TransformVector(dVector(2, 0, 0, 1)), 1e-5f));

    // The expected value is what the model itself reports for the joint, carried through the
    // body's matrix, so no pose is written into the test.
    float local[3];
    ASSERT_TRUE(model->GetJointPosition(2, local));
    ASSERT_TRUE(ZAV_PhysicBodyGetJointPosition(rigid.m_body, 2, out));
    EXPECT_TRUE(Vector3Near(out, place.TransformVector(dVector(local)), 1e-5f));

    // No answer, out untouched: a joint the model lacks, a body without a model, no body.
    auto fromShape = BoxBody(1, At(0, 0, 0));
    const dVector untouched(-7, -7, -7, -7);
    struct Case {
        const char* name;
        btRigidBody* body;
        int joint;
    };
    // Joint 3 is the first index past the end, as joint 2 was answered above. The last two cases
    // ask for joint 0, so their refusal comes from the missing model or body and not from the
    // index.
    for (const Case& c : {Case{"joint outside the model", rigid.m_body, 3},
                          Case{"negative joint", rigid.m_body, -1},
                          Case{"body built from a shape", fromShape->m_body, 0},
                          Case{"no body", nullptr, 0}}) {
        SCOPED_TRACE(c.name);
        // Reset on each pass, so that a value written by one case can't be mistaken for the next
        // one's.
        out = untouched;
        EXPECT_FALSE(ZAV_PhysicBodyGetJointPosition(c.body, c.joint, out));
        EXPECT_FALSE(ZAV_PhysicBodyGetJointStaticPosition(c.body, c.joint, out));
        EXPECT_TRUE(VectorNear(out, untouched));
    }
}

TEST_F(PhysicBodyTest, BodiesWithoutAShapeCollideAsABoxAndSaySo) {
    koravel_test::Ms3dFixture empty;
    auto emptyModel = Model(empty, "empty.ms3d");
    auto model = Model(koravel_test::BoxModel({-1, -2, -3}, {1, 2, 3}));

    struct Case {
        const char* name;
        ZAV_Ms3d_model* model;
        int type;
        btVector3 halfExtents;
    };
    // The size of the box depends on the model: with triangles it takes the model's bounds, so
    // corners at (-1, -2, -3) and (1, 2, 3) give half extents (1, 2, 3). Without any, it is a cube
    // of side 1.
    const Case cases[] = {
        {"a model without triangles", emptyModel.get(), ZAV_PHYSIC_SHAPE_BOX, btVector3(0.5f, 0.5f, 0.5f)},
        {"no model", nullptr, ZAV_PHYSIC_SHAPE_CONVEX_HULL, btVector3(0.5f, 0.5f, 0.5f)},
        {"the ellipse code", model.get(), ZAV_PHYSIC_SHAPE_ELLIPSE, btVector3(1, 2, 3)},
        {"a code outside 0-9", model.get(), 42, btVector3(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture surrounds the construction alone and ends before the first ASSERT, so an
        // early return can't leave stderr captured, and the newline count below sees nothing but
        // the body's own warning.
        testing::internal::CaptureStderr();
        ZAV_PhysicRigid rigid(&physics.world, c.model, 1, c.type, At(0, 0, 0));
        const std::string warning = testing::internal::GetCapturedStderr();
        ASSERT_NE(rigid.m_collisionShape, nullptr);
        ASSERT_EQ(rigid.m_collisionShape->getShapeType(), BOX_SHAPE_PROXYTYPE);
        // Bullet keeps a box's size with the collision margin taken off, so the value is read with
        // the margin added back. The cast relies on the type asserted just above.
        const btVector3 half = static_cast<btBoxShape*>(rigid.m_collisionShape)->getHalfExtentsWithMargin();
        EXPECT_TRUE(half.distance(c.halfExtents) < 1e-5f) << half.x() << " " << half.y() << " " << half.z();
        EXPECT_TRUE(rigid.m_trimesh.empty());
        EXPECT_NE(warning.find("No collision shape"), std::string::npos);
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        physics.Step();  // Bullet can work with what it was given
    }

    // The constructor that takes a ready shape has to treat null like the model constructor does:
    // a box in its place and a warning.
    testing::internal::CaptureStderr();
    ZAV_PhysicRigid noShape(&physics.world, static_cast<btCollisionShape*>(nullptr), 1, At(0, 0, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No collision shape"), std::string::npos);
    EXPECT_EQ(noShape.m_collisionShape->getShapeType(), BOX_SHAPE_PROXYTYPE);
}

TEST_F(PhysicBodyTest, DeletingABodyTakesItsHingeOutOfTheWorld) {
    auto hull = BoxBody(0, At(0, 0, 0));
    auto rotor = BoxBody(1, At(0, 3, 0));
    btHingeConstraint* hinge = ZAV_PhysicJointHinge(hull->m_body, rotor->m_body, dVector(0, 1, 0, 0), true);
    ASSERT_NE(hinge, nullptr);
    // Adding the hinge also registers it with both bodies, which is the reference count checked on
    // the hull below.
    physics.world.addConstraint(hinge, true);
    ASSERT_EQ(physics.world.getNumConstraints(), 1);

    // The world would go on solving a hinge whose second body is freed, so the rotor's destructor
    // has to remove it from the world and from the surviving hull.
    rotor.reset();
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    EXPECT_EQ(hull->m_body->getNumConstraintRefs(), 0);
    // Body A is the hull, which still exists; the hinge's other reference is dead by now and must
    // not be used.
    EXPECT_EQ(&hinge->getRigidBodyA(), hull->m_body);  // still the owner's to delete
    delete hinge;
    // A step after the delete would touch freed memory if the world had kept a pointer to the
    // hinge.
    physics.Step();
}

TEST_F(PhysicBodyTest, BodiesLeaveTheWorldWithEverythingTheyOwn) {
    // Two groups give a compound of two hulls and two meshes; the sanitizers
    // see a child deleted twice or a mesh left behind.
    koravel_test::Ms3dFixture f = koravel_test::BoxModel({-1, 0, -1}, {1, 1, 1});
    koravel_test::AddBoxGroup(f, {-0.5f, 1, -0.5f}, {0.5f, 2, 0.5f}, "cabin");
    auto model = Model(f);
    for (int type : {ZAV_PHYSIC_SHAPE_COMPOUND, ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, ZAV_PHYSIC_SHAPE_CONVEX_HULL}) {
        SCOPED_TRACE(type);
        // One body exists at a time, so the object count has to go from 1 back to 0 for each type.
        // The step in between lets Bullet work with the body before it is removed.
        auto rigid = std::make_unique<ZAV_PhysicRigid>(&physics.world, model.get(), type == 6 ? 0 : 1, type,
                                                       At(0, 0, 0));
        EXPECT_EQ(physics.world.getNumCollisionObjects(), 1);
        physics.Step();
        rigid.reset();
        EXPECT_EQ(physics.world.getNumCollisionObjects(), 0);
    }
}

}  // namespace
