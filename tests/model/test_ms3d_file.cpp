// Reading and writing MS3D model files: every section and optional block,
// LOD siblings, round trips through Save, and damaged files that must fail
// cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "sys_files.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::IsOneLoadFailureLine;
using koravel_test::Ms3dFixture;
using koravel_test::ReadBytes;
using koravel_test::SampleMs3d;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// Checks the MS3D reader and writer against a sample model that SampleMs3d builds in memory. A
// test may alter the sample's records or its finished bytes, puts the result in a temporary folder
// with Write, reads it with Load or BaseLoad and compares the model's fields with known values.
// The round trips go a step further and compare the bytes Save produces with the bytes that were
// read. Damaged files come from a table of functions that each build one broken file; a single
// parameterised test loads them in turn and expects one error line and an empty model.
class Ms3dFileTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Hands back the full path so that a test can store the file and pass its name to Load in one
    // go. Writing the same name again is how the looping tests give each pass a new file. A name
    // with a folder in it needs that folder made first.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        WriteBytes(path, bytes);
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so file names such as sample.ms3d can
    // repeat from test to test.
    TempDir dir;
};

// Counts and pointers are checked separately because they have to agree: a count left over beside
// a null array would send a later loop through null, and a pointer left over beside a zero count
// would hide memory still held. The file name must be gone too, since GetShadowCachePath builds on
// it.
void ExpectEmpty(const ZAV_Ms3d_model& m) {
    EXPECT_EQ(m.m_numVertices, 0);
    EXPECT_EQ(m.m_numTriangles, 0);
    EXPECT_EQ(m.m_numGroups, 0);
    EXPECT_EQ(m.m_numMaterials, 0);
    EXPECT_EQ(m.m_numJoints, 0);
    EXPECT_EQ(m.m_vertices, nullptr);
    EXPECT_EQ(m.m_triangles, nullptr);
    EXPECT_EQ(m.m_groups, nullptr);
    EXPECT_EQ(m.m_materials, nullptr);
    EXPECT_EQ(m.m_joints, nullptr);
    EXPECT_EQ(m.m_comment, nullptr);
    EXPECT_EQ(m.m_fileName, nullptr);
}

