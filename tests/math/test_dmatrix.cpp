// dVector and dMatrix: the engine's frame conventions (row vectors, OpenGL
// memory order, A * B applies A first), the builders and the transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "angles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math_expect.h"
#include "math/zav_matrix.h"

using koravel_test::MatrixNear;
using koravel_test::Vector3Near;
using koravel_test::VectorNear;

namespace {

// At this yaw the matrices below are in gimbal lock, so it serves both the quarter-turn axis tests
// and the locked Euler cases.
const float kHalfPi = koravel_test::kPi / 2;
// The largest yaw the Euler extraction reports: it limits the sine it takes the arc sine of.
const float kClampedYaw = std::asin(0.999999f);

// A rigid frame with every kind of rotation and an offset origin.
dMatrix SampleFrame() {
    // Pitch is applied first, then yaw, then roll: the order the Euler tests use to rebuild a
    // rotation from extracted angles.
    dMatrix frame = dPitchMatrix(0.3f) * dYawMatrix(-0.7f) * dRollMatrix(1.1f);
    // The w of 1 matters: TransformVector copies its result's w from the origin, and SanityCheck
    // turns down an origin w of 2.
    frame.m_posit = dVector(4.0f, -2.0f, 7.5f, 1.0f);
    return frame;
}

// General 4x4 inverse by Gauss-Jordan elimination in double precision.
dMatrix GeneralInverse(const dMatrix& m) {
    // Each row holds the matrix on the left and the identity on the right. Row operations that
    // turn the left half into the identity turn the right half into the inverse. The matrix must
    // be invertible, or a pivot of zero gets divided by.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // The row with the largest entry in this column, from the diagonal down, is swapped into
        // place. A rotation may well have a zero on its diagonal, as a quarter turn does, and
        // dividing by that would fail.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        for (int j = 0; j < 8; ++j)
            std::swap(a[col][j], a[pivot][j]);
        // Copied before the loop because a[col][col] is itself divided and becomes 1; dividing by
        // the live element would leave the later columns unscaled.
        const double scale = a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] /= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Copied for the same reason: the entry becomes 0 when j reaches col. Rows above and
            // below the pivot are both cleared, so no back substitution follows.
            const double factor = a[r][col];
            for (int j = 0; j < 8; ++j)
                a[r][j] -= factor * a[col][j];
        }
    }
    dMatrix inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse[i][j] = static_cast<float>(a[i][j + 4]);
    return inverse;
}

// The three axis rows are orthonormal and right-handed.
testing::AssertionResult IsRotation(const dMatrix& m) {
    // Dotting each axis with itself checks unit length, and with the others checks right angles.
    // The dot product skips w, so neither the w column nor the origin is judged here.
    const dVector axes[3] = {m.m_front, m.m_up, m.m_right};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs((axes[i] % axes[j]) - (i == j ? 1.0f : 0.0f)) > 1e-5f)
                return testing::AssertionFailure() << "axes " << i << " and " << j << " are not orthonormal";
    // The dot products alone would accept a mirrored frame: negating m_right keeps all of them
    // within tolerance but makes front x up point the opposite way.
    if (!Vector3Near(m.m_front * m.m_up, m.m_right))
        return testing::AssertionFailure() << "front x up is not right";
    return testing::AssertionSuccess();
}

// ---- vectors -------------------------------------------------------------------

