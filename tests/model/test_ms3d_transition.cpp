// Transitions between animations and animations shared between models and
// joint animation files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

// Three joints in a chain; hand has no keys. Key times are frames (fps 1).
// walk: root turns about Y by 0.1 per frame over frames 0..9 and rises 1 per frame.
// run: root's ten rotation keys at uneven frames turn it to 1 + 0.2 k; the arm
// has three keys; 40 frames, looping.
Ms3dFixture Skeleton(bool run) {
    Ms3dFixture f;
    f.fps = 1;
    f.totalFrames = run ? 40 : 10;
    Ms3dFixture::Joint root, arm, hand;
    root.name = "root";
    arm.name = "arm";
    arm.parent = "root";
    arm.position[0] = 2;
    hand.name = "hand";
    hand.parent = "arm";
    hand.position[0] = 1;
    // Key number and frame number part ways from key 4 on (key 4 is at frame 5, key 7 at frame
    // 21), so a test can tell a lookup by key number from one by time.
    const float runTimes[10] = {0, 1, 2, 3, 5, 8, 13, 21, 30, 40};
    for (int k = 0; k < 10; ++k) {
        const float time = run ? runTimes[k] : static_cast<float>(k);
        const float yaw = run ? 1 + 0.2f * static_cast<float>(k) : 0.1f * static_cast<float>(k);
        root.rotationKeys.push_back({time, {0, yaw, 0}});
    }
    // Two position keys against ten rotation keys: a key number such as 7 exists for the root's
    // rotation but not for its position.
    root.positionKeys = {{0, {0, 0, 0}}, {run ? 40.0f : 9.0f, {0, 9, 0}}};
    // Arm keys lie at frames 0, 4 and 8, and the two models bend opposite ways about Z, so their
    // poses differ in more than the root.
    for (int k = 0; k < 3; ++k)
        arm.rotationKeys.push_back({4.0f * static_cast<float>(k), {0, 0, (run ? -0.3f : 0.3f) * static_cast<float>(k)}});
    f.joints = {root, arm, hand};
    return f;
}

// For a turn about Y alone, row 0, column 2 of the matrix is the sine of the angle. That suits the
// root, and angles within a quarter turn either way: the run's key 3, at 1.6, would read back as
// about 1.54.
float Yaw(const ms3d_joint_t& j) { return std::asin(j.matrixGlobal[0][2]); }

// Compares the global 3x4 matrices, so a parent's error shows in its children too. The joint count
// comes from a; b must have at least as many.
bool SamePose(ZAV_Ms3d_model& a, ZAV_Ms3d_model& b, float tolerance = 1e-5f) {
    for (int j = 0; j < a.GetNumJoints(); ++j)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(a.GetJoint(j)->matrixGlobal[r][c] - b.GetJoint(j)->matrixGlobal[r][c]) > tolerance)
                    return false;
    return true;
}

// Gives each test a freshly loaded walk, which receives animations, and run, the usual source.
// Both have the same three joints, which SetJointAnimation requires.
class TransitionTest : public koravel_test::Ms3dModuleTest<> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        Load(walk, Skeleton(false), "walk.ms3d");
        Load(run, Skeleton(true), "run.ms3d");
        // Set by hand so the tests can see the loop flag pass from the source to the model that
        // plays it, directly or through a saved file.
        run.m_loopAnimation = true;
    }

    void Load(ZAV_Ms3d_model& m, const Ms3dFixture& f, const char* name) {
        ASSERT_TRUE(koravel_test::LoadMs3d(m, f, dir.file(name)));
    }

    // Members are destroyed in reverse order: run, walk, then the directory. A walk still playing
    // the run's keys outlives them, so it must not count them as its own.
    koravel_test::TempDir dir;
    ZAV_Ms3d_model walk, run;
};

