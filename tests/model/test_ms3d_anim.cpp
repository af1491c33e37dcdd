// The animation clock, joint evaluation and skinning on the processor, with
// the models' corner arrays in client memory (no GL context).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "angles.h"
#include "math/dMatrix.h"
#include "math_expect.h"
#include "math/mathlib.h"
#include "ms3d_arm.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "sys_clock.h"
#include "test_support.h"
#include "core/zav.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

constexpr float kTolerance = 1e-5f;

class Ms3dAnimTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Loads the model from its bytes; the test fails when it does not load.
    void Load(ZAV_Ms3d_model& m, const Ms3dFixture& f) {
        ASSERT_TRUE(koravel_test::LoadMs3d(m, f, dir.file("model" + std::to_string(loads++) + ".ms3d")));
    }

    koravel_test::TempDir dir;
    int loads = 0;
};

testing::AssertionResult PointNear(const float* actual, float x, float y, float z, float tolerance = kTolerance) {
    if (std::fabs(actual[0] - x) <= tolerance && std::fabs(actual[1] - y) <= tolerance &&
        std::fabs(actual[2] - z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not ("
                                       << x << ", " << y << ", " << z << ")";
}

testing::AssertionResult PointNear(const float3_t& actual, float x, float y, float z) {
    const float p[3] = {actual.x, actual.y, actual.z};
    return PointNear(p, x, y, z);
}

// ---- the clock, advanced by frame steps ---------------------------------------------

struct StepCase {
    const char* name;
    char direction;
    bool loop;
    float cur, beg, end;
    // After each UpdateAnimation(1, 1): the frame, the done state and
    // GetDoneAnimation(loop), as the game asks it.
    std::vector<float> frames;
    std::vector<int> done;
    std::vector<bool> reportsDone;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// At 15 frames per second one step of dt 1 and speed 1 moves one frame.
const StepCase kStepCases[] = {
    {"ForwardOnce", ZAV_MS3D_ANIMATION_DIRECT_FORWARD, false, 0, 0, 3,
     {1, 2, 3, 3, 3}, {0, 0, 0, 2, 2}, {false, false, true, true, true}},
    // A wrap lands on the start and drops the overshoot; done is reported
    // while the frame is in the first whole frame after it.
    {"ForwardLoop", ZAV_MS3D_ANIMATION_DIRECT_FORWARD, true, 1.5f, 0, 3,
     {2.5f, 0, 1, 2, 3, 0}, {0, 1, 1, 1, 1, 1}, {false, true, false, false, false, true}},
    {"BackwardOnce", ZAV_MS3D_ANIMATION_DIRECT_BACKWARD, false, 3, 0, 3,
     {2, 1, 0, 0}, {0, 0, 0, 2}, {false, false, true, true}},
    {"BackwardLoop", ZAV_MS3D_ANIMATION_DIRECT_BACKWARD, true, 0.5f, 0, 3,
     {3, 2, 1, 0, 3}, {1, 1, 1, 1, 1}, {true, false, false, false, true}},
    // Turns once at the far end, plays back and stops at the start.
    {"PingPongOnce", ZAV_MS3D_ANIMATION_DIRECT_PINGPONG, false, 6, 2, 8,
     {7, 8, 8, 7, 6, 5, 4, 3, 2, 2, 2}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2},
     {false, false, false, false, false, false, false, false, false, true, true}},
    {"PingPongLoop", ZAV_MS3D_ANIMATION_DIRECT_PINGPONG, true, 1, 0, 2,
     {2, 2, 1, 0, 0, 1, 2, 2}, {0, 1, 1, 1, 1, 1, 1, 1},
     {false, false, false, false, false, false, false, false}},
};

class Ms3dStepTest : public Ms3dAnimTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Ms3dStepTest, PlaysTheRange) {
    const StepCase& c = GetParam();
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.m_animationFps = 15;
    m.SetDirectAnimation(c.direction);
    m.SetLoopAnimation(c.loop);
    m.StartAnimation(c.cur, c.beg, c.end);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        m.UpdateAnimation(1, 1);
        EXPECT_FLOAT_EQ(m.GetFrame(), c.frames[i]);
        EXPECT_EQ(m.m_doneAnimation, c.done[i]);
        EXPECT_EQ(m.GetDoneAnimation(c.loop), c.reportsDone[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Ms3d, Ms3dStepTest, ::testing::ValuesIn(kStepCases));

TEST_F(Ms3dAnimTest, StepScalesWithFpsTimeStepAndSpeed) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());  // 10 frames per second
    m.StartAnimation(0, 0, 100);
    m.UpdateAnimation(2, 0.5f);
    EXPECT_FLOAT_EQ(m.GetFrame(), 1.5f);
    m.UpdateAnimation(1, 2);
    EXPECT_FLOAT_EQ(m.GetFrame(), 4.5f);
}

// The end test compares whole frames: an end of 20.5 counts as reached from 20.0.
TEST_F(Ms3dAnimTest, DoneComparesWholeFrames) {
    ZAV_Ms3d_model m;
    m.StartAnimation(19.9f, 0, 20.5f);
    EXPECT_FALSE(m.GetDoneAnimation(false));
    m.m_currentFrame = 20;
    EXPECT_TRUE(m.GetDoneAnimation(false));
    // Asked with b false, a looping animation is never done.
    m.SetLoopAnimation(true);
    m.m_currentFrame = 0.5f;
    EXPECT_FALSE(m.GetDoneAnimation(false));
    EXPECT_TRUE(m.GetDoneAnimation(true));
    // Directions other than the three defined ones are never done.
    m.SetDirectAnimation(7);
    EXPECT_FALSE(m.GetDoneAnimation(true));
}

TEST_F(Ms3dAnimTest, WrapsToggleThePingPongPassInEveryDirection) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.m_animationFps = 15;
    m.SetLoopAnimation(true);
    m.StartAnimation(2.5f, 0, 3);
    m.UpdateAnimation(1, 1);  // wraps forward
    EXPECT_TRUE(m.m_pingPongBackward);
    // A later switch to ping-pong starts on the pass the wraps left.
    m.SetDirectAnimation(ZAV_MS3D_ANIMATION_DIRECT_PINGPONG);
    m.StartAnimation(2, 0, 3);
    m.UpdateAnimation(1, 1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 1);
}

TEST_F(Ms3dAnimTest, StartFormsSetTheRange) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.m_doneAnimation = 2;
    m.m_currentFrame = 4;
    m.StartAnimation();
    EXPECT_EQ(m.GetFrame(), 4);  // kept
    EXPECT_EQ(m.GetBegFrame(), 0);
    EXPECT_EQ(m.GetEndFrame(), 10);
    EXPECT_EQ(m.m_doneAnimation, 0);
    m.StartAnimation(3);
    EXPECT_EQ(m.GetFrame(), 3);
    EXPECT_EQ(m.GetBegFrame(), 3);
    EXPECT_EQ(m.GetEndFrame(), 10);
    m.StartAnimation(2, 5);
    EXPECT_EQ(m.GetFrame(), 2);
    EXPECT_EQ(m.GetEndFrame(), 5);
    m.StartAnimation(4, 1, 6);
    EXPECT_EQ(m.GetFrame(), 4);
    EXPECT_EQ(m.GetBegFrame(), 1);
    EXPECT_EQ(m.GetEndFrame(), 6);
}