// Walks the model in the order of the file's sections. The counts use ASSERT because the lines
// after them index the arrays; with a wrong count the test has to stop rather than read past the
// end.
TEST_F(Ms3dFileTest, ReadsEverySectionOfTheSample) {
    ZAV_Ms3d_model m;
    const std::string path = Write("sample.ms3d", SampleMs3d().Bytes());
    ASSERT_TRUE(m.Load(path.c_str()));
    EXPECT_STREQ(m.m_fileName, path.c_str());

    ASSERT_EQ(m.m_numVertices, 5);
    EXPECT_EQ(m.m_vertices[4].position[1], 8);
    EXPECT_EQ(m.m_vertices[2].boneId, 2);
    EXPECT_EQ(m.m_vertices[3].flags, 3);
    EXPECT_EQ(m.m_vertices[1].refCount, 2);
    // Box of (-1,0,-2)..(3,8,2): centre (1,4,0), farthest corner sqrt(4+16+4).
    const float boxMin[3] = {-1, 0, -2}, boxMax[3] = {3, 8, 2}, center[3] = {1, 4, 0};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(m.m_boxMin[axis], boxMin[axis]);
        EXPECT_EQ(m.m_boxMax[axis], boxMax[axis]);
        EXPECT_EQ(m.m_center[axis], center[axis]);
    }
    EXPECT_FLOAT_EQ(m.m_radius, std::sqrt(24.0f));
    // Measured from the origin and not taken from the box: the corner (3,8,2) would give 9+64+4 =
    // 77 under the root, while the expected sum is 65.
    EXPECT_FLOAT_EQ(m.m_originRadius, std::sqrt(1 + 64.0f));

    ASSERT_EQ(m.m_numTriangles, 3);
    EXPECT_EQ(m.m_triangles[2].vertexIndices[2], 4);
    EXPECT_EQ(m.m_triangles[1].flags, 8);
    EXPECT_EQ(m.m_triangles[0].s[2], 0.5f);
    EXPECT_EQ(m.m_triangles[2].groupIndex, 1);

    ASSERT_EQ(m.m_numGroups, 2);
    EXPECT_STREQ(m.m_groups[0].name, "body");
    EXPECT_EQ(m.m_groups[0].numTriangleIndices, 2);
    // The file holds only an index; the loader turns it into a pointer into the model's own
    // material array. Index -1, as in the second group, means no material and gives a null
    // pointer.
    EXPECT_EQ(m.m_groups[0].material, &m.m_materials[0]);
    EXPECT_EQ(m.m_groups[0].model, &m);
    EXPECT_TRUE(m.m_groups[0].render);
    EXPECT_EQ(m.m_groups[1].materialIndex, -1);
    EXPECT_EQ(m.m_groups[1].material, nullptr);
    EXPECT_EQ(m.m_groups[1].flags, 4);
    EXPECT_STREQ(m.m_groups[1].comment, "roof #ns");
    // The mark comes from the word "#ns" inside the group's comment, while the comment text itself
    // is kept whole.
    EXPECT_EQ(m.m_groups[1].zav_flags, ZAV_MS3D_MSH_NO_SHADOW);

    ASSERT_EQ(m.m_numMaterials, 2);
    const ms3d_material_t& paint = m.m_materials[0];
    EXPECT_STREQ(paint.name, "paint");
    EXPECT_STREQ(paint.tex, "paint.png");
    // An empty texture name is held as a null pointer, not as an empty string, so users of the
    // field have to test for null.
    EXPECT_EQ(paint.texAlphaMap, nullptr);
    EXPECT_EQ(paint.shininess, 16);
    EXPECT_EQ(paint.mode, 0);
    EXPECT_FALSE(paint.blend);
    // These flags are not stored as numbers in the file: they come from the words "#cull #nl" in
    // the material's comment. The cast gives both sides of the comparison the same unsigned type.
    EXPECT_EQ(paint.flags, static_cast<uint32_t>(ZAV_MS3D_MAT_CULL | ZAV_MS3D_MAT_LIGHT));
    EXPECT_EQ(paint.texType[2], ZAV_MS3D_TXT_TYPE_ADD);
    EXPECT_EQ(paint.sFactor, 770);
    const ms3d_material_t& chrome = m.m_materials[1];
    EXPECT_EQ(chrome.mode, 1);
    EXPECT_STREQ(chrome.texAlphaMap, "chrome_a.png");
    EXPECT_EQ(chrome.comment, nullptr);

    EXPECT_EQ(m.m_animationFps, 8);
    EXPECT_EQ(m.m_currentFrame, 2);
    EXPECT_EQ(m.m_totalFrames, 16);
    EXPECT_TRUE(m.m_animated);

    ASSERT_EQ(m.m_numJoints, 3);
    EXPECT_STREQ(m.m_joints[1].parentName, "root");
    // The file links joints by parent name and the loader resolves that to an index: "root" is
    // joint 0. A joint without a parent gets -1, as joint 0 does below.
    EXPECT_EQ(m.m_joints[1].parent, 0);
    EXPECT_EQ(m.m_joints[2].parent, 1);
    EXPECT_EQ(m.m_joints[0].parent, -1);
    EXPECT_EQ(m.m_joints[1].rotation[2], 0.5f);
    ASSERT_EQ(m.m_joints[0].keys->numPositionKeys, 3);
    EXPECT_EQ(m.m_joints[0].keys->positionKeys[1].time, 8);  // 1 s at 8 frames per second
    EXPECT_EQ(m.m_joints[0].keys->rotationKeys[1].value[1], 1.5f);
    // This key is stored at 0.5 s, and 0.5 times 8 frames per second gives frame 4.
    EXPECT_EQ(m.m_joints[2].keys->positionKeys[0].time, 4);
    // A joint without rotation keys still has its keys record, so the record can be read without a
    // null test and only the count says that there is nothing in it.
    EXPECT_EQ(m.m_joints[1].keys->numRotationKeys, 0);
    EXPECT_NE(m.m_joints[0].keys->tangents, nullptr);
    EXPECT_TRUE(m.m_ownKeyFrames);
    EXPECT_STREQ(m.m_joints[2].comment, "#reflector0 front");
    EXPECT_EQ(m.m_joints[2].color[2], 1);

    EXPECT_STREQ(m.m_comment, "#mass 1200");
    EXPECT_EQ(m.m_commentsSubVersion, 1);
    EXPECT_EQ(m.m_vertexExtraSubVersion, 2);
    EXPECT_EQ(m.m_vertices[3].weights[1], 25);
    EXPECT_EQ(m.m_vertices[3].boneIds[0], 1);
    EXPECT_EQ(m.m_vertices[3].extra, 1003u);
    EXPECT_EQ(m.m_jointExtraSubVersion, 1);
    EXPECT_EQ(m.m_modelExtraSubVersion, 1);
    EXPECT_EQ(m.m_jointSize, 0.5f);
    EXPECT_EQ(m.m_transparencyMode, 2);
    EXPECT_EQ(m.m_alphaRef, 0.25f);
    EXPECT_EQ(m.m_renderType, ZAV_MS3D_RENDER_TYPE_NORMAL);
    EXPECT_EQ(m.m_renderMode, ZAV_MS3D_RENDER_MODE_NORMAL);
}

