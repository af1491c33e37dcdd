// Cascaded shadow maps on a real context: the crop of each slice, the state
// the callbacks draw in, depth rendered into the layers of the array, the far
// bounds and texture matrices for the owner's shaders, and the debug view.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gl_window.h"
#include "test_support.h"
#include "core/zav.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"

using koravel_test::ReadPixel;

namespace {

const int kLayerSize = 32;

// What a callback saw; filled by the callbacks below.
struct SplitState {
    int split;
    GLint framebuffer, layer, attached;
    GLint viewport[4];
    bool cullFace, offsetFill, texture2d;
    GLfloat offsetFactor, offsetUnits;
    GLint matrixMode;
    GLfloat modelview[16], projection[16];
};
std::vector<std::string> g_calls;
std::vector<SplitState> g_states;

void RecordUpdate() { g_calls.push_back("update"); }

void RecordRender(int split) {
    g_calls.push_back("render " + std::to_string(split));
    SplitState s{};
    s.split = split;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &s.framebuffer);
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &s.attached);
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER_EXT, &s.layer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.offsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    s.texture2d = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    g_states.push_back(s);
}

// NDC depth of the quad drawn into each layer.
float LayerQuadZ(int split) { return -0.5f + 0.25f * split; }

// Draws a quad over the whole layer at a depth of its own, leaving the matrices as found.
void RenderDepthQuad(int split) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float z = LayerQuadZ(split);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, z);
    glVertex3f(1, -1, z);
    glVertex3f(1, 1, z);
    glVertex3f(-1, 1, z);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// product = a * b, column-major, as GL composes them.
void Multiply(const float* a, const float* b, float* product) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            product[c * 4 + r] = sum;
        }
}

void Transform(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

bool MatricesNear(const float* a, const float* b, float tolerance) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > tolerance * std::max(1.0f, std::fabs(b[i])))
            return false;
    return true;
}

class CascadedShadowTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        g_calls.clear();
        g_states.clear();
        memset(&shadow, 0, sizeof(shadow));
        ZAV_CascadedShadowInit(12500, 100, 12500, kLayerSize);
        // The game's settings, scaled down.
        shadow.m_split = 4;
        shadow.m_near = 0.1f;
        shadow.m_far = 100;
        shadow.m_step = 0.875f;
        shadow.m_ratio = 1;
        shadow.m_perspective = 60;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glClearDepth(1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Eye 10 units up at the map's corner, looking along +Z.
    static dMatrix Camera() {
        return dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(50, 10, 50, 1));
    }
    void Generate(dVector light = dVector(0.3f, 1, 0.2f, 0)) { ZAV_CascadedShadowGenerateShadowMap(light, Camera()); }

    // Every depth of one layer.
    std::vector<float> LayerDepths(int layer) const {
        std::vector<float> all(static_cast<size_t>(kLayerSize) * kLayerSize * ZAV_CASCADED_SHADOW_MAX_SPLITS);
        glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, shadow.m_texture);
        glGetTexImage(GL_TEXTURE_2D_ARRAY_EXT, 0, GL_DEPTH_COMPONENT, GL_FLOAT, all.data());
        const size_t perLayer = static_cast<size_t>(kLayerSize) * kLayerSize;
        return std::vector<float>(all.begin() + layer * perLayer, all.begin() + (layer + 1) * perLayer);
    }

    ZAV_CascadedShadow& shadow = zav_cascaded_shadow;
};

// ---- crop ----------------------------------------------------------------------------------