// ---- the clock, advanced by the millisecond clock -----------------------------------

int64_t g_nowNs = 0;
int64_t TestClock() { return g_nowNs; }

class Ms3dClockTest : public Ms3dAnimTest {
protected:
    void SetUp() override {
        Ms3dAnimTest::SetUp();
        g_nowNs = 1000000000;  // one second in
        Sys_SetClockForTesting(TestClock);
    }
    void TearDown() override {
        Sys_SetClockForTesting(nullptr);
        Ms3dAnimTest::TearDown();
    }
    static void Advance(int ms) { g_nowNs += int64_t{ms} * 1000000; }
};

TEST_F(Ms3dClockTest, FrameFollowsTheMilliseconds) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());  // 10 frames per second: one frame per 10 ms at speed 1
    m.StartAnimation(2, 2, 8);
    m.UpdateAnimation(1);
    EXPECT_EQ(m.GetFrame(), 2);  // no time passed: exactly the start
    Advance(35);
    m.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 5.5f);
    m.UpdateAnimation(0.5f);
    EXPECT_FLOAT_EQ(m.GetFrame(), 3.75f);

    m.SetDirectAnimation(ZAV_MS3D_ANIMATION_DIRECT_BACKWARD);
    m.StartAnimation(2, 2, 8);
    m.UpdateAnimation(1);
    EXPECT_EQ(m.GetFrame(), 8);  // backward starts at the end
}