// The draw layout takes each triangle's corners in the order 2, 1, 0 and
// gives every corner a unit tangent orthogonal to its normal.
TEST_F(Ms3dFileTest, BuildsPerCornerDrawArrays) {
    ZAV_Ms3d_model m;
    const std::string path = Write("sample.ms3d", SampleMs3d().Bytes());
    ASSERT_TRUE(m.Load(path.c_str()));
    const ms3d_group_t& body = m.m_groups[0];
    // Group "body" has two triangles and corners are not shared between them, so it needs 2 * 3 =
    // 6 draw vertices although the triangles use only four different model vertices.
    ASSERT_EQ(body.numVertex, 6);
    const int expected[6] = {2, 1, 0, 3, 2, 0};  // triangles (0,1,2) and (0,2,3), reversed
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const float* p = m.m_vertices[expected[c]].position;
        EXPECT_EQ(body.vertex[c].x, p[0]);
        EXPECT_EQ(body.vertex[c].y, p[1]);
        EXPECT_EQ(body.vertex[c].z, p[2]);
        // Because each corner has its own draw vertex, the index list simply counts up.
        EXPECT_EQ(body.index[c], c);
        const float3_t n = body.normal[c], t = body.tangents[c];
        // The tangent is checked by its properties, not by fixed values: a dot product of 0 with
        // the normal and a squared length of 1. The small tolerances leave room for float
        // rounding.
        EXPECT_NEAR(n.x * t.x + n.y * t.y + n.z * t.z, 0, 1e-6);
        EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1, 1e-5);
    }
    EXPECT_EQ(body.texcoord0[0].x, 0.5f);  // corner 2 of the first triangle
    EXPECT_EQ(body.texcoord0[0].y, 1.0f);
}

// With the LOD switch on, the siblings name_lod0, name_lod1, ... are loaded
// until the first one missing; Load reports the base file either way.
TEST_F(Ms3dFileTest, LoadsLodSiblingsAndReportsTheBaseFile) {
    // Both models get a file number 1, but only "house" has a number 0. The search for "hut"
    // therefore stops at once and never reaches hut_lod1.
    const std::string bytes = SampleMs3d().Bytes();
    const std::string house = Write("house.ms3d", bytes);
    Write("house_lod0.ms3d", bytes);
    Write("house_lod1.ms3d", bytes);
    const std::string hut = Write("hut.ms3d", bytes);
    Write("hut_lod1.ms3d", bytes);
    // The switch is a global function, not a setting of one model, and it has to be on before Load
    // for the siblings to be looked for.
    ZAV_Ms3d_EnableLOD(true);

    ZAV_Ms3d_model m;
    EXPECT_TRUE(m.Load(house.c_str()));
    EXPECT_EQ(m.GetNumLods(), 2);
    EXPECT_TRUE(m.m_hasLods);
    ASSERT_NE(m.GetLod(1), nullptr);
    EXPECT_EQ(m.GetLod(1)->m_numTriangles, 3);
    // Unloading the base model must drop its LODs as well, or the next Load into the same object
    // would start with the old ones.
    m.Unload();
    EXPECT_EQ(m.GetNumLods(), 0);

    // A missing number 0 means no LODs; the model itself loaded fine.
    EXPECT_TRUE(m.Load(hut.c_str()));
    EXPECT_EQ(m.GetNumLods(), 0);
    m.Unload();

    // The house siblings are still on disk here, so a count of 0 shows that the switch alone
    // decides.
    ZAV_Ms3d_EnableLOD(false);
    EXPECT_TRUE(m.Load(house.c_str()));
    EXPECT_EQ(m.GetNumLods(), 0);
    m.Unload();

    // A missing file is a failure whatever the switch says.
    EXPECT_FALSE(m.Load(dir.file("missing.ms3d").c_str()));
    ZAV_Ms3d_EnableLOD(true);
    EXPECT_FALSE(m.Load(dir.file("missing.ms3d").c_str()));
}

