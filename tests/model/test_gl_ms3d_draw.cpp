// Drawing models under Xvfb: the per-group buffers and client arrays, the
// group, geometry, LOD and immediate-mode draws, linked models, and an
// animated model skinned into its buffers.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "gl_window.h"
#include "ms3d_arm.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;
using koravel_test::ReadPixel;

namespace {

constexpr int kSize = 64;
// The view: x -1 .. 5 and y -2 .. 4 across the 64 x 64 window.
constexpr float kLeft = -1, kBottom = -2, kSpan = 6;

using Picture = std::vector<uint8_t>;

class Ms3dDrawTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(kLeft, kLeft + kSpan, kBottom, kBottom + kSpan, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        koravel_test::ResetMs3dModule(/*useVBO=*/true);
        ZAV_Ms3d_ResetPolygonCounter();
    }
    void TearDown() override {
        // No buffer binding may reach the next test's client-array draws.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        Ms3dModuleTest::TearDown();
    }

    std::string Write(const Ms3dFixture& f, const std::string& name) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(koravel_test::WriteMs3d(f, path));
        return path;
    }
    // Loads with the module's buffer-object switch set to vbo.
    void Load(ZAV_Ms3d_model& m, const Ms3dFixture& f, bool vbo) {
        koravel_test::ResetMs3dModule(vbo);
        ASSERT_TRUE(koravel_test::LoadMs3d(m, f, dir.file("model" + std::to_string(loads++) + ".ms3d")));
        koravel_test::ResetMs3dModule(/*useVBO=*/true);
    }

    static Picture Grab() {
        Picture pixels(kSize * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static void Clear() { glClear(GL_COLOR_BUFFER_BIT); }
    // The pixel at a point of the view.
    static std::array<uint8_t, 4> PixelAt(float x, float y) {
        return ReadPixel(static_cast<int>((x - kLeft) * kSize / kSpan), static_cast<int>((y - kBottom) * kSize / kSpan));
    }
    static bool LitAt(float x, float y) { return PixelAt(x, y)[0] > 128; }

    koravel_test::TempDir dir;
    int loads = 0;
};

// A texture of four texels in a row: red, green, blue, white.
GLuint StripeTexture() {
    const uint8_t texels[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

std::vector<float> BufferFloats(GLuint buffer, size_t count) {
    std::vector<float> data(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(float)), data.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

// ---- buffers ------------------------------------------------------------------------

TEST_F(Ms3dDrawTest, BuffersHoldTheDrawLayoutAndNothingStaysInClientMemory) {
    ZAV_Ms3d_EnableBoneIdVBO(true);
    ZAV_Ms3d_EnableWeightVBO(true);
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SampleMs3d(), true);
    ZAV_Ms3d_EnableBoneIdVBO(false);
    ZAV_Ms3d_EnableWeightVBO(false);
    ZAV_Ms3d_model client;
    Load(client, koravel_test::SampleMs3d(), false);

    EXPECT_TRUE(m.m_useVBO);
    // Buffer-object models with joint or weight buffers keep one joint matrix
    // per joint for shader skinning.
    EXPECT_TRUE(m.m_hasJointsMatrix);
    EXPECT_NE(m.GetJointsMatrix(), nullptr);
    EXPECT_FALSE(client.m_hasJointsMatrix);

    const ms3d_group_t& body = m.m_groups[0];
    EXPECT_EQ(body.vertex, nullptr);
    EXPECT_EQ(body.normal, nullptr);
    EXPECT_EQ(body.tangents, nullptr);
    EXPECT_EQ(body.texcoord0, nullptr);
    EXPECT_EQ(body.texcoord1, nullptr);
    EXPECT_EQ(body.index, nullptr);
    for (GLuint name : {body.vbo.vertices, body.vbo.normals, body.vbo.tangents, body.vbo.texcoords0, body.vbo.index,
                        body.vbo.boneid, body.vbo.weight})
        EXPECT_TRUE(glIsBuffer(name));
    EXPECT_EQ(body.vbo.texcoords1, 0u);

    // The buffers hold what the client-array model keeps in memory.
    const ms3d_group_t& same = client.m_groups[0];
    const std::vector<float> positions = BufferFloats(body.vbo.vertices, 3 * body.numVertex);
    EXPECT_EQ(memcmp(positions.data(), same.vertex, positions.size() * sizeof(float)), 0);
    const std::vector<float> tangents = BufferFloats(body.vbo.tangents, 3 * body.numVertex);
    EXPECT_EQ(memcmp(tangents.data(), same.tangents, tangents.size() * sizeof(float)), 0);
    std::vector<uint16_t> index(body.numVertex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, body.vbo.index);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(index.size() * 2), index.data());
    EXPECT_EQ(memcmp(index.data(), same.index, index.size() * 2), 0);

    // Joints and weights per corner: corner 0 is vertex 2 (main joint 2, extra
    // joint 1, weights 50 and 25 percent, the fourth joint the rest).
    const std::vector<float> joints = BufferFloats(body.vbo.boneid, 4);
    EXPECT_EQ(joints, (std::vector<float>{2, 1, -1, -1}));
    const std::vector<float> weights = BufferFloats(body.vbo.weight, 4);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.25f);
    EXPECT_FLOAT_EQ(weights[2], 0);
    EXPECT_FLOAT_EQ(weights[3], 0.25f);

    // Released with the model.
    const GLuint vertices = body.vbo.vertices;
    m.Unload();
    EXPECT_FALSE(glIsBuffer(vertices));
}

TEST_F(Ms3dDrawTest, SecondUvSetIsBuiltOnRequest) {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d(true);
    for (bool vbo : {false, true}) {
        SCOPED_TRACE(vbo ? "buffers" : "client arrays");
        ZAV_Ms3d_model m;
        Load(m, f, vbo);
        m.m_triangles[2].s1[2] = 0.75f;  // corner 2 of the group's third triangle: corner 6
        m.ArrayBufferTexCoord1(false);    // the model has no second set
        EXPECT_EQ(m.m_groups[0].texcoord1, nullptr);
        EXPECT_EQ(m.m_groups[0].vbo.texcoords1, 0u);
        m.ArrayBufferTexCoord1(true);
        m.ArrayBufferTexCoord1(true);  // a second build replaces the first
        float s1;
        if (vbo) {
            EXPECT_EQ(m.m_groups[0].texcoord1, nullptr);
            s1 = BufferFloats(m.m_groups[0].vbo.texcoords1, 14)[12];
        } else {
            ASSERT_NE(m.m_groups[0].texcoord1, nullptr);
            s1 = m.m_groups[0].texcoord1[6].x;
        }
        EXPECT_EQ(s1, 0.75f);
    }
}

// ---- pictures -----------------------------------------------------------------------

TEST_F(Ms3dDrawTest, BuffersAndClientArraysDrawTheSamePixels) {
    const GLuint texture = StripeTexture();
    Picture pictures[2];
    for (bool vbo : {false, true}) {
        ZAV_Ms3d_model m;
        Load(m, koravel_test::SkinnedArmMs3d(true), vbo);
        m.m_materials[0].texID = texture;
        Clear();
        m.Render();
        pictures[vbo] = Grab();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // The stripes lie along the arm: red at its start, white at its end.
    const auto start = PixelAt(0.25f, 0);
    const auto end = PixelAt(3.75f, 0);
    EXPECT_EQ(start[0], 255);
    EXPECT_EQ(start[1], 0);
    EXPECT_EQ(end[1], 255);
    EXPECT_EQ(end[2], 255);
    glDeleteTextures(1, &texture);
}

// Done when: an animated model drawn at two frames differs where the joint moved.
TEST_F(Ms3dDrawTest, AnimatedModelMovesWhereTheJointMoved) {
    for (bool vbo : {true, false}) {
        SCOPED_TRACE(vbo ? "buffers" : "client arrays");
        ZAV_Ms3d_model m;
        Load(m, koravel_test::SkinnedArmMs3d(), vbo);
        m.StartAnimation(0, 0, 10);
        m.UpdateAnimationData();
        Clear();
        m.Render();
        const Picture rest = Grab();
        EXPECT_TRUE(LitAt(1, 0));    // upper arm
        EXPECT_TRUE(LitAt(3.5f, 0)); // forearm along X
        EXPECT_FALSE(LitAt(2, 2.5f));

        m.SetFrame(10);
        m.UpdateAnimationData();
        Clear();
        m.Render();
        EXPECT_NE(Grab(), rest);
        EXPECT_TRUE(LitAt(1, 0));      // the root did not move
        EXPECT_FALSE(LitAt(3.5f, 0));  // the forearm left ...
        EXPECT_TRUE(LitAt(2, 2.5f));   // ... and points up from (2, 1)

        // Skinned on the fly, the same picture.
        const Picture skinned = Grab();
        Clear();
        m.RenderAnim();
        EXPECT_EQ(Grab(), skinned);
    }
}

TEST_F(Ms3dDrawTest, SkinnedBuffersMatchSkinnedClientArrays) {
    ZAV_Ms3d_model buffers, client;
    Load(buffers, koravel_test::SkinnedArmMs3d(), true);
    Load(client, koravel_test::SkinnedArmMs3d(), false);
    for (ZAV_Ms3d_model* m : {&buffers, &client}) {
        m->SetFrame(6.5f);
        m->UpdateAnimationData();
    }
    const ms3d_group_t& g = buffers.m_groups[0];
    const std::vector<float> positions = BufferFloats(g.vbo.vertices, 3 * g.numVertex);
    const std::vector<float> normals = BufferFloats(g.vbo.normals, 3 * g.numVertex);
    EXPECT_EQ(memcmp(positions.data(), client.m_groups[0].vertex, positions.size() * sizeof(float)), 0);
    EXPECT_EQ(memcmp(normals.data(), client.m_groups[0].normal, normals.size() * sizeof(float)), 0);
    EXPECT_EQ(g.vertex, nullptr);  // the scratch arrays are gone again
}

// ---- which groups draw --------------------------------------------------------------

int g_hookCalls = 0;
void CountHook(ms3d_group_t*) { ++g_hookCalls; }

TEST_F(Ms3dDrawTest, RenderFlagAndPolygonCounter) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d(true), true);
    m.m_groups[0].render = false;
    ZAV_Ms3d_SetShaderMode(true);
    ZAV_Ms3d_AssignCustomShaderProgramBeg(CountHook);
    g_hookCalls = 0;
    m.Render();
    m.RenderGroup(0);
    EXPECT_EQ(g_hookCalls, 0);
    EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), 0);
    EXPECT_FALSE(LitAt(1, 0));

    // The geometry-only and immediate-mode draws ignore the flag, and count nothing.
    glDisable(GL_TEXTURE_2D);
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        Clear();
        if (draw == 0)
            m.RenderGeometry();
        else if (draw == 1)
            m.RenderGeometryGroup(0);
        else
            m.RenderAnim();
        EXPECT_TRUE(LitAt(1, 0));
    }
    EXPECT_EQ(g_hookCalls, 0);
    EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), 0);

    m.m_groups[0].render = true;
    m.Render();
    m.RenderGroup(0);
    EXPECT_EQ(g_hookCalls, 2);
    EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), 8);
    ZAV_Ms3d_AssignCustomShaderProgramBeg(nullptr);
    ZAV_Ms3d_SetShaderMode(false);
}