TEST_F(Ms3dClockTest, PassingTheEndStopsOrRestartsTheClock) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.StartAnimation(0, 0, 4);
    Advance(100);
    m.UpdateAnimation(1);
    EXPECT_EQ(m.GetFrame(), 4);
    EXPECT_EQ(m.m_doneAnimation, 2);
    EXPECT_TRUE(m.GetDoneAnimation(false));

    m.SetLoopAnimation(true);
    m.StartAnimation(0, 0, 4);
    Advance(100);
    m.UpdateAnimation(1);
    EXPECT_EQ(m.GetFrame(), 4);  // the end shows for this call ...
    EXPECT_EQ(m.m_doneAnimation, 1);
    Advance(10);
    m.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 1);  // ... and the next pass starts over

    // A ping-pong turn runs back from the end.
    m.SetLoopAnimation(false);
    m.SetDirectAnimation(ZAV_MS3D_ANIMATION_DIRECT_PINGPONG);
    m.m_pingPongBackward = false;
    m.StartAnimation(0, 0, 4);
    Advance(100);
    m.UpdateAnimation(1);
    EXPECT_TRUE(m.m_pingPongBackward);
    Advance(10);
    m.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 3);
}

// A range of one frame holds that pose whatever time passes, looping or not.
TEST_F(Ms3dClockTest, OneFrameRangeHoldsItsPose) {
    for (bool loop : {false, true}) {
        ZAV_Ms3d_model m;
        Load(m, koravel_test::SkinnedArmMs3d());
        m.SetLoopAnimation(loop);
        m.StartAnimation(10, 10);
        for (int i = 0; i < 3; ++i) {
            Advance(7);
            m.UpdateAnimation(1);
            EXPECT_EQ(m.GetFrame(), 10);
        }
        float corner[3];
        m.TransformVertexNW(&m.m_vertices[6], corner);
        EXPECT_TRUE(PointNear(corner, 1.5f, 3, 0));
    }
}

TEST_F(Ms3dClockTest, ClockWrapAroundIsHarmless) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.StartAnimation(0, 0, 100);
    m.SetLastTimeAnimation(static_cast<int>(ZAV_GetTime() - 20));
    m.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 2);
    g_nowNs = int64_t{0xFFFFFFF6} * 1000000;  // 10 ms before the 32-bit clock wraps
    m.StartAnimation(0, 0, 100);
    Advance(30);
    m.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(m.GetFrame(), 3);
}

// ---- negative frames show the rest pose ---------------------------------------------

TEST_F(Ms3dAnimTest, NegativeFramesShowTheRestPose) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.SetFrame(10);
    m.m_animationFps = 15;
    m.StartAnimation(-3, -3, 10);
    m.UpdateAnimation(1, 1);
    EXPECT_EQ(m.GetFrame(), -2);  // kept, although the pose is the rest pose
    float out[4][4], rest[4][4];
    m.GetJointMatrixGlobal(1, out);
    m.GetJointMatrixGlobalSkeleton(1, rest);
    EXPECT_EQ(memcmp(out, rest, sizeof(out)), 0);
    // Every vertex keeps its rest place while the frame is negative, even if
    // the joints were posed by hand.
    float posed[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}};
    m.SetJointMatrixGlobal(1, posed);
    for (bool weighted : {false, true}) {
        m.SetWeightAnimation(weighted);
        m.UpdateAnimationData();
        EXPECT_TRUE(PointNear(m.m_groups[0].vertex[6], 4, -0.5f, 0));  // vertex 5, on the tip
    }
    // SetFrame with a negative frame shows the rest pose too.
    m.SetFrame(10);
    m.SetFrame(-1);
    m.GetJointMatrixGlobal(1, out);
    EXPECT_EQ(memcmp(out, rest, sizeof(out)), 0);
    EXPECT_EQ(m.GetFrame(), -1);
}

// ---- joint evaluation ---------------------------------------------------------------