TEST_F(Ms3dFileTest, FileEndingAfterTheJointsKeepsTheDefaults) {
    Ms3dFixture f = SampleMs3d();
    // With -1 the fixture writes no optional block at all, and the file ends right after the
    // joints.
    f.commentsSubVersion = -1;
    // A material file beside the model is consulted only with a comments block.
    ASSERT_TRUE(Sys_MakeDirectory(dir.file("material").c_str()));
    // The word "#mask" would set a material flag if this file were read, so the check for flags 0
    // further down shows that it was left alone.
    WriteBytes(dir.file("material/paint.txt"), "#mask");
    const std::string path = Write("plain.ms3d", f.Bytes());

    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Load(path.c_str()));
    EXPECT_EQ(m.m_commentsSubVersion, 0);
    EXPECT_EQ(m.m_vertexExtraSubVersion, 0);
    EXPECT_EQ(m.m_jointExtraSubVersion, 0);
    EXPECT_EQ(m.m_modelExtraSubVersion, 0);
    EXPECT_EQ(m.m_comment, nullptr);
    EXPECT_EQ(m.m_groups[1].comment, nullptr);
    EXPECT_EQ(m.m_vertices[3].weights[0], 0);
    // Without the model extras block these three keep the model's defaults, 1, 0 and 0.6, and not
    // the sample's 0.5, 2 and 0.25.
    EXPECT_EQ(m.m_jointSize, 1);
    EXPECT_EQ(m.m_transparencyMode, 0);
    EXPECT_FLOAT_EQ(m.m_alphaRef, 0.6f);
    EXPECT_EQ(m.m_materials[0].flags, 0u);
    EXPECT_EQ(m.m_materials[0].comment, nullptr);
}

// A file may end at the boundary before any optional block.
TEST_F(Ms3dFileTest, FileMayEndAfterAnyOptionalBlock) {
    // The sections list pairs each section's name with its start offset. A file that ends after a
    // block is cut at the start of the section that follows it.
    const Ms3dFixture full = SampleMs3d();
    struct Case {
        const char* lastBlock;
        int comments, vertexExtra, jointExtra, modelExtra;
    };
    const Case cases[] = {
        {"comments", 1, 0, 0, 0},
        {"vertex extras", 1, 2, 0, 0},
        {"joint extras", 1, 2, 1, 0},
        {"model extras", 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastBlock);
        std::vector<std::pair<std::string, size_t>> sections;
        const std::string bytes = full.Bytes(&sections);
        // Stays at the full size for "model extras": that section is the last, no other start
        // follows it, and the loop below does not look at it as a candidate.
        size_t end = bytes.size();
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            if (sections[i].first == c.lastBlock)
                end = sections[i + 1].second;
        const std::string path = Write("cut.ms3d", bytes.substr(0, end));
        ZAV_Ms3d_model m;
        ASSERT_TRUE(m.BaseLoad(path.c_str()));
        EXPECT_EQ(m.m_commentsSubVersion, c.comments);
        EXPECT_EQ(m.m_vertexExtraSubVersion, c.vertexExtra);
        EXPECT_EQ(m.m_jointExtraSubVersion, c.jointExtra);
        EXPECT_EQ(m.m_modelExtraSubVersion, c.modelExtra);
    }
}

