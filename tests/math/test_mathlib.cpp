// The joint math library against dMatrix and dQuaternion.
//
// A joint transform is float[3][4] on column vectors: p maps to R p + t. The same
// frame as a dMatrix (row vectors) has R's columns as its axis rows and t as its
// origin, so joint[i][j] = matrix[j][i] for j < 3 and joint[i][3] = origin[i].
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angles.h"
#include "math/dMatrix.h"
#include "math/dQuaternion.h"
#include "math_expect.h"
#include "math/mathlib.h"

using koravel_test::MatrixNear;
using koravel_test::Vector3Near;

namespace {

const float kHalfPi = koravel_test::kPi / 2;

// Wrapping the array in a struct lets the helpers return joints by value, which a bare float[3][4]
// cannot do.
struct Joint {
    float m[3][4];
};

// Transposes the rotation: column j of the joint is axis row j of the frame. The w column is
// dropped, so only frames with the usual 0, 0, 0, 1 there survive a trip through ToJoint and
// ToMatrix.
Joint ToJoint(const dMatrix& frame) {
    Joint joint;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            joint.m[i][j] = frame[j][i];
        joint.m[i][3] = frame.m_posit[i];
    }
    return joint;
}

dMatrix ToMatrix(const Joint& joint) {
    dMatrix frame;
    // The joint does not store a fourth row, so w is supplied here: 0 for the axes, which are
    // directions, and 1 for the origin.
    for (int j = 0; j < 3; ++j)
        frame[j] = dVector(joint.m[0][j], joint.m[1][j], joint.m[2][j], 0);
    frame.m_posit = dVector(joint.m[0][3], joint.m[1][3], joint.m[2][3], 1);
    return frame;
}

// The dMatrix of the rotation AngleMatrix builds: X first, then Y, then Z.
dMatrix EulerFrame(const float angles[3]) {
    // With row vectors the leftmost factor is applied first.
    return dPitchMatrix(angles[0]) * dYawMatrix(angles[1]) * dRollMatrix(angles[2]);
}

// A rigid joint transform with a translation.
Joint SampleJoint(const float angles[3], float tx, float ty, float tz) {
    Joint joint;
    // AngleMatrix comes first because it also writes the translation column; setting the
    // translation before it would lose the values.
    AngleMatrix(angles, joint.m);
    joint.m[0][3] = tx;
    joint.m[1][3] = ty;
    joint.m[2][3] = tz;
    return joint;
}

// The w of 1 makes TransformVector add the frame's origin.
dVector Point(const float v[3]) { return dVector(v[0], v[1], v[2], 1); }

struct AnglesCase {
    const char* name;
    float angles[3];
};
void PrintTo(const AnglesCase& c, std::ostream* os) { *os << c.name; }

// The cases are compared as rotations, not as angles. That is why GimbalLock has one right answer
// although many angle triples describe the same rotation.
const AnglesCase kAngleCases[] = {
    {"Zero", {0, 0, 0}},
    {"General", {0.3f, -0.7f, 1.1f}},
    {"LargeAngles", {-2.9f, 1.4f, 3.0f}},
    {"HalfTurnAboutX", {koravel_test::kPi, 0, 0}},
    {"GimbalLock", {0.4f, kHalfPi, -0.2f}},
};

class JointAnglesTest : public testing::TestWithParam<AnglesCase> {};

TEST_P(JointAnglesTest, AngleMatrixIsTheEulerFrame) {
    // Left unset on purpose of the comparison: ToMatrix reads the translation column too, so
    // AngleMatrix has to fill it with zeros for the frames to match.
    Joint joint;
    AngleMatrix(GetParam().angles, joint.m);
    EXPECT_TRUE(MatrixNear(ToMatrix(joint), EulerFrame(GetParam().angles)));
}

