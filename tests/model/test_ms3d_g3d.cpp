// G3d model files: export, import, and what a damaged file does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "core/zav_endian.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

// Tests the G3d format by sending the sample MS3D model through it. SetUp loads the sample into
// source; a test exports that to g3d, imports the file into a second model and compares the two.
// Where single bytes matter, the file is read inflated, checked or changed, and written back
// compressed before the import. The damage cases do this from a table of cuts and patches and
// expect one error line and an empty model.
class G3dTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // An override replaces the base version, so the module's own SetUp has to be called by hand,
    // and first, before a model is loaded. If the ASSERT fails, GoogleTest skips the test body, so
    // no test runs on an empty source.
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        ASSERT_TRUE(koravel_test::BaseLoadMs3d(source, koravel_test::SampleMs3d(), dir.file("sample.ms3d")));
        g3d = dir.file("sample.g3d");
    }

    // Tests compare and patch this plain stream, as the offsets of the fields hold only there and
    // not in the compressed file.
    std::vector<unsigned char> Inflated(const std::string& file) {
        std::vector<unsigned char> bytes;
        EXPECT_EQ(ZAV_Ms3d_ReadFile(file.c_str(), true, bytes), ZAV_Ms3d_ReadResult::ok);
        return bytes;
    }

    // Turns a model into MS3D bytes so that two models can be compared in one step. Both calls in
    // a comparison write the same file, which is fine because the bytes are read back before the
    // function returns.
    std::string Saved(ZAV_Ms3d_model& model) {
        const std::string path = dir.file("saved.ms3d");
        EXPECT_TRUE(model.Save(path.c_str()));
        return koravel_test::ReadBytes(path);
    }

    koravel_test::TempDir dir;
    ZAV_Ms3d_model source;
    // Only a path after SetUp; the file appears when a test exports to it.
    std::string g3d;
};

// Sets every value a G3d file carries beyond an MS3D file.
void UseEveryG3dField(ZAV_Ms3d_model& m) {
    m.m_hasTexCoord1 = true;
    m.m_ragDoll = true;
    for (int t = 0; t < m.GetNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            // The values differ so that mixed-up records show: s1 is 0.5, 1.5 and 2.5 for
            // triangles 0 to 2, and t1 is 0, -0.25 and -0.5 for the three corners.
            m.GetTriangle(t)->s1[k] = 0.5f + static_cast<float>(t);
            m.GetTriangle(t)->t1[k] = -0.25f * static_cast<float>(k);
        }
    ms3d_material_t* mat = m.GetMaterial(1);
    mat->mode = 2;
    mat->flags = ZAV_MS3D_MAT_MASK | ZAV_MS3D_MAT_CULL;
    mat->texType[2] = ZAV_MS3D_TXT_TYPE_COMBINE;
    mat->texCoord[1] = 1;
    mat->texForce[0] = 0.25f;
    mat->sFactor = 0x0302;
    mat->dFactor = 0x0303;
    mat->alphaRef = 0.125f;
    mat->cubemapScale = 3;
    mat->texLightMap = strdup("light.png");
    mat->texGlowMap = strdup("glow.png");
    mat->texSpecularMap = strdup("specular.png");
    mat->texNormalMap = strdup("normal.png");
    mat->texHeightMap = strdup("height.png");
}

// Covers what the comparison of saved MS3D bytes cannot show in full; the name and colours are
// left to that comparison. The memcmp calls demand bit-equal floats, as a plain store and load
// should give.
void ExpectSameMaterial(const ms3d_material_t& a, const ms3d_material_t& b) {
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(memcmp(a.texType, b.texType, sizeof(a.texType)), 0);
    EXPECT_EQ(memcmp(a.texCoord, b.texCoord, sizeof(a.texCoord)), 0);
    EXPECT_EQ(memcmp(a.texForce, b.texForce, sizeof(a.texForce)), 0);
    EXPECT_EQ(a.sFactor, b.sFactor);
    EXPECT_EQ(a.dFactor, b.dFactor);
    EXPECT_EQ(a.alphaRef, b.alphaRef);
    EXPECT_EQ(a.cubemapScale, b.cubemapScale);
    // Runs over pointers to members, so one loop body serves all eight texts. Null and non-null
    // must match first, since a missing text has to stay missing. The ASSERT leaves only this
    // function, not the calling test.
    for (char* ms3d_material_t::*name :
         {&ms3d_material_t::tex, &ms3d_material_t::texAlphaMap, &ms3d_material_t::texLightMap,
          &ms3d_material_t::texGlowMap, &ms3d_material_t::texSpecularMap, &ms3d_material_t::texNormalMap,
          &ms3d_material_t::texHeightMap, &ms3d_material_t::comment}) {
        ASSERT_EQ(a.*name == nullptr, b.*name == nullptr);
        if (a.*name) {
            EXPECT_STREQ(a.*name, b.*name);
        }
    }
}