// Key times are stored in seconds and multiplied by the rate on loading. A rate of 0 would
// collapse them all to frame 0, so the loader uses 1 instead, and the keys at 1 s and 0.5 s keep
// the times 1 and 0.5.
TEST_F(Ms3dFileTest, FpsBelowOneKeepsKeyTimesInSeconds) {
    Ms3dFixture f = SampleMs3d();
    f.fps = 0;
    const std::string path = Write("still.ms3d", f.Bytes());
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    EXPECT_EQ(m.m_animationFps, 1);
    EXPECT_EQ(m.m_joints[0].keys->positionKeys[1].time, 1);
    EXPECT_EQ(m.m_joints[2].keys->positionKeys[0].time, 0.5f);
}

TEST_F(Ms3dFileTest, MaterialModeTransparencyAndIndex) {
    struct Case {
        uint8_t modeByte;
        float transparency;
        int8_t groupMaterial;
        int mode;
        bool blend;
        bool hasMaterial;
    };
    const Case cases[] = {
        {0x80, 1, 0, 1, false, true},     {0x40, 1, 0, 0, false, true},   {0xC0, 0.5f, 0, 1, true, true},
        {0x00, 0, 0, 0, false, true},     {0x00, 1, -1, 0, false, false}, {0x00, 0.999f, 5, 0, true, false},
        {0x20, 0.001f, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        // The int casts matter for the message: a uint8_t or int8_t would be printed as a
        // character.
        SCOPED_TRACE(testing::Message() << "mode " << int(c.modeByte) << " transparency " << c.transparency
                                        << " material " << int(c.groupMaterial));
        Ms3dFixture f = SampleMs3d();
        // One material is left, so index 0 is the only valid one and index 1 is the first past the
        // end.
        f.materials.resize(1);
        f.materials[0].mode = c.modeByte;
        f.materials[0].transparency = c.transparency;
        f.groups[0].material = c.groupMaterial;
        const std::string path = Write("mode.ms3d", f.Bytes());
        ZAV_Ms3d_model m;
        ASSERT_TRUE(m.BaseLoad(path.c_str()));
        const ms3d_material_t& mat = m.m_materials[0];
        EXPECT_EQ(mat.mode, c.mode);
        EXPECT_EQ(mat.blend, c.blend);
        // The material's transparency replaces the fourth component of all four colours.
        for (const float* colour : {mat.ambient, mat.diffuse, mat.specular, mat.emissive})
            EXPECT_EQ(colour[3], c.transparency);
        // The index is kept as stored even when it names no material, such as 5 here; only the
        // pointer shows whether it can be used.
        EXPECT_EQ(m.m_groups[0].materialIndex, c.groupMaterial);
        EXPECT_EQ(m.m_groups[0].material != nullptr, c.hasMaterial);
    }
}

// Comment entries naming no record are skipped; empty ones set nothing; a
// later entry for the same record replaces the earlier text.
TEST_F(Ms3dFileTest, CommentEntriesWithBadIndicesAreSkipped) {
    Ms3dFixture f = SampleMs3d();
    // The sample has groups 0 and 1, so -1 and 7 lie on either side of the valid range. Group 0
    // gets two entries, to show that the later text wins while the mark from the earlier "#cf"
    // stays.
    f.groupComments = {{-1, "#cf lost"}, {7, "#cf lost"}, {0, "#cf first"}, {0, "second"}, {1, ""}};
    // With three joints the last valid index is 2, which makes 3 the first one beyond.
    f.jointComments = {{3, "beyond"}, {0, "root joint"}};
    const std::string path = Write("comments.ms3d", f.Bytes());
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    EXPECT_STREQ(m.m_groups[0].comment, "second");
    EXPECT_EQ(m.m_groups[0].zav_flags, ZAV_MS3D_MSH_CF);  // marks gather over the entries read
    EXPECT_EQ(m.m_groups[1].comment, nullptr);
    EXPECT_STREQ(m.m_joints[0].comment, "root joint");
    EXPECT_EQ(m.m_joints[2].comment, nullptr);
}

// A material's text file beside the model replaces its comment; the words
// of the file are then applied.
TEST_F(Ms3dFileTest, MaterialFileBesideTheModelReplacesTheComment) {
    // The folder must exist before the files are written. The loader finds a file by the
    // material's name, "chrome" or "paint", with .txt added.
    ASSERT_TRUE(Sys_MakeDirectory(dir.file("material").c_str()));
    // The lines end in CR LF, which must not become part of a word or of the texture name
    // "layout.png".
    WriteBytes(dir.file("material/chrome.txt"), "#env\r\n#TextureUnit3 layout.png\r\n");
    WriteBytes(dir.file("material/paint.txt"), "#mask");
    const std::string path = Write("car.ms3d", SampleMs3d().Bytes());
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Load(path.c_str()));
    // paint's own comment "#cull #nl" is not applied once its file exists.
    EXPECT_EQ(m.m_materials[0].flags, static_cast<uint32_t>(ZAV_MS3D_MAT_MASK));
    EXPECT_STREQ(m.m_materials[0].comment, "#mask");
    EXPECT_EQ(m.m_materials[1].flags, static_cast<uint32_t>(ZAV_MS3D_MAT_ENV));
    EXPECT_STREQ(m.m_materials[1].texSpecularMap, "layout.png");
}