TEST_F(TransitionTest, BlendRunsOverItsTimeAndEndsOnTheTargetPose) {
    walk.StartAnimation(3, 0, 10);
    walk.SetFrame(3);
    ASSERT_NEAR(Yaw(*walk.GetJoint(0)), 0.3f, 1e-5f);
    // The flag false asks for a blend, true for an immediate switch. The three numbers are
    // current, first and last frame; -1 leaves the choice to the call, here a start at frame 0 and
    // the run's end, 40.
    ASSERT_TRUE(walk.SetJointAnimation(&run, false, -1, -1, -1));
    EXPECT_TRUE(walk.m_transitionActive);
    // During the blend the joints hold a two-key block that belongs to walk, at times 0 and 1; the
    // run's keys are not attached until the blend is over.
    EXPECT_TRUE(walk.m_ownKeyFrames);
    EXPECT_EQ(walk.GetTotalFrames(), 2);
    EXPECT_EQ(walk.m_transitionModel, &run);
    const ms3d_JointKeyFrame_t* blend = walk.GetJoint(0)->keys;
    ASSERT_EQ(blend->numRotationKeys, 2);
    EXPECT_NEAR(blend->rotationKeys[0].value[1], 0.3f, 1e-5f);  // the pose shown now
    EXPECT_EQ(blend->rotationKeys[1].value[1], 1.0f);           // the run's key 0
    EXPECT_EQ(blend->rotationKeys[1].time, 1);

    // transitionSpeed 0.075 per update: update n shows blend frame (n - 1) * 0.075.
    int updates = 0;
    while (walk.m_transitionActive) {
        walk.UpdateAnimation(1, 1);
        ++updates;
        if (updates == 8) {
            // The eighth update shows blend frame 7 * 0.075 = 0.525, so the yaw is 0.3 + 0.7 *
            // 0.525 = 0.6675, on the way from 0.3 to the run's 1.0.
            EXPECT_NEAR(Yaw(*walk.GetJoint(0)), 0.3f + 0.7f * 7 * 0.075f, 1e-4f);
        }
        // Stops the loop if a blend fails to end.
        ASSERT_LT(updates, 100);
    }
    EXPECT_EQ(updates, 15);  // the blend frame passes 1 on the 14th step; the 15th installs the run
    // The installing update shows the run's frame 0 although the current frame already reads
    // 0.075, so the comparison uses 0 and not GetCurrentFrame.
    run.SetFrame(0);
    EXPECT_TRUE(SamePose(walk, run));

    // The run now plays its own keys, from frame 0 plus one transition step.
    EXPECT_FALSE(walk.m_ownKeyFrames);
    // Equal pointers: the key block is shared with the run, not copied, so the run has to stay
    // loaded while walk plays it.
    EXPECT_EQ(walk.GetJoint(0)->keys, run.GetJoint(0)->keys);
    EXPECT_FLOAT_EQ(walk.GetCurrentFrame(), 0.075f);
    EXPECT_EQ(walk.GetEndFrame(), 40);
    EXPECT_TRUE(walk.GetLoopAnimation());
    walk.UpdateAnimation(1, 1);
    // After an ordinary update the pose shown and GetCurrentFrame agree again, unlike after the
    // installing one.
    run.SetFrame(walk.GetCurrentFrame());
    EXPECT_TRUE(SamePose(walk, run));
}

