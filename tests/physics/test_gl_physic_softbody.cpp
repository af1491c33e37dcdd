// Soft bodies drawn in a real window: a small textured cloth hangs from a bar
// and is drawn from its vertex buffers and in immediate mode; the buffers
// hold the nodes and the faces' texture coordinates corner by corner.
//
// The view looks down -Z at the X-Y plane, 4 pixels per unit: world (x, y) is
// pixel (32 + 4x, 32 + 4y).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <memory>
#include <vector>

#include "gl_window.h"
#include "image_files.h"
#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physicsoft.h"

namespace {

using Rgba = std::array<uint8_t, 4>;
const Rgba kRed = {255, 0, 0, 255}, kBlue = {0, 0, 255, 255}, kBlack = {0, 0, 0, 255};

// Local X-Z becomes world X-Y, facing the camera; local Z runs down world Y,
// so the model's first row of vertices (z = -half) is the top edge.
dMatrix Facing(float x, float y, float z) {
    return dMatrix(dVector(1, 0, 0, 0), dVector(0, 0, 1, 0), dVector(0, -1, 0, 0), dVector(x, y, z, 1));
}

// The buffer a client array was last drawn from, and what it holds.
std::vector<float> ArrayBufferFloats(GLenum binding) {
    GLint buffer = 0, bytes = 0;
    glGetIntegerv(binding, &buffer);
    if (buffer == 0)
        return {};
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> out(static_cast<size_t>(bytes) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, out.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

class PhysicSoftDrawTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        koravel_test::ResetMs3dModule(/*useVBO=*/true);
        ZAV_InitTextureManager();
        ZAV_SetFilter(GL_NEAREST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-8, 8, -8, 8, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        // A texture red on its left half and blue on its right.
        koravel_test::WriteBytes(dir.file("cloth.png"), koravel_test::PngPicture(2, 1, 3, {255, 0, 0, 0, 0, 255}));
        model = koravel_test::LoadModel(koravel_test::ClothModel(4, 4, 0, "cloth.png"), dir.file("cloth.ms3d"));
        ASSERT_NE(model, nullptr);
        model->LoadTextures();
        ASSERT_NE(model->GetMaterial(0)->texID, 0u);
    }
    void TearDown() override {
        cloth.reset();
        if (model)
            model->Unload();
        ZAV_FreeTextureManager();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        Ms3dModuleTest::TearDown();
    }

    void MakeCloth(const dMatrix& at) {
        cloth = std::make_unique<ZAV_PhysicSoft>(&physics.world, physics.info, model.get(), 1, at, false,
                                                 btVector3(1, 1, 1));
        ASSERT_NE(cloth->GetBody(), nullptr);
    }

    void Draw() {
        glClear(GL_COLOR_BUFFER_BIT);
        cloth->Render();
        glFinish();
    }

    static Rgba At(float x, float y) {
        return koravel_test::ReadPixel(static_cast<int>(32 + 4 * x), static_cast<int>(32 + 4 * y));
    }

    koravel_test::TempDir dir;
    koravel_test::SoftPhysicWorld physics;
    std::unique_ptr<ZAV_Ms3d_model> model;
    std::unique_ptr<ZAV_PhysicSoft> cloth;
};

TEST_F(PhysicSoftDrawTest, ATexturedClothHangsFromItsAnchorsAndShowsItsTexture) {
    // An 8 x 8 cloth facing the camera, its top edge (y = 7) tied to a bar.
    btBoxShape barShape(btVector3(5, 0.1f, 0.1f));
    btDefaultMotionState barMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, 7, -0.3f)));
    btRigidBody bar(0, &barMotion, &barShape);
    physics.world.addRigidBody(&bar);
    MakeCloth(Facing(0, 3, 0));
    for (int i = 0; i <= 4; ++i)
        cloth->GetBody()->appendAnchor(i, &bar);
    cloth->BuildVBO(true);

    physics.Step(120);
    cloth->UpdateVBO();
    cloth->UpdateMatrix();
    EXPECT_GT(cloth->GetMatrix().m_posit.m_y, 1.5f);  // hanging, not fallen
    EXPECT_LT(cloth->GetMatrix().m_posit.m_y, 3.5f);

    Draw();
    EXPECT_EQ(At(-2.5f, 6), kRed);  // the left half of the texture along the bar
    EXPECT_EQ(At(2.5f, 6), kBlue);  // and its right
    EXPECT_EQ(At(-2.5f, -7.5f), kBlack);  // nothing below the cloth

    // The vertex buffer follows the nodes: corners 2, 1, 0 of each face.
    const std::vector<float> positions = ArrayBufferFloats(GL_VERTEX_ARRAY_BUFFER_BINDING);
    const btSoftBody* body = cloth->GetBody();
    ASSERT_EQ(positions.size(), 9u * body->m_faces.size());
    for (int f = 0; f < body->m_faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const btVector3& node = body->m_faces[f].m_n[2 - k]->m_x;
            const float* stored = &positions[9 * f + 3 * k];
            ASSERT_TRUE(btVector3(stored[0], stored[1], stored[2]).distance(node) < 1e-5f) << f << ", " << k;
        }

    cloth.reset();
    physics.world.removeRigidBody(&bar);
}

