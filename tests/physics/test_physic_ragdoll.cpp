// Ragdolls over a generated rope skeleton: what is built, what is refused,
// the pose written back into the joints, a rope that hangs under gravity, and
// a teardown that leaves the world empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "angles.h"
#include "math_expect.h"
#include "physic_fixtures.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicragdoll.h"

using koravel_test::MatrixNear;
using koravel_test::Vector3Near;

using koravel_test::At;

namespace {

constexpr float kQuarterTurn = koravel_test::kPi / 2;

// Joints j0 (root, at the origin), j1, j2 one unit below each other and an
// undriven tip below j2. Segment i, a thin box from joint i one unit down, is
// both group "seg<i>" and the vertices bound to joint i.
koravel_test::Ms3dFixture RopeFixture() {
    koravel_test::Ms3dFixture f;
    koravel_test::AddJointChain(f, {"j0", "j1", "j2", "tip"}, {0, -1, 0});
    f.joints[0].position[1] = 0;  // j0 at the origin
    for (int i = 0; i < 3; ++i) {
        const size_t first = f.vertices.size();
        koravel_test::AddBoxGroup(f, {-0.1f, -i - 1.0f, -0.1f}, {0.1f, -float(i), 0.1f}, "seg" + std::to_string(i));
        for (size_t v = first; v < f.vertices.size(); ++v)
            f.vertices[v].boneId = static_cast<int8_t>(i);
    }
    return f;
}

const char kRopeDefinition[] =
    "#init_bone 3\n"
    "#bone 0 j0 #V_GROUP seg0 -1 #M_WOOD #C_BOX 0 -80 -80 -100 80 80 100 0 1\n"
    "#bone 1 j1 #V_JOINT j1 0 #M_WOOD #C_BOX 1 -80 -80 -100 80 80 100 0 1\n"
    "#bone 2 j2 #V_GROUP seg2 1 #M_WOOD #C_CONVEXHULL 1 -30 -20 -10 190 20 10 0 1\n"
    "#spring_bone 2 #Z 0.5 5\n";

// A bone line with locked limits whose bodies collide with their parent.
#define BONE(i, joint, from, geometry, parent, collision) \
    "#bone " #i " " joint " " from " " geometry " " #parent " #M_WOOD " collision " 1 0 0 0 0 0 0 0 0\n"

dMatrix JointGlobal(ZAV_Ms3d_model* model, int joint) {
    dMatrix m = GetIdentityMatrix();
    model->GetJointMatrixGlobal(joint, reinterpret_cast<float(*)[4]>(&m[0][0]));
    return m;
}

class RagDollTest : public testing::Test {
protected:
    void SetUp() override {
        model = koravel_test::LoadModel(RopeFixture(), dir.file("rope.ms3d"));
        ASSERT_TRUE(model);
        ASSERT_EQ(model->GetNumJoints(), 4);
        Define(kRopeDefinition);
    }
    void Define(const std::string& text) {
        definition = std::make_unique<ZAV_PhysicRagDollBoneDefinition>();
        definition->Load(text.data(), static_cast<int>(text.size()));
    }
    // Bends the rope a quarter turn about Z at j1, so that it points along +X from there.
    void Bend() {
        const dMatrix turn = dRollMatrix(kQuarterTurn);
        ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), 1, At(0, -1, 0, turn));
        ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), 2, At(1, -1, 0, turn));
        ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), 3, At(2, -1, 0, turn));
    }
    std::unique_ptr<ZAV_PhysicRagDoll> Make(const dMatrix& placement, bool clone = false) {
        return std::make_unique<ZAV_PhysicRagDoll>(&physics.world, model.get(), definition.get(), placement, clone);
    }

    koravel_test::TempDir dir;
    koravel_test::PhysicWorld physics;
    std::unique_ptr<ZAV_Ms3d_model> model;
    std::unique_ptr<ZAV_PhysicRagDollBoneDefinition> definition;
};