TEST_F(TransitionTest, BlendTargetIsEachJointsKeyOfThatNumber) {
    walk.SetFrame(2);
    // Frame 7.9: the root blends to its key 7 (frame 21); the arm has only
    // three keys, so it holds the pose it shows now.
    ASSERT_TRUE(walk.SetJointAnimation(&run, false, 7.9f, -1, -1));
    const ms3d_JointKeyFrame_t* root = walk.GetJoint(0)->keys;
    const ms3d_JointKeyFrame_t* arm = walk.GetJoint(1)->keys;
    // 7.9 is cut to key number 7, giving 1 + 1.4 = 2.4. Sampling the run at frame 7.9 would give
    // about 1.99, between keys 4 and 5.
    EXPECT_FLOAT_EQ(root->rotationKeys[1].value[1], 1 + 0.2f * 7);
    // Rotation and position fall back separately: the root has a rotation key 7 but just two
    // position keys, so its position stays where it is.
    EXPECT_EQ(root->positionKeys[1].value[1], walk.GetJoint(0)->currentPosition[1]);
    EXPECT_EQ(arm->rotationKeys[1].time, 1);
    EXPECT_EQ(memcmp(arm->rotationKeys[1].value, arm->rotationKeys[0].value, sizeof(float[3])), 0);
    // The fraction is dropped for choosing the blend key but kept as the frame from which the run
    // plays afterwards.
    EXPECT_EQ(walk.m_transitionCurFrame, 7.9f);
    EXPECT_EQ(walk.m_transitionEndFrame, 40);

    while (walk.m_transitionActive)
        walk.UpdateAnimation(1, 1);
    EXPECT_FLOAT_EQ(walk.GetCurrentFrame(), 7.9f + 0.075f);
}

TEST_F(TransitionTest, InstallsAtOnceWithoutABlend) {
    // A model never animated yet, and one loaded with transitions off, take the
    // source at once even when asked for a blend.
    ZAV_Ms3d_model still, plain;
    Ms3dFixture noKeys = Skeleton(false);
    for (Ms3dFixture::Joint& j : noKeys.joints)
        j.rotationKeys.clear(), j.positionKeys.clear();
    Load(still, noKeys, "still.ms3d");
    ASSERT_FALSE(still.IsAnimation());
    // Transitions are off just while plain loads and on again before the switch below, so the
    // outcome depends on the setting at load time.
    ZAV_Ms3d_EnableTransition(false);
    Load(plain, Skeleton(false), "plain.ms3d");
    ZAV_Ms3d_EnableTransition(true);

    for (ZAV_Ms3d_model* m : {&still, &plain}) {
        // None of the three frames is -1, so 5, 2 and 30 are taken as given instead of the run's
        // own range.
        ASSERT_TRUE(m->SetJointAnimation(&run, false, 5, 2, 30));
        EXPECT_FALSE(m->m_transitionActive);
        EXPECT_TRUE(m->IsAnimation());
        EXPECT_FALSE(m->m_ownKeyFrames);
        EXPECT_EQ(m->GetJoint(1)->keys, run.GetJoint(1)->keys);
        EXPECT_EQ(m->GetCurrentFrame(), 5);
        EXPECT_EQ(m->GetBegFrame(), 2);
        EXPECT_EQ(m->GetEndFrame(), 30);
        EXPECT_EQ(m->GetAnimationFps(), 1);
        // Frame 12.5 falls between the run's rotation keys at 8 and 13, so the shared keys are
        // interpolated too.
        m->SetFrame(12.5f);
        run.SetFrame(12.5f);
        EXPECT_TRUE(SamePose(*m, run));
    }
    // Playing the run never made its keys theirs.
    plain.Unload();
    // Had plain released the borrowed keys on unloading, this would read freed memory.
    EXPECT_EQ(run.GetJoint(0)->keys->numRotationKeys, 10);
}

TEST_F(TransitionTest, PlaysAJointAnimationFile) {
    const std::string path = dir.file("run.anim");
    ASSERT_TRUE(run.SaveAnimation(path.c_str()));
    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));

    walk.SetFrame(1);
    ASSERT_TRUE(walk.SetJointAnimation(&animation, false, 3, -1, -1));
    EXPECT_EQ(walk.m_transitionAnimation, &animation);
    while (walk.m_transitionActive)
        walk.UpdateAnimation(1, 1);
    // On a joint animation GetJoint gives the key block itself, while on a model it gives a joint
    // that points to one.
    EXPECT_EQ(walk.GetJoint(0)->keys, animation.GetJoint(0));
    EXPECT_TRUE(walk.GetLoopAnimation());
    // None of these frames is a root key: they fall between 3 and 5, 13 and 21, and 30 and 40.
    for (float frame : {4.0f, 17.5f, 39.0f}) {
        walk.SetFrame(frame);
        run.SetFrame(frame);
        EXPECT_TRUE(SamePose(walk, run)) << "frame " << frame;
    }
}