TEST_F(Ms3dDrawTest, GeometryDrawsNeedBuffers) {
    ZAV_Ms3d_model m;
    Load(m, koravel_test::SkinnedArmMs3d(), false);
    m.RenderGeometry();
    m.RenderGeometryGroup(0);
    EXPECT_FALSE(LitAt(1, 0));
}

// A buffer-object draw leaves its buffers bound; a client-array draw after it
// must not read its arrays through them.
TEST_F(Ms3dDrawTest, ClientArraysDrawAfterBufferObjects) {
    ZAV_Ms3d_model buffers, client;
    Load(buffers, koravel_test::SkinnedArmMs3d(), true);
    Load(client, koravel_test::SkinnedArmMs3d(), false);
    buffers.Render();
    GLint element = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    EXPECT_EQ(static_cast<GLuint>(element), buffers.m_groups[0].vbo.index);
    const Picture expected = Grab();
    Clear();
    client.Render();
    EXPECT_EQ(Grab(), expected);
}

// A LOD number picks the model: 0 and below the model itself, n the n-th LOD
// file, numbers past the last LOD the last one. Each file here draws a square
// in a place of its own.
TEST_F(Ms3dDrawTest, LodNumberChoosesTheModel) {
    auto square = [](float x) {
        Ms3dFixture f = koravel_test::SkinnedArmMs3d();
        for (auto& v : f.vertices) {
            v.position[0] = x + (v.position[0] > 1 ? 0.5f : 0);
            v.boneId = -1;
        }
        f.joints.clear();
        return f;
    };
    const float places[3] = {0, 1.5f, 3};  // the model, "_lod0", "_lod1"
    Write(square(places[0]), "tower.ms3d");
    Write(square(places[1]), "tower_lod0.ms3d");
    Write(square(places[2]), "tower_lod1.ms3d");
    ZAV_Ms3d_EnableLOD(true);
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Load(dir.file("tower.ms3d").c_str()));
    ASSERT_EQ(m.GetNumLods(), 2);
    const struct {
        int lod;
        int drawn;
    } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {2, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lod);
        for (int group : {-1, 0}) {
            Clear();
            if (group < 0)
                m.Render(c.lod);
            else
                m.RenderGroup(group, c.lod);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(LitAt(places[i] + 0.25f, 0), i == c.drawn) << "square " << i;
        }
    }
}