TEST_F(RagDollTest, OneBodyPerBoneAndAJointToEachParent) {
    auto ragdoll = Make(GetIdentityMatrix());
    ASSERT_EQ(ragdoll->GetBoneCount(), 3);
    EXPECT_EQ(ragdoll->GetModel(), model.get());
    EXPECT_TRUE(model->IsRagDoll());
    EXPECT_EQ(physics.world.getNumCollisionObjects(), 3);
    EXPECT_EQ(physics.world.getNumConstraints(), 2);
    EXPECT_EQ(ragdoll->m_physic[0].m_joint, nullptr);
    EXPECT_EQ(ragdoll->GetBone(0)->getInvMass(), 0.0f);  // the root of mass 0 holds the rope
    EXPECT_EQ(ragdoll->GetBone(3), nullptr);
    EXPECT_EQ(ragdoll->GetBone(-1), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* user = static_cast<zav_physic_user_data*>(ragdoll->GetBone(i)->getUserPointer());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->type, ZAV_PHYSIC_USER_RAGDOLL);
        EXPECT_EQ(user->data, ragdoll.get());
        EXPECT_EQ(user->model, nullptr);
        EXPECT_EQ(user->command, 0);
    }
    // Each body starts at the centre of its segment.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(i)).m_posit, dVector(0, -i - 0.5f, 0, 1)));
    EXPECT_TRUE(ragdoll->IsBodyBone(0));
    EXPECT_TRUE(ragdoll->IsBodyBone(2));
    EXPECT_FALSE(ragdoll->IsBodyBone(3));
}

TEST_F(RagDollTest, PoseAtRestIsWrittenBackUnchanged) {
    // Whatever the placement, a ragdoll that has not moved gives back the pose
    // it was built from, in the frame of its root body (centred half a unit
    // below j0), for driven and undriven joints alike.
    Bend();
    dMatrix before[4];
    for (int j = 0; j < 4; ++j)
        before[j] = JointGlobal(model.get(), j);
    auto ragdoll = Make(At(3, 10, -2, dYawMatrix(0.7f)));
    ragdoll->Update();
    for (int j = 0; j < 4; ++j) {
        dMatrix expected = before[j];
        expected.m_posit.m_y += 0.5f;
        EXPECT_TRUE(MatrixNear(JointGlobal(model.get(), j), expected, 1e-4f)) << "joint " << j;
    }
}

TEST_F(RagDollTest, BentRopeHangsUnderGravity) {
    Bend();
    auto ragdoll = Make(At(0, 10, 0));
    // The bent part starts out to the side.
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(2)).m_posit, dVector(1.5f, 9, 0, 1), 1e-4f));
    // Bones fall asleep below 1.6 units and 2.5 radians a second, which a
    // slow swing reaches long before it ends; the rope's owner keeps them awake.
    for (int i = 0; i < 3; ++i)
        ragdoll->GetBone(i)->setActivationState(DISABLE_DEACTIVATION);
    physics.Step(2400);
    // It swings down and comes to rest hanging straight below the fixed root.
    for (int i = 0; i < 3; ++i) {
        const dMatrix body = ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(i));
        EXPECT_TRUE(Vector3Near(body.m_posit, dVector(0, 9.5f - i, 0, 1), 0.05f)) << "bone " << i;
        EXPECT_TRUE(Vector3Near(body.m_up, dVector(0, 1, 0, 0), 0.05f)) << "bone " << i;
        EXPECT_LT(ragdoll->GetBone(i)->getLinearVelocity().length(), 0.05f) << "bone " << i;
    }

    // Written back, each driven joint carried by the root body's matrix lands
    // where its bone body has it: half a unit above the body's centre, turned
    // with the body.
    ragdoll->Update();
    const dMatrix root = ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(0));
    for (int j = 0; j < 3; ++j) {
        const dMatrix body = ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(j));
        const dMatrix joint = JointGlobal(model.get(), j) * root;
        EXPECT_TRUE(Vector3Near(joint.m_posit, body.TransformVector(dVector(0, 0.5f, 0, 1)), 1e-4f)) << "joint " << j;
        EXPECT_TRUE(Vector3Near(joint.m_up, body.m_up, 1e-4f)) << "joint " << j;
        EXPECT_TRUE(Vector3Near(joint.m_front, body.m_front, 1e-4f)) << "joint " << j;
    }
    // The undriven tip follows j2: one unit further along the last bone.
    const dMatrix tip = JointGlobal(model.get(), 3) * root;
    const dMatrix last = ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(2));
    EXPECT_TRUE(Vector3Near(tip.m_posit, last.TransformVector(dVector(0, -0.5f, 0, 1)), 1e-4f));
}