TEST_F(TransitionTest, AnimationWithARateBelowOnePlaysAtOne) {
    const std::string path = dir.file("still.anim");
    ASSERT_TRUE(run.SaveAnimation(path.c_str()));
    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));
    // NaN fails every ordered comparison, so a plain "less than 1" check would let it through; it
    // has to end as 1 like the others.
    for (float stored : {0.0f, -3.0f, std::nanf("")}) {
        animation.m_animationFps = stored;
        ASSERT_TRUE(walk.SetJointAnimation(&animation, true, 2, -1, -1));
        EXPECT_EQ(walk.GetAnimationFps(), 1.0f);
        walk.UpdateAnimation(1, 1);
        EXPECT_TRUE(std::isfinite(walk.GetFrame())) << stored;
    }
}

TEST_F(TransitionTest, NewBlendDuringABlendTakesTheNewSource) {
    const std::string path = dir.file("run.anim");
    ASSERT_TRUE(run.SaveAnimation(path.c_str()));
    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));
    ZAV_Ms3d_model other;
    Load(other, Skeleton(false), "other.ms3d");

    walk.SetFrame(1);
    ASSERT_TRUE(walk.SetJointAnimation(&animation, false, -1, -1, -1));
    // Five updates bring the blend to frame 0.375 of 1, so it is still running when the next
    // source arrives.
    for (int i = 0; i < 5; ++i)
        walk.UpdateAnimation(1, 1);
    ASSERT_TRUE(walk.SetJointAnimation(&other, false, -1, -1, -1));
    EXPECT_EQ(walk.m_transitionModel, &other);
    // One source pointer at a time: starting from a model clears the joint animation left by the
    // blend it replaces.
    EXPECT_EQ(walk.m_transitionAnimation, nullptr);
    EXPECT_EQ(walk.GetCurrentFrame(), 0);
    while (walk.m_transitionActive)
        walk.UpdateAnimation(1, 1);
    EXPECT_EQ(walk.GetJoint(0)->keys, other.GetJoint(0)->keys);

    // An immediate call ends a blend at once.
    ASSERT_TRUE(walk.SetJointAnimation(&run, false, -1, -1, -1));
    ASSERT_TRUE(walk.SetJointAnimation(&animation, true, -1, -1, -1));
    EXPECT_FALSE(walk.m_transitionActive);
    EXPECT_EQ(walk.GetJoint(2)->keys, animation.GetJoint(2));
}

TEST_F(TransitionTest, SkeletonsMustMatchInJointCount) {
    ZAV_Ms3d_model shorter, none;
    Ms3dFixture two = Skeleton(true);
    two.joints.pop_back();
    Load(shorter, two, "short.ms3d");
    Load(none, Ms3dFixture(), "none.ms3d");
    // Kept to show below that a refused call leaves the joints' keys and their ownership as they
    // were.
    ms3d_JointKeyFrame_t* keys = walk.GetJoint(0)->keys;
    EXPECT_FALSE(walk.SetJointAnimation(&shorter, false, -1, -1, -1));
    EXPECT_FALSE(walk.SetJointAnimation(&shorter, true, -1, -1, -1));
    EXPECT_FALSE(none.SetJointAnimation(&none, true, -1, -1, -1));
    EXPECT_FALSE(walk.SetJointAnimation(&walk, true, -1, -1, -1));
    // The cast picks an overload; a bare nullptr would fit both the model and the joint animation
    // versions.
    EXPECT_FALSE(walk.SetJointAnimation(static_cast<ZAV_Ms3d_model*>(nullptr), true, -1, -1, -1));
    ZAV_Ms3d_joint_animation empty;
    EXPECT_FALSE(walk.SetJointAnimation(&empty, true, -1, -1, -1));
    EXPECT_EQ(walk.GetJoint(0)->keys, keys);
    EXPECT_TRUE(walk.m_ownKeyFrames);
}