TEST_F(G3dTest, ExportAndImportReproduceTheModel) {
    UseEveryG3dField(source);
    // The model comment and the model-extra values are MS3D's alone.
    free(source.m_comment);
    source.m_comment = nullptr;
    source.m_jointSize = 1;
    source.m_transparencyMode = TRANSPARENCY_MODE_SIMPLE;
    source.m_alphaRef = 0.6f;
    ASSERT_TRUE(source.Export_G3d(g3d.c_str()));

    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Import_G3d(g3d.c_str()));
    // One comparison for everything that MS3D stores; the checks below add what only G3d carries
    // and what the import has to rebuild.
    EXPECT_EQ(Saved(m), Saved(source));
    EXPECT_STREQ(m.m_fileName, g3d.c_str());
    EXPECT_TRUE(m.m_hasTexCoord1);
    EXPECT_TRUE(m.m_ragDoll);
    for (int t = 0; t < m.GetNumTriangles(); ++t) {
        EXPECT_EQ(memcmp(m.GetTriangle(t)->s1, source.GetTriangle(t)->s1, sizeof(float[3])), 0);
        EXPECT_EQ(memcmp(m.GetTriangle(t)->t1, source.GetTriangle(t)->t1, sizeof(float[3])), 0);
    }
    for (int i = 0; i < m.GetNumMaterials(); ++i)
        ExpectSameMaterial(*m.GetMaterial(i), *source.GetMaterial(i));
    for (int g = 0; g < m.GetNumGroups(); ++g) {
        EXPECT_EQ(m.GetGroup(g)->zav_flags, source.GetGroup(g)->zav_flags);
        // The back pointer must name the importing model; one left at the source would dangle once
        // that model is gone.
        EXPECT_EQ(m.GetGroup(g)->model, &m);
        EXPECT_EQ(m.GetGroup(g)->numVertex, source.GetGroup(g)->numVertex);  // draw data rebuilt
    }
    EXPECT_EQ(m.GetGroup(0)->material, m.GetMaterial(0));
    EXPECT_EQ(m.GetGroup(1)->material, nullptr);
    EXPECT_EQ(memcmp(m.m_boxMin, source.m_boxMin, sizeof(m.m_boxMin)), 0);
    EXPECT_EQ(memcmp(m.m_boxMax, source.m_boxMax, sizeof(m.m_boxMax)), 0);
    EXPECT_EQ(memcmp(m.m_center, source.m_center, sizeof(m.m_center)), 0);
    EXPECT_EQ(m.m_radius, source.m_radius);
    EXPECT_EQ(m.m_originRadius, source.m_originRadius);
    EXPECT_TRUE(m.m_animated);
    EXPECT_TRUE(m.m_ownKeyFrames);
    for (int j = 0; j < m.GetNumJoints(); ++j) {
        EXPECT_EQ(m.GetJoint(j)->parent, source.GetJoint(j)->parent);
        EXPECT_EQ(memcmp(m.GetJoint(j)->matrixGlobalSkeleton, source.GetJoint(j)->matrixGlobalSkeleton,
                         sizeof(float[3][4])),
                  0);
        EXPECT_NE(m.GetJoint(j)->keys->tangents, nullptr);
    }
    EXPECT_EQ(m.m_commentsSubVersion, 1);
    EXPECT_EQ(m.m_vertexExtraSubVersion, 2);

    // Exported again, the model writes the same stream.
    const std::string again = dir.file("again.g3d");
    ASSERT_TRUE(m.Export_G3d(again.c_str()));
    // Compares the inflated streams, so the result does not depend on how the bytes were
    // compressed.
    EXPECT_EQ(Inflated(again), Inflated(g3d));
}

