// Model copies with real textures and buffers: what a clone shares with its
// source, and what it keeps when the source goes first.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "texture_state.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"

using koravel_test::PngPicture;
using koravel_test::WriteBytes;

namespace {

// Checks how cloning a model treats GPU resources, once with buffer objects and once with client
// arrays. The fixture writes three one-pixel pictures and a sample model to a temporary directory,
// and the tests load, texture and clone that model. Texture ownership is followed through the
// texture manager's reference counts, while glIsTexture shows whether the GL object still exists.
// One test deletes the source before the copy, and the other clones a source that never loaded its
// textures.
class Ms3dCloneTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest>,
                      public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        koravel_test::ResetMs3dModule(GetParam());  // buffer objects or not
        WriteBytes(dir.file("paint.png"), PngPicture(1, 1, 3, {255, 0, 0}));
        WriteBytes(dir.file("chrome.png"), PngPicture(1, 1, 3, {0, 255, 0}));
        WriteBytes(dir.file("chrome_a.png"), PngPicture(1, 1, 3, {90, 90, 90}));
        // The sample's "paint" material has paint.png; "chrome" has chrome.png
        // with an alpha map, and masked its diffuse texture combines the two.
        koravel_test::Ms3dFixture f = koravel_test::SampleMs3d();
        // Material index 1 is "chrome"; the first test asserts that this comment sets its mask
        // flag.
        f.materialComments.push_back({1, "#mask"});
        path = dir.file("car.ms3d");
        ASSERT_TRUE(koravel_test::WriteMs3d(f, path));
    }
    // Runs in the reverse order of SetUp. A buffer left bound would make a later client-array draw
    // read its pointers as offsets into that buffer.
    void TearDown() override {
        ZAV_FreeTextureManager();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        Ms3dModuleTest::TearDown();
    }

    // Gives the manager's reference count for a texture, or 0 when the manager has no record of
    // it.
    static int Holders(GLuint texture) {
        for (const auto& record : ZAV_TextureManager->textures)
            if (record.id == texture)
                return record.refs;
        return 0;
    }

    koravel_test::ScopedTextureState state;
    koravel_test::TempDir dir;
    std::string path;
};

TEST_P(Ms3dCloneTest, CloneSharesTexturesAndOutlivesItsSource) {
    // On the heap, so that it can be deleted while the copy is still in scope.
    auto* source = new ZAV_Ms3d_model;
    ASSERT_TRUE(source->Load(path.c_str()));
    source->LoadTextures();
    const ms3d_material_t& paint = source->m_materials[0];
    const ms3d_material_t& chrome = source->m_materials[1];
    ASSERT_NE(paint.texID, 0u);
    ASSERT_TRUE(chrome.flags & ZAV_MS3D_MAT_MASK);
    ASSERT_EQ(Holders(chrome.texID), 0);  // the combined texture, made outside the manager

    ZAV_Ms3d_model copy;
    ASSERT_TRUE(copy.Clone(source));
    const ms3d_material_t& copyPaint = copy.m_materials[0];
    const ms3d_material_t& copyChrome = copy.m_materials[1];
    EXPECT_EQ(copyPaint.texID, paint.texID);
    EXPECT_TRUE(copyPaint.texRemovable);
    // One reference for the source and one for the copy.
    EXPECT_EQ(Holders(paint.texID), 2);
    EXPECT_EQ(copyChrome.texAlphaMapID, chrome.texAlphaMapID);
    EXPECT_EQ(Holders(chrome.texAlphaMapID), 2);
    EXPECT_EQ(copyChrome.texID, chrome.texID);
    EXPECT_FALSE(copyChrome.texRemovable);  // used, never released by the copy
    for (int g = 0; g < copy.GetNumGroups(); ++g) {
        const ms3d_group_t* a = source->GetGroup(g);
        const ms3d_group_t* b = copy.GetGroup(g);
        // With buffer objects the client-side vertex pointers are null in both models, so the
        // buffer names are compared instead.
        if (GetParam()) {
            EXPECT_NE(b->vbo.vertices, 0u);
            EXPECT_NE(b->vbo.vertices, a->vbo.vertices);
        } else {
            EXPECT_NE(b->vertex, a->vertex);
        }
    }

    // Saved by value, since paint refers into the source and dangles after the delete.
    const GLuint paintTexture = paint.texID;
    delete source;
    EXPECT_TRUE(glIsTexture(paintTexture));
    EXPECT_EQ(Holders(paintTexture), 1);
    // The copy still draws whole from its own data.
    copy.SetFrame(4);
    copy.UpdateAnimationData();
    copy.Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Unloaded explicitly so the last release can be checked; an empty manager means the alpha
    // map's references are gone too.
    copy.Unload();
    EXPECT_FALSE(glIsTexture(paintTexture));
    EXPECT_TRUE(ZAV_TextureManager->textures.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(Ms3dCloneTest, CopyOfAModelWithoutTexturesTakesNoReferences) {
    ZAV_Ms3d_model other, source, copy;
    ASSERT_TRUE(other.Load(path.c_str()));
    other.LoadTextures();  // the manager holds paint.png for another model
    ASSERT_TRUE(source.Load(path.c_str()));
    ASSERT_TRUE(copy.Clone(&source));
    // The single reference belongs to other. A clone that took one merely because the manager
    // already holds the picture would make it 2.
    EXPECT_EQ(Holders(other.m_materials[0].texID), 1);
    copy.Unload();
    EXPECT_EQ(Holders(other.m_materials[0].texID), 1);
}

INSTANTIATE_TEST_SUITE_P(Ms3d, Ms3dCloneTest, ::testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Buffers" : "ClientArrays");
                         });

}  // namespace