TEST_F(RagDollTest, LimitsSwitchOffAndBackOn) {
    auto ragdoll = Make(GetIdentityMatrix());
    btGeneric6DofSpringConstraint* joint = ragdoll->m_physic[2].m_joint;
    ASSERT_NE(joint, nullptr);
    auto limits = [joint](int axis) {
        const btRotationalLimitMotor* motor = joint->getRotationalLimitMotor(axis);
        return std::make_pair(motor->m_loLimit, motor->m_hiLimit);
    };
    // 190 degrees is -170 degrees.
    EXPECT_NEAR(limits(0).second, koravel_test::Radians(-170), 1e-5f);
    EXPECT_NEAR(limits(0).first, koravel_test::Radians(-30), 1e-5f);
    EXPECT_NEAR(limits(2).second, koravel_test::Radians(10), 1e-5f);

    ragdoll->SetJointLimit(false);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(limits(axis).first, 1.0f);
        EXPECT_EQ(limits(axis).second, -1.0f);
    }
    ragdoll->SetJointLimit(true);
    EXPECT_NEAR(limits(0).second, koravel_test::Radians(-170), 1e-5f);
    EXPECT_NEAR(limits(1).first, koravel_test::Radians(-20), 1e-5f);
}

TEST_F(RagDollTest, SpringsOnlyWhereTheDefinitionGivesThem) {
    auto ragdoll = Make(GetIdentityMatrix());
    btGeneric6DofSpringConstraint* plain = ragdoll->m_physic[1].m_joint;
    btGeneric6DofSpringConstraint* sprung = ragdoll->m_physic[2].m_joint;
    auto springs = [](btGeneric6DofSpringConstraint* j) {
        return std::string() + (j->isSpringEnabled(3) ? "x" : "-") + (j->isSpringEnabled(4) ? "y" : "-") +
               (j->isSpringEnabled(5) ? "z" : "-");
    };
    EXPECT_EQ(springs(plain), "---");
    EXPECT_EQ(springs(sprung), "--z");
    EXPECT_EQ(sprung->getDamping(5), 0.5f);
    EXPECT_EQ(sprung->getStiffness(5), 5.0f);

    ragdoll->SetJointSpring(false);
    EXPECT_EQ(springs(sprung), "---");
    ragdoll->SetJointSpring(true);
    EXPECT_EQ(springs(plain), "---");
    EXPECT_EQ(springs(sprung), "--z");
}

TEST_F(RagDollTest, CopyIsDrivenAndTheOriginalLeftAlone) {
    const dMatrix before = JointGlobal(model.get(), 2);
    auto ragdoll = Make(GetIdentityMatrix(), true);
    ASSERT_EQ(ragdoll->GetBoneCount(), 3);
    ZAV_Ms3d_model* copy = ragdoll->GetModel();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, model.get());
    EXPECT_TRUE(copy->IsRagDoll());
    ragdoll->Update();
    EXPECT_TRUE(MatrixNear(JointGlobal(model.get(), 2), before));
    EXPECT_FALSE(MatrixNear(JointGlobal(copy, 2), before));
}

TEST_F(RagDollTest, TeardownEmptiesTheWorldButLeavesOthersJoints) {
    // Joints added with collisions between their bodies allowed, the rope's own
    // and another's, are not noted on the bodies; they leave the world too.
    Define("#init_bone 3\n" BONE(0, "j0", "#V_GROUP", "seg0", -1, "#C_BOX") BONE(1, "j1", "#V_JOINT", "j1", 0, "#C_BOX")
               BONE(2, "j2", "#V_GROUP", "seg2", 1, "#C_BOX"));
    auto ragdoll = Make(GetIdentityMatrix());
    ASSERT_EQ(physics.world.getNumConstraints(), 2);
    // A joint someone else hung on the rope's end.
    btPoint2PointConstraint hook(*ragdoll->GetBone(2), btVector3(0, -0.5f, 0));
    physics.world.addConstraint(&hook);
    physics.Step(5);
    ragdoll.reset();
    EXPECT_EQ(physics.world.getNumCollisionObjects(), 0);
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    physics.Step(5);  // nothing left in the world reaches the deleted bodies
}

TEST_F(RagDollTest, BodiesFollowTheAnimatedPose) {
    auto ragdoll = Make(At(0, 10, 0));
    Bend();
    ragdoll->UpdateBodyBone();  // no placement
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(2)).m_posit, dVector(1.5f, -1, 0, 1), 1e-4f));
    EXPECT_TRUE(Vector3Near(ZAV_PhysicBodyGetMatrix(ragdoll->GetBone(0)).m_posit, dVector(0, -0.5f, 0, 1), 1e-4f));
}

