// Questions to a loaded model: records by index, lookups by name and by a
// word in a comment, positions, and numbered joint series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

class Ms3dQueryTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Loads the fixture, by default the sample.
    void Load(const Ms3dFixture& f = koravel_test::SampleMs3d()) {
        model.Unload();
        ASSERT_TRUE(koravel_test::BaseLoadMs3d(model, f, dir.file("q.ms3d")));
    }

    // The sample with its joints replaced by roots named (and commented) as given.
    void LoadJoints(const std::vector<std::string>& names, const std::vector<std::string>& comments = {}) {
        Ms3dFixture f = koravel_test::SampleMs3d();
        f.joints.assign(names.size(), Ms3dFixture::Joint());
        f.jointComments.clear();
        for (size_t i = 0; i < names.size(); ++i)
            f.joints[i].name = names[i];
        for (size_t i = 0; i < comments.size(); ++i)
            if (!comments[i].empty())
                f.jointComments.push_back({static_cast<int32_t>(i), comments[i]});
        Load(f);
    }

    koravel_test::TempDir dir;
    ZAV_Ms3d_model model;
};

TEST_F(Ms3dQueryTest, RecordsByIndex) {
    Load();
    EXPECT_EQ(model.GetNumGroups(), 2);
    EXPECT_EQ(model.GetGroupNumTriangles(0), 2);
    EXPECT_EQ(model.GetGroupTriangleIndex(0, 1), 1);
    EXPECT_EQ(model.GetTriangleVertexIndex(2, 2), 4);
    EXPECT_EQ(model.GetGroupMaterialIndex(1), -1);
    EXPECT_EQ(model.GetGroupNumVertices(0), 6);  // three corners per triangle
    EXPECT_EQ(model.GetGroupNumVertices(model.GetGroup(1)), 3);
    EXPECT_STREQ(model.GetGroupName(1), "roof");
    EXPECT_STREQ(model.GetMaterialName(1), "chrome");
    EXPECT_STREQ(model.GetMaterialComment(0), "#cull #nl");
    EXPECT_EQ(model.GetMaterialComment(1), nullptr);
    EXPECT_STREQ(model.GetJointName(model.GetJoint(2)), "#door0");
    EXPECT_EQ(model.GetJointParent(2), 1);
    EXPECT_EQ(model.GetJointSize(), 0.5f);
    EXPECT_EQ(model.GetTransparencyMode(), 2);
    float p[3];
    ASSERT_TRUE(model.GetVertexPosition(4, p));
    EXPECT_EQ(p[1], 8);
}

