// The shared drawing functions under Xvfb: textured quads in 2D and 3D, the
// sky and the state it leaves, the scaled spheres and disk, the model tables'
// draws with their levels of detail, and the light that shadow volumes take
// into model space.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "gl_window.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_fixture.h"
#include "shell/daylight.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "test_support.h"
#include "world/shaders.h"

using koravel_test::ReadPixel;

namespace {

constexpr int kSize = 64;
using Colour = std::array<int, 3>;

bool Near(const std::array<uint8_t, 4>& pixel, const Colour& want, int tolerance = 8) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > tolerance)
            return false;
    return true;
}

std::string Describe(const std::array<uint8_t, 4>& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// A texture of w x h texels given bottom row first, sampled nearest.
GLuint MakeTexture(int w, int h, const std::vector<Colour>& texels) {
    std::vector<uint8_t> bytes;
    for (const Colour& c : texels)
        for (int v : c)
            bytes.push_back(static_cast<uint8_t>(v));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

class DrawTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        View(0, kSize);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ZAV_Ms3d_Init(true);
        ZAV_Ms3d_EnableLOD(false);
    }
    void TearDown() override {
        for (ZAV_Ms3d_model* m : {&g_model_defaultsphere, &g_model_defaultsmallsphere, &g_model_defaultdisk,
                                  &g_model_skysphere, &m_model[1], &b_model[2], &b_model[5]})
            m->Unload();
        ZAV_Ms3d_Init(false);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // An orthographic view of lo .. hi on both axes, depth -depth .. depth.
    static void View(float lo, float hi, float depth = 1) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(lo, hi, lo, hi, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void Load(ZAV_Ms3d_model& model, const koravel_test::Ms3dFixture& f, const std::string& name) {
        const std::string path = dir.file(name);
        koravel_test::WriteBytes(path, f.Bytes());
        ASSERT_TRUE(model.Load(path.c_str())) << name;
    }
    static koravel_test::Ms3dFixture Box(float x0, float y0, float z0, float x1, float y1, float z1) {
        const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
        return koravel_test::BoxMs3d(lo, hi);
    }

    koravel_test::TempDir dir;
};

// ---- quads --------------------------------------------------------------------------

// Texture coordinates follow the corners: swapping tx1 and tx2 (or ty1 and ty2)
// mirrors the picture; tex -1 draws with whatever texture is bound. An array
// buffer bound by someone else is not read, and the arrays end unbound.
TEST_F(DrawTest, QuadCornersTakeTheirTextureCoordinates) {
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, grey{128, 128, 128};
    // Bottom row red, green; top row blue, white.
    const GLuint quadrants = MakeTexture(2, 2, {red, green, blue, white});
    const GLuint plain = MakeTexture(1, 1, {grey});
    const int tex = static_cast<int>(quadrants);
    struct Case {
        const char* name;
        int tex;
        float tx1, tx2, ty1, ty2;
        Colour bottomLeft, bottomRight, topLeft, topRight;
    };
    const Case cases[] = {
        {"upright", tex, 0, 1, 0, 1, red, green, blue, white},
        {"mirrored left to right", tex, 1, 0, 0, 1, green, red, white, blue},
        {"mirrored top to bottom", tex, 0, 1, 1, 0, blue, white, red, green},
        {"bound texture kept", -1, 0, 1, 0, 1, grey, grey, grey, grey},
    };
    GLuint stray = 0;
    glGenBuffers(1, &stray);
    const std::vector<float> junk(64, 1000.0f);
    glBindBuffer(GL_ARRAY_BUFFER, stray);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(junk.size() * sizeof(float)), junk.data(), GL_STATIC_DRAW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, plain);
        glBindBuffer(GL_ARRAY_BUFFER, stray);
        DrawBQuad(c.tex, c.tx1, c.tx2, c.ty1, c.ty2, 0, kSize, 0, kSize);
        const struct {
            int x, y;
            Colour want;
        } probes[] = {{16, 16, c.bottomLeft}, {48, 16, c.bottomRight}, {16, 48, c.topLeft}, {48, 48, c.topRight}};
        for (const auto& p : probes)
            EXPECT_TRUE(Near(ReadPixel(p.x, p.y), p.want))
                << p.x << "," << p.y << ": " << Describe(ReadPixel(p.x, p.y));

        GLint buffer = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, 0);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    }
    glDeleteBuffers(1, &stray);
    glDeleteTextures(1, &quadrants);
    glDeleteTextures(1, &plain);
}

// The first z belongs to the y1 edge and the second to the y2 edge: the depth
// runs from one to the other along y and stays the same along x.
TEST_F(DrawTest, QuadIn3dTakesItsDepthPerEdge) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_TEXTURE_2D);
    const struct {
        float z1, z2;
    } cases[] = {{-0.5f, 0.5f}, {0.5f, -0.5f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.z1) + " .. " + std::to_string(c.z2));
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawBQuad3d(0, 0, 1, 0, 1, 0, kSize, 0, kSize, c.z1, c.z2);
        for (int y : {2, 32, 61}) {
            const float along = (static_cast<float>(y) + 0.5f) / kSize;
            const float z = c.z1 + along * (c.z2 - c.z1);
            // glOrtho with near -1 and far 1 gives a depth of (1 - z) / 2.
            const float want = (1 - z) / 2;
            for (int x : {5, 58}) {
                float depth = -1;
                glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
                EXPECT_NEAR(depth, want, 0.01f) << x << "," << y;
            }
        }
    }
    glDepthFunc(GL_LESS);
}

