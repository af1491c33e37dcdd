// Material keyword text, the texturing-type and blend-factor names, group
// comment marks, and paths relative to a model file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

namespace {

// A material as the loader leaves it before any keyword.
ms3d_material_t FreshMaterial() {
    // The zeroed struct supplies the other defaults: no flags, texture coordinates 0, no blend and
    // null text pointers, which FreeMaterialTexts can pass to free.
    ms3d_material_t m = {};
    m.texType[0] = m.texType[1] = ZAV_MS3D_TXT_TYPE_MODULATE;
    m.texType[2] = ZAV_MS3D_TXT_TYPE_ADD;
    // Both start factors differ from what the blend cases set (0x0303 and 0), so a keyword that
    // was ignored cannot pass as applied.
    m.sFactor = 770;
    m.dFactor = 1;
    // Not zero, so that "#AlphaRef none", which stores 0, can be told from a keyword that was
    // skipped.
    m.alphaRef = 0.6f;
    return m;
}

// Releases the four texts a material owns. A unit that was never named is null, which free
// accepts. The pointers are not reset, so call it once, after the last check.
void FreeMaterialTexts(ms3d_material_t& m) {
    for (char* text : {m.texGlowMap, m.texSpecularMap, m.texNormalMap, m.texHeightMap})
        free(text);
}

// One run of the keyword parser: result is compared with its return value, which holds the texture
// bits, and flags with m.flags. Both must match exactly, so a stray bit fails the case. check is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct KeywordCase {
    const char* text;
    int result;
    uint32_t flags;
    // What else the words must have changed, checked on the material.
    bool (*check)(const ms3d_material_t&);
};

// GoogleTest finds this by argument type, so it must stay in the namespace of KeywordCase; a
// failure then shows the keyword text instead of the struct's bytes.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Compares with a new fresh material instead of repeated constants, so a default changed in
// FreshMaterial is followed here. The flags are left out because the test compares them itself.
bool Unchanged(const ms3d_material_t& m) {
    const ms3d_material_t fresh = FreshMaterial();
    return m.sFactor == fresh.sFactor && m.dFactor == fresh.dFactor && m.alphaRef == fresh.alphaRef &&
           memcmp(m.texType, fresh.texType, sizeof(m.texType)) == 0 &&
           memcmp(m.texCoord, fresh.texCoord, sizeof(m.texCoord)) == 0 && !m.blend && !m.texNormalMap;
}

// The rows fix the word rules: a keyword needs its '#', matches as a whole word in either case,
// and may be followed by a comma. Given twice, the later argument wins, as "b.png" does. Numbers
// are read up to the first character that does not fit: "2x" gives 2, "0.25e1x" gives 2.5 and
// "0x10" gives 0.
const KeywordCase kKeywordCases[] = {
    {"#CULL, #nl", 0, ZAV_MS3D_MAT_CULL | ZAV_MS3D_MAT_LIGHT, Unchanged},
    {"#mask", 0, ZAV_MS3D_MAT_MASK, [](const ms3d_material_t& m) { return m.blend; }},
    {"#env #env", 0, ZAV_MS3D_MAT_ENV, Unchanged},
    {"cull nl words #cullx", 0, 0, Unchanged},
    {"#Blend_sFactor GL_ONE_MINUS_SRC_ALPHA", 0, 0, [](const ms3d_material_t& m) { return m.sFactor == 0x0303; }},
    {"#blend_dfactor gl_zero", 0, 0, [](const ms3d_material_t& m) { return m.dFactor == 0; }},
    // Constant-colour factors do not fit a signed 16-bit value and are dropped like unknown names.
    {"#Blend_dFactor GL_CONSTANT_ALPHA", 0, 0, Unchanged},
    {"#Blend_dFactor GL_ONE_MINUS_SRC_COLOR", 0, 0, Unchanged},
    {"#TexturingType2 #replace", 0, 0, [](const ms3d_material_t& m) { return m.texType[2] == 0; }},
    {"#TexturingType0 #COMBINE #TexturingType0 #DECAL", 0, 0,
     [](const ms3d_material_t& m) { return m.texType[0] == ZAV_MS3D_TXT_TYPE_DECAL; }},
    {"#TexturingType2 REPLACE", 0, 0, Unchanged},
    {"#TexturingCoord1 -3", 0, 0, Unchanged},
    {"#TexturingCoord0 2x", 0, 0, [](const ms3d_material_t& m) { return m.texCoord[0] == 2; }},
    // 65537 kept in 16 bits is 1.
    {"#TexturingCoord1 65537", 0, 0, [](const ms3d_material_t& m) { return m.texCoord[1] == 1; }},
    {"#AlphaRef 0.25e1x", 0, 0, [](const ms3d_material_t& m) { return m.alphaRef == 2.5f; }},
    {"#AlphaRef none", 0, 0, [](const ms3d_material_t& m) { return m.alphaRef == 0; }},
    {"#AlphaRef 0x10", 0, 0, [](const ms3d_material_t& m) { return m.alphaRef == 0; }},
    {"#ForceAlpha 255 256 -1", 0, ZAV_MS3D_MAT_FORCE_ALPHA,
     [](const ms3d_material_t& m) {
         // Each number keeps its low 8 bits: 255 stays, 256 becomes 0 and -1 becomes 255. The
         // casts make the comparison with 255 hold even where the stored type is signed and would
         // read back as -1.
         return static_cast<uint8_t>(m.force_alpha[0]) == 255 && m.force_alpha[1] == 0 &&
                static_cast<uint8_t>(m.force_alpha[2]) == 255;
     }},
    {"#TextureUnit4 \"my normal.png\"", ZAV_MS3D_TEXTURE_NORMAL, 0,
     [](const ms3d_material_t& m) { return m.texNormalMap && strcmp(m.texNormalMap, "my normal.png") == 0; }},
    {"#TextureUnit2 a.png #TextureUnit2 b.png #TextureUnit5 h.png",
     ZAV_MS3D_TEXTURE_GLOW | ZAV_MS3D_TEXTURE_HEIGHT, 0,
     [](const ms3d_material_t& m) { return strcmp(m.texGlowMap, "b.png") == 0 && m.texHeightMap; }},
    // Keywords at the end of the text have no arguments and are ignored.
    {"#AlphaRef", 0, 0, Unchanged},
    {"#cull #ForceAlpha 1 2", 0, ZAV_MS3D_MAT_CULL, Unchanged},
    {"#TextureUnit3", 0, 0, [](const ms3d_material_t& m) { return m.texSpecularMap == nullptr; }},
};

class MaterialKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

// The checks are EXPECTs, so a mismatch still reaches the release of the texts at the end.
TEST_P(MaterialKeywordTest, AppliesTheWords) {
    const KeywordCase& c = GetParam();
    ms3d_material_t m = FreshMaterial();
    // The model path is passed, yet the cases expect texture names stored as written: "my
    // normal.png" gets no "models/" in front.
    EXPECT_EQ(ZAV_Ms3d_CreateMatrialFlag(&m, c.text, "models/a.ms3d"), c.result);
    EXPECT_EQ(m.flags, c.flags);
    EXPECT_TRUE(c.check(m));
    FreeMaterialTexts(m);
}

// There is no name generator, so the tests are numbered by their place in the table; a row put in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Ms3d, MaterialKeywordTest, ::testing::ValuesIn(kKeywordCases));

using MaterialKeywords = koravel_test::Ms3dModuleTest<>;

// Both the text and the model path may be null; the parser then reports no textures and sets no
// flags.
TEST_F(MaterialKeywords, NullTextChangesNothing) {
    ms3d_material_t m = FreshMaterial();
    EXPECT_EQ(ZAV_Ms3d_CreateMatrialFlag(&m, nullptr, nullptr), 0);
    EXPECT_EQ(m.flags, 0u);
}

// Texturing types are looked up with their '#', blend factors without one. An unknown name gives
// -1.
TEST_F(MaterialKeywords, NameTablesIgnoreCase) {
    EXPECT_EQ(ZAV_Ms3d_GetTexturingType("#modulate"), ZAV_MS3D_TXT_TYPE_MODULATE);
    EXPECT_EQ(ZAV_Ms3d_GetTexturingType("#Combine"), ZAV_MS3D_TXT_TYPE_COMBINE);
    EXPECT_EQ(ZAV_Ms3d_GetTexturingType("MODULATE"), -1);
    EXPECT_EQ(ZAV_Ms3d_GetBlendType("gl_src_alpha_saturate"), 0x0308);
    EXPECT_EQ(ZAV_Ms3d_GetBlendType("GL_BLEND"), 0x0BE2);
    // OpenGL defines this factor as 0x8001, which in 16 signed bits is 32769 - 65536 = -32767.
    // Only the sign is checked, since a negative value is what marks a factor as unusable.
    EXPECT_LT(ZAV_Ms3d_GetBlendType("GL_CONSTANT_COLOR"), 0);
    EXPECT_EQ(ZAV_Ms3d_GetBlendType("GL_ONE_MINUS_SRC_COLOR"), -1);
}