// Indices outside the arrays give a neutral answer and touch nothing.
TEST_F(Ms3dQueryTest, IndicesOutOfRange) {
    Load();
    for (int bad : {-1, 2, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(model.GetGroupNumVertices(bad), -1);
        EXPECT_EQ(model.GetGroupMaterialIndex(bad), -1);
        EXPECT_EQ(model.GetGroupNumTriangles(bad), 0);
        EXPECT_EQ(model.GetGroupName(bad), nullptr);
        EXPECT_EQ(model.GetMaterialName(bad), nullptr);
        EXPECT_EQ(model.GetMaterialComment(bad), nullptr);
    }
    for (int bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(model.GetJointParent(bad), -1);
        EXPECT_EQ(model.GetJointName(bad), nullptr);
        EXPECT_EQ(model.GetJointComment(bad), nullptr);
        EXPECT_EQ(model.GetGroupTriangleIndex(0, bad == 3 ? 2 : bad), 0);
        EXPECT_EQ(model.GetTriangleVertexIndex(bad, 0), 0);
        EXPECT_EQ(model.GetTriangleVertexIndex(0, bad), 0);
        float out[3] = {7, 7, 7};
        EXPECT_FALSE(model.GetJointPosition(bad, out));
        EXPECT_FALSE(model.GetJointStaticPosition(bad, out));
        EXPECT_FALSE(model.GetVertexPosition(bad == 3 ? 5 : bad, out));
        EXPECT_EQ(out[0], 7);
    }
}

TEST_F(Ms3dQueryTest, LookupsByNameAndComment) {
    Ms3dFixture f = koravel_test::SampleMs3d();
    f.groups.push_back({0, "body", {2}, 1});
    f.groupComments = {{1, "roof #ns"}, {2, "second body #ns"}};
    Load(f);
    EXPECT_EQ(model.FindGroupByName("body"), 0);  // the first of two
    EXPECT_EQ(model.FindGroupByName("Body"), -1);
    EXPECT_EQ(model.FindGroupByComment("#ns"), 1);
    EXPECT_EQ(model.FindGroupByComment("second"), 2);
    EXPECT_EQ(model.FindMaterialByName("chrome"), 1);
    EXPECT_EQ(model.FindMaterialByComment("#nl"), 0);
    EXPECT_EQ(model.FindMaterialByComment("#mask"), -1);
    EXPECT_EQ(model.FindJointByName("ro"), -1);  // the start of a name is not the name
    EXPECT_EQ(model.FindJointByName("root"), 0);
    EXPECT_EQ(model.FindJointByComment("#reflector0"), 2);
    EXPECT_EQ(model.FindJointByComment("front"), 2);
    EXPECT_EQ(model.FindJointByComment("#reflector1"), -1);
    EXPECT_EQ(model.FindJointByName(nullptr), -1);
}

// The rest position is relative to the parent; the current position is the
// translation of the joint's animated model-space matrix.
TEST_F(Ms3dQueryTest, JointPositions) {
    Load();
    float p[3] = {};
    EXPECT_EQ(model.GetJointStaticPositionByName("arm", p), 1);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(model.GetJointStaticPositionByComment("front", p), 2);
    EXPECT_EQ(p[0], 1);

    // After a load the joints stand in their rest pose: the root where its
    // offset says, the hand one unit along the arm, which turns 0.5 rad about Z.
    float root[3], hand[3];
    ASSERT_TRUE(model.GetJointPosition(0, root));
    ASSERT_TRUE(model.GetJointStaticPosition(0, p));
    EXPECT_EQ(root[1], 1);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(model.GetJointPositionByName("#door0", hand), 2);
    EXPECT_NEAR(hand[0], 2 + std::cos(0.5f), 1e-6);
    EXPECT_NEAR(hand[1], 1 + std::sin(0.5f), 1e-6);
    EXPECT_NEAR(hand[2], 0, 1e-6);

    float (&global)[3][4] = model.m_joints[2].matrixGlobal;
    global[0][3] = 3;
    global[1][3] = 1;
    global[2][3] = -4;
    EXPECT_EQ(model.GetJointPositionByComment("#reflector0", p), 2);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[2], -4);
    float untouched[3] = {9, 9, 9};
    EXPECT_EQ(model.GetJointPositionByName("#door1", untouched), -1);
    EXPECT_EQ(untouched[0], 9);
}

TEST_F(Ms3dQueryTest, NumberedJointSeries) {
    struct Case {
        std::vector<std::string> names;
        int count;
    };
    const Case cases[] = {
        {{"#door0", "other", "#door1", "#door2"}, 3},
        {{"#door1", "#door0"}, 1},                // 1 before 0 ends the series at 0
        {{"#door0", "#door10"}, 2},               // "#door10" holds "#door1"
        {{"x#door0y", "#door1", "#door1"}, 2},
        {{"door0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        LoadJoints(c.names);
        EXPECT_EQ(model.GetJointDataPrefixByName("#door", "%s%d"), c.count);
    }

    LoadJoints({"a", "b", "c", "d"}, {"#light0 red", "", "#light1", "#light2"});
    EXPECT_EQ(model.GetJointDataPrefixByComment("#light", "%s%d"), 3);
    // A pattern longer than any fixed buffer is formed whole.
    const std::string longText(100, 'x');
    LoadJoints({"j"}, {longText + "0"});
    EXPECT_EQ(model.GetJointDataPrefixByComment(longText.c_str(), "%s%d"), 1);
}

}  // namespace
