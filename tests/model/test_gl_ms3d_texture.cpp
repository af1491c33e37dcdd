// A model's textures under Xvfb: loading them through the texture manager,
// handing them back, replacing the base texture, drawing with them, and the
// light-map data file.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "ms3d_arm.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "texture_state.h"
#include "core/zav_endian.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;
using koravel_test::PngPicture;
using koravel_test::WriteBytes;

namespace {

// Material 0 "paint": paint.png with a glow map from its keywords.
// Material 1 "decal": masked, colour.png with alpha.png.
// Material 2 "stencil": masked without an alpha map.
// Material 3 "lost": names a file that is not there.
Ms3dFixture TexturedModel() {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d(true);
    f.materials[0].name = "paint";
    f.materials[0].texture = "paint.png";
    Ms3dFixture::Material decal;
    decal.name = "decal";
    decal.texture = "colour.png";
    decal.alphaMap = "alpha.png";
    Ms3dFixture::Material stencil;
    stencil.name = "stencil";
    stencil.texture = "paint.png";
    Ms3dFixture::Material lost;
    lost.name = "lost";
    lost.texture = "missing.png";
    f.materials.push_back(decal);
    f.materials.push_back(stencil);
    f.materials.push_back(lost);
    f.commentsSubVersion = 1;
    f.materialComments = {{0, "#TextureUnit2 glow.png"}, {1, "#mask"}, {2, "#mask"}};
    return f;
}

class Ms3dTextureTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        // paint.png is red to green along its width, so a drawn arm shows where it is.
        WriteBytes(dir.file("paint.png"), PngPicture(2, 1, 3, {255, 0, 0, 0, 255, 0}));
        WriteBytes(dir.file("colour.png"), PngPicture(2, 2, 3, std::vector<unsigned char>(12, 200)));
        WriteBytes(dir.file("alpha.png"), PngPicture(2, 2, 3, std::vector<unsigned char>(12, 100)));
        WriteBytes(dir.file("glow.png"), PngPicture(1, 1, 3, {9, 9, 9}));
        WriteBytes(dir.file("other.png"), PngPicture(1, 1, 3, {0, 0, 255}));
    }
    void TearDown() override {
        ZAV_FreeTextureManager();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        Ms3dModuleTest::TearDown();
    }

    std::string Write(const Ms3dFixture& f, const std::string& name) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(koravel_test::WriteMs3d(f, path));
        return path;
    }
    // The manager's holders of a texture, 0 when it does not hold it.
    static int Holders(GLuint texture) {
        for (const auto& record : ZAV_TextureManager->textures)
            if (record.id == texture)
                return record.refs;
        return 0;
    }

    koravel_test::ScopedTextureState state;
    koravel_test::TempDir dir;
};