// Unlike material keywords, the marks are found by a plain search for the characters: "x#cfy"
// counts, while "#NS" in capitals does not.
TEST(GroupMarks, FoundAnywhereInTheCommentWithExactCase) {
    struct Case {
        const char* comment;
        int flags;
    };
    const Case cases[] = {
        {"glass #ns, frame #cf", ZAV_MS3D_MSH_CF | ZAV_MS3D_MSH_NO_SHADOW},
        {"x#cfy", ZAV_MS3D_MSH_CF},
        {"#NS #CF", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        ms3d_group_t g = {};
        // The cast only fits the literal to the field's type. The group is never unloaded, so
        // nothing tries to free the literal, and the function must not write to it.
        g.comment = const_cast<char*>(c.comment);
        ZAV_Ms3d_CreateGroupFlag(&g);
        EXPECT_EQ(g.zav_flags, c.flags) << (c.comment ? c.comment : "(none)");
    }
}

// The folder is the model path up to and including its last '/', or its last back-slash when it
// has no '/'. With neither, the name stands alone. An empty or null name gives no path.
TEST(ModelPaths, NameGoesIntoTheModelsFolder) {
    struct Case {
        const char* name;
        const char* modelPath;
        const char* expected;  // null: no path
    };
    const Case cases[] = {
        {"tex.png", "models/car/car.ms3d", "models/car/tex.png"},
        {"tex.png", "a\\b/c.ms3d", "a\\b/tex.png"},
        {"tex.png", "a/b\\c.ms3d", "a/tex.png"},  // the last '/' wins over a later back-slash
        {"tex.png", "a\\b\\c.ms3d", "a\\b\\tex.png"},
        {"tex.png", "c.ms3d", "tex.png"},
        {"tex.png", nullptr, "tex.png"},
        {"", "models/c.ms3d", nullptr},
        {nullptr, "models/c.ms3d", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : "(null)") << " beside "
                                        << (c.modelPath ? c.modelPath : "(null)"));
        // The result is heap memory the caller frees, or null when there is no name; free takes
        // both.
        char* path = GetFilePath(c.name, c.modelPath);
        if (c.expected)
            EXPECT_STREQ(path, c.expected);
        else
            EXPECT_EQ(path, nullptr);
        free(path);

        // The marker is not heap memory and not null. It shows that PrepareFilePath leaves the
        // pointer alone when there is no path, and that it does not free the value it overwrites.
        char* prepared = reinterpret_cast<char*>(&path);  // any marker value
        PrepareFilePath(prepared, c.name, c.modelPath);
        if (c.expected) {
            EXPECT_STREQ(prepared, c.expected);
            // Only this branch has received an allocated path; in the other one the pointer still
            // holds the marker.
            free(prepared);
        } else {
            EXPECT_EQ(prepared, reinterpret_cast<char*>(&path));
        }
    }
}

// Long folders and names are not cut at any fixed length.
TEST(ModelPaths, LongPathsStayWhole) {
    // The joined path has 301 + 204 = 505 characters. Only text is handled, so neither the folder
    // nor the file has to exist.
    const std::string folder = std::string(300, 'f') + "/";
    const std::string name = std::string(200, 'n') + ".png";
    char* path = GetFilePath(name.c_str(), (folder + "m.ms3d").c_str());
    EXPECT_EQ(std::string(path), folder + name);
    free(path);
}

// The lookup goes through the materials that the groups use, finds the keyword and compares the
// whole word after it, ignoring case in both.
TEST_F(MaterialKeywords, ArgumentLookupOverTheGroupsMaterials) {
    koravel_test::TempDir dir;
    koravel_test::Ms3dFixture f = koravel_test::SampleMs3d();
    f.materialComments = {{0, "#Shader water, \"#Colour\" BLUE #last"}, {1, "#Shader glass"}};
    ZAV_Ms3d_model m;
    ASSERT_TRUE(koravel_test::BaseLoadMs3d(m, f, dir.file("m.ms3d")));

    // The comma after "water" separates words and is not part of the argument.
    EXPECT_TRUE(m.IsArgumentByComment("#shader", "WATER"));
    // The quotes are taken off before the comparison, so a quoted word can still serve as a
    // keyword.
    EXPECT_TRUE(m.IsArgumentByComment("#colour", "blue"));
    EXPECT_FALSE(m.IsArgumentByComment("#shader", "wat"));
    // Nothing follows the last word, so the lookup has to stop at the end of the text and answer
    // false.
    EXPECT_FALSE(m.IsArgumentByComment("#last", ""));
    // Material 1 is used by no group, so its words are not looked at.
    EXPECT_FALSE(m.IsArgumentByComment("#Shader", "glass"));
}

}  // namespace