TEST_F(TransitionTest, ResetForgetsBorrowedAndReleasesOwnKeys) {
    ASSERT_TRUE(walk.SetJointAnimation(&run, true, -1, -1, -1));
    walk.ResetJointAnimation();
    EXPECT_FALSE(walk.IsAnimation());
    EXPECT_EQ(walk.GetTotalFrames(), 0);
    EXPECT_EQ(walk.GetAnimationFps(), 0);
    EXPECT_EQ(walk.GetEndFrame(), 0);
    for (int j = 0; j < walk.GetNumJoints(); ++j)
        EXPECT_EQ(walk.GetJoint(j)->keys, nullptr);
    EXPECT_EQ(run.GetJoint(0)->keys->numRotationKeys, 10);  // the source keeps its keys

    run.ResetJointAnimation();  // its own keys go (the sanitizers see a leak or a double release)
    EXPECT_EQ(run.GetJoint(0)->keys, nullptr);
    EXPECT_FALSE(run.m_ownKeyFrames);
}

TEST_F(TransitionTest, KeyOperations) {
    ZAV_Ms3d_model pose;
    // Builds a model without a file: names, parents and rest positions come from walk, and each
    // joint gets three keys, even the hand, which has none in walk.
    pose.InitTransition(&walk, 3);
    ASSERT_EQ(pose.GetNumJoints(), 3);
    EXPECT_STREQ(pose.GetJointName(1), "arm");
    EXPECT_STREQ(pose.GetJoint(1)->parentName, "root");
    EXPECT_EQ(pose.GetJoint(1)->position[0], 2);
    EXPECT_EQ(pose.GetTotalFrames(), 3);
    EXPECT_TRUE(pose.GetLoopAnimation());
    EXPECT_TRUE(pose.IsAnimation());
    ASSERT_EQ(pose.GetJoint(2)->keys->numPositionKeys, 3);

    // Key 2 of every joint from the run's key 1; key 0 from the joints' current pose.
    pose.CopyKeyFrame(&run, 1, 2);
    EXPECT_EQ(pose.GetJoint(0)->keys->rotationKeys[2].value[1], 1.2f);
    // The time is the number of the key written, 2, and not the source key's time, 1.
    EXPECT_EQ(pose.GetJoint(0)->keys->rotationKeys[2].time, 2);
    EXPECT_EQ(pose.GetJoint(2)->keys->rotationKeys[2].value[1], 0) << "the run's hand has no key 1";
    // Set directly because SetKeyFrame stores the joints' current pose; 0.7 can then come from
    // nowhere else.
    pose.GetJoint(1)->currentRotation[2] = 0.7f;
    pose.SetKeyFrame(0);
    EXPECT_EQ(pose.GetJoint(1)->keys->rotationKeys[0].value[2], 0.7f);
    pose.SetKeyFrame(3);  // past the blocks: nothing
    pose.SetKeyFrame(-1);

    // A pose table: rotation and position key j hold joint j's pose.
    ms3d_key_t rotations[3] = {{0, {1, 0, 0}}, {0, {2, 0, 0}}, {0, {3, 0, 0}}};
    ms3d_key_t positions[2] = {{0, {0, 5, 0}}, {0, {0, 6, 0}}};
    // The counts, three rotations and two positions, say how many joints the table covers, so
    // joint 2 gets a rotation but no position.
    ms3d_JointKeyFrame_t table = {nullptr, rotations, positions, 3, 2};
    pose.CopyKeyFrame(&table, 1);
    EXPECT_EQ(pose.GetJoint(2)->keys->rotationKeys[1].value[0], 3);
    EXPECT_EQ(pose.GetJoint(1)->keys->positionKeys[1].value[1], 6);
    EXPECT_EQ(pose.GetJoint(2)->keys->positionKeys[1].value[1], 0) << "the table has no entry for joint 2";
    // The table's times are all 0; the key's time again comes from its own number, 1.
    EXPECT_EQ(pose.GetJoint(0)->keys->rotationKeys[1].time, 1);
}

}  // namespace