// The forearm's corner (4, 0.5, 0) at known frames: the tip turns by the
// spherical blend of its rotation keys and rises on the eased curve between
// its two position keys (zero tangents: 3t^2 - 2t^3 of the way at t).
TEST_F(Ms3dAnimTest, SkinsTheArmAtKnownFrames) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    struct Pose {
        float frame;
        float x, y;
    };
    using koravel_test::kPi;
    const float c45 = std::cos(kPi / 4), c225 = std::cos(kPi / 8), s225 = std::sin(kPi / 8);
    const float quarter = 0.25f, eased = quarter * quarter * (3 - 2 * quarter);
    const Pose poses[] = {
        {0, 4, 0.5f},
        {10, 1.5f, 3},
        {5, 2 + 1.5f * c45, 0.5f + 2.5f * c45},
        {2.5f, 2 + 2 * c225 - 0.5f * s225, eased + 2 * s225 + 0.5f * c225},
        {30, 1.5f, 3},  // after the last key: the last key's pose
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.frame);
        m.SetFrame(pose.frame);
        m.UpdateAnimationData();
        // Triangle 3 is (4, 7, 6): its corners are stored 6, 7, 4, so vertex 6
        // is corner 9 of the group.
        const float3_t corner = m.m_groups[0].vertex[9];
        EXPECT_TRUE(PointNear(corner, pose.x, pose.y, 0));
        // The upper arm's root has no keys and never moves.
        EXPECT_TRUE(PointNear(m.m_groups[0].vertex[0], 2, -0.5f, 0));
        // Normals turn with the joint but are not moved.
        EXPECT_TRUE(PointNear(m.m_groups[0].normal[9], 0, 0, 1));
    }
}

TEST_F(Ms3dAnimTest, ThreeKeysPassThroughEveryKeyWithWrappedTangents) {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d();
    // Frames 0, 10, 20 at 10 frames per second.
    f.joints[1].positionKeys = {{0, {5, 0, 0}}, {1, {10, 0, 0}}, {2, {1, 0, 0}}};
    ZAV_Ms3d_model m;
    Load(m, f);
    const ms3d_key_tangent_t* t = m.m_joints[1].keys->tangents;
    // Key 0's neighbours are the last key and key 1: chord 9 over times -20 and 10.
    EXPECT_FLOAT_EQ(t[0].inTangent[0], 18);
    EXPECT_FLOAT_EQ(t[0].outTangent[0], -9);
    EXPECT_FLOAT_EQ(t[1].inTangent[0], -2);
    EXPECT_FLOAT_EQ(t[1].outTangent[0], -2);
    EXPECT_FLOAT_EQ(t[2].inTangent[0], 5);
    EXPECT_FLOAT_EQ(t[2].outTangent[0], -10);
    // Through every key; before the first and after the last the end keys hold.
    const struct {
        float frame, x;
    } points[] = {{0, 5}, {10, 10}, {20, 1}, {5, 6.625f}, {15, 4.625f}, {-5, 5}, {25, 1}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.frame);
        m.EvaluateJoint(0, p.frame);
        m.EvaluateJoint(1, p.frame);
        EXPECT_NEAR(m.m_joints[1].matrixLocal[0][3], 2 + p.x, kTolerance);
    }
}

// A repeated last key (a common export artefact) puts key 0's two
// neighbours at one time: the wrapped chord spans no time, and a tangent
// from it would be 0 / 0 and turn the joint's position into NaN.
TEST_F(Ms3dAnimTest, KeysWhoseNeighboursShareATimeGetFlatTangents) {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d();
    f.joints[1].positionKeys = {{0, {5, 0, 0}}, {1, {10, 0, 0}}, {1, {10, 0, 0}}};
    ZAV_Ms3d_model m;
    Load(m, f);
    const ms3d_key_tangent_t* t = m.m_joints[1].keys->tangents;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(t[0].inTangent[axis], 0);
        EXPECT_EQ(t[0].outTangent[axis], 0);
    }
    // Halfway between the first two keys: flat out of key 0, and key 1's
    // in-tangent (chord 5 over times 10 and 0) is 5: 7.5 - 5 / 8.
    m.EvaluateJoint(0, 5);
    m.EvaluateJoint(1, 5);
    EXPECT_NEAR(m.m_joints[1].matrixLocal[0][3], 2 + 6.875f, kTolerance);
}

TEST_F(Ms3dAnimTest, JointWithoutKeysHoldsItsRestPose) {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d();
    f.joints[0].rotation[2] = 0.5f;
    f.joints[0].position[1] = 3;
    ZAV_Ms3d_model m;
    Load(m, f);
    m.SetFrame(5);
    const ms3d_joint_t& root = m.m_joints[0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(root.matrixLocal[r][c], root.matrixLocalSkeleton[r][c]);
            EXPECT_FLOAT_EQ(root.matrixGlobal[r][c], root.matrixGlobalSkeleton[r][c]);
        }
}