// ---- spheres, disk and models ---------------------------------------------------------

// A unit box from the origin stands in for each default model. Seen from the
// front its scaled width shows; turned a quarter about y its scaled depth does:
// the disk keeps its thickness, the spheres scale in all three axes.
TEST_F(DrawTest, SpheresScaleEveryAxisAndTheDiskOnlyTwo) {
    Load(g_model_defaultsphere, Box(0, 0, 0, 1, 1, 1), "sphere.ms3d");
    Load(g_model_defaultsmallsphere, Box(0, 0, 0, 1, 1, 1), "small.ms3d");
    Load(g_model_defaultdisk, Box(0, 0, 0, 1, 1, 1), "disk.ms3d");
    glDisable(GL_TEXTURE_2D);
    const struct {
        const char* name;
        std::function<void(float)> draw;
        bool deep;
    } cases[] = {
        {"sphere", RenderSphere, true}, {"small sphere", RenderSmallSphere, true}, {"disk", RenderDisk, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(-8, 8, 10);  // 4 pixels a unit, the origin at pixel 32
        glClear(GL_COLOR_BUFFER_BIT);
        c.draw(5);
        EXPECT_TRUE(Near(ReadPixel(32 + 18, 32 + 18), {255, 255, 255})) << "4.5 wide and high";
        EXPECT_TRUE(Near(ReadPixel(32 + 22, 32 + 18), {0, 0, 0})) << "not 5.5 wide";

        glClear(GL_COLOR_BUFFER_BIT);
        glRotatef(90, 0, 1, 0);  // model z along the screen's x
        c.draw(5);
        EXPECT_TRUE(Near(ReadPixel(32 + 2, 32 + 18), {255, 255, 255})) << "0.5 deep";
        EXPECT_EQ(Near(ReadPixel(32 + 14, 32 + 18), {255, 255, 255}), c.deep) << "3.5 deep";
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
    }
}

// Each file draws a square of its own: the model at x 0, "_lod0" at 1.5 and
// "_lod1" at 3. Level -1 is the whole model, 0 and up its levels of detail, a
// level past the last one the last; slots outside the table draw nothing.
TEST_F(DrawTest, BuildingLevelOfDetailChoosesTheModel) {
    const float places[3] = {0, 1.5f, 3};
    const char* files[3] = {"tower.ms3d", "tower_lod0.ms3d", "tower_lod1.ms3d"};
    for (int i = 0; i < 3; ++i)
        koravel_test::WriteBytes(dir.file(files[i]), Box(places[i], 0, -0.1f, places[i] + 0.5f, 0.5f, 0.1f).Bytes());
    ZAV_Ms3d_EnableLOD(true);
    ASSERT_TRUE(b_model[5].Load(dir.file(files[0]).c_str()));
    ZAV_Ms3d_EnableLOD(false);
    ASSERT_EQ(b_model[5].GetNumLods(), 2);

    const struct {
        int model, lod;
        int drawn;  // -1: nothing
    } cases[] = {{5, -1, 0}, {5, 0, 1}, {5, 1, 2}, {5, 7, 2}, {-1, -1, -1}, {MAXBUILDMODEL, 0, -1}};
    for (const auto& c : cases) {
        for (bool geometryOnly : {false, true}) {
            SCOPED_TRACE("model " + std::to_string(c.model) + " lod " + std::to_string(c.lod) +
                         (geometryOnly ? " geometry" : " with materials"));
            View(-1, 4);
            glDisable(GL_TEXTURE_2D);
            glColor4f(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            if (geometryOnly)
                RenderBuildingGeometry(c.model, c.lod);
            else
                RenderBuilding(c.model, c.lod);
            for (int i = 0; i < 3; ++i) {
                const int x = static_cast<int>((places[i] + 0.25f + 1) * kSize / 5);
                const int y = static_cast<int>((0.25f + 1) * kSize / 5);
                EXPECT_EQ(ReadPixel(x, y)[0] > 128, i == c.drawn) << "square " << i;
            }
        }
    }
}

TEST_F(DrawTest, Ms3dDrawsItsSlotOfTheModelTable) {
    Load(m_model[1], Box(0, 0, -0.5f, 32, 32, 0.5f), "heli.ms3d");
    glDisable(GL_TEXTURE_2D);
    RenderMs3d(1);
    EXPECT_TRUE(Near(ReadPixel(16, 16), {255, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(48, 48), {0, 0, 0}));
    RenderMs3d(-1);
    RenderMs3d(MAXMODEL);
}

// ---- sky ---------------------------------------------------------------------------------

GLuint SkyProgram() {
    const char* source =
        "uniform float sbc;\nuniform float con;\n"
        "void main() { gl_FragColor = vec4(sbc, abs(con), 1.0, 1.0); }\n";
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    return program;
}

// The sky sphere draws at (x, y, z) through the sky program, with the weather
// and the brightness of the time of day, without writing depth; afterwards
// no program is current, units 1 to 3 are off, unit 0 is active and the
// matrix and depth writes are back.
TEST_F(DrawTest, SkyDrawsAroundItsCentreAndLeavesTheStateAsAgreed) {
    Load(g_model_skysphere, Box(0, 0, -0.5f, 1, 1, 0.5f), "sky.ms3d");
    GLuint layers[4];
    glGenTextures(4, layers);
    const int slots[4] = {10, 11, 12, 1};  // on units 0, 1, 2, 3
    for (int unit = 0; unit < 4; ++unit)
        gTexture[slots[unit]] = layers[unit];
    const GLuint program = SkyProgram();
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    fx_sky = program;
    g_shader_sky_sbc = glGetUniformLocation(program, "sbc");
    g_shader_sky_con = glGetUniformLocation(program, "con");
    skyboxchange = 0.25f;
    ef_con = 1.1f;

    View(-4, 4);
    glTranslatef(0.5f, 0, 0);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    for (int unit = 1; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawSky(2, 0, 0);

    // The box spans x 2.5 .. 3.5 on screen: the sky program's colour there only.
    // Red is the weather, green the brightness (0.8 - 1.1) + 0.1, made positive.
    const auto sky = ReadPixel(static_cast<int>((3 + 4) * kSize / 8), static_cast<int>((0.5f + 4) * kSize / 8));
    EXPECT_TRUE(Near(sky, {64, 51, 255})) << Describe(sky);
    EXPECT_TRUE(Near(ReadPixel(static_cast<int>((1 + 4) * kSize / 8), 36), {0, 0, 0}));
    float depth = 0;
    glReadPixels(56, 36, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f) << "the sky writes no depth";

    GLint current = -1, active = 0, stack = 0;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(stack, 1);
    EXPECT_TRUE(depthWrites);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    for (int unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), layers[unit]) << "unit " << unit;
        if (unit > 0)
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LESS);

    fx_sky = 0;
    g_shader_sky_sbc = g_shader_sky_con = -1;
    glDeleteProgram(program);
    glDeleteTextures(4, layers);
    for (int slot : slots)
        gTexture[slot] = 0;
}

// ---- shadow volumes ----------------------------------------------------------------------

// Every shadow function takes the world light into the space of the model it
// places, the inverse of that placement. Here the model stands at (10, 0, 0)
// turned a quarter about y (its +x axis pointing to world -z): the point light
// at (10, 0, 5) lies on its -x axis, and so does a light shining along +z.
// The modelview matrix is left as it was.
TEST_F(DrawTest, ShadowVolumesTakeTheLightIntoModelSpace) {
    ZAV_Ms3d_EnableShadow(true);
    Load(m_model[1], Box(-1, -1, -1, 1, 1, 1), "caster.ms3d");
    Load(b_model[2], Box(-1, -1, -1, 1, 1, 1), "building.ms3d");
    ZAV_Ms3d_model loose;
    Load(loose, Box(-1, -1, -1, 1, 1, 1), "loose.ms3d");
    ZAV_Ms3d_EnableShadow(false);
    dMatrix placed = dYawMatrix(1.5707963f);
    placed.m_posit = dVector(10, 0, 0, 1);

    struct Case {
        const char* name;
        ZAV_Ms3d_model* model;
        std::function<void(float*)> draw;
        std::array<float, 3> modelSpace;  // of the point light
    };
    const Case cases[] = {
        {"model", &m_model[1], [](float* lp) { RenderModelShadow(1, 10, 0, 0, 90, 0, 0, 1, lp); }, {-5, 0, 0}},
        {"building", &b_model[2], [](float* lp) { RenderBuildingShadow(2, 10, 0, 0, 90, 0, 0, 1, lp, -1); },
         {-5, 0, 0}},
        {"matrix", &loose, [&](float* lp) { ZAV_DrawVisibleStencilShadow(&loose, placed, false, lp); }, {-5, 0, 0}},
        // Placed 2 along z inside the same placement.
        {"model in a placement", &m_model[1],
         [](float* lp) { RenderModelShadow2(1, 10, 0, 0, 90, 0, 0, 1, lp, false, 0, 0, 2, 0, 0, 0); }, {-5, 0, -2}},
    };
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float point[4] = {10, 0, 5, 1};
        float sun[4] = {0, 0, 5, 0};
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        for (float* light : {point, sun}) {
            c.draw(light);
            const bool directional = light == sun;
            const std::array<float, 3> want = directional ? std::array<float, 3>{-5, 0, 0} : c.modelSpace;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(light[i], want[i], 1e-4f) << "lp " << i;
                EXPECT_NEAR(c.model->m_shadowLight[i], want[i], 1e-4f) << "stored " << i;
            }
            EXPECT_EQ(light[3], directional ? 0.0f : 1.0f);
        }
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(after[i], before[i]) << i;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    loose.Unload();
}

}  // namespace