TEST_F(PhysicSoftDrawTest, BuffersCarryTheTrianglesTextureCoordinatesAndCanBeDroppedForImmediateMode) {
    MakeCloth(Facing(0.125f, 0.125f, 0));  // edges through pixel centres
    cloth->BuildVBO(true);
    Draw();
    EXPECT_EQ(At(-2.5f, 0), kRed);
    EXPECT_EQ(At(2.5f, 0), kBlue);

    // Face 0 is triangle 0: corners (0, 0), (0.25, 0.25), (0, 0.25), stored last corner first.
    const std::vector<float> coords = ArrayBufferFloats(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING);
    ASSERT_EQ(coords.size(), 6u * cloth->GetBody()->m_faces.size());
    EXPECT_EQ(std::vector<float>(coords.begin(), coords.begin() + 6),
              (std::vector<float>{0, 0.25f, 0.25f, 0.25f, 0, 0}));
    GLint buffers[3];
    glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &buffers[0]);
    glGetIntegerv(GL_NORMAL_ARRAY_BUFFER_BINDING, &buffers[1]);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &buffers[2]);

    cloth->BuildVBO(false);
    for (GLint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(static_cast<GLuint>(buffer))) << buffer;
    cloth->UpdateVBO();  // nothing to refresh
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    Draw();
    EXPECT_EQ(At(-2.5f, 0), kRed);
    EXPECT_EQ(At(2.5f, 0), kBlue);

    // The wireframe: a line loop per face, in the current colour.
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 1, 0);
    cloth->RenderDebug();
    glFinish();
    EXPECT_EQ(At(-4, 1), (Rgba{0, 255, 0, 255}));  // the left edge
    EXPECT_EQ(At(-3.5f, 1), kBlack);               // inside a face
}

TEST_F(PhysicSoftDrawTest, BuffersGrowWithTheFacesOfACut) {
    MakeCloth(Facing(0, 0, 0));
    cloth->BuildVBO(true);
    btSoftBody* body = cloth->GetBody();
    const int faces = body->m_faces.size();

    struct Sphere : btSoftBody::ImplicitFn {
        btScalar Eval(const btVector3& x) override { return x.length() - 1; }
    } sphere;
    body->refine(&sphere, 0.0001f, true);
    ASSERT_GT(body->m_faces.size(), faces);

    cloth->UpdateVBO();
    Draw();
    EXPECT_EQ(ArrayBufferFloats(GL_VERTEX_ARRAY_BUFFER_BINDING).size(), 9u * body->m_faces.size());
    EXPECT_EQ(ArrayBufferFloats(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING).size(), 6u * body->m_faces.size());
    EXPECT_EQ(At(-3.5f, 0), kRed);  // the cloth away from the cut still shows
}

TEST_F(PhysicSoftDrawTest, AGroupItsMaterialHidesIsNotDrawnAndTheMaterialIsTakenBack) {
    MakeCloth(Facing(0, 0, 0));
    ms3d_material_t* material = model->GetMaterial(0);
    material->transparency = 0;  // invisible without blending
    material->blend = false;
    material->mode = 1;  // sphere mapping: binding switches texture generation on
    Draw();
    EXPECT_EQ(At(-2.5f, 0), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

}  // namespace
