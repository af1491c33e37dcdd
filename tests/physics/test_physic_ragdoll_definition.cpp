// The "_ragdoll.ini" reader: bone lines, springs, keywords and the bounds of
// each definition's own bone array.
#include <gtest/gtest.h>

#include <string>

#include "physics/zav_physicragdoll.h"
#include "test_support.h"

using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

using Bone = ZAV_PhysicRagDollBoneDefinition::definition_t;

// A three-link rope: the root's shape from a group, the others from joint vertices.
const char kRope[] =
    "#init_bone 3\n"
    "#bone 0 joint1 #V_GROUP rope_top -1 #M_RUBBER #C_CAPSULE 0 0 0 0 0 0 0 10 1\n"
    "#bone 1 joint2 #V_JOINT joint2 0 #M_METAL #C_CONVEXHULL 1.5 -30 -45 -60 30 45 60 25 0\n"
    "#bone 2 joint3 #v_joint joint3 1 #m_wood #c_sphere 2 -10 -10 -10 10 10 10 -1 1\n"
    "#spring_bone 1 #XYZ 0.5 20\n"
    "#spring_bone 2 #Y 0.25 8\n";

// Bounds the reader by a byte count that leaves out the terminating zero. Loading again into the
// same definition keeps its bones unless the new text has its own "#init_bone"; several tests
// below build on that.
bool LoadText(ZAV_PhysicRagDollBoneDefinition& d, const std::string& text) {
    return d.Load(text.data(), static_cast<int>(text.size()));
}

TEST(RagDollDefinition, ReadsEveryFieldOfABoneLine) {
    ZAV_PhysicRagDollBoneDefinition d;
    ASSERT_TRUE(LoadText(d, kRope));
    ASSERT_EQ(d.m_bone_max, 3);

    // After the index, a bone line gives name, vertex source, body name, parent, material,
    // collision type, mass, three lower and three upper angular limits, weight and the link flag.
    // A parent of -1 marks the root.
    const Bone& root = d.m_data[0];
    EXPECT_STREQ(root.m_boneName, "joint1");
    EXPECT_STREQ(root.m_boneBodyName, "rope_top");
    EXPECT_EQ(root.m_vertex_from, ZAV_RAGDOLL_VERTEX_GROUP);
    EXPECT_EQ(root.m_boneParentIndex, -1);
    // Material and collision numbers come from separate tables, so this 2 is rubber while the 2 on
    // the next line is a capsule.
    EXPECT_EQ(root.m_materialType, 2);
    EXPECT_EQ(root.m_collisionType, 2);
    EXPECT_EQ(root.m_mass, 0.0f);
    EXPECT_EQ(root.m_weightMin, 10);
    EXPECT_TRUE(root.m_disableCollisionsBetweenLinkedBodies);

    const Bone& link = d.m_data[1];
    EXPECT_EQ(link.m_vertex_from, ZAV_RAGDOLL_VERTEX_JOINT);
    EXPECT_EQ(link.m_boneParentIndex, 0);
    EXPECT_EQ(link.m_materialType, 1);
    EXPECT_EQ(link.m_collisionType, 8);
    EXPECT_EQ(link.m_mass, 1.5f);
    // The six limits differ in size or sign, so a reader that swapped two axes, or a minimum with
    // a maximum, would fail here.
    EXPECT_EQ(link.m_angularLimitMinX, -30.0f);
    EXPECT_EQ(link.m_angularLimitMinY, -45.0f);
    EXPECT_EQ(link.m_angularLimitMinZ, -60.0f);
    EXPECT_EQ(link.m_angularLimitMaxX, 30.0f);
    EXPECT_EQ(link.m_angularLimitMaxY, 45.0f);
    EXPECT_EQ(link.m_angularLimitMaxZ, 60.0f);
    EXPECT_EQ(link.m_weightMin, 25);
    EXPECT_FALSE(link.m_disableCollisionsBetweenLinkedBodies);
    // "#XYZ 0.5 20" copies one pair to all three axes: the first number is the damping, the second
    // the stiffness.
    EXPECT_EQ(link.m_angularDampingX, 0.5f);
    EXPECT_EQ(link.m_angularDampingY, 0.5f);
    EXPECT_EQ(link.m_angularDampingZ, 0.5f);
    EXPECT_EQ(link.m_angularStiffnessX, 20.0f);
    EXPECT_EQ(link.m_angularStiffnessY, 20.0f);
    EXPECT_EQ(link.m_angularStiffnessZ, 20.0f);

    // Keywords in lower case; a weight of -1 stays -1.
    const Bone& end = d.m_data[2];
    EXPECT_EQ(end.m_vertex_from, ZAV_RAGDOLL_VERTEX_JOINT);
    EXPECT_EQ(end.m_materialType, 0);
    EXPECT_EQ(end.m_collisionType, 1);
    EXPECT_EQ(end.m_weightMin, -1);
}