// Covers the shortest form of a group record: a null text is stored as length 0 and comes back as
// null, not as an empty string.
TEST_F(G3dTest, MissingTextsAndEmptyGroupsStoreOnlyTheirCounts) {
    ms3d_group_t* roof = source.GetGroup(1);
    free(roof->name);
    free(roof->comment);
    free(roof->triangleIndices);
    roof->name = roof->comment = nullptr;
    roof->triangleIndices = nullptr;
    roof->numTriangleIndices = 0;
    ASSERT_TRUE(source.Export_G3d(g3d.c_str()));

    // After group 0 ("body", two triangles, comment-less): name length 0,
    // flags, marks, material, count 0 with its padding, comment length 0.
    const std::vector<unsigned char> bytes = Inflated(g3d);
    // Adds up to 435: group 0's name length is at 402, then come four bytes of length, five of
    // "body" with its zero, three fields of four bytes, the padded count, two 16-bit indices and
    // the comment length.
    const size_t group1 = 402 + 4 + 5 + 4 + 4 + 4 + 4 + 2 * 2 + 4;
    EXPECT_EQ(ZAV_GetLE32(&bytes[group1]), 0u);
    // Offset 16 follows the name length, flags, marks and material, four bytes each. The count has
    // 16 bits and two bytes of padding, which puts the comment length at 20 and the next section
    // at 24.
    EXPECT_EQ(ZAV_GetLE16(&bytes[group1 + 16]), 0u);
    EXPECT_EQ(ZAV_GetLE32(&bytes[group1 + 20]), 0u);
    EXPECT_EQ(ZAV_GetLE16(&bytes[group1 + 24]), 2u) << "the material count follows";

    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Import_G3d(g3d.c_str()));
    EXPECT_EQ(m.GetGroup(1)->name, nullptr);
    EXPECT_EQ(m.GetGroup(1)->comment, nullptr);
    EXPECT_EQ(m.GetGroup(1)->triangleIndices, nullptr);
    EXPECT_EQ(m.GetGroup(1)->numVertex, 0);
}

// Only the counts are set to 0; the joints and their keys records remain. The animated flag must
// therefore follow from the number of keys, not from the presence of joints.
TEST_F(G3dTest, JointsWithoutKeysImportUnanimated) {
    for (int j = 0; j < source.GetNumJoints(); ++j)
        source.GetJoint(j)->keys->numRotationKeys = source.GetJoint(j)->keys->numPositionKeys = 0;
    ASSERT_TRUE(source.Export_G3d(g3d.c_str()));
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Import_G3d(g3d.c_str()));
    EXPECT_FALSE(m.m_animated);
    EXPECT_EQ(m.GetNumJoints(), 3);
}

// The animation clock divides by the keyframe rate: a file whose rate is 0
// or not a number still loads with a rate of 1, as an MS3D file does, and
// the clock then moves the frame by finite steps.
TEST_F(G3dTest, KeyframeRatesBelowOneLoadAsOne) {
    // Not-a-number needs its own case: every ordered comparison with it is false, so a test
    // written as "rate < 1" would let it through.
    for (const float stored : {0.0f, -3.0f, std::nanf("")}) {
        SCOPED_TRACE(stored);
        source.m_animationFps = stored;
        ASSERT_TRUE(source.Export_G3d(g3d.c_str()));
        ZAV_Ms3d_model m;
        ASSERT_TRUE(m.Import_G3d(g3d.c_str()));
        EXPECT_EQ(m.GetAnimationFps(), 1);
        // One step of the clock is enough to show a bad rate, since a division by 0 would leave
        // the frame infinite or not a number.
        m.UpdateAnimation(1.0f);
        EXPECT_TRUE(std::isfinite(m.GetFrame()));
    }
}

// Separates two kinds of failure. A file that cannot be opened changes nothing and prints nothing,
// while one that opens but holds other data clears the model and prints one line.
TEST_F(G3dTest, ForeignOrMissingFilesAreRefused) {
    ZAV_Ms3d_model m;
    m.m_animationFps = 5;  // a mark that Clear resets
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.Import_G3d(dir.file("missing.g3d").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(m.m_animationFps, 5) << "a file that cannot be opened leaves the model alone";

    const std::string other = dir.file("other.g3d");
    const std::string text = "ZAV_Mode1 and more bytes than a header";
    // Written compressed like a real export, so the file unpacks well and is refused for its
    // contents.
    ASSERT_TRUE(ZAV_Ms3d_WriteFile(other.c_str(), std::vector<unsigned char>(text.begin(), text.end()), true));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.Import_G3d(other.c_str()));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), other));
    // The mark 5 has gone back to the 24 that a cleared model holds.
    EXPECT_EQ(m.m_animationFps, 24);
    EXPECT_EQ(m.m_fileName, nullptr);

    EXPECT_FALSE(source.Export_G3d(dir.file("no/such/folder.g3d").c_str()));
}

