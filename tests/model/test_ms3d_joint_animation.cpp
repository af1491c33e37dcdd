// Joint animations apart from a model, and their gzip file.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

class JointAnimationTest : public koravel_test::Ms3dModuleTest<> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        // Joints: root with 2 rotation and 3 position keys, arm without keys,
        // hand with 1 position key; 16 frames at 8 frames per second.
        ASSERT_TRUE(koravel_test::BaseLoadMs3d(source, koravel_test::SampleMs3d(), dir.file("walk.ms3d")));
        source.m_loopAnimation = true;
        path = dir.file("walk.anim");
        ASSERT_TRUE(source.SaveAnimation(path.c_str()));
    }

    // The file's bytes inside its gzip stream.
    std::vector<unsigned char> Inflated(const std::string& file) {
        std::vector<unsigned char> bytes;
        EXPECT_EQ(ZAV_Ms3d_ReadFile(file.c_str(), true, bytes), ZAV_Ms3d_ReadResult::ok);
        return bytes;
    }

    koravel_test::TempDir dir;
    ZAV_Ms3d_model source;
    std::string path;
};

void ExpectSameKeys(const ms3d_key_t* a, const ms3d_key_t* b, int count) {
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(memcmp(&a[k], &b[k], sizeof(ms3d_key_t)), 0) << "key " << k;
}

TEST_F(JointAnimationTest, ModelAnimationSavesAndLoadsBitForBit) {
    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));
    EXPECT_EQ(animation.GetNumJoints(), 3);
    EXPECT_EQ(animation.GetTotalFrames(), 16);
    EXPECT_EQ(animation.GetAnimationFps(), 8);
    EXPECT_TRUE(animation.GetLoopAnimation());
    for (int j = 0; j < 3; ++j) {
        const ms3d_JointKeyFrame_t* a = source.GetJoint(j)->keys;
        const ms3d_JointKeyFrame_t* b = animation.GetJoint(j);
        ASSERT_EQ(b->numRotationKeys, a->numRotationKeys);
        ASSERT_EQ(b->numPositionKeys, a->numPositionKeys);
        ExpectSameKeys(b->rotationKeys, a->rotationKeys, a->numRotationKeys);
        ExpectSameKeys(b->positionKeys, a->positionKeys, a->numPositionKeys);
        // Built again from the keys, as the model built its own.
        ASSERT_NE(b->tangents, nullptr);
        EXPECT_EQ(memcmp(b->tangents, a->tangents, a->numPositionKeys * sizeof(ms3d_key_tangent_t)), 0);
    }
    EXPECT_EQ(animation.GetJoint(3), nullptr);

    // Saved again, the animation writes the very bytes the model wrote.
    const std::string again = dir.file("again.anim");
    ASSERT_TRUE(animation.Save(again.c_str()));
    EXPECT_EQ(Inflated(again), Inflated(path));
}

TEST_F(JointAnimationTest, JointWithoutKeysTakesTwoZeroCounts) {
    const std::vector<unsigned char> bytes = Inflated(path);
    // Header 11 bytes; the root's two counts and 5 keys; the arm; the hand's one key.
    const size_t root = 11, arm = root + 4 + 5 * 16, hand = arm + 4;
    ASSERT_EQ(bytes.size(), hand + 4 + 16);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + arm, bytes.begin() + hand), std::vector<unsigned char>(4, 0));
}

TEST_F(JointAnimationTest, LoadReplacesWhatTheObjectHeld) {
    ZAV_Ms3d_joint_animation animation;
    EXPECT_EQ(animation.GetNumJoints(), 0);
    ASSERT_TRUE(animation.Load(path.c_str()));

    ZAV_Ms3d_model oneJoint;
    koravel_test::Ms3dFixture f = koravel_test::SampleMs3d();
    f.joints.resize(1);
    f.jointComments.clear();
    f.totalFrames = 40;
    ASSERT_TRUE(koravel_test::BaseLoadMs3d(oneJoint, f, dir.file("one.ms3d")));
    const std::string other = dir.file("one.anim");
    ASSERT_TRUE(oneJoint.SaveAnimation(other.c_str()));

    ASSERT_TRUE(animation.Load(other.c_str()));
    EXPECT_EQ(animation.GetNumJoints(), 1);
    EXPECT_EQ(animation.GetTotalFrames(), 40);
    EXPECT_FALSE(animation.GetLoopAnimation());
    animation.Unload();
    EXPECT_EQ(animation.GetNumJoints(), 0);
    EXPECT_EQ(animation.GetAnimationFps(), 0);
}

struct Damage {
    const char* name;
    size_t cut;        // bytes kept of the inflated file; 0 keeps all
    size_t at;         // where `patch` goes, when it is not empty
    std::string patch;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class JointAnimationDamageTest : public JointAnimationTest, public ::testing::WithParamInterface<Damage> {};

// A damaged file fails the load and leaves the animation it replaces alone.
TEST_P(JointAnimationDamageTest, FailsAndKeepsTheOldAnimation) {
    const Damage& d = GetParam();
    std::vector<unsigned char> bytes = Inflated(path);
    if (!d.patch.empty())
        memcpy(bytes.data() + d.at, d.patch.data(), d.patch.size());
    if (d.cut)
        bytes.resize(d.cut);
    const std::string damaged = dir.file("damaged.anim");
    ASSERT_TRUE(ZAV_Ms3d_WriteFile(damaged.c_str(), bytes, true));

    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(animation.Load(damaged.c_str()));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), damaged));
    EXPECT_EQ(animation.GetNumJoints(), 3);
    EXPECT_EQ(animation.GetJoint(0)->numPositionKeys, 3);
}

const Damage kDamages[] = {
    {"OneByte", 1, 0, ""},
    {"InsideTheHeader", 9, 0, ""},
    {"BeforeTheLastJoint", 99, 0, ""},
    {"InsideTheLastKey", 110, 0, ""},
    {"MoreJointsThanStored", 0, 0, std::string("\x04\x00", 2)},
    {"MoreKeysThanStored", 0, 11 + 4 + 5 * 16 + 4 + 2, std::string("\x02\x00", 2)},
    {"KeyCountBeyondTheFile", 0, 11, std::string("\xFF\xFF", 2)},
};
INSTANTIATE_TEST_SUITE_P(Ms3d, JointAnimationDamageTest, ::testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(JointAnimationTest, UnreadableFiles) {
    ZAV_Ms3d_joint_animation animation;
    ASSERT_TRUE(animation.Load(path.c_str()));
    // Nothing there to refuse: no line.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(animation.Load(dir.file("missing.anim").c_str()));
    EXPECT_FALSE(animation.Load(dir.path().c_str()));  // a folder
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A gzip stream whose data no longer matches its checksum.
    std::string bytes = koravel_test::ReadBytes(path);
    bytes[bytes.size() - 6] ^= 0x55;
    const std::string corrupt = dir.file("corrupt.anim");
    koravel_test::WriteBytes(corrupt, bytes);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(animation.Load(corrupt.c_str()));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), corrupt));
    // A stream cut short before its end.
    koravel_test::WriteBytes(corrupt, koravel_test::ReadBytes(path).substr(0, 30));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(animation.Load(corrupt.c_str()));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), corrupt));
    EXPECT_EQ(animation.GetNumJoints(), 3);

    EXPECT_FALSE(animation.Save(dir.file("no/such/folder.anim").c_str()));
    EXPECT_FALSE(source.SaveAnimation(dir.file("no/such/folder.anim").c_str()));
}

}  // namespace