TEST_F(Ms3dAnimTest, KeyPoseIsKeptForTransitionsOnly) {
    for (bool transition : {false, true}) {
        ZAV_Ms3d_EnableTransition(transition);
        ZAV_Ms3d_model m;
        Load(m, koravel_test::SkinnedArmMs3d());
        m.SetFrame(5);
        const ms3d_joint_t& tip = m.m_joints[1];
        EXPECT_NEAR(tip.currentRotation[2], transition ? koravel_test::kPi / 4 : 0, kTolerance);
        EXPECT_NEAR(tip.currentPosition[1], transition ? 0.5f : 0, kTolerance);
    }
}

TEST_F(Ms3dAnimTest, JointAngleChangesOnlyTheLocalRestMatrix) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    float global[4][4];
    m.GetJointMatrixGlobalSkeleton(1, global);
    float angles[3] = {0, 0, koravel_test::kPi / 2};
    m.SetJointAngle(1, angles);
    m.SetJointAngle(2, angles);  // no such joint: ignored
    m.SetJointAngle(-1, angles);
    float local[4][4], after[4][4];
    m.GetJointMatrixLocalSkeleton(1, local);
    EXPECT_NEAR(local[0][1], 1, kTolerance);  // X axis now along Y
    EXPECT_EQ(local[3][0], 2);               // position kept
    m.GetJointMatrixGlobalSkeleton(1, after);
    EXPECT_EQ(memcmp(global, after, sizeof(global)), 0);
}

// ---- weighted skinning ----------------------------------------------------------------

// Four root joints moved by hand to translations (1,0,0), (0,1,0), (0,0,1) and
// (10,10,10): a vertex at the origin lands on the weighted sum of those.
struct WeightCase {
    const char* name;
    int8_t boneId;
    int8_t boneIds[3];
    uint8_t weights[3];
    float expected[3];
    float normalZ;  // the up normal turned by the counted joints: their weights' sum
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

const WeightCase kWeightCases[] = {
    {"NoWeightsMeansMainJointAlone", 0, {1, 2, 3}, {0, 0, 0}, {1, 0, 0}, 1},
    {"FourthJointGetsTheRest", 0, {1, 2, 3}, {20, 20, 20}, {4.2f, 4.2f, 4.2f}, 1},
    {"ZeroRestCountsThree", 0, {1, 2, 3}, {50, 30, 20}, {0.5f, 0.3f, 0.2f}, 1},
    {"ZeroWeightStopsTheCount", 0, {1, 2, 3}, {60, 60, 0}, {0.6f, 0.6f, 0}, 1.2f},
    {"NegativeRestStopsTheCount", 0, {1, 2, 3}, {50, 40, 30}, {0.5f, 0.4f, 0.3f}, 1.2f},
    {"MissingJointStopsTheCount", 0, {1, -1, 3}, {20, 20, 20}, {0.2f, 0.2f, 0}, 0.4f},
    {"JointOutOfRangeStopsTheCount", 0, {1, 2, 9}, {20, 20, 20}, {0.2f, 0.2f, 0.2f}, 0.6f},
    {"MainWeightZeroFallsBackToMainJoint", 0, {1, 2, 3}, {0, 50, 0}, {1, 0, 0}, 1},
    {"NoMainJointKeepsTheRestPlace", -1, {1, 2, 3}, {20, 20, 20}, {0, 0, 0}, 1},
    {"MainJointOutOfRangeKeepsTheRestPlace", 4, {1, 2, 3}, {20, 20, 20}, {0, 0, 0}, 1},
};

class Ms3dWeightTest : public Ms3dAnimTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(Ms3dWeightTest, SumsTheWeightedJoints) {
    const WeightCase& c = GetParam();
    Ms3dFixture f;
    Ms3dFixture::Vertex v;
    v.boneId = c.boneId;
    memcpy(v.boneIds, c.boneIds, 3);
    memcpy(v.weights, c.weights, 3);
    f.vertices = {v, v, v};
    Ms3dFixture::Triangle t;
    t.vertexIndices[1] = 1;
    t.vertexIndices[2] = 2;
    t.normals[0][2] = t.normals[1][2] = t.normals[2][2] = 1;
    f.triangles = {t};
    f.groups.push_back({0, "g", {0}, -1});
    for (const char* name : {"a", "b", "c", "d"}) {
        Ms3dFixture::Joint j;
        j.name = name;
        f.joints.push_back(j);
    }
    f.commentsSubVersion = 1;
    f.vertexExtraSubVersion = 1;
    ZAV_Ms3d_model m;
    Load(m, f);
    const float moves[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10, 10}};
    for (int j = 0; j < 4; ++j) {
        float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {moves[j][0], moves[j][1], moves[j][2], 1}};
        m.SetJointMatrixGlobal(j, matrix);
    }
    m.m_currentFrame = 0;
    float out[3], normal[3];
    const float up[3] = {0, 0, 1};
    m.TransformVertex(&m.m_vertices[0], out);
    EXPECT_TRUE(PointNear(out, c.expected[0], c.expected[1], c.expected[2]));
    // Normals are turned, never moved, and the weights are not renormalised.
    m.TransformNormal(&m.m_vertices[0], up, normal);
    EXPECT_TRUE(PointNear(normal, 0, 0, c.normalZ));
    // The corner arrays get the same result.
    m.SetWeightAnimation(true);
    m.UpdateAnimationData();
    EXPECT_TRUE(PointNear(m.m_groups[0].vertex[0], c.expected[0], c.expected[1], c.expected[2]));
}