TEST_P(JointAnglesTest, AngleQuaternionIsTheSameRotation) {
    float q[4];
    AngleQuaternion(GetParam().angles, q);
    // (x, y, z, w) here, (w, x, y, z) in dQuaternion; the rotation is the same.
    const dMatrix expected = EulerFrame(GetParam().angles);
    // The scalar moves from last to first. Zero angles give q = (0, 0, 0, 1), which must become
    // (1, 0, 0, 0); passed unchanged it would be a half turn about Z.
    EXPECT_TRUE(MatrixNear(dMatrix(dQuaternion(q[3], q[0], q[1], q[2]), dVector(0, 0, 0, 1)), expected));

    Joint fromQuaternion;
    // Marker values, checked at the end. QuaternionMatrix writes only the 3x3 rotation, so its
    // callers have to fill the translation themselves.
    fromQuaternion.m[0][3] = 5;
    fromQuaternion.m[1][3] = 6;
    fromQuaternion.m[2][3] = 7;
    QuaternionMatrix(q, fromQuaternion.m);
    Joint fromAngles;
    AngleMatrix(GetParam().angles, fromAngles.m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(fromQuaternion.m[i][j], fromAngles.m[i][j], 1e-5f) << i << ", " << j;
    // The translation column is left alone.
    EXPECT_EQ(fromQuaternion.m[0][3], 5);
    EXPECT_EQ(fromQuaternion.m[1][3], 6);
    EXPECT_EQ(fromQuaternion.m[2][3], 7);
}

INSTANTIATE_TEST_SUITE_P(Angles, JointAnglesTest, testing::ValuesIn(kAngleCases),
                         [](const testing::TestParamInfo<AnglesCase>& info) { return std::string(info.param.name); });

// Expected vectors are written out by hand, so this fixes the direction of positive turns without
// relying on the dMatrix builders: about Z, +X goes to +Y; about X, +Y goes to +Z.
TEST(JointMathTest, QuarterTurnsAboutZAndX) {
    const float aboutZ[3] = {0, 0, kHalfPi};
    const float aboutX[3] = {kHalfPi, 0, 0};
    const float x[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    Joint joint;
    float out[3];

    AngleMatrix(aboutZ, joint.m);
    VectorRotate(x, joint.m, out);
    // Point gives w = 1 and the expected vector has w = 0, so only x, y and z may be compared.
    EXPECT_TRUE(Vector3Near(Point(out), dVector(0, 1, 0, 0)));

    AngleMatrix(aboutX, joint.m);
    VectorRotate(y, joint.m, out);
    EXPECT_TRUE(Vector3Near(Point(out), dVector(0, 0, 1, 0)));
}

TEST(JointMathTest, ConcatAppliesTheSecondTransformFirst) {
    dMatrix frameA = dPitchMatrix(0.3f) * dYawMatrix(-0.7f) * dRollMatrix(1.1f);
    frameA.m_posit = dVector(1, 2, 3, 1);
    // The second frame has another orientation and another origin, so concatenating in the wrong
    // order cannot give the same result.
    dMatrix frameB = dgGrammSchmidt(dVector(0.2f, -1, 0.4f, 0));
    frameB.m_posit = dVector(-4, 0.5f, 6, 1);
    const Joint a = ToJoint(frameA);
    const Joint b = ToJoint(frameB);
    Joint ab;
    // On column vectors ab maps p to a(b(p)). The same mapping on row vectors is p * B * A, hence
    // the reversed product below.
    R_ConcatTransforms(a.m, b.m, ab.m);
    // In dMatrix order B comes first.
    EXPECT_TRUE(MatrixNear(ToMatrix(ab), frameB * frameA));

    const float p[3] = {0.5f, -1.5f, 2.0f};
    float throughB[3];
    float throughBoth[3];
    float direct[3];
    // The same order checked on a point, using only the joint functions: through b, then through
    // a, must equal one step through ab.
    VectorTransform(p, b.m, throughB);
    VectorTransform(throughB, a.m, throughBoth);
    VectorTransform(p, ab.m, direct);
    EXPECT_TRUE(Vector3Near(Point(direct), Point(throughBoth)));
}

TEST(JointMathTest, VectorTransformsMatchTheMatrixOnes) {
    const float angles[3] = {0.3f, -0.7f, 1.1f};
    // The translation is not zero, so a rotate function that added it, or a transform function
    // that left it out, would fail.
    const Joint joint = SampleJoint(angles, 4, -2, 7.5f);
    const dMatrix frame = ToMatrix(joint);
    const float v[3] = {-3, 0.25f, 8};
    float out[3];

    VectorRotate(v, joint.m, out);
    EXPECT_TRUE(Vector3Near(Point(out), frame.RotateVector(Point(v))));
    // The inverse rotation ignores the translation; VectorITransform below has to take it off
    // before rotating back.
    VectorIRotate(v, joint.m, out);
    EXPECT_TRUE(Vector3Near(Point(out), frame.UnrotateVector(Point(v))));
    VectorTransform(v, joint.m, out);
    EXPECT_TRUE(Vector3Near(Point(out), frame.TransformVector(Point(v))));
    VectorITransform(v, joint.m, out);
    EXPECT_TRUE(Vector3Near(Point(out), frame.UntransformVector(Point(v))));

    float there[3];
    float back[3];
    // Forward and back must return the starting point, whatever convention the two matrix types
    // share.
    VectorTransform(v, joint.m, there);
    VectorITransform(there, joint.m, back);
    EXPECT_TRUE(Vector3Near(Point(back), Point(v)));
}

TEST(JointMathTest, InverseTransformMayWriteOverItsInput) {
    const float angles[3] = {0.3f, -0.7f, 1.1f};
    const Joint joint = SampleJoint(angles, 4, -2, 7.5f);
    float v[3] = {-3, 0.25f, 8};
    float expected[3];
    // The reference is computed first, while v still holds the input.
    VectorITransform(v, joint.m, expected);
    // Input and output are the same array. Writing out[0] before all three inputs were read would
    // spoil the other components, and the tolerance of 0 would show it.
    VectorITransform(v, joint.m, v);
    EXPECT_TRUE(Vector3Near(Point(v), Point(expected), 0));
}

// ---- quaternion slerp ------------------------------------------------------------------

dMatrix RotationOf(const float q[4]) {
    // Zeroed because QuaternionMatrix leaves the translation column as it finds it, and ToMatrix
    // reads that column.
    Joint joint = {};
    QuaternionMatrix(q, joint.m);
    return ToMatrix(joint);
}

TEST(QuaternionSlerpTest, EndPointsAndMidpoint) {
    const float anglesP[3] = {0, 0, 0.2f};
    const float anglesQ[3] = {0, 0, 1.4f};
    // Turns about one axis blend linearly in the angle: halfway between 0.2 and 1.4 is 0.8, stored
    // as sin 0.4 on Z and cos 0.4 in w.
    const float anglesMid[3] = {0, 0, 0.8f};
    float p[4], q[4], mid[4], out[4];
    AngleQuaternion(anglesP, p);
    AngleQuaternion(anglesQ, q);
    AngleQuaternion(anglesMid, mid);

    QuaternionSlerp(p, q, 0, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], p[i], 1e-6f);
    QuaternionSlerp(p, q, 1, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], q[i], 1e-6f);
    QuaternionSlerp(p, q, 0.5f, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], mid[i], 1e-6f);
}