struct CropCase {
    const char* name;
    float forceMaxZ;
    float sphereZ;  // light-space z of the first scene-edge sphere (radius 1)
    float expectedMaxZ;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class Crop : public CascadedShadowTest, public testing::WithParamInterface<CropCase> {};

TEST_P(Crop, FitsTheSliceAndWidensTowardTheLight) {
    const CropCase& c = GetParam();
    shadow.m_force_max_z = c.forceMaxZ;
    for (auto& sphere : shadow.m_bounding_sphere)
        sphere.m_center = dVector(0, 0, -1000, 1);  // far behind every slice
    shadow.m_bounding_sphere[0].m_center = dVector(0, 0, c.sphereZ, 1);
    // With the identity as the light view, light space is world space: the
    // slice spans x -0.5..0.25, y -1..1 and z -10..-2.
    zav_cascaded_shadow_frustum slice{};
    for (int i = 0; i < 8; ++i)
        slice.m_point[i] = dVector(i & 1 ? 0.25f : -0.5f, i & 2 ? 1.0f : -1.0f, i & 4 ? -2.0f : -10.0f, 1);

    const float minZ = ZAV_CascadedShadowApplyCropMatrix(slice);
    EXPECT_FLOAT_EQ(minZ, -10);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const float scaleX = 2 / 0.75f;
    EXPECT_NEAR(p[0], scaleX, 1e-5f);
    EXPECT_NEAR(p[12], -0.5f * -0.25f * scaleX, 1e-5f);
    EXPECT_NEAR(p[5], 1, 1e-5f);
    EXPECT_NEAR(p[13], 0, 1e-5f);
    // The depth range: glOrtho's -2 / (far - near) with near -maxZ and far -minZ.
    EXPECT_NEAR(minZ - 2 / p[10], c.expectedMaxZ, 1e-3f);
    glMatrixMode(GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(Cases, Crop,
                         testing::Values(CropCase{"sphere_beyond_reaches_it", 0, 5, 6},
                                         CropCase{"sphere_beyond_forced_radii", 150, 5, -2 + 150},
                                         CropCase{"sphere_behind_changes_nothing", 0, -20, -2},
                                         CropCase{"forced_sphere_behind_changes_nothing", 150, -20, -2}),
                         [](const testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

// ---- generation ----------------------------------------------------------------------------

TEST_F(CascadedShadowTest, CallbacksDrawEachSplitIntoItsOwnLayer) {
    ZAV_CascadedShadowAssignUpdate(RecordUpdate);
    ZAV_CascadedShadowAssignRender(RecordRender);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(50, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    GLfloat projectionBefore[16], modelviewBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewBefore);

    Generate();

    EXPECT_EQ(g_calls, (std::vector<std::string>{"update", "render 0", "update", "render 1", "update", "render 2",
                                                 "update", "render 3"}));
    ASSERT_EQ(g_states.size(), 4u);
    for (const SplitState& s : g_states) {
        SCOPED_TRACE("split " + std::to_string(s.split));
        EXPECT_EQ(static_cast<GLuint>(s.framebuffer), shadow.m_fbo_fb);
        EXPECT_EQ(static_cast<GLuint>(s.attached), shadow.m_texture);
        EXPECT_EQ(s.layer, s.split);
        EXPECT_EQ(s.viewport[2], kLayerSize);
        EXPECT_EQ(s.viewport[3], kLayerSize);
        EXPECT_FALSE(s.cullFace);
        EXPECT_TRUE(s.offsetFill);
        EXPECT_FALSE(s.texture2d);
        EXPECT_EQ(s.offsetFactor, 1.0f);
        EXPECT_EQ(s.offsetUnits, 4096.0f);
        EXPECT_EQ(s.matrixMode, GL_MODELVIEW);
        // The light view stays put across splits; the stored matrix is the
        // split's projection applied after it.
        EXPECT_EQ(memcmp(s.modelview, g_states[0].modelview, sizeof(s.modelview)), 0);
        float combined[16];
        Multiply(s.projection, s.modelview, combined);
        EXPECT_TRUE(MatricesNear(shadow.m_projection_matrix[s.split], combined, 1e-5f));
    }
    // Each slice is cropped to itself: the nearer the slice, the larger its scale.
    EXPECT_GT(std::fabs(g_states[0].projection[0]), std::fabs(g_states[3].projection[0]));

    GLint framebuffer = -1, mode = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(viewport[2], ZAV_WIN_W);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(memcmp(after, projectionBefore, sizeof(after)), 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(memcmp(after, modelviewBefore, sizeof(after)), 0);
    glDisable(GL_TEXTURE_2D);
}

TEST_F(CascadedShadowTest, CastersReachTheDepthArrayAndTheDebugView) {
    ZAV_CascadedShadowAssignRender(RenderDepthQuad);
    glEnable(GL_DEPTH_TEST);  // as the game draws: depth is written only with the test on
    Generate();
    for (int layer = 0; layer < 4; ++layer) {
        const std::vector<float> depths = LayerDepths(layer);
        const float expected = (LayerQuadZ(layer) + 1) / 2;  // pushed back a little by the polygon offset
        EXPECT_NEAR(depths[kLayerSize * kLayerSize / 2 + kLayerSize / 2], expected, 2e-3f) << "layer " << layer;
    }

    // The debug view shows each layer's raw depth as grey, side by side.
    koravel_test::TempDir dir;
    koravel_test::WriteBytes(dir.file("depth.frag"),
                             "#version 130\nuniform sampler2DArray tex;\nuniform float layer;\n"
                             "void main() { float d = texture(tex, vec3(0.5, 0.5, layer)).r;\n"
                             "  gl_FragColor = vec4(d, d, d, 1.0); }\n");
    shadow.m_debug_program = ZAV_LoadFragmentShader(dir.file("depth.frag").c_str(), nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const int size = 10;
    ZAV_CascadedShadowDebugShadowMap(size);
    for (int layer = 0; layer < 4; ++layer) {
        const float expected = (LayerQuadZ(layer) + 1) / 2 * 255;
        EXPECT_NEAR(ReadPixel(layer * (size + 5) + size / 2, size / 2)[0], expected, 2.0) << "layer " << layer;
    }
    EXPECT_EQ(ReadPixel(size + 2, size / 2)[0], 0);  // the gap between two layers
    glDeleteProgram(shadow.m_debug_program);
}

TEST_F(CascadedShadowTest, WithoutCallbacksEveryLayerIsStillClearedAndEveryMatrixStored) {
    glClearDepth(0.25);
    Generate();
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_FLOAT_EQ(LayerDepths(layer)[0], 0.25f) << "layer " << layer;
        bool finite = true, zero = true;
        for (float v : shadow.m_projection_matrix[layer]) {
            finite = finite && std::isfinite(v);
            zero = zero && v == 0;
        }
        EXPECT_TRUE(finite && !zero) << "layer " << layer;
    }
}

TEST_F(CascadedShadowTest, LightAlongTheXAxisStillGivesUsableMatrices) {
    Generate(dVector(1, 0, 0, 0));
    for (int layer = 0; layer < 4; ++layer)
        for (float v : shadow.m_projection_matrix[layer])
            ASSERT_TRUE(std::isfinite(v)) << "layer " << layer;
}

TEST_F(CascadedShadowTest, SplitCountsOutsideOneToFourAreClamped) {
    ZAV_CascadedShadowAssignRender(RecordRender);
    shadow.m_split = 0;
    Generate();
    EXPECT_EQ(g_calls, std::vector<std::string>{"render 0"});
    g_calls.clear();
    shadow.m_split = 7;
    Generate();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"render 0", "render 1", "render 2", "render 3"}));
}

// ---- for the owner's shaders ----------------------------------------------------------------

TEST_F(CascadedShadowTest, FarBoundsAndTextureMatricesOfThreeSplits) {
    shadow.m_split = 3;
    Generate();
    shadow.m_far_bound[3] = 9;
    // Unit 5 belongs to a fourth split, not in use now: it must keep what it has.
    const GLfloat marker[16] = {7, 0, 0, 0, 0, 7, 0, 0, 0, 0, 7, 0, 0, 0, 0, 1};
    glActiveTexture(GL_TEXTURE5);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(marker);
    glActiveTexture(GL_TEXTURE0);

    // The main pass's camera.
    glMatrixMode(GL_PROJECTION);
    gluPerspective(60, 1, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(50, 10, 50, 50, 10, 60, 0, 1, 0);
    ZAV_CascadedShadowUpdateFarBound();

    EXPECT_EQ(shadow.m_far_bound[3], 0);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint viewport[4] = {0, 0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        // The far bound is the window depth of a point at the split's far end.
        double wx, wy, wz;
        gluProject(0, 0, -shadow.m_frustum[i].m_fard, identity, projection, viewport, &wx, &wy, &wz);
        EXPECT_NEAR(shadow.m_far_bound[i], wz, 1e-5) << "split " << i;
    }

    GLint active = 0, mode = 0, bound = 0, compare = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE6);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY_EXT, &bound);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY_EXT, GL_TEXTURE_COMPARE_MODE, &compare);
    EXPECT_EQ(static_cast<GLuint>(bound), shadow.m_texture);
    EXPECT_EQ(compare, GL_COMPARE_R_TO_TEXTURE);

    // A world point, taken into eye space, lands where split i's light
    // projection and the bias put it: split 0 through unit 2's matrix, split i
    // through unit 2 + i's laid on split 0's coordinates, which is a scale and
    // an offset per axis alone (the programs read nothing else of it).
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const float world[4] = {53, 2, 70, 1};
    float eye[4], first[4] = {};
    Transform(modelview, world, eye);
    const GLfloat bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    for (int i = 0; i < 3; ++i) {
        GLfloat textureMatrix[16];
        glActiveTexture(GL_TEXTURE2 + i);
        glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix);
        float viaEye[4], lightClip[4], expected[4];
        Transform(textureMatrix, i == 0 ? eye : first, viaEye);
        if (i == 0)
            std::copy(viaEye, viaEye + 4, first);
        else  // column-major: off the diagonal of the upper 3 x 3, and the last row
            for (int at : {1, 2, 4, 6, 8, 9, 3, 7, 11})
                EXPECT_EQ(textureMatrix[at], 0) << "split " << i << " entry " << at;
        Transform(shadow.m_projection_matrix[i], world, lightClip);
        Transform(bias, lightClip, expected);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(viaEye[k], expected[k], 1e-3f) << "split " << i << " component " << k;
    }
    GLfloat unit5[16];
    glActiveTexture(GL_TEXTURE5);
    glGetFloatv(GL_TEXTURE_MATRIX, unit5);
    EXPECT_EQ(memcmp(unit5, marker, sizeof(unit5)), 0);
    glLoadIdentity();
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE2 + i);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(CascadedShadowTest, RegeneratingMakesANewArrayAndResetsTheMatrices) {
    ZAV_CascadedShadowRegenerateTexure(64);
    EXPECT_EQ(shadow.m_size, 64);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, shadow.m_texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY_EXT, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64);
    // Split 0 maps clip space to the map; the others read split 0's map.
    glMatrixMode(GL_TEXTURE);
    for (int i = 0; i < 4; ++i) {
        GLfloat matrix[16];
        glActiveTexture(GL_TEXTURE2 + i);
        glGetFloatv(GL_TEXTURE_MATRIX, matrix);
        EXPECT_EQ(matrix[0], i == 0 ? 0.5f : 1.0f) << "unit " << 2 + i;
        EXPECT_EQ(matrix[12], i == 0 ? 0.5f : 0.0f) << "unit " << 2 + i;
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);

    ZAV_CascadedShadowFreeTexure();
    ZAV_CascadedShadowFreeFBO();
    EXPECT_EQ(shadow.m_texture, 0u);
    EXPECT_EQ(shadow.m_fbo_fb, 0u);
    ZAV_CascadedShadowFreeTexure();  // already gone: nothing happens
    ZAV_CascadedShadowFreeFBO();
}

}  // namespace