TEST(VectorTest, ArithmeticKeepsTheLeftOperandsW) {
    const dVector a(1, 2, 3, 7);
    const dVector b(1, 1, 1, 0);
    EXPECT_TRUE(VectorNear(a - b, dVector(0, 1, 2, 7)));
    EXPECT_TRUE(VectorNear(a + b, dVector(2, 3, 4, 7)));
    EXPECT_TRUE(VectorNear(a.Scale(2), dVector(2, 4, 6, 7)));
    // The cross product's x, y, z come to (-1, 2, -1), while w stays the 7 of the left operand.
    EXPECT_TRUE(VectorNear(a * b, dVector(2 * 1 - 3 * 1, 3 * 1 - 1 * 1, 1 * 1 - 2 * 1, 7)));
    EXPECT_TRUE(VectorNear(a.CompProduct(dVector(2, 3, 4, 5)), dVector(2, 6, 12, 7)));

    dVector c = a;
    c += b;
    EXPECT_TRUE(VectorNear(c, dVector(2, 3, 4, 7)));
    // The w of 100 shows that compound subtraction leaves w alone; otherwise the result would be 7
    // - 100 = -93.
    c -= dVector(2, 3, 4, 100);
    EXPECT_TRUE(VectorNear(c, dVector(0, 0, 0, 7)));
}

TEST(VectorTest, DotCrossAndLengthIgnoreW) {
    // Were the two w values included, they would add -2500 to the expected dot product of 12.
    const dVector a(1, 2, 3, 50);
    const dVector b(4, -5, 6, -50);
    EXPECT_FLOAT_EQ(a % b, 4 - 10 + 18);
    // The length is 5 from 3 and 4 alone, giving 0.6 and 0.8; counting the w of 9 would shrink
    // both.
    const dVector n = dVector(3, 0, 4, 9).Normalize();
    EXPECT_TRUE(Vector3Near(n, dVector(0.6f, 0, 0.8f, 0)));
    EXPECT_TRUE(Vector3Near(dVector(1, 0, 0, 5) * dVector(0, 1, 0, 5), dVector(0, 0, 1, 0)));
}

TEST(VectorTest, ArrayConstructorMakesAPoint) {
    // The constructor takes three floats and sets w to 1, so the 9 must not show up. The triplex
    // tests rely on this when they pass the three-float xyz of a vertex.
    const float values[4] = {1.5f, -2.5f, 3.5f, 9.0f};
    EXPECT_TRUE(VectorNear(dVector(values), dVector(1.5f, -2.5f, 3.5f, 1.0f)));
}