INSTANTIATE_TEST_SUITE_P(Ms3d, Ms3dWeightTest, ::testing::ValuesIn(kWeightCases));

// ---- the corner arrays against the per-vertex transforms -------------------------------

// A chain of four keyed joints under a strip of triangles whose vertices carry
// every weight case above. Even triangles are flat (one face normal on all
// three corners), odd ones smooth (a normal per vertex, shared with the other
// odd triangles), so a vertex shows several normals and a normal several
// corners. Group 1 repeats triangle 0 after its own.
Ms3dFixture MixedSkinMs3d() {
    Ms3dFixture f;
    for (size_t i = 0; i < sizeof(kWeightCases) / sizeof(kWeightCases[0]) + 2; ++i) {
        Ms3dFixture::Vertex v;
        const float x = static_cast<float>(i);
        v.position[0] = 0.5f * x;
        v.position[1] = (i % 2 ? 1.0f : -1.0f) + 0.1f * x;
        v.position[2] = 0.3f * static_cast<float>(i % 3);
        if (i < sizeof(kWeightCases) / sizeof(kWeightCases[0])) {
            const WeightCase& c = kWeightCases[i];
            v.boneId = c.boneId;
            memcpy(v.boneIds, c.boneIds, 3);
            memcpy(v.weights, c.weights, 3);
        } else {
            v.boneId = static_cast<int8_t>(i % 4);
        }
        f.vertices.push_back(v);
    }
    const int triangles = static_cast<int>(f.vertices.size()) - 2;
    for (int i = 0; i < triangles; ++i) {
        Ms3dFixture::Triangle t;
        for (int k = 0; k < 3; ++k) {
            const int v = i + k;
            t.vertexIndices[k] = static_cast<uint16_t>(v);
            const float smooth[3] = {0.6f, 0.1f * static_cast<float>(v), 0.8f};
            const float flat[3] = {0, 0.6f, 0.8f - 0.01f * static_cast<float>(i)};
            memcpy(t.normals[k], i % 2 ? smooth : flat, sizeof(t.normals[k]));
        }
        f.triangles.push_back(t);
    }
    Ms3dFixture::Group first{0, "first", {}, -1}, second{0, "second", {}, -1};
    for (int i = 0; i < triangles; ++i)
        (i < triangles / 2 ? first : second).triangles.push_back(static_cast<uint16_t>(i));
    second.triangles.push_back(0);
    f.groups = {first, second};

    f.fps = 10;
    f.totalFrames = 10;
    const char* names[4] = {"a", "b", "c", "d"};
    const float offsets[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0, 1, 0.5f}};
    for (int j = 0; j < 4; ++j) {
        Ms3dFixture::Joint joint;
        joint.name = names[j];
        joint.parent = j > 0 ? names[j - 1] : "";
        memcpy(joint.position, offsets[j], sizeof(joint.position));
        joint.rotation[1] = 0.2f * static_cast<float>(j);
        const float turn = 0.4f + 0.3f * static_cast<float>(j);
        joint.rotationKeys = {{0, {0, 0, 0}}, {0.5f, {turn, -turn, 0.5f * turn}}, {1, {0, 2 * turn, turn}}};
        joint.positionKeys = {{0, {0, 0, 0}}, {1, {0.1f * static_cast<float>(j), 0.5f, -0.25f}}};
        f.joints.push_back(joint);
    }
    f.commentsSubVersion = 1;
    f.vertexExtraSubVersion = 1;
    return f;
}