TEST(QuaternionSlerpTest, NegatedSecondQuaternionIsFlippedBack) {
    const float angles[3] = {0.3f, -0.7f, 1.1f};
    float q[4];
    AngleQuaternion(angles, q);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Built anew on each pass, because QuaternionSlerp writes to its second argument. An array
        // kept between passes would already equal q and no longer exercise the flip.
        float negated[4] = {-q[0], -q[1], -q[2], -q[3]};
        float out[4];
        QuaternionSlerp(q, negated, t, out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i], q[i], 1e-6f) << "t = " << t;
            // The flip is visible to the caller, so a quaternion whose sign matters later has to
            // be copied before the call.
            EXPECT_EQ(negated[i], q[i]) << "the caller's quaternion is flipped in place";
        }
    }
}

TEST(QuaternionSlerpTest, TakesTheShorterArc) {
    // Half turns about Z at -2 and +2 radians: the shorter way passes through pi.
    const float from[3] = {0, 0, -2};
    const float to[3] = {0, 0, 2};
    float p[4], q[4], out[4];
    AngleQuaternion(from, p);
    AngleQuaternion(to, q);
    QuaternionSlerp(p, q, 0.5f, out);
    // The dot product is cos 2 = -0.416, so q is negated to (0, 0, -0.841, -0.540). Its scalar
    // part cancels that of p and the middle is (0, 0, -1, 0), a half turn. Comparing matrices
    // accepts either sign of that quaternion.
    EXPECT_TRUE(MatrixNear(RotationOf(out), dRollMatrix(koravel_test::kPi), 1e-5f));
}

TEST(QuaternionSlerpTest, EqualQuaternionsBlendWithoutDividingByZero) {
    const float angles[3] = {0.3f, -0.7f, 1.1f};
    float p[4], q[4], out[4];
    AngleQuaternion(angles, p);
    AngleQuaternion(angles, q);
    // The angle between the two is 0 and so is its sine; slerp weights divided by it would be 0/0
    // and put NaN into the output.
    QuaternionSlerp(p, q, 0.4f, out);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(out[i]));
        EXPECT_NEAR(out[i], p[i], 1e-6f);
    }
}

// ---- bounds --------------------------------------------------------------------------

TEST(BoundsTest, GrowToTakeInEveryPoint) {
    float mins[3], maxs[3];
    // The cleared box is inside out, with its minimum above its maximum, so that the first point
    // can replace both.
    ClearBounds(mins, maxs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mins[i], 99999);
        EXPECT_EQ(maxs[i], -99999);
    }

    // The first point sets both ends on every axis.
    const float first[3] = {1, -2, 3};
    // One point must move the minimum and the maximum in the same call. Testing the maximum only
    // when the minimum did not change would leave -99999 behind.
    AddPointToBounds(first, mins, maxs);
    EXPECT_TRUE(Vector3Near(Point(mins), Point(first), 0));
    EXPECT_TRUE(Vector3Near(Point(maxs), Point(first), 0));

    const float second[3] = {-4, 5, 3};
    // Lies within the box on each axis, so it must change nothing. All three points share z = 3,
    // which also keeps the box flat there.
    const float inside[3] = {0, 0, 3};
    AddPointToBounds(second, mins, maxs);
    AddPointToBounds(inside, mins, maxs);
    EXPECT_TRUE(Vector3Near(Point(mins), dVector(-4, -2, 3, 0), 0));
    EXPECT_TRUE(Vector3Near(Point(maxs), dVector(1, 5, 3, 0), 0));
}

}  // namespace