TEST(VectorTest, IndexReachesEveryComponentInOrder) {
    dVector v(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        v[i] = static_cast<float>(i + 1);
    EXPECT_TRUE(VectorNear(v, dVector(1, 2, 3, 4)));
    float raw[4];
    memcpy(raw, &v, sizeof(raw));  // the bytes a file or GL call gets
    EXPECT_EQ(raw[3], 4.0f);
}

// ---- matrix layout and products -------------------------------------------------

TEST(MatrixTest, MemoryIsTheOpenGLMatrix) {
    // Copying 16 floats from the first element needs the four rows to lie back to back without
    // padding. Each row is then one column of OpenGL's column-major matrix, which puts the
    // translation at 12 to 14.
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(10, 20, 30, 1);
    float gl[16];
    memcpy(gl, &m[0][0], sizeof(gl));
    EXPECT_EQ(gl[12], 10);
    EXPECT_EQ(gl[13], 20);
    EXPECT_EQ(gl[14], 30);
    EXPECT_EQ(gl[15], 1);
    // Indexing must return a reference into the named row, with row 2 being m_right, so that
    // writes through either form reach the same float.
    EXPECT_EQ(&m[2][1], &m.m_right.m_y);
}

// One builder and the axis it should carry onto another: a quarter turn from builder must take in
// to out.
struct AxisCase {
    const char* name;
    dMatrix (*builder)(dFloat);
    dVector in;
    dVector out;
};
// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisBuilderTest : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisBuilderTest, QuarterTurnIsRightHanded) {
    const dMatrix m = GetParam().builder(kHalfPi);
    // Only x, y and z are compared, because RotateVector returns a w of 1 and the expected
    // directions have 0.
    EXPECT_TRUE(Vector3Near(m.RotateVector(GetParam().in), GetParam().out));
    EXPECT_TRUE(IsRotation(GetParam().builder(0.83f)));
    EXPECT_TRUE(GetParam().builder(-2.1f).SanityCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisBuilderTest,
    testing::Values(AxisCase{"YawTurnsXToMinusZ", dYawMatrix, dVector(1, 0, 0, 0), dVector(0, 0, -1, 0)},
                    AxisCase{"PitchTurnsYToZ", dPitchMatrix, dVector(0, 1, 0, 0), dVector(0, 0, 1, 0)},
                    AxisCase{"RollTurnsXToY", dRollMatrix, dVector(1, 0, 0, 0), dVector(0, 1, 0, 0)}),
    [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst) {
    const dVector x(1, 0, 0, 1);
    // Yaw takes X to -Z, and the roll about Z leaves that alone. In the other order roll takes X
    // to Y, which the yaw about Y leaves alone, so the two results tell the orders apart.
    EXPECT_TRUE(Vector3Near((dYawMatrix(kHalfPi) * dRollMatrix(kHalfPi)).TransformVector(x), dVector(0, 0, -1, 0)));
    EXPECT_TRUE(Vector3Near((dRollMatrix(kHalfPi) * dYawMatrix(kHalfPi)).TransformVector(x), dVector(0, 1, 0, 0)));

    // With translations: p (A B) = (p A) B, a child frame times its parent's.
    dMatrix child = dPitchMatrix(0.4f);
    child.m_posit = dVector(1, 2, 3, 1);
    const dMatrix parent = SampleFrame();
    const dVector p(0.5f, -1.5f, 2.0f, 1.0f);
    EXPECT_TRUE(VectorNear((child * parent).TransformVector(p), parent.TransformVector(child.TransformVector(p))));
}

TEST(MatrixTest, TransposesAndBuilders) {
    const dMatrix frame = SampleFrame();
    // Transpose flips just the 3x3 rotation and discards the translation: the w column and origin
    // row come out as in the identity. Transpose4X4 below moves the origin into the last column
    // instead.
    const dMatrix rotationT = frame.Transpose();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(rotationT[i][j], frame[j][i]);
        EXPECT_EQ(rotationT[i][3], 0);
        EXPECT_EQ(rotationT[3][i], 0);
    }
    EXPECT_EQ(rotationT[3][3], 1);

    const dMatrix full = frame.Transpose4X4();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(full[i][j], frame[j][i]);

    EXPECT_TRUE(MatrixNear(GetIdentityMatrix() * frame, frame));
    const dMatrix zero = GetZeroMatrix();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(VectorNear(zero[i], dVector(0, 0, 0, 0), 0));
}

// ---- inverses and transforms ------------------------------------------------------

TEST(MatrixTest, RigidInverseMatchesTheGeneralInverse) {
    const dMatrix frame = SampleFrame();
    // The elimination above makes no use of the frame being rigid, so it checks Inverse by an
    // independent route.
    EXPECT_TRUE(MatrixNear(frame.Inverse(), GeneralInverse(frame)));
    EXPECT_TRUE(MatrixNear(frame * frame.Inverse(), GetIdentityMatrix()));
    EXPECT_TRUE(MatrixNear(frame.Inverse() * frame, GetIdentityMatrix()));
}

TEST(MatrixTest, UntransformUndoesTransform) {
    const dMatrix frame = SampleFrame();
    // The input w of 5 does not survive either round trip; both come back as points with w 1.
    const dVector v(-3.0f, 0.25f, 8.0f, 5.0f);
    EXPECT_TRUE(VectorNear(frame.UntransformVector(frame.TransformVector(v)), dVector(-3.0f, 0.25f, 8.0f, 1.0f)));
    EXPECT_TRUE(VectorNear(frame.UnrotateVector(frame.RotateVector(v)), dVector(-3.0f, 0.25f, 8.0f, 1.0f)));
    EXPECT_TRUE(Vector3Near(frame.TransformVector(v), frame.RotateVector(v) + frame.m_posit));
}

TEST(MatrixTest, TransformVectorTakesWFromTheOrigin) {
    dMatrix frame = SampleFrame();
    // Three different values separate the sources of w: 0.25 from the origin, 9 from the input,
    // and the constant 1 that RotateVector gives.
    frame.m_posit.m_w = 0.25f;
    EXPECT_EQ(frame.TransformVector(dVector(1, 2, 3, 9)).m_w, 0.25f);
    EXPECT_EQ(ZAV_MatrixTransformPosition(frame, dVector(1, 2, 3, 9)).m_w, 0.25f);
    EXPECT_EQ(frame.RotateVector(dVector(1, 2, 3, 9)).m_w, 1.0f);
}

TEST(MatrixTest, PlanesFollowTheirPoints) {
    const dMatrix frame = SampleFrame();
    // The local plane z = 2, i.e. (0, 0, 1) . x - 2 = 0, tilted a little.
    const dVector normal = dVector(0.2f, -0.1f, 1.0f, 0).Normalize();
    const dVector onPlane(1.0f, 3.0f, 2.0f, 1.0f);
    // The fourth component is minus the dot product of the normal and a point on the plane, so
    // normal . x + w is 0 across it. Here the dot product is 1.9 / 1.0247, giving a w of about
    // -1.854.
    const dVector localPlane(normal.m_x, normal.m_y, normal.m_z, -(normal % onPlane));

    const dVector worldPlane = frame.TransformPlane(localPlane);
    const dVector worldPoint = frame.TransformVector(onPlane);
    // The dot product skips w, so the plane's offset is added by hand. The next check keeps the
    // normal at unit length, without which the plane equation would no longer measure distance.
    EXPECT_NEAR(worldPlane % worldPoint + worldPlane.m_w, 0.0f, 1e-5f);
    EXPECT_NEAR(worldPlane % worldPlane, 1.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(frame.UntransformPlane(worldPlane), localPlane));
}

// ---- packed vertex arrays ---------------------------------------------------------

// Vertices laid out x, y, z, u, v: the texture coordinates must survive.
struct Vertex {
    // The position comes first, so the address of a vertex is also that of its triple; a stride of
    // sizeof(Vertex) then steps over uv.
    float xyz[3];
    float uv[2];
};

TEST(TransformTriplexTest, TransformsInterleavedArraysInPlace) {
    const dMatrix frame = SampleFrame();
    std::vector<Vertex> vertices = {{{1, 2, 3}, {0.1f, 0.2f}}, {{-4, 5, -6}, {0.3f, 0.4f}}};
    // Source and destination are the same array, so the expected values need a copy taken before
    // the call.
    const std::vector<Vertex> original = vertices;
    frame.TransformTriplex(vertices.data(), sizeof(Vertex), vertices.data(), sizeof(Vertex),
                           static_cast<int>(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) {
        const dVector expected = frame.TransformVector(dVector(original[i].xyz));
        EXPECT_TRUE(Vector3Near(dVector(vertices[i].xyz), expected));
        EXPECT_EQ(vertices[i].uv[0], original[i].uv[0]);
        EXPECT_EQ(vertices[i].uv[1], original[i].uv[1]);
    }
}

TEST(TransformTriplexTest, NoCountWritesNothing) {
    const dMatrix frame = SampleFrame();
    float src[3] = {1, 2, 3};
    for (int count : {0, -1}) {
        // The 7s are markers: a count of 0 or -1 must return before the first triple is written.
        float dst[3] = {7, 7, 7};
        frame.TransformTriplex(dst, 12, src, 12, count);
        EXPECT_EQ(dst[0], 7);
        EXPECT_EQ(dst[2], 7);
    }
}

TEST(TransformTriplexTest, StridesAreRoundedDownToWholeFloats) {
    const dMatrix frame = dYawMatrix(0);  // identity, so the copy shows where triples land
    // Each float holds its own index, so a value in the output tells which source position it came
    // from.
    float src[12];
    for (int i = 0; i < 12; ++i)
        src[i] = static_cast<float>(i);

    // 14 acts as 12: tightly packed triples.
    float packed[6] = {};
    frame.TransformTriplex(packed, 14, src, 14, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(packed[i], src[i]);

    // -14 acts as -16: walk backwards four floats at a time.
    float backwards[12] = {};
    // Rounding goes towards minus infinity: -14 bytes is -3.5 floats and becomes -4, so triples
    // land at 8, 4 and 0. Truncating to -3 would put them at 8, 5 and 2.
    frame.TransformTriplex(backwards + 8, -14, src + 8, -14, 3);
    for (int start : {0, 4, 8})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(backwards[start + k], src[start + k]);
    // Index 3 lies in the gap between triples; a 3 here would mean a fourth float was copied.
    EXPECT_EQ(backwards[3], 0);
}

// ---- Euler angles -----------------------------------------------------------------

struct EulerCase {
    // The angles are those the extraction should report, which in gimbal lock differ from the ones
    // the rotation was built with.
    const char* name;
    dMatrix rotation;
    dVector angles;  // expected (pitch, yaw, roll, 0)
};
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class MatrixEulerTest : public testing::TestWithParam<EulerCase> {};

TEST_P(MatrixEulerTest, ExtractsAnglesThatRebuildTheRotation) {
    const dVector angles = GetParam().rotation.GetXYZ_EulerAngles();
    EXPECT_TRUE(VectorNear(angles, GetParam().angles));
    // Rebuilding works even at gimbal lock, within the 0.57 degree band.
    const dMatrix rebuilt = dPitchMatrix(angles.m_x) * dYawMatrix(angles.m_y) * dRollMatrix(angles.m_z);
    // The clamped yaw stops about 0.0014 radians short of a quarter turn, which shifts matrix
    // entries by up to about that much; hence a tolerance of 2e-3.
    EXPECT_TRUE(MatrixNear(rebuilt, GetParam().rotation, 2e-3f));
}

// At a yaw of a quarter turn, X has moved onto -Z, so pitch and roll turn about one line. The
// extraction reports roll as 0 and gives the whole turn to pitch: a roll of 0.4 comes back as a
// pitch of -0.4.
INSTANTIATE_TEST_SUITE_P(
    Angles, MatrixEulerTest,
    testing::Values(
        EulerCase{"General", dPitchMatrix(0.3f) * dYawMatrix(-0.7f) * dRollMatrix(1.1f), dVector(0.3f, -0.7f, 1.1f, 0)},
        EulerCase{"LargeAngles", dPitchMatrix(-2.9f) * dYawMatrix(1.4f) * dRollMatrix(3.0f),
                  dVector(-2.9f, 1.4f, 3.0f, 0)},
        EulerCase{"Identity", GetIdentityMatrix(), dVector(0, 0, 0, 0)},
        EulerCase{"LockedPitchThenYaw", dPitchMatrix(0.4f) * dYawMatrix(kHalfPi), dVector(0.4f, kClampedYaw, 0, 0)},
        EulerCase{"LockedRollFoldsIntoPitch", dYawMatrix(kHalfPi) * dRollMatrix(0.4f),
                  dVector(-0.4f, kClampedYaw, 0, 0)},
        EulerCase{"LockedNegativeYaw", dPitchMatrix(0.4f) * dYawMatrix(-kHalfPi), dVector(0.4f, -kClampedYaw, 0, 0)}),
    [](const testing::TestParamInfo<EulerCase>& info) { return std::string(info.param.name); });

// ---- sanity check -----------------------------------------------------------------

struct SanityCase {
    // The spoil function changes a good frame in place; lambdas without captures convert to this
    // plain function pointer.
    const char* name;
    void (*spoil)(dMatrix&);
    bool sane;
};
void PrintTo(const SanityCase& c, std::ostream* os) { *os << c.name; }

class SanityCheckTest : public testing::TestWithParam<SanityCase> {};

TEST_P(SanityCheckTest, RejectsImplausibleFrames) {
    dMatrix m = SampleFrame();
    GetParam().spoil(m);
    EXPECT_EQ(m.SanityCheck(), GetParam().sane);
}

// Each rejected case breaks one rule: axes of unit length, axes at right angles, an axis w of 0,
// an origin w of 1 or -1. Scale keeps w, so ShrunkAxis changes nothing but the length.
INSTANTIATE_TEST_SUITE_P(
    Frames, SanityCheckTest,
    testing::Values(SanityCase{"Rigid", [](dMatrix&) {}, true},
                    SanityCase{"OriginWMinusOne", [](dMatrix& m) { m.m_posit.m_w = -1; }, true},
                    SanityCase{"ShrunkAxis", [](dMatrix& m) { m.m_up = m.m_up.Scale(0.9f); }, false},
                    SanityCase{"FlatFrame", [](dMatrix& m) { m.m_right = m.m_front; }, false},
                    SanityCase{"FrontW", [](dMatrix& m) { m.m_front.m_w = 1; }, false},
                    SanityCase{"UpW", [](dMatrix& m) { m.m_up.m_w = 1; }, false},
                    SanityCase{"RightW", [](dMatrix& m) { m.m_right.m_w = 0.5f; }, false},
                    SanityCase{"OriginW", [](dMatrix& m) { m.m_posit.m_w = 2; }, false}),
    [](const testing::TestParamInfo<SanityCase>& info) { return std::string(info.param.name); });

// ---- frames from directions ---------------------------------------------------------

class GrammSchmidtTest : public testing::TestWithParam<dVector> {};

TEST_P(GrammSchmidtTest, BuildsARigidFrameAlongTheDirection) {
    // The direction need not have unit length or a w of 0: the frame's front is normalized, and
    // its w must be exactly 0 even for the input with w 1.
    const dVector dir = GetParam();
    const dMatrix m = dgGrammSchmidt(dir);
    EXPECT_TRUE(IsRotation(m));
    EXPECT_TRUE(Vector3Near(m.m_front, dir.Normalize()));
    EXPECT_EQ(m.m_front.m_w, 0);
    EXPECT_EQ(m.m_up.m_w, 0);
    EXPECT_EQ(m.m_right.m_w, 0);
    EXPECT_TRUE(VectorNear(m.m_posit, dVector(0, 0, 0, 1), 0));
    EXPECT_TRUE(m.SanityCheck());
}

// Along each axis (Z takes the other helper vector), a slanted non-unit
// direction with w 1, and one just either side of the helper switch.
INSTANTIATE_TEST_SUITE_P(Directions, GrammSchmidtTest,
                         testing::Values(dVector(0, 0, 1, 0), dVector(0, 0, -3, 0), dVector(1, 0, 0, 0),
                                         dVector(0, 1, 0, 0), dVector(0.3f, -2.0f, 0.5f, 1.0f),
                                         dVector(0.8f, 0.1f, 0.57f, 0), dVector(0.8f, 0.1f, 0.59f, 0)));

TEST(LookAtTest, FrameLooksAlongItsZAxis) {
    const dVector eye(1, 2, 3, 1);
    const dVector target(4, 6, 3, 0.5f);
    const dVector up(0, 1, 0, 0);
    const dMatrix m = dMatrixLootAt(eye, target, up);
    // The Z axis is target minus eye, (3, 4, 0), divided by its length of 5. Subtraction keeps the
    // left operand's w, which is why target's 0.5 appears in the axes.
    EXPECT_TRUE(Vector3Near(m.m_right, dVector(0.6f, 0.8f, 0, 0)));
    EXPECT_TRUE(IsRotation(m));
    EXPECT_TRUE(VectorNear(m.m_posit, eye, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m[i].m_w, 0.5f);  // carried from target
}

TEST(LookAtTest, InverseFrameLooksBackFromTheTarget) {
    const dVector eye(1, 2, 3, 0.75f);
    const dVector target(1, 2, -2, 1);
    const dVector up(0, 1, 0, 0);
    // Here the Z axis is eye minus target, (0, 0, 5) normalized, and eye is now the source of w.
    // The origin is still eye itself, not a transformed position.
    const dMatrix m = dMatrixLootAtInverse(eye, target, up);
    EXPECT_TRUE(Vector3Near(m.m_right, dVector(0, 0, 1, 0)));
    EXPECT_TRUE(Vector3Near(m.m_up, dVector(0, 1, 0, 0)));
    EXPECT_TRUE(IsRotation(m));
    EXPECT_TRUE(VectorNear(m.m_posit, eye, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m[i].m_w, 0.75f);  // carried from eye
}

// ---- projection-bias inverse ----------------------------------------------------------

// Perspective as gluPerspective builds it, then the bias that maps -1..1 to
// 0..1, both as dMatrix (so perspective * bias applies the perspective first).
dMatrix PerspectiveThenBias(float fov, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(koravel_test::Radians(fov) / 2);
    // Each dVector is a row here and a column in OpenGL. The -1 makes the resulting w equal to -z,
    // so dividing by it gives perspective; a point at z = -zNear ends at depth -1.
    const dMatrix perspective(dVector(f / aspect, 0, 0, 0), dVector(0, f, 0, 0),
                              dVector(0, 0, (zFar + zNear) / (zNear - zFar), -1),
                              dVector(0, 0, 2 * zFar * zNear / (zNear - zFar), 0));
    // The offsets of 0.5 sit in the origin row and are multiplied by w, so they still amount to
    // 0.5 after the later division by w.
    const dMatrix bias(dVector(0.5f, 0, 0, 0), dVector(0, 0.5f, 0, 0), dVector(0, 0, 0.5f, 0),
                       dVector(0.5f, 0.5f, 0.5f, 1));
    return perspective * bias;
}

// Multiplies by all four columns and divides by the resulting w, which must not be zero.
// TransformVector cannot stand in, since it takes w from the origin.
dVector Homogeneous(const dMatrix& m, const dVector& p) {
    dVector r;
    for (int j = 0; j < 4; ++j)
        r[j] = p.m_x * m[0][j] + p.m_y * m[1][j] + p.m_z * m[2][j] + p.m_w * m[3][j];
    return dVector(r.m_x / r.m_w, r.m_y / r.m_w, r.m_z / r.m_w, 1);
}

TEST(ProjectionBiasInverseTest, UndoesBiasedPerspective) {
    const dMatrix forward = PerspectiveThenBias(60, 1280.0f / 720.0f, 0.5f, 1000);
    const dMatrix inverse = ZAV_MatrixGetProjectionBiasInverse(60, 1280, 720, 0.5f, 1000);
    // Comparing with the identity also fixes the inverse's overall scale, which the division by w
    // in Homogeneous would hide.
    EXPECT_TRUE(MatrixNear(forward * inverse, GetIdentityMatrix(), 1e-4f));

    // The deferred-lighting use: screen coordinates and depth back to eye space.
    const dVector eyePoint(3.0f, -1.0f, -25.0f, 1.0f);
    // For z = -25 the depth comes out near 0.98. Depth changes so slowly there that going back
    // magnifies its rounding error about 1250 times, so the last check allows 2e-3.
    const dVector screen = Homogeneous(forward, eyePoint);
    EXPECT_GT(screen.m_z, 0);
    EXPECT_LT(screen.m_z, 1);
    EXPECT_TRUE(VectorNear(Homogeneous(inverse, screen), eyePoint, 2e-3f));
}

TEST(ProjectionBiasInverseTest, NoHeightMeansAspectIsTheWidth) {
    // A height of 0 or below acts as 1, so a width of 2 gives an aspect of 2. The tolerance of 0
    // demands identical matrices.
    EXPECT_TRUE(MatrixNear(ZAV_MatrixGetProjectionBiasInverse(45, 2, 0, 1, 100),
                           ZAV_MatrixGetProjectionBiasInverse(45, 2, 1, 1, 100), 0));
    EXPECT_TRUE(MatrixNear(ZAV_MatrixGetProjectionBiasInverse(45, 2, -5, 1, 100),
                           ZAV_MatrixGetProjectionBiasInverse(45, 2, 1, 1, 100), 0));
}

}  // namespace