TEST(RagDollDefinition, SpringOnOneAxisChangesOnlyThatAxis) {
    ZAV_PhysicRagDollBoneDefinition d;
    ASSERT_TRUE(LoadText(d, kRope));
    // This reference must survive the second load below. It does because that text has no
    // "#init_bone", so the bone array is not replaced.
    const Bone& end = d.m_data[2];
    EXPECT_EQ(end.m_angularDampingY, 0.25f);
    EXPECT_EQ(end.m_angularStiffnessY, 8.0f);
    EXPECT_EQ(end.m_angularDampingX, 0.0f);
    EXPECT_EQ(end.m_angularStiffnessX, 0.0f);
    EXPECT_EQ(end.m_angularDampingZ, 0.0f);
    EXPECT_EQ(end.m_angularStiffnessZ, 0.0f);

    // "#W" names no axis, so its 9 9 must land nowhere, while the lower-case "#z" on the following
    // line still sets Z to 3 and 4.
    ASSERT_TRUE(LoadText(d, "#spring_bone 2 #W 9 9\n#spring_bone 2 #z 3 4\n"));
    EXPECT_EQ(end.m_angularDampingX, 0.0f);
    EXPECT_EQ(end.m_angularDampingZ, 3.0f);
    EXPECT_EQ(end.m_angularStiffnessZ, 4.0f);
}

TEST(RagDollDefinition, CollisionAndMaterialKeywords) {
    const struct {
        const char* word;
        int collision;
    } collisions[] = {
        {"#C_BOX", 0},      {"#C_SPHERE", 1},   {"#c_sphere", 1},   {"#C_CONVEXHULL", 8},
        {"#C_COMPOUND", 9}, {"#C_TRIANGLE", 6}, {"#C_ELIPSE", 3},   {"#C_CONE", 4},
        {"#C_CAPSULE", 2},  {"#C_CYLINDER", 5}, {"#C_ELLIPSE", 0},  {"", 0},
    };
    // Unknown and empty words fall back to 0, the same value as "#C_BOX". The keyword for 3 is
    // spelled with one L, so "#C_ELLIPSE" counts as unknown; correcting the spelling in the reader
    // would break existing files.
    for (const auto& c : collisions)
        EXPECT_EQ(ZAV_PhysicGetCollisionType(c.word), c.collision) << c.word;
    EXPECT_EQ(ZAV_PhysicGetCollisionType(nullptr), 0);

    const struct {
        const char* word;
        int material;
    } materials[] = {
        {"#M_WOOD", 0},  {"#M_METAL", 1}, {"#M_RUBBER", 2}, {"#M_PLASTIC", 3},
        {"#m_glass", 4}, {"#M_GROUND", 5}, {"#M_STONE", 0},
    };
    // "#M_STONE" is not a keyword and gets 0, which a caller cannot tell from "#M_WOOD".
    for (const auto& m : materials)
        EXPECT_EQ(ZAV_PhysicGetMaterialType(m.word), m.material) << m.word;
}