// What Save writes, BaseLoad reads back unchanged: the sample model saves to
// exactly the bytes it was read from.
TEST_F(Ms3dFileTest, SaveWritesBackWhatWasRead) {
    const std::string original = SampleMs3d().Bytes();
    const std::string path = Write("sample.ms3d", original);
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    const std::string copy = dir.file("copy.ms3d");
    ASSERT_TRUE(m.Save(copy.c_str()));
    // Equal bytes mean that Save undoes each conversion made on loading. A key held as frame 8,
    // for example, has to go out again as 1 s at 8 frames per second.
    EXPECT_EQ(ReadBytes(copy), original);
    // A successful Save must not leave a temporary file beside the result.
    EXPECT_FALSE(koravel_test::FileExists(copy + ".tmp"));

    ZAV_Ms3d_model again;
    ASSERT_TRUE(again.BaseLoad(copy.c_str()));
    EXPECT_EQ(again.m_materials[1].mode, 1);
    EXPECT_EQ(again.m_joints[0].keys->positionKeys[1].time, m.m_joints[0].keys->positionKeys[1].time);
    EXPECT_STREQ(again.m_comment, m.m_comment);
}

// A model without optional blocks is saved with all four sub-versions, 0.
TEST_F(Ms3dFileTest, SaveAlwaysWritesTheFourSubVersions) {
    Ms3dFixture f = SampleMs3d();
    f.commentsSubVersion = -1;
    const std::string original = f.Bytes();
    const std::string path = Write("plain.ms3d", original);
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    // Saves over the very file the model was read from, so a model must be able to replace its own
    // source.
    ASSERT_TRUE(m.Save(path.c_str()));
    // Four sub-versions of four bytes each make the 16 zero bytes that follow the joints.
    EXPECT_EQ(ReadBytes(path), original + std::string(16, '\0'));
}

// Save does not create folders; it reports the failure through its return value.
TEST_F(Ms3dFileTest, SaveIntoAMissingFolderFails) {
    const std::string path = Write("sample.ms3d", SampleMs3d().Bytes());
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    EXPECT_FALSE(m.Save(dir.file("no/such/folder/x.ms3d").c_str()));
}