TEST_F(Ms3dTextureTest, MaterialsTakeTheirTexturesFromTheManager) {
    const std::string path = Write(TexturedModel(), "car.ms3d");
    ZAV_Ms3d_model car, twin;
    ASSERT_TRUE(car.Load(path.c_str()));
    ASSERT_TRUE(twin.Load(path.c_str()));
    car.LoadTextures();
    twin.LoadTextures();

    const ms3d_material_t& paint = car.m_materials[0];
    EXPECT_NE(paint.texID, 0u);
    EXPECT_TRUE(paint.texRemovable);
    EXPECT_EQ(twin.m_materials[0].texID, paint.texID);  // one texture per path
    EXPECT_EQ(Holders(paint.texID), 2);
    EXPECT_NE(paint.texGlowMapID, 0u);
    EXPECT_TRUE(paint.texGlowMapRemovable);
    EXPECT_EQ(paint.texAlphaMapID, 0u);
    EXPECT_FALSE(paint.texAlphaMapRemovable);

    // A masked material with an alpha map: colour and alpha in a texture of its
    // own, outside the manager, and the alpha map besides.
    const ms3d_material_t& decal = car.m_materials[1];
    EXPECT_TRUE(glIsTexture(decal.texID));
    EXPECT_EQ(Holders(decal.texID), 0);
    EXPECT_NE(twin.m_materials[1].texID, decal.texID);
    EXPECT_TRUE(decal.texRemovable);
    EXPECT_NE(decal.texAlphaMapID, 0u);
    EXPECT_EQ(Holders(decal.texAlphaMapID), 2);

    // Masked without an alpha map: no base texture at all.
    EXPECT_EQ(car.m_materials[2].texID, 0u);
    EXPECT_FALSE(car.m_materials[2].texRemovable);
    // A missing file leaves the material untextured.
    EXPECT_EQ(car.m_materials[3].texID, 0u);

    // Handing them back: shared textures live on while the twin holds them,
    // the decal's own texture goes at once, and the cube map stays.
    car.m_materials[0].texCubeMapID = 77;
    const GLuint decalTexture = decal.texID;
    const GLuint paintTexture = paint.texID;
    car.FreeTextures();
    for (int i = 0; i < car.m_numMaterials; ++i) {
        const ms3d_material_t& m = car.m_materials[i];
        for (GLuint name : {m.texID, m.texAlphaMapID, m.texGlowMapID, m.texLightMapID, m.texSpecularMapID,
                            m.texNormalMapID, m.texHeightMapID})
            EXPECT_EQ(name, 0u) << "material " << i;
    }
    EXPECT_FALSE(car.m_materials[0].texRemovable);
    EXPECT_FALSE(car.m_materials[1].texRemovable);
    EXPECT_EQ(car.m_materials[0].texCubeMapID, 77u);
    EXPECT_FALSE(glIsTexture(decalTexture));
    EXPECT_TRUE(glIsTexture(paintTexture));
    EXPECT_EQ(Holders(paintTexture), 1);
    twin.Unload();  // unloading hands the textures back too
    EXPECT_FALSE(glIsTexture(paintTexture));
    EXPECT_TRUE(ZAV_TextureManager->textures.empty());
}

TEST_F(Ms3dTextureTest, LodModelsLoadAndFreeTheirTexturesWithTheModel) {
    Write(TexturedModel(), "tower.ms3d");
    Write(TexturedModel(), "tower_lod0.ms3d");
    ZAV_Ms3d_EnableLOD(true);
    ZAV_Ms3d_model tower;
    ASSERT_TRUE(tower.Load(dir.file("tower.ms3d").c_str()));
    ASSERT_EQ(tower.GetNumLods(), 1);
    tower.LoadTextures();
    const GLuint lodPaint = tower.GetLod(0)->m_materials[0].texID;
    EXPECT_NE(lodPaint, 0u);
    tower.FreeTextures();
    EXPECT_EQ(tower.GetLod(0)->m_materials[0].texID, 0u);
    EXPECT_EQ(tower.GetLod(0)->m_materials[0].texGlowMapID, 0u);
    EXPECT_TRUE(ZAV_TextureManager->textures.empty());
}

TEST_F(Ms3dTextureTest, ReplacingTheBaseTexture) {
    ZAV_Ms3d_model car;
    ASSERT_TRUE(car.Load(Write(TexturedModel(), "car.ms3d").c_str()));
    car.LoadTextures();
    ms3d_material_t* paint = &car.m_materials[0];
    const GLuint original = paint->texID;

    // A path that gives no texture changes nothing.
    car.ReplaceTexture(paint, dir.file("nowhere.png").c_str());
    EXPECT_EQ(paint->texID, original);
    EXPECT_TRUE(paint->texRemovable);

    // A loaded replacement: the old texture goes back to the manager.
    car.ReplaceTexture(paint, dir.file("other.png").c_str());
    const GLuint other = paint->texID;
    EXPECT_NE(other, original);
    EXPECT_TRUE(paint->texRemovable);
    EXPECT_FALSE(glIsTexture(original));  // its last holder
    EXPECT_EQ(Holders(other), 1);

    // The caller's own texture: the loaded one is released, the new one not owned.
    GLuint own = 0;
    glGenTextures(1, &own);
    glBindTexture(GL_TEXTURE_2D, own);
    car.ReplaceTexture(paint, static_cast<GLuint>(0));  // no texture: nothing changes
    EXPECT_EQ(paint->texID, other);
    car.ReplaceTexture(paint, own);
    EXPECT_EQ(paint->texID, own);
    EXPECT_FALSE(paint->texRemovable);
    EXPECT_FALSE(glIsTexture(other));
    car.FreeTextures();
    EXPECT_EQ(paint->texID, 0u);
    EXPECT_TRUE(glIsTexture(own));  // still the caller's
    glDeleteTextures(1, &own);
}