// ---- linked models ------------------------------------------------------------------

TEST_F(Ms3dDrawTest, LinkedModelsHangOnTheirJoints) {
    ZAV_Ms3d_model arm, hand;
    Load(arm, koravel_test::SkinnedArmMs3d(), true);
    Ms3dFixture small = koravel_test::SkinnedArmMs3d();
    for (auto& v : small.vertices) {
        v.position[0] = v.position[0] > 1 ? 0.6f : 0.2f;
        v.position[1] = v.position[1] > 0 ? 0.2f : -0.2f;
        v.boneId = -1;
    }
    small.joints.clear();
    Load(hand, small, true);
    ASSERT_TRUE(arm.InitLinks(2));
    ASSERT_TRUE(arm.Link(1, "tip", &hand));
    arm.SetFrame(10);
    arm.UpdateAnimationData();
    Clear();
    arm.Render();
    EXPECT_TRUE(LitAt(1, 0));
    // The tip joint's frame is at (2, 1) and turned by 90 degrees: the hand's
    // square (0.2 .. 0.6 along the joint's X) lies at x 1.8 .. 2.2, y 1.2 .. 1.6.
    arm.m_groups[0].render = false;
    Clear();
    arm.Render();
    EXPECT_TRUE(LitAt(2, 1.4f));
    EXPECT_FALSE(LitAt(1, 0));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    ASSERT_TRUE(arm.UnLink(1));
    Clear();
    arm.Render();
    EXPECT_FALSE(LitAt(2, 1.4f));
}

}  // namespace