TEST_F(Ms3dFileTest, UnreadableOrForeignFiles) {
    const std::string sample = Write("sample.ms3d", SampleMs3d().Bytes());
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(sample.c_str()));
    // A file that cannot be opened leaves the loaded model as it was, and is
    // no error of its own: callers look for files this way (LOD siblings).
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.BaseLoad(dir.file("missing.ms3d").c_str()));
    EXPECT_EQ(m.m_numTriangles, 3);
    // Passing the folder itself is treated like a missing file: the load fails quietly and the old
    // model stays.
    EXPECT_FALSE(m.BaseLoad(dir.path().c_str()));
    EXPECT_EQ(m.m_numTriangles, 3);
    // GoogleTest allows one stderr capture at a time, so this call, which ends the capture, has to
    // come before the next CaptureStderr below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    m.Unload();

    // A file with a header of another kind is refused with one line naming it.
    std::string wrongVersion = SampleMs3d().Bytes();
    // The id takes the first ten bytes, 0 to 9, so byte 10 is the first of the version number.
    wrongVersion[10] = 3;
    // The four files are one with another id, one with another version, one that ends inside the
    // id and one with no bytes at all.
    for (const std::string& bytes : {std::string("MS3D000001") + wrongVersion.substr(10), wrongVersion,
                                     std::string("MS3D"), std::string()}) {
        const std::string path = Write("foreign.ms3d", bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m.BaseLoad(path.c_str()));
        EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), path));
        ExpectEmpty(m);
    }
}

// ---- damaged files --------------------------------------------------------------------

struct Damage {
    const char* name;
    std::string (*make)();
};

// GoogleTest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

std::string Bytes(const Ms3dFixture& f) { return f.Bytes(); }

// Where a section of the sample starts.
size_t SectionStart(const char* section) {
    std::vector<std::pair<std::string, size_t>> sections;
    SampleMs3d().Bytes(&sections);
    for (const auto& s : sections)
        if (s.first == section)
            return s.second;
    return 0;
}

// The sample cut `into` bytes past the start of a section.
std::string CutInside(const char* section, size_t into) {
    return SampleMs3d().Bytes().substr(0, SectionStart(section) + into);
}

// The sample with one byte changed, `at` bytes past the start of a section.
std::string Patched(const char* section, size_t at, char value) {
    std::string bytes = SampleMs3d().Bytes();
    bytes[SectionStart(section) + at] = value;
    return bytes;
}

// Offsets inside the sample's sections.
constexpr size_t kFirstGroupIndices = 2 + 1 + 32 + 2;            // count, flags, name, index count
// This comes to 91: the 64 are two names of 32 bytes, the 24 are six floats.
constexpr size_t kFirstRotationKeyCount = 2 + 1 + 64 + 24;       // count, flags, names, rotation, position
// The two 16-bit key counts, for rotation and position, take the four bytes skipped here.
constexpr size_t kFirstKeys = kFirstRotationKeyCount + 4;
constexpr size_t kGroupCommentCount = 4;                          // after the sub-version
// Offset 12: four bytes of sub-version, four of count and four of index come before the length.
constexpr size_t kFirstGroupCommentLength = kGroupCommentCount + 8;  // after count and index