// A model textured from its files draws the same from buffers and from client arrays.
TEST_F(Ms3dTextureTest, TexturedModelDrawsTheSameFromBuffersAndClientArrays) {
    const std::string path = Write(TexturedModel(), "car.ms3d");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 5, -2, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    std::vector<uint8_t> pictures[2];
    for (bool vbo : {false, true}) {
        koravel_test::ResetMs3dModule(vbo);
        ZAV_Ms3d_model car;
        ASSERT_TRUE(car.Load(path.c_str()));
        car.LoadTextures();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        car.Render();
        pictures[vbo].resize(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pictures[vbo].data());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // Red at the arm's start, green at its end (x 0.5 and 3.5, y 0).
    const auto start = koravel_test::ReadPixel(16, 21);
    const auto end = koravel_test::ReadPixel(48, 21);
    EXPECT_GT(start[0], 200);
    EXPECT_LT(start[1], 50);
    EXPECT_LT(end[0], 50);
    EXPECT_GT(end[1], 200);
}

// ---- light-map data -----------------------------------------------------------------

std::string Gunzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    std::string bytes;
    if (!file)
        return bytes;
    char buffer[4096];
    int n;
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    return bytes;
}

TEST_F(Ms3dTextureTest, LightMapDataHoldsTheFirstUvSetAndTheFirstTextureName) {
    Ms3dFixture f = TexturedModel();
    f.triangles[1].s[2] = 0.5f;
    f.triangles[1].t[0] = 0.25f;
    ZAV_Ms3d_model car;
    ASSERT_TRUE(car.Load(Write(f, "car.ms3d").c_str()));
    EXPECT_FALSE(car.LoadLightMapData(dir.file("car.lmd").c_str()));
    car.SaveLightMapData(dir.file("car.lmd").c_str());
    const std::string bytes = Gunzip(dir.file("car.lmd"));
    ASSERT_EQ(bytes.size(), 2 + 4 * 24 + 4 + strlen("paint.png"));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(ZAV_GetLE16(p), 4);
    const unsigned char* second = p + 2 + 24;  // s[0..2], then t[0..2]
    EXPECT_EQ(ZAV_GetLEFloat(second + 8), 0.5f);
    EXPECT_EQ(ZAV_GetLEFloat(second + 12), 0.25f);
    EXPECT_EQ(ZAV_GetLE32(p + 2 + 4 * 24), strlen("paint.png"));
    EXPECT_EQ(bytes.substr(2 + 4 * 24 + 4), "paint.png");
    EXPECT_FALSE(koravel_test::FileExists(dir.file("car.lmd.tmp")));

    // Without materials the name is empty; a folder that is not there gets nothing.
    f.materials.clear();
    f.groups[0].material = -1;
    f.materialComments.clear();
    ZAV_Ms3d_model bare;
    ASSERT_TRUE(bare.Load(Write(f, "bare.ms3d").c_str()));
    bare.SaveLightMapData(dir.file("bare.lmd").c_str());
    const std::string plain = Gunzip(dir.file("bare.lmd"));
    ASSERT_EQ(plain.size(), 2 + 4 * 24 + 4u);
    EXPECT_EQ(ZAV_GetLE32(reinterpret_cast<const unsigned char*>(plain.data()) + 2 + 4 * 24), 0u);
    bare.SaveLightMapData(dir.file("no/such/folder/bare.lmd").c_str());
    EXPECT_FALSE(koravel_test::FileExists(dir.file("no/such/folder/bare.lmd")));
}

}  // namespace
