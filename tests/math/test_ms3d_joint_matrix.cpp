// The dMatrix functions over a model's joints: the pose delta of a joint and
// joint positions carried through a world matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angles.h"
#include "math/dMatrix.h"
#include "math_expect.h"
#include "math/mathlib.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "math/zav_matrix.h"
#include "model/zav_ms3d_model.h"

using koravel_test::VectorNear;

namespace {

constexpr float kHalfPi = koravel_test::kPi / 2;

class ModelJointMatrixTest : public koravel_test::Ms3dModuleTest<> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        // Joints: "root" at (0, 1, 0); "arm" at (2, 0, 0) from it, turned 0.5 about Z;
        // "#door0" at (1, 0, 0) from the arm.
        ASSERT_TRUE(koravel_test::BaseLoadMs3d(model, koravel_test::SampleMs3d(), dir.file("joints.ms3d")));
    }

    koravel_test::TempDir dir;
    ZAV_Ms3d_model model;
};

dMatrix Translated(dMatrix m, float x, float y, float z) {
    m.m_posit = dVector(x, y, z, 1);
    return m;
}

TEST_F(ModelJointMatrixTest, PositionsThroughAWorldMatrix) {
    // A quarter turn about Y (x goes to -z, z to x), then a move.
    const dMatrix world = Translated(dYawMatrix(kHalfPi), 10, 0, -5);
    dVector out(0, 0, 0, 0);
    ASSERT_TRUE(ZAV_MatrixGetModelJointPosition(&model, 2, world, out));
    // In the rest pose the door joint sits at (2 + cos 0.5, 1 + sin 0.5, 0) in the model.
    const float x = 2 + std::cos(0.5f), y = 1 + std::sin(0.5f);
    EXPECT_TRUE(VectorNear(out, dVector(10, y, -5 - x, 1)));

    ASSERT_TRUE(ZAV_MatrixGetModelJointStaticPosition(&model, 2, world, out));
    EXPECT_TRUE(VectorNear(out, dVector(10, 0, -6, 1)));  // the stored offset (1, 0, 0)

    ASSERT_TRUE(ZAV_MatrixGetModelJointStaticPosition(&model, 1, GetIdentityMatrix(), out));
    EXPECT_TRUE(VectorNear(out, dVector(2, 0, 0, 1)));
}

TEST_F(ModelJointMatrixTest, JointsTheModelDoesNotHave) {
    for (int joint : {-1, 3, 1000}) {
        const dVector untouched(7, 7, 7, 7);
        dVector out = untouched;
        EXPECT_FALSE(ZAV_MatrixGetModelJointPosition(&model, joint, GetIdentityMatrix(), out));
        EXPECT_FALSE(ZAV_MatrixGetModelJointStaticPosition(&model, joint, GetIdentityMatrix(), out));
        EXPECT_TRUE(VectorNear(out, untouched)) << joint;
        EXPECT_TRUE(koravel_test::MatrixNear(ZAV_MatrixGetModelJoint(&model, joint), GetIdentityMatrix()));
    }
}

TEST_F(ModelJointMatrixTest, PoseDeltaOfAJoint) {
    for (int joint = 0; joint < model.GetNumJoints(); ++joint)
        EXPECT_TRUE(koravel_test::MatrixNear(ZAV_MatrixGetModelJoint(&model, joint), GetIdentityMatrix())) << joint;

    // The root turned a quarter about Z where it stands: a rest point one unit
    // along X from the joint ends one unit above it.
    ms3d_joint_t* root = model.GetJoint(0);
    const float turn[3] = {0, 0, kHalfPi};
    AngleMatrix(turn, root->matrixGlobal);
    root->matrixGlobal[1][3] = 1;
    const dVector moved = ZAV_MatrixGetModelJoint(&model, 0).TransformVector(dVector(1, 1, 0, 1));
    EXPECT_TRUE(VectorNear(moved, dVector(0, 2, 0, 1)));

    // Posed by its keys, every joint's rest origin goes where the pose puts the joint.
    model.SetFrame(8);
    for (int joint = 0; joint < model.GetNumJoints(); ++joint) {
        const ms3d_joint_t* j = model.GetJoint(joint);
        const dVector rest(j->matrixGlobalSkeleton[0][3], j->matrixGlobalSkeleton[1][3], j->matrixGlobalSkeleton[2][3], 1);
        dVector now(0, 0, 0, 0);
        ASSERT_TRUE(ZAV_MatrixGetModelJointPosition(&model, joint, GetIdentityMatrix(), now));
        EXPECT_TRUE(VectorNear(ZAV_MatrixGetModelJoint(&model, joint).TransformVector(rest), now)) << joint;
    }
}

}  // namespace