// Every corner of every group as the per-vertex transforms put it: weighted,
// or through the main joint alone.
testing::AssertionResult CornersMatchTheTransforms(ZAV_Ms3d_model& m) {
    const bool weighted = m.GetWeightAnimation();
    for (int g = 0; g < m.GetNumGroups(); ++g) {
        const ms3d_group_t& group = m.m_groups[g];
        for (int c = 0; c < group.numVertex; ++c) {
            const ms3d_triangle_t& t = m.m_triangles[group.triangleIndices[c / 3]];
            const int k = 2 - c % 3;  // the draw layout reverses each triangle's corners
            const ms3d_vertex_t* v = &m.m_vertices[t.vertexIndices[k]];
            float position[3], normal[3];
            if (weighted) {
                m.TransformVertex(v, position);
                m.TransformNormal(v, t.vertexNormals[k], normal);
            } else {
                m.TransformVertexNW(v, position);
                m.TransformNormalNW(v, t.vertexNormals[k], normal);
            }
            const float3_t& p = group.vertex[c];
            const float3_t& n = group.normal[c];
            if (!PointNear(&p.x, position[0], position[1], position[2], 1e-4f) ||
                !PointNear(&n.x, normal[0], normal[1], normal[2], 1e-4f))
                return testing::AssertionFailure()
                       << "group " << g << " corner " << c << ": (" << p.x << ", " << p.y << ", " << p.z << ") normal ("
                       << n.x << ", " << n.y << ", " << n.z << "), the transforms give (" << position[0] << ", "
                       << position[1] << ", " << position[2] << ") normal (" << normal[0] << ", " << normal[1] << ", "
                       << normal[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(Ms3dAnimTest, CornerArraysMatchThePerVertexTransforms) {
    ZAV_Ms3d_model m, copy;
    Load(m, MixedSkinMs3d());
    ASSERT_EQ(m.GetNumGroups(), 2);
    ASSERT_TRUE(copy.Clone(&m));
    // Weighting switched on and off between two skinnings of the same model,
    // and a clone posed apart from its source.
    for (bool weighted : {true, false, true}) {
        for (float frame : {0.0f, 3.7f, 9.2f, -1.0f, 6.0f}) {
            SCOPED_TRACE(testing::Message() << (weighted ? "weighted" : "main joint") << ", frame " << frame);
            m.SetWeightAnimation(weighted);
            copy.SetWeightAnimation(weighted);
            m.SetFrame(frame);
            copy.SetFrame(10 - frame);
            m.UpdateAnimationData();
            copy.UpdateAnimationData();
            EXPECT_TRUE(CornersMatchTheTransforms(m));
            EXPECT_TRUE(CornersMatchTheTransforms(copy));
        }
    }
}

// Moving the rest positions builds the draw data again, and the skinning
// follows the new places, in the clone that moved and not in its source.
TEST_F(Ms3dAnimTest, SkinningFollowsChangedGeometry) {
    ZAV_Ms3d_model m, copy;
    Load(m, MixedSkinMs3d());
    ASSERT_TRUE(copy.Clone(&m));
    for (ZAV_Ms3d_model* model : {&m, &copy}) {
        model->SetFrame(4.5f);
        model->UpdateAnimationData();
    }
    copy.ChangeGeometry(dVector(2, 0, 0, 1), dVector(0, 0, 1, 0), 0.5f, 1, 3);
    ASSERT_NE(copy.m_vertices[4].position[2], m.m_vertices[4].position[2]);
    for (ZAV_Ms3d_model* model : {&m, &copy}) {
        model->SetFrame(5.5f);
        model->UpdateAnimationData();
        EXPECT_TRUE(CornersMatchTheTransforms(*model));
    }
}

TEST(Ms3dWeights, IndicesAndIntegerWeights) {
    ZAV_Ms3d_model m;
    ms3d_vertex_t v{};
    v.boneId = 2;
    v.boneIds[0] = -1;
    v.boneIds[1] = 5;
    v.boneIds[2] = 7;
    v.weights[0] = 50;
    v.weights[1] = 40;
    v.weights[2] = 30;
    int indices[4], weights[4];
    m.FillJointIndicesAndWeights(&v, indices, weights);
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{2, -1, 5, 7}));
    EXPECT_EQ(std::vector<int>(weights, weights + 4), (std::vector<int>{50, 40, 30, -20}));
    v.weights[0] = v.weights[1] = v.weights[2] = 0;
    m.FillJointIndicesAndWeights(&v, indices, weights);
    EXPECT_EQ(std::vector<int>(weights, weights + 4), (std::vector<int>{100, 0, 0, 0}));
}

// ---- joint matrices -----------------------------------------------------------------

dMatrix AsDMatrix(const float m[4][4]) {
    dMatrix d;
    memcpy(&d[0][0], m, sizeof(float[4][4]));
    return d;
}

TEST_F(Ms3dAnimTest, RestPoseOfARootInOpenGLOrder) {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d();
    f.joints[0].rotation[2] = koravel_test::kPi / 2;
    f.joints[0].position[0] = 3;
    f.joints[0].position[1] = 4;
    f.joints[0].position[2] = 5;
    ZAV_Ms3d_model m;
    Load(m, f);
    float out[4][4];
    m.GetJointMatrixGlobal(0, out);
    const float expected[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(out[c][r], expected[c][r], kTolerance) << "[" << c << "][" << r << "]";
    // A joint index out of range leaves out as it was.
    float untouched[4][4] = {};
    m.GetJointMatrixGlobal(2, untouched);
    m.GetJointMatrixLocal(-1, untouched);
    for (const auto& row : untouched)
        for (float x : row)
            EXPECT_EQ(x, 0);
}

// The accessors hand out what dMatrix reads as the same transform, and the
// shader joint matrices take a rest-pose point where the skinning puts it.
TEST_F(Ms3dAnimTest, JointMatricesAgreeWithDMatrix) {
    ZAV_Ms3d_EnableBoneIdVBO(true);
    ZAV_Ms3d_SetUpdateAnimationMode(true);
    ZAV_Ms3d_model shaderSkinned;
    Load(shaderSkinned, koravel_test::SkinnedArmMs3d());
    ZAV_Ms3d_EnableBoneIdVBO(false);
    koravel_test::ResetMs3dModule();
    // Joint matrices are allocated only for buffer-object models.
    EXPECT_EQ(shaderSkinned.GetJointsMatrix(), nullptr);

    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.m_jointsMatrix = new dMatrix[m.m_numJoints];
    m.m_hasJointsMatrix = true;
    m.SetFrame(7.25f);
    m.SetUpdateAnimationMode(true);
    const float3_t before = m.m_groups[0].vertex[9];
    m.UpdateAnimationData();
    // Shader mode leaves the corner arrays alone.
    EXPECT_EQ(memcmp(&before, &m.m_groups[0].vertex[9], sizeof(before)), 0);
    const float* joints = m.GetJointsMatrix();
    ASSERT_NE(joints, nullptr);

    const float point[3] = {3.5f, -0.25f, 0.75f};
    for (int j = 0; j < m.m_numJoints; ++j) {
        SCOPED_TRACE(j);
        float gl[4][4];
        m.GetJointMatrixGlobal(j, gl);
        float expected[3];
        VectorTransform(point, m.m_joints[j].matrixGlobal, expected);
        const dVector viaD = AsDMatrix(gl).TransformVector(dVector(point));
        EXPECT_TRUE(PointNear(&viaD.m_x, expected[0], expected[1], expected[2]));

        ms3d_vertex_t v{};
        memcpy(v.position, point, sizeof(point));
        v.boneId = static_cast<int8_t>(j);
        float skinned[3];
        m.TransformVertexNW(&v, skinned);
        dMatrix shader;
        memcpy(&shader[0][0], joints + 16 * j, sizeof(float[16]));
        const dVector viaShader = shader.TransformVector(dVector(point));
        EXPECT_TRUE(PointNear(&viaShader.m_x, skinned[0], skinned[1], skinned[2]));

        // The setter takes the same layout back.
        float local[4][4], back[4][4];
        m.GetJointMatrixLocal(j, local);
        local[0][3] = 42;  // the fourth element of a column is ignored
        m.SetJointMatrixLocal(j, local);
        m.GetJointMatrixLocal(j, back);
        local[0][3] = 0;
        EXPECT_EQ(memcmp(local, back, sizeof(local)), 0);
    }
}

TEST_F(Ms3dAnimTest, ShaderModeWithoutJointMatricesChangesNothing) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d());
    m.SetFrame(10);
    m.SetUpdateAnimationMode(true);
    const std::vector<float3_t> before(m.m_groups[0].vertex, m.m_groups[0].vertex + m.m_groups[0].numVertex);
    m.UpdateAnimationData();
    EXPECT_EQ(memcmp(before.data(), m.m_groups[0].vertex, before.size() * sizeof(float3_t)), 0);
}

}  // namespace
