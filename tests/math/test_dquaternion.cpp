// dQuaternion and ZAV_MatrixSlerp: agreement with dMatrix rotations, products
// in dMatrix order, Euler angles, blends and angular velocity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angles.h"
#include "math/dMatrix.h"
#include "math/dQuaternion.h"
#include "math_expect.h"
#include "math/zav_matrix.h"

using koravel_test::MatrixNear;
using koravel_test::QuaternionNear;
using koravel_test::Vector3Near;
using koravel_test::VectorNear;

namespace {

using koravel_test::kPi;
// Near enough to a quarter turn for the yaw extraction to take its locked path in the Euler tests
// below.
const float kHalfPi = kPi / 2;
// The w of 1 matters: matrices are compared with their position row, and a pure rotation carries
// (0, 0, 0, 1) there.
const dVector kOrigin(0, 0, 0, 1);

dMatrix RotationOf(const dQuaternion& q) { return dMatrix(q, kOrigin); }

// The root of q dotted with itself. Nothing is normalised here, so a blend that has drifted from
// unit length shows up.
float Length(const dQuaternion& q) { return std::sqrt(q.DotProduct(q)); }

// Takes its argument by value, so the caller's matrix keeps its position. It lets two rotations be
// compared when their positions are meant to differ.
dMatrix AtOrigin(dMatrix m) {
    m.m_posit = kOrigin;
    return m;
}

// -q describes the same rotation as q but lies on the opposite side of the unit sphere, which is
// what changes the arc a slerp follows.
dQuaternion Negated(dQuaternion q) {
    q.Scale(-1);
    return q;
}

// ---- quaternion and matrix agree ----------------------------------------------------

struct AxisCase {
    const char* name;
    dVector axis;
    // The dMatrix function that turns about the same axis, so a difference in the sign of the
    // angle fails the test.
    dMatrix (*builder)(dFloat);
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AxisCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisAngleTest : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisAngleTest, MatchesTheAxisBuilder) {
    for (float angle : {0.7f, -2.2f}) {
        // The second angle passes a quarter turn the other way, so its cosine is negative: cos 2.2
        // is about -0.589.
        const dQuaternion q(GetParam().axis, angle);
        EXPECT_TRUE(MatrixNear(RotationOf(q), GetParam().builder(angle)));
        EXPECT_TRUE(Vector3Near(q.RotateVector(dVector(1, 2, 3, 0)),
                                GetParam().builder(angle).RotateVector(dVector(1, 2, 3, 0))));
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisAngleTest,
                         testing::Values(AxisCase{"X", dVector(1, 0, 0, 0), dPitchMatrix},
                                         AxisCase{"Y", dVector(0, 1, 0, 0), dYawMatrix},
                                         AxisCase{"Z", dVector(0, 0, 1, 0), dRollMatrix}),
                         [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

// The position goes in with w = 0 and must come out with w = 1. The tolerance of 0 allows no
// rounding, which the identity quaternion makes possible.
TEST(QuaternionTest, MatrixConstructorKeepsPositionWithWOne) {
    const dMatrix m(dQuaternion(), dVector(1, 2, 3, 0));
    EXPECT_TRUE(MatrixNear(m, dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0),
                                      dVector(1, 2, 3, 1)),
                           0));
}

// Each rotation sends the quaternion-from-matrix conversion down another branch:
// a positive trace, or the largest diagonal element on X, Y or Z.
struct MatrixCase {
    const char* name;
    dMatrix rotation;
};
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class FromMatrixTest : public testing::TestWithParam<MatrixCase> {};

TEST_P(FromMatrixTest, RoundTripsThroughTheMatrix) {
    const dQuaternion q(GetParam().rotation);
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    // The comparison is made on matrices because q and -q are both right answers for one rotation.
    EXPECT_TRUE(MatrixNear(RotationOf(q), GetParam().rotation));
}

// For yaw 2.5 the diagonal is (-0.801, 1, -0.801): the trace is -0.602 and Y is the largest. For
// the half turn it is (-1, 1, -1), where the scalar part is about 0 and cannot serve as a divisor.
INSTANTIATE_TEST_SUITE_P(
    Branches, FromMatrixTest,
    testing::Values(MatrixCase{"PositiveTrace", dPitchMatrix(0.3f) * dYawMatrix(-0.7f) * dRollMatrix(1.1f)},
                    MatrixCase{"LargestOnX", dPitchMatrix(2.8f) * dYawMatrix(0.2f)},
                    MatrixCase{"LargestOnY", dYawMatrix(2.5f)},
                    MatrixCase{"LargestOnZ", dRollMatrix(-3.0f) * dPitchMatrix(0.1f)},
                    MatrixCase{"HalfTurn", dYawMatrix(kPi)}),
    [](const testing::TestParamInfo<MatrixCase>& info) { return std::string(info.param.name); });

TEST(QuaternionTest, YawOfTwoAndAHalfTakesTheYBranch) {
    // Components hold half the angle, scalar first: cos 1.25 = 0.315, then sin 1.25 = 0.949 on Y.
    EXPECT_TRUE(QuaternionNear(dQuaternion(dYawMatrix(2.5f)), dQuaternion(std::cos(2.5f / 2), 0, std::sin(2.5f / 2), 0)));
}

TEST(QuaternionTest, ProductComposesInMatrixOrder) {
    // The axis is already unit length (0.36 + 0.64 = 1). The two axes differ, so the rotations do
    // not commute and a swapped product would fail.
    const dQuaternion a(dVector(0, 0.6f, 0.8f, 0), 0.9f);
    const dQuaternion b(dVector(1, 0, 0, 0), -1.3f);
    EXPECT_TRUE(MatrixNear(RotationOf(a * b), RotationOf(a) * RotationOf(b)));
    EXPECT_TRUE(MatrixNear(RotationOf(b * a), RotationOf(b) * RotationOf(a)));
    EXPECT_TRUE(QuaternionNear(a * a.Inverse(), dQuaternion()));
}

TEST(QuaternionTest, UnrotateUndoesRotate) {
    const dQuaternion q(dPitchMatrix(0.3f) * dYawMatrix(-0.7f));
    const dVector v(2, -1, 5, 0);
    // The vector enters with w = 0 but comes back with w = 1, and all four components are compared
    // here.
    EXPECT_TRUE(VectorNear(q.UnrotateVector(q.RotateVector(v)), dVector(2, -1, 5, 1)));
    EXPECT_EQ(q.RotateVector(v).m_w, 1);
}

TEST(QuaternionTest, NormalizeAndArithmetic) {
    // The length is sqrt(4 + 16 + 16) = 6, so the components become 1/3, 0, -2/3 and 2/3.
    dQuaternion q(2, 0, -4, 4);
    q.Normalize();
    EXPECT_TRUE(QuaternionNear(q, dQuaternion(1.0f / 3, 0, -2.0f / 3, 2.0f / 3)));
    // Sum and difference work component by component and do not renormalise: the expected (2, 3,
    // 4, 5) is far from unit length.
    EXPECT_TRUE(QuaternionNear(dQuaternion(1, 2, 3, 4) + dQuaternion(1, 1, 1, 1), dQuaternion(2, 3, 4, 5)));
    EXPECT_TRUE(QuaternionNear(dQuaternion(1, 2, 3, 4) - dQuaternion(1, 1, 1, 1), dQuaternion(0, 1, 2, 3)));
}

// ---- Euler angles -------------------------------------------------------------------

struct EulerCase {
    const char* name;
    dMatrix rotation;
    dVector angles;  // expected (pitch, yaw, roll, 1)
};
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class QuaternionEulerTest : public testing::TestWithParam<EulerCase> {};

TEST_P(QuaternionEulerTest, ExtractsAnglesThatRebuildTheRotation) {
    // The angles are checked twice: against the expected triple, which fixes the choice made at
    // gimbal lock, and by rebuilding the rotation as pitch, then yaw, then roll.
    const dVector angles = dQuaternion(GetParam().rotation).GetXYZ_EulerAngles();
    EXPECT_TRUE(VectorNear(angles, GetParam().angles));
    const dMatrix rebuilt = dPitchMatrix(angles.m_x) * dYawMatrix(angles.m_y) * dRollMatrix(angles.m_z);
    EXPECT_TRUE(MatrixNear(rebuilt, GetParam().rotation, 1e-4f));
}

// At a yaw of plus or minus a quarter turn, pitch and roll turn about the same line and only their
// combination can be recovered. The extraction reports roll 0 and gives the whole turn to pitch,
// so a roll of 0.4 after yaw +pi/2 comes back as pitch -0.4.
INSTANTIATE_TEST_SUITE_P(
    Angles, QuaternionEulerTest,
    testing::Values(
        EulerCase{"General", dPitchMatrix(0.3f) * dYawMatrix(-0.7f) * dRollMatrix(1.1f), dVector(0.3f, -0.7f, 1.1f, 1)},
        EulerCase{"LockedPitchThenYaw", dPitchMatrix(0.4f) * dYawMatrix(kHalfPi), dVector(0.4f, 1.570796f, 0, 1)},
        EulerCase{"LockedRollFoldsIntoPitch", dYawMatrix(kHalfPi) * dRollMatrix(0.4f),
                  dVector(-0.4f, 1.570796f, 0, 1)},
        EulerCase{"LockedNegativeYaw", dPitchMatrix(0.4f) * dYawMatrix(-kHalfPi), dVector(0.4f, -1.570796f, 0, 1)}),
    [](const testing::TestParamInfo<EulerCase>& info) { return std::string(info.param.name); });

TEST(QuaternionTest, LockedYawIsExactlyTheQuarterTurnConstant) {
    const dVector angles = dQuaternion(dVector(0, 1, 0, 0), kHalfPi).GetXYZ_EulerAngles();
    // Compared without tolerance: the locked path returns the literal 1.570796f, a slightly
    // smaller float than the one nearest to pi/2, about 1.5707964.
    EXPECT_EQ(angles.m_y, 1.570796f);
    EXPECT_EQ(angles.m_z, 0);
}

// ---- slerp ----------------------------------------------------------------------------

TEST(SlerpTest, EndPointsAndMidpoint) {
    const dQuaternion a(dPitchMatrix(0.2f));
    // b is a followed by a yaw of 1.2, so the arc between them is yaw alone and its middle is the
    // same pitch followed by yaw 0.6.
    const dQuaternion b(dPitchMatrix(0.2f) * dYawMatrix(1.2f));
    EXPECT_TRUE(QuaternionNear(a.Slerp(b, 0), a));
    EXPECT_TRUE(QuaternionNear(a.Slerp(b, 1), b));
    EXPECT_TRUE(MatrixNear(RotationOf(a.Slerp(b, 0.5f)), dPitchMatrix(0.2f) * dYawMatrix(0.6f)));
}

TEST(SlerpTest, FollowsTheLongArcWhenTheSignsSaySo) {
    // -yaw(1) is yaw(1) reached the long way round: halfway is yaw(0.5 - pi), not yaw(0.5).
    const dQuaternion identity;
    // The dot product with identity is -cos 0.5 = -0.878, and Slerp does not flip the sign. The
    // arc is therefore pi - 0.5 = 2.64 instead of 0.5, and halfway along it lies a turn of 2.64 in
    // the negative direction.
    const dQuaternion longWay = Negated(dQuaternion(dVector(0, 1, 0, 0), 1.0f));
    EXPECT_TRUE(MatrixNear(RotationOf(identity.Slerp(longWay, 0.5f)), dYawMatrix(0.5f - kPi), 1e-4f));
}

TEST(SlerpTest, NearlyEqualQuaternionsBlendLinearly) {
    const dQuaternion a(dVector(0, 0, 1, 0), 0.30f);

    // 0.05 rad apart: the halfway blend falls short of unit length and is renormalised.
    const dQuaternion near(dVector(0, 0, 1, 0), 0.35f);
    // Quaternions half as far apart as their rotations give a dot product of cos 0.025 = 0.9997,
    // inside the range blended linearly.
    ASSERT_GE(a.DotProduct(near), 0.995f);
    // The plain average would have length cos 0.0125 = 0.99992, well outside this tolerance.
    EXPECT_NEAR(Length(a.Slerp(near, 0.5f)), 1.0f, 1e-6f);
    EXPECT_TRUE(MatrixNear(RotationOf(a.Slerp(near, 0.5f)), dRollMatrix(0.325f)));

    // 0.01 rad apart: close enough to unit length to be returned as blended.
    const dQuaternion nearer(dVector(0, 0, 1, 0), 0.31f);
    const dQuaternion halfway = a.Slerp(nearer, 0.5f);
    // Renormalising would move the scalar part by about 3e-6, so the tolerance of 1e-7 tells the
    // raw average from a corrected one.
    EXPECT_TRUE(QuaternionNear(halfway, dQuaternion((a.m_q0 + nearer.m_q0) / 2, 0, 0, (a.m_q3 + nearer.m_q3) / 2),
                               1e-7f));
    // The raw average has length cos 0.0025 = 0.999997, just below 1.
    EXPECT_LT(Length(halfway), 1.0f);
}

TEST(SlerpTest, OppositeQuaternionsStayUnitLength) {
    // q and -q: the arc runs towards a quaternion perpendicular to the start.
    const dQuaternion a(dVector(0, 0, 1, 0), 1.0f);
    // The dot product is -1 and the angle pi, whose sine is 0, so the usual slerp weights would
    // divide by zero.
    const dQuaternion opposite = Negated(a);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(Length(a.Slerp(opposite, t)), 1.0f, 1e-5f) << "t = " << t;
    EXPECT_TRUE(QuaternionNear(a.Slerp(opposite, 0), a));
    // At t = 1 the result is perpendicular to the start. It does not arrive at the second
    // quaternion.
    EXPECT_NEAR(a.Slerp(opposite, 1).DotProduct(a), 0.0f, 1e-5f);
}

TEST(MatrixSlerpTest, TakesTheShorterArcAndKeepsTheFirstPosition) {
    dMatrix from = dYawMatrix(-2.0f);
    // The w of 0.5 shows that the result's w is set to 1 and not taken over from the first matrix.
    from.m_posit = dVector(1, 2, 3, 0.5f);
    dMatrix to = dYawMatrix(2.0f);
    // Far from the first position, so any blending of the two would be visible.
    to.m_posit = dVector(7, 8, 9, 1);
    // The quaternions of yaw -2 and yaw +2 have a negative dot product; the
    // short way between them passes through the half turn, not through 0.
    ASSERT_LT(dQuaternion(from).DotProduct(dQuaternion(to)), 0);

    dMatrix halfTurn = dYawMatrix(kPi);
    halfTurn.m_posit = dVector(1, 2, 3, 1);
    // Going through 0 would be a turn of 4 radians; the other way is 2 pi - 4 = 2.28, half of
    // which takes yaw -2 to -pi.
    EXPECT_TRUE(MatrixNear(ZAV_MatrixSlerp(from, to, 0.5f), halfTurn, 1e-4f));

    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(VectorNear(ZAV_MatrixSlerp(from, to, t).m_posit, dVector(1, 2, 3, 1), 0)) << "t = " << t;
    EXPECT_TRUE(MatrixNear(AtOrigin(ZAV_MatrixSlerp(from, to, 0)), AtOrigin(from)));
    // The result still has the first matrix's position at t = 1, so both sides are moved to the
    // origin before comparing.
    EXPECT_TRUE(MatrixNear(AtOrigin(ZAV_MatrixSlerp(from, to, 1)), AtOrigin(to)));
}

// ---- angular velocity -------------------------------------------------------------------

TEST(AverageOmegaTest, IsTheWorldAxisTimesTheAnglePerTime) {
    const dQuaternion start(dPitchMatrix(0.5f));
    // The right-hand factor is applied last, so this yaw is about the world's Y axis, not the
    // pitched one. 0.2 rad in 0.1 s gives 2 rad/s.
    const dQuaternion end(dPitchMatrix(0.5f) * dYawMatrix(0.2f));
    EXPECT_TRUE(VectorNear(start.CalcAverageOmega(end, 0.1f), dVector(0, 2, 0, 1), 1e-4f));
    // With no turn the result is exactly zero in all four components, w included, while a real
    // turn returns w = 1.
    EXPECT_TRUE(VectorNear(start.CalcAverageOmega(start, 0.1f), dVector(0, 0, 0, 0), 0));
}

}  // namespace