TEST(RagDollDefinition, LinesOutsideTheArrayOrTooShortAreIgnored) {
    // With two bones the valid indices are 0 and 1, so -1 and 2 are out of range. The third bone
    // line has a valid index but eight numbers instead of nine, and the last spring lacks its
    // stiffness. Load still succeeds, since "#init_bone 2" made an array.
    ZAV_PhysicRagDollBoneDefinition d;
    ASSERT_TRUE(LoadText(d,
                         "#init_bone 2\n"
                         "#bone -1 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
                         "#bone 2 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
                         "#bone 1 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0\n"
                         "#spring_bone 2 #XYZ 1 1\n"
                         "#spring_bone 1 #XYZ 1\n"));
    // A rejected line must leave no partial result: had the reader stored fields while parsing,
    // bone 1 would now be named "a" or have a damping of 1.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d.m_data[i].m_vertex_from, ZAV_RAGDOLL_VERTEX_NONE);
        EXPECT_STREQ(d.m_data[i].m_boneName, "");
        EXPECT_EQ(d.m_data[i].m_angularDampingX, 0.0f);
    }
}

TEST(RagDollDefinition, EachDefinitionIsBoundByItsOwnBoneCount) {
    // A larger definition read later does not open the smaller one's bound.
    ZAV_PhysicRagDollBoneDefinition small, large;
    ASSERT_TRUE(LoadText(small, "#init_bone 2\n"));
    ASSERT_TRUE(LoadText(large, "#init_bone 40\n"));
    // Index 30 fits the 40 bones of the large definition but not the two of this one. A bound
    // shared between definitions would let this line write past the small array.
    ASSERT_TRUE(LoadText(small, "#bone 30 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
                                "#spring_bone 30 #XYZ 1 1\n"));
    EXPECT_EQ(small.m_bone_max, 2);
    // The smaller one read later does not close the larger one's bound either.
    ASSERT_TRUE(LoadText(large, "#bone 30 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"));
    EXPECT_EQ(large.m_data[30].m_vertex_from, ZAV_RAGDOLL_VERTEX_JOINT);
}

TEST(RagDollDefinition, SecondInitBoneStartsAFreshArray) {
    ZAV_PhysicRagDollBoneDefinition d;
    // The rope fills bones 0 to 2 before the second "#init_bone" asks for four. Nothing is carried
    // over: bone 1, which had a stiffness of 20, reads 0 again.
    ASSERT_TRUE(LoadText(d, std::string(kRope) + "#init_bone 4\n"));
    ASSERT_EQ(d.m_bone_max, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.m_data[i].m_vertex_from, ZAV_RAGDOLL_VERTEX_NONE);
        EXPECT_EQ(d.m_data[i].m_angularStiffnessX, 0.0f);
    }
}

TEST(RagDollDefinition, NoBonesMeansAnEmptyDefinition) {
    // The texts cover a bone line before any array exists, counts of zero, below zero and absent,
    // and a zero count that discards three bones already read.
    const std::string texts[] = {
        "#bone 0 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n",
        "#init_bone 0\n",
        "#init_bone -3\n",
        "#init_bone\n",
        std::string(kRope) + "#init_bone 0\n",
    };
    for (const std::string& text : texts) {
        // A fresh definition for each text keeps bones from one case out of the next.
        ZAV_PhysicRagDollBoneDefinition d;
        EXPECT_FALSE(LoadText(d, text)) << text;
        EXPECT_EQ(d.m_bone_max, 0) << text;
        EXPECT_EQ(d.m_data, nullptr) << text;
    }
}

TEST(RagDollDefinition, ImpossibleBoneCountIsRefused) {
    ZAV_PhysicRagDollBoneDefinition d;
    // The refusal is reported on stderr, and the message must name the count. GoogleTest allows
    // one stderr capture at a time, so each capture has to be fetched before another begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadText(d, "#init_bone 2000000000\n"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("2000000000"), std::string::npos);
    EXPECT_EQ(d.m_bone_max, 0);
    // The refused count leaves the definition usable: the same object then accepts 65535 bones.
    EXPECT_TRUE(LoadText(d, "#init_bone 65535\n"));
}