// One change to the exported stream. The patch is applied before the cut, so its position always
// counts in the full stream.
struct Damage {
    const char* name;
    long cut;    // bytes kept of the inflated file, or (below 0) dropped from its end; 0 keeps all
    size_t at;   // where `patch` goes, when it is not empty
    std::string patch;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Low byte first, as the stream stores it: 2000 is 0x07D0 and becomes D0 07.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string I32(int32_t v) {
    unsigned char b[4];
    ZAV_PutLE32(b, static_cast<uint32_t>(v));
    return std::string(reinterpret_cast<const char*>(b), 4);
}

class G3dDamageTest : public G3dTest, public ::testing::WithParamInterface<Damage> {};

// Where the sample's fields lie in its stream: header 61 bytes, vertex count
// at 61, triangle count at 188 with triangle 0's corners at 192, group count
// at 400 and group 0's name length at 402, its triangle count at 423 and its
// triangle list at 427.
TEST_P(G3dDamageTest, FailsAndLeavesTheModelEmpty) {
    const Damage& d = GetParam();
    ASSERT_TRUE(source.Export_G3d(g3d.c_str()));
    // The offsets fit the sample's sizes: five vertices of 25 bytes after the count at 61 end at
    // 63 + 125 = 188, and three triangles of 70 bytes after the count there end at 190 + 210 =
    // 400. A change to the sample or the layout moves them, and the table has to follow.
    std::vector<unsigned char> bytes = Inflated(g3d);
    if (!d.patch.empty())
        memcpy(bytes.data() + d.at, d.patch.data(), d.patch.size());
    if (d.cut)
        bytes.resize(d.cut > 0 ? static_cast<size_t>(d.cut) : bytes.size() - static_cast<size_t>(-d.cut));
    // Compressed again, so that the import gets past unpacking and meets the damage itself.
    ASSERT_TRUE(ZAV_Ms3d_WriteFile(g3d.c_str(), bytes, true));

    ZAV_Ms3d_model m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.Import_G3d(g3d.c_str()));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), g3d));
    EXPECT_EQ(m.GetNumVertices(), 0);
    EXPECT_EQ(m.GetNumGroups(), 0);
    EXPECT_EQ(m.GetNumJoints(), 0);
    EXPECT_EQ(m.m_fileName, nullptr);
}

// Wrong indices are the first past the end: vertex 5 of 0 to 4, triangle 3 of 0 to 2. A cut at 404
// keeps two of the four bytes of the name length. 2000 vertices of 25 bytes would need 50000
// bytes. A group of 21846 triangles has 65538 corners, more than 16 bits can number.
const Damage kDamages[] = {
    {"InsideTheMagic", 5, 0, ""},
    {"InsideTheHeader", 40, 0, ""},
    {"InsideTheVertices", 100, 0, ""},
    {"InsideTheGroupName", 404, 0, ""},
    {"LastByteMissing", -1, 0, ""},
    {"MoreVerticesThanStored", 0, 61, U16(2000)},
    {"TriangleNamesAMissingVertex", 0, 192, U16(5)},
    {"GroupNamesAMissingTriangle", 0, 427, U16(3)},
    {"GroupBeyondTheDrawLimit", 0, 423, U16(21846)},
    {"NegativeTextLength", 0, 402, I32(-1)},
    {"TextLongerThanTheFile", 0, 402, I32(1 << 30)},
};
INSTANTIATE_TEST_SUITE_P(Ms3d, G3dDamageTest, ::testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The reader must end the text by the stored length and not rely on a zero in the file, or it
// would run on into the flags that follow.
TEST_F(G3dTest, TextWithoutItsZeroEndsAtItsLength) {
    ASSERT_TRUE(source.Export_G3d(g3d.c_str()));
    std::vector<unsigned char> bytes = Inflated(g3d);
    // The length at 402 takes four bytes, "body" lies at 406 to 409, and its zero is at 410. The
    // stored length of 5 is unchanged, so all five letters belong to the name.
    bytes[410] = 'X';  // "body" and its terminator become "bodyX"
    ASSERT_TRUE(ZAV_Ms3d_WriteFile(g3d.c_str(), bytes, true));
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Import_G3d(g3d.c_str()));
    EXPECT_STREQ(m.GetGroupName(0), "bodyX");
}

}  // namespace