// The cuts fall inside a field or record, so the reader has to notice a short read in each
// section. With kFirstGroupIndices + 3, for example, three of the four bytes of the first group's
// two indices remain. The patched cases change the high bytes of counts and lengths: 0x10 in the
// top byte of a length adds 268435456, and 0x80 there sets the sign bit.
const Damage kDamages[] = {
    {"TruncatedHeader", [] { return CutInside("vertices", 0).substr(0, 12); }},
    {"TruncatedVertexCount", [] { return CutInside("vertices", 1); }},
    {"TruncatedVertices", [] { return CutInside("vertices", 20); }},
    {"TruncatedTriangles", [] { return CutInside("triangles", 100); }},
    {"TruncatedGroupHead", [] { return CutInside("groups", 20); }},
    {"TruncatedGroupIndices", [] { return CutInside("groups", kFirstGroupIndices + 3); }},
    {"TruncatedMaterials", [] { return CutInside("materials", 300); }},
    {"TruncatedAnimation", [] { return CutInside("animation", 6); }},
    {"TruncatedJointHead", [] { return CutInside("joints", 60); }},
    {"TruncatedKeys", [] { return CutInside("joints", kFirstKeys + 20); }},
    {"TruncatedCommentsSubVersion", [] { return CutInside("comments", 2); }},
    {"TruncatedComments", [] { return CutInside("comments", kFirstGroupCommentLength + 2); }},
    {"TruncatedVertexExtras", [] { return CutInside("vertex extras", 9); }},
    {"TruncatedJointExtras", [] { return CutInside("joint extras", 8); }},
    {"TruncatedModelExtras", [] { return CutInside("model extras", 6); }},
    {"VertexIndexOutOfRange",
     [] {
         Ms3dFixture f = SampleMs3d();
         // The sample has vertices 0 to 4, so 5 is the first index past the end.
         f.triangles[2].vertexIndices[1] = 5;
         return Bytes(f);
     }},
    {"TrianglesWithoutVertices",
     [] {
         Ms3dFixture f = SampleMs3d();
         f.vertices.clear();
         return Bytes(f);
     }},
    {"GroupTriangleOutOfRange",
     [] {
         Ms3dFixture f = SampleMs3d();
         // Triangle 2 exists and 3 does not, so a check of the first entry alone would miss this.
         f.groups[1].triangles = {2, 3};
         return Bytes(f);
     }},
    {"GroupTooLargeForTheDrawLayout",
     [] {
         Ms3dFixture f = SampleMs3d();
         // Each entry names the existing triangle 0, so the size of the group is the only thing
         // that can be refused.
         f.groups[0].triangles.assign(ZAV_MS3D_MAX_GROUP_TRIANGLES + 1, 0);
         return Bytes(f);
     }},
    {"HugeVertexCount", [] { return Patched("vertices", 1, '\xFF'); }},
    {"HugeGroupCount", [] { return Patched("groups", 1, '\xFF'); }},
    {"HugeJointCount", [] { return Patched("joints", 1, '\xFF'); }},
    {"HugeKeyCount", [] { return Patched("joints", kFirstRotationKeyCount + 1, '\xFF'); }},
    {"CommentLongerThanTheFile", [] { return Patched("comments", kFirstGroupCommentLength + 3, '\x10'); }},
    {"NegativeCommentLength", [] { return Patched("comments", kFirstGroupCommentLength + 3, '\x80'); }},
    {"HugeCommentCount", [] { return Patched("comments", kGroupCommentCount + 2, '\x7F'); }},
    {"NegativeCommentCount", [] { return Patched("comments", kGroupCommentCount + 3, '\xFF'); }},
    {"ModelCommentLongerThanTheFile",
     [] {
         Ms3dFixture f = SampleMs3d();
         // Leaves the comments block last in the file, so the cut below falls into the model
         // comment and not into a later block.
         f.vertexExtraSubVersion = -1;
         std::string b = f.Bytes();
         b.resize(b.size() - 6);  // the text "#mass 1200" loses its end
         return b;
     }},
};

class Ms3dDamageTest : public Ms3dFileTest, public ::testing::WithParamInterface<Damage> {};

// Each damage, a bad header too, fails the load with one line naming the file
// on standard error and leaves the model empty; the leak checker sees that
// everything read so far was released.
TEST_P(Ms3dDamageTest, FailsCleanly) {
    const std::string path = Write("damaged.ms3d", GetParam().make());
    ZAV_Ms3d_model m;
    // A setting of the caller and not data from the file: the failed load empties the model but
    // must leave it as it was.
    m.m_loopAnimation = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.Load(path.c_str()));
    EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), path));
    ExpectEmpty(m);
    EXPECT_TRUE(m.m_loopAnimation);
}

// GoogleTest builds the test names from these strings, so each has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ms3d, Ms3dDamageTest, ::testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The path is the model's own with ".ms3d" replaced by "_data.cache". It depends on the stored
// file name, so an unloaded model gives an empty string.
TEST_F(Ms3dFileTest, ShadowCacheStaysBesideTheModel) {
    const std::string bytes = SampleMs3d().Bytes();
    const std::string path = Write("car.ms3d", bytes);
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    EXPECT_EQ(m.GetShadowCachePath(), dir.file("car_data.cache"));
    m.Unload();
    EXPECT_EQ(m.GetShadowCachePath(), "");

    // Without a folder the cache is in the current folder, not at the root.
    ZAV_Ms3d_model bare;
    // Setting the name by hand gives a path with no folder part, and shows that the name alone is
    // enough, with nothing loaded.
    bare.m_fileName = strdup("car.ms3d");
    EXPECT_EQ(bare.GetShadowCachePath(), "car_data.cache");
}

}  // namespace