TEST(RagDollDefinition, NamesAreCutToTheirField) {
    ZAV_PhysicRagDollBoneDefinition d;
    // Forty letters must stay longer than the name field. If ZAV_RAGDOLL_NAME_SIZE grew past 40,
    // substr would return the whole name and the test would pass without any cut.
    const std::string name(40, 'n');
    ASSERT_TRUE(LoadText(d, "#init_bone 1\n#bone 0 " + name + " #V_GROUP " + name +
                                " 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 300 0\n"));
    EXPECT_EQ(std::string(d.m_data[0].m_boneName), name.substr(0, ZAV_RAGDOLL_NAME_SIZE - 1));
    EXPECT_EQ(std::string(d.m_data[0].m_boneBodyName), name.substr(0, ZAV_RAGDOLL_NAME_SIZE - 1));
    // The weight keeps only the low eight bits, so 300 is stored as 44. Reading it correctly also
    // shows that the cut names did not shift the later fields.
    EXPECT_EQ(d.m_data[0].m_weightMin, 300 - 256);
}

TEST(RagDollDefinition, UnknownVertexSourceLeavesTheFieldAsItWas) {
    ZAV_PhysicRagDollBoneDefinition d;
    ASSERT_TRUE(LoadText(d, "#init_bone 1\n"
                            "#bone 0 a #V_MESH a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"));
    EXPECT_EQ(d.m_data[0].m_vertex_from, ZAV_RAGDOLL_VERTEX_NONE);
    ASSERT_TRUE(LoadText(d, "#bone 0 a #V_GROUP a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
                            "#bone 0 b #V_MESH b 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"));
    // Two lines for the same bone are applied in order. The second has an unknown source, so GROUP
    // stays from the first, yet its other fields are stored and the name becomes "b".
    EXPECT_EQ(d.m_data[0].m_vertex_from, ZAV_RAGDOLL_VERTEX_GROUP);
    EXPECT_STREQ(d.m_data[0].m_boneName, "b");
}

TEST(RagDollDefinition, FileWithCrLfReadsLikeTheMemoryForm) {
    TempDir dir;
    std::string crlf;
    // Every line end gets a carriage return, which then directly follows the last value of each
    // line. Those last values, the link flag and the stiffness, are therefore the ones compared
    // below.
    for (const char* c = kRope; *c; ++c)
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    WriteBytes(dir.file("rope_ragdoll.ini"), crlf);

    ZAV_PhysicRagDollBoneDefinition fromFile, fromMemory;
    ASSERT_TRUE(fromFile.Load(dir.file("rope_ragdoll.ini").c_str()));
    ASSERT_TRUE(LoadText(fromMemory, crlf));
    ASSERT_EQ(fromFile.m_bone_max, fromMemory.m_bone_max);
    for (int i = 0; i < fromFile.m_bone_max; ++i) {
        const Bone& a = fromFile.m_data[i];
        const Bone& b = fromMemory.m_data[i];
        EXPECT_STREQ(a.m_boneName, b.m_boneName);
        EXPECT_EQ(a.m_disableCollisionsBetweenLinkedBodies, b.m_disableCollisionsBetweenLinkedBodies);
        EXPECT_EQ(a.m_angularStiffnessY, b.m_angularStiffnessY);
    }
    EXPECT_TRUE(fromFile.m_data[2].m_disableCollisionsBetweenLinkedBodies);
    EXPECT_EQ(fromFile.m_data[2].m_angularStiffnessY, 8.0f);
}

TEST(RagDollDefinition, MissingFileChangesNothing) {
    TempDir dir;
    ZAV_PhysicRagDollBoneDefinition d;
    ASSERT_TRUE(LoadText(d, "#init_bone 2\n"));
    testing::internal::CaptureStderr();
    // A file that cannot be opened returns false but keeps the two bones, unlike a text without
    // bones, where false comes with a count of 0.
    EXPECT_FALSE(d.Load(dir.file("rope_ragdoll.ini").c_str()));
    // Ends the capture; the text itself is dropped, as only the state of the definition matters
    // here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.m_bone_max, 2);
}

}  // namespace