TEST_F(RagDollTest, OneBoneHasNoJointAndWritesItsRestMatrix) {
    Define("#init_bone 1\n#bone 0 j1 #V_GROUP seg1 -1 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n");
    auto ragdoll = Make(GetIdentityMatrix());
    ASSERT_EQ(ragdoll->GetBoneCount(), 1);
    EXPECT_EQ(physics.world.getNumConstraints(), 0);
    ragdoll->Update();
    // j1 rests at (0, -1, 0); the body sits at the segment's centre (0, -1.5, 0).
    EXPECT_TRUE(MatrixNear(JointGlobal(model.get(), 1), At(0, 0.5f, 0), 1e-5f));
}

TEST_F(RagDollTest, JointMatrixWriterStaysInsideTheJoints) {
    const dMatrix m = At(1, 2, 3, dYawMatrix(0.3f));
    ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), 1, m);
    EXPECT_TRUE(MatrixNear(JointGlobal(model.get(), 1), m));

    dMatrix before[4];
    for (int j = 0; j < 4; ++j)
        before[j] = JointGlobal(model.get(), j);
    ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), -1, GetZeroMatrix());
    ZAV_PhysicMs3dSetJointMatrixGlobal(model.get(), 4, GetZeroMatrix());
    ZAV_PhysicMs3dSetJointMatrixGlobal(nullptr, 0, GetZeroMatrix());
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(MatrixNear(JointGlobal(model.get(), j), before[j]));
}

struct RefusedCase {
    const char* name;
    const char* definition;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedRagDoll : public RagDollTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRagDoll, BuildsNothingAndSaysWhy) {
    Define(GetParam().definition);
    testing::internal::CaptureStderr();
    auto ragdoll = Make(GetIdentityMatrix(), true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ragdoll not built"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ragdoll->GetBoneCount(), 0);
    EXPECT_EQ(ragdoll->GetModel(), nullptr);
    EXPECT_EQ(ragdoll->GetBone(0), nullptr);
    EXPECT_FALSE(model->IsRagDoll());
    EXPECT_EQ(physics.world.getNumCollisionObjects(), 0);
    // Every operation is harmless.
    ragdoll->Update();
    ragdoll->UpdateBodyBone();
    ragdoll->SetJointLimit(true);
    ragdoll->SetGravity(btVector3(0, -10, 0));
    EXPECT_FALSE(ragdoll->IsBodyBone(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRagDoll,
    testing::Values(
        RefusedCase{"NoBones", ""},
        RefusedCase{"UnfilledRecord", "#init_bone 2\n" BONE(0, "j0", "#V_GROUP", "seg0", -1, "#C_BOX")},
        RefusedCase{"UnknownVertexSource", "#init_bone 1\n" BONE(0, "j0", "#V_MESH", "seg0", -1, "#C_BOX")},
        RefusedCase{"UnknownJoint", "#init_bone 1\n" BONE(0, "j9", "#V_GROUP", "seg0", -1, "#C_BOX")},
        RefusedCase{"UnknownGroup", "#init_bone 1\n" BONE(0, "j0", "#V_GROUP", "seg9", -1, "#C_BOX")},
        RefusedCase{"JointWithoutVertices", "#init_bone 1\n" BONE(0, "j0", "#V_JOINT", "tip", -1, "#C_BOX")},
        RefusedCase{"EllipseHasNoShape", "#init_bone 2\n" BONE(0, "j0", "#V_GROUP", "seg0", -1, "#C_BOX")
                                             BONE(1, "j1", "#V_GROUP", "seg1", 0, "#C_ELIPSE")},
        RefusedCase{"ParentOutOfRange", "#init_bone 2\n" BONE(0, "j0", "#V_GROUP", "seg0", -1, "#C_BOX")
                                            BONE(1, "j1", "#V_GROUP", "seg1", 2, "#C_BOX")},
        RefusedCase{"ParentIsItself", "#init_bone 2\n" BONE(0, "j0", "#V_GROUP", "seg0", -1, "#C_BOX")
                                          BONE(1, "j1", "#V_GROUP", "seg1", 1, "#C_BOX")}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
