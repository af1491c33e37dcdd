// The GLSL program registry over small fixture shaders written into a
// temporary game folder: what it logs for broken, missing and unlinkable
// programs and how many it counts as failed, that the rest still load, that
// fixed values, locations and binders reach a program, and that nothing is
// left after RemoveShaders.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gl/zav_cascadedshadow.h"
#include "gl_window.h"
#include "shader_programs.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/settings.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/shader_registry.h"
#include "world/shaders.h"

using koravel_test::ReadBytes;
using koravel_test::WriteBytes;

namespace {

using koravel_test::AllPrograms;

const char kPlainFragment[] = "#version 130\nvoid main() { gl_FragColor = vec4(1.0); }\n";
const char kPlainVertex[] = "#version 130\nvoid main() { gl_Position = ftransform(); }\n";

// The deferred lights load these three beside the registry's table.
const char* const kDeferredLightFiles[] = {
    "shader/normal.frag",       "shader/normal.vert",       "shader/terrainnormal.frag",
    "shader/terrainnormal.vert", "shader/deferred_light_point.frag", "shader/deferred_light_point.vert",
};

bool Linked(unsigned int program) {
    GLint linked = GL_FALSE;
    if (program && glIsProgram(program))
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

class ShaderRegistryTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(320, 240); }

    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_NE(getcwd(oldFolder_, sizeof(oldFolder_)), nullptr);
        ASSERT_EQ(chdir(game_.path().c_str()), 0);
        mkdir("shader", 0755);
        WritePlainShaders();
        scwidth = 320;
        scheight = 240;
    }
    void TearDown() override {
        RemoveShaders();
        ASSERT_EQ(chdir(oldFolder_), 0);
    }

    // A plain shader for every file the start-up loads.
    static void WritePlainShaders() {
        size_t count = 0;
        const ShaderProgramRow* rows = ShaderPrograms(&count);
        for (size_t i = 0; i < count; ++i) {
            WriteBytes(rows[i].frag, kPlainFragment);
            if (rows[i].vert)
                WriteBytes(rows[i].vert, kPlainVertex);
        }
        for (const char* file : kDeferredLightFiles)
            WriteBytes(file, std::string(file).find(".frag") != std::string::npos ? kPlainFragment : kPlainVertex);
    }

    std::string Log() const { return ReadBytes(user_.file("debug.txt")); }
    std::vector<std::string> LogLines() const { return koravel_test::LogLines(user_); }

    koravel_test::ScopedUserFolder user_;
    koravel_test::TempDir game_;
    char oldFolder_[4096] = {};
};

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.compare(0, start.size(), start) == 0; });
}

TEST_F(ShaderRegistryTest, CleanProgramsLoadWithoutALogLineAndCountNoFailure) {
    LoadShaders();
    EXPECT_EQ(g_shader_failed, 0);
    for (const auto& program : AllPrograms())
        EXPECT_TRUE(Linked(*program.first)) << program.second;
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "shader programs failed: 0");
    EXPECT_FALSE(HasLineStartingWith(lines, "shader log")) << Log();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One of each fault: a fragment shader that does not compile, a vertex file
// that is missing (the terrain's, which its depth-only program shares), and a
// program that compiles but does not link.
TEST_F(ShaderRegistryTest, EachFailedProgramIsLoggedAndCountedWhileTheRestLoad) {
    WriteBytes("shader/orbs.frag", "#version 130\nvoid main() { gl_FragColor = vec4(undeclared_thing); }\n");
    ASSERT_EQ(std::remove("shader/terrain.vert"), 0);
    WriteBytes("shader/red.frag", "#version 130\nfloat helper() { return 1.0; }\n");  // no main

    LoadShaders();

    EXPECT_EQ(g_shader_failed, 4);
    const std::vector<std::string> lines = LogLines();
    const std::string log = Log();
    EXPECT_TRUE(HasLineStartingWith(lines, "shader log  [shader/orbs.frag]: ")) << log;
    EXPECT_NE(log.find("undeclared_thing"), std::string::npos) << "the driver's own text: " << log;
    EXPECT_TRUE(HasLineStartingWith(lines, "shader program failed: shader/orbs.frag (compile)")) << log;
    EXPECT_TRUE(HasLineStartingWith(lines, "shader log  [shader/terrain.vert]: ")) << log;
    EXPECT_TRUE(HasLineStartingWith(lines, "shader program failed: shader/terrain.vert + shader/terrain.frag (compile)"))
        << log;
    EXPECT_TRUE(
        HasLineStartingWith(lines, "shader program failed: shader/terrain.vert + shader/terraindepth.frag (compile)"))
        << log;
    EXPECT_TRUE(HasLineStartingWith(lines, "shader link log  [shader/red.frag]: ")) << log;
    EXPECT_TRUE(HasLineStartingWith(lines, "shader program failed: shader/red.frag (link)")) << log;
    EXPECT_FALSE(HasLineStartingWith(lines, "shader log  [shader/terrain.frag]")) << "a clean file says nothing";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "shader programs failed: 4");

    for (const auto& program : AllPrograms()) {
        const bool broken = program.first == &fx_orbs || program.first == &fx_terrain ||
                            program.first == &fx_terraindepth || program.first == &fx_red;
        EXPECT_NE(*program.first, 0u) << program.second << ": registered whatever happened";
        EXPECT_EQ(Linked(*program.first), !broken) << program.second;
    }
    // Their binders do no harm beyond the GL's error flag.
    useOrbs(1, 1, 0, 0);
    useRed();
    glUseProgram(0);
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(ShaderRegistryTest, AMissingFragmentFileFailsOnlyItsProgram) {
    ASSERT_EQ(std::remove("shader/sky.frag"), 0);
    LoadShaders();
    EXPECT_EQ(g_shader_failed, 1);
    EXPECT_FALSE(Linked(fx_sky));
    EXPECT_EQ(g_shader_sky_sbc, -1);
    EXPECT_TRUE(Linked(fx_motion));
    EXPECT_TRUE(HasLineStartingWith(LogLines(), "shader program failed: shader/sky.frag (compile)")) << Log();
}

// A driver log longer than any line buffer arrives whole.
TEST_F(ShaderRegistryTest, ALongDriverLogIsLoggedWhole) {
    std::string source = "#version 130\n";
    for (int i = 0; i < 40; ++i)
        source += "float v" + std::to_string(i) + " = missing_value_" + std::to_string(i) + ";\n";
    WriteBytes("shader/tv.frag", source + "void main() { gl_FragColor = vec4(1.0); }\n");
    LoadShaders();
    const std::string log = Log();
    EXPECT_NE(log.find("missing_value_0"), std::string::npos) << log;
    EXPECT_NE(log.find("missing_value_39"), std::string::npos) << log;
    EXPECT_EQ(g_shader_failed, 1);
}

// Fixtures that declare what the registry sets: the motion blur (samplers, a
// fixed float, two cached matrices), the smoothing pass (the window size) and
// the sky (two cached floats set by its binder).
TEST_F(ShaderRegistryTest, FixedValuesLocationsAndBindersReachTheProgram) {
    WriteBytes("shader/motion.frag",
               "#version 130\n"
               "uniform sampler2D tex; uniform sampler2D tex2; uniform float power;\n"
               "uniform mat4 PrevMatrix; uniform mat4 InvMatrix;\n"
               "void main() { gl_FragColor = texture2D(tex, vec2(0.5)) + texture2D(tex2, vec2(0.5)) * power\n"
               "    + PrevMatrix[0] + InvMatrix[1]; }\n");
    WriteBytes("shader/gaa.frag",
               "#version 130\nuniform vec2 rozm; uniform float depthScale;\n"
               "void main() { gl_FragColor = vec4(rozm, depthScale, 1.0); }\n");
    WriteBytes("shader/sky.frag",
               "#version 130\nuniform float sbc; uniform float con;\n"
               "void main() { gl_FragColor = vec4(sbc, con, 0.0, 1.0); }\n");
    LoadShaders();
    ASSERT_EQ(g_shader_failed, 0) << Log();

    GLint unit = -1;
    glGetUniformiv(fx_motion, glGetUniformLocation(fx_motion, "tex2"), &unit);
    EXPECT_EQ(unit, 1);
    GLfloat value[16] = {};
    glGetUniformfv(fx_motion, glGetUniformLocation(fx_motion, "power"), value);
    EXPECT_EQ(value[0], 0.5f);
    glGetUniformfv(fx_gaa, glGetUniformLocation(fx_gaa, "rozm"), value);
    EXPECT_EQ(value[0], 320);
    EXPECT_EQ(value[1], 240);
    EXPECT_GE(g_shader_motion_prevmatrix, 0);
    EXPECT_GE(g_shader_motion_invmatrix, 0);
    EXPECT_EQ(g_shader_orbs_col, -1) << "a uniform the program lacks stays -1";

    useSky(0.25f, 0.75f);
    glGetUniformfv(fx_sky, g_shader_sky_sbc, value);
    EXPECT_EQ(value[0], 0.25f);
    glGetUniformfv(fx_sky, g_shader_sky_con, value);
    EXPECT_EQ(value[0], 0.75f);

    // Motion blur: the first frame gets zeros, a second call in the frame this frame's matrix.
    float* current = &g_amatrix[0][0];
    for (int i = 0; i < 16; ++i)
        current[i] = static_cast<float>(i + 1);
    for (int i = 0; i < 16; ++i)
        (&g_pmatrix[0][0])[i] = 0;
    useMotion();
    glGetUniformfv(fx_motion, g_shader_motion_prevmatrix, value);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(value[i], 0) << i;
    useMotion();
    glGetUniformfv(fx_motion, g_shader_motion_prevmatrix, value);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(value[i], current[i]) << i;
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderRegistryTest, TheGradingsOffsetsFollowTheLastCaller) {
    LoadShaders();
    skyboxchange = 0;
    useMenu(1, 1, 1, 2, 1, 0);
    useDof(1);
    glUseProgram(0);
    // Pair (0, 0) is two steps left and down; pair (4, 4) is never written.
    EXPECT_FLOAT_EQ(texCoordOffsets[0], -2 * 0.125f / 320);
    EXPECT_FLOAT_EQ(texCoordOffsets[1], -2 * 0.125f / 240);
    EXPECT_EQ(texCoordOffsets[48], 0);
    useMenu(1, 1, 1, 2, 1, 0);
    glUseProgram(0);
    EXPECT_FLOAT_EQ(texCoordOffsets[0], -2 * 2.0f / 320);
}

// The ground's fixture: without its shadow block it has no "ShadowPower", and
// it cannot be built without its detail.
const char kTerrainWithBlocks[] =
    "#version 130\nuniform float ShadowPower;\nuniform float fog2;\nvoid main() {\n"
    "#ifdef NO_SHADOW\n  gl_FragColor = vec4(fog2);\n#else\n  gl_FragColor = vec4(ShadowPower + fog2);\n#endif\n"
    "#ifdef NO_DETAIL\n#error no build without the detail\n#endif\n}\n";

unsigned int CurrentProgram() {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    return static_cast<unsigned int>(current);
}

size_t CountLinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.compare(0, start.size(), start) == 0;
    }));
}

TEST_F(ShaderRegistryTest, BuildsWithoutBlocksAreMadeAtTheLoadsAndCarryTheirOwnLocations) {
    WriteBytes("shader/terrain.frag", kTerrainWithBlocks);
    LoadShaders();
    ASSERT_EQ(g_shader_failed, 0) << Log();
    const unsigned int whole = fx_terrain;
    const int wholePower = g_shader_terrain_shadowpower, wholeFog = g_shader_terrain_fog2;
    ASSERT_GE(wholePower, 0);

    ASSERT_TRUE(UseWithout(&fx_terrain, kWithoutShadow));
    const unsigned int bare = CurrentProgram();
    EXPECT_NE(bare, whole);
    EXPECT_EQ(g_shader_terrain_shadowpower, -1) << "the build has no shadow power";
    EXPECT_EQ(g_shader_terrain_fog2, glGetUniformLocation(bare, "fog2"));
    UseWithout(&fx_terrain, 0);
    EXPECT_EQ(CurrentProgram(), whole);
    EXPECT_EQ(g_shader_terrain_shadowpower, wholePower);
    EXPECT_EQ(g_shader_terrain_fog2, wholeFog);

    // Before a level load the ground's piece builds are not there, and a draw
    // does not make one: the whole program draws, and the log says so once.
    int built = ShaderProgramsBuilt();
    UseWithout(&fx_terrain, kWithoutShadow);
    for (int draw = 0; draw < 2; ++draw) {
        UseWithout(&fx_terrain, kWithoutSand);
        EXPECT_EQ(CurrentProgram(), whole);
        EXPECT_EQ(g_shader_terrain_shadowpower, wholePower);
    }
    EXPECT_EQ(CountLinesStartingWith(LogLines(), "shader program not built without NO_SAND: shader/terrain.frag"), 1u)
        << Log();
    EXPECT_EQ(ShaderProgramsBuilt(), built) << "drawing compiles nothing";

    // The level load makes them; the 32 of the ground's 64 builds that leave
    // its detail out do not compile, and each is logged and counted there.
    BuildGroundPieceShaders();
    EXPECT_GT(ShaderProgramsBuilt(), built);
    EXPECT_EQ(g_shader_failed, 32);
    EXPECT_TRUE(HasLineStartingWith(LogLines(), "shader program failed: shader/terrain.vert + shader/terrain.frag with NO_DETAIL"))
        << Log();
    built = ShaderProgramsBuilt();
    BuildGroundPieceShaders();
    EXPECT_EQ(ShaderProgramsBuilt(), built) << "a second level load makes none again";

    UseWithout(&fx_terrain, kWithoutShadow);
    EXPECT_EQ(CurrentProgram(), bare) << "the start-up's build is kept";
    UseWithout(&fx_terrain, kWithoutSand);
    EXPECT_NE(CurrentProgram(), whole);
    EXPECT_NE(CurrentProgram(), bare);
    // A build that did not compile: the whole program draws.
    UseWithout(&fx_terrain, kWithoutDetail);
    EXPECT_EQ(CurrentProgram(), whole);
    EXPECT_EQ(g_shader_terrain_shadowpower, wholePower);
    EXPECT_EQ(ShaderProgramsBuilt(), built) << "drawing compiles nothing";

    glUseProgram(0);
    RemoveShaders();
    EXPECT_FALSE(glIsProgram(bare));
}

TEST_F(ShaderRegistryTest, RemoveShadersLeavesNoProgram) {
    LoadShaders();
    std::vector<unsigned int> names;
    for (const auto& program : AllPrograms()) {
        ASSERT_NE(*program.first, 0u) << program.second;
        names.push_back(*program.first);
    }
    RemoveShaders();
    for (const auto& program : AllPrograms())
        EXPECT_EQ(*program.first, 0u) << program.second;
    for (unsigned int name : names)
        EXPECT_FALSE(glIsProgram(name)) << name;
    EXPECT_EQ(zav_cascaded_shadow.m_debug_program, 0u);
}

}  // namespace

// ---- shadow quality ------------------------------------------------------------------------

class ShadowQualityTest : public koravel_test::GLWindowTest {
protected:
    void TearDown() override {
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
    }
};

TEST_F(ShadowQualityTest, OffFreesTheCascadesAndAPresetBringsThemBack) {
    g_pcf_shadow = true;
    ZAV_CascadedShadowRegenerateTexure(256);
    ZAV_SetShadowQuality(0);
    EXPECT_FALSE(g_pcf_shadow);
    EXPECT_EQ(zav_cascaded_shadow.m_texture, 0u);
    EXPECT_EQ(zav_cascaded_shadow.m_fbo_fb, 0u);

    ZAV_SetShadowQuality(2);
    EXPECT_TRUE(g_pcf_shadow);
    EXPECT_EQ(g_cascaded_shadow_size, 2048);
    EXPECT_EQ(g_cascaded_shadow_split, 4);
    EXPECT_EQ(g_cascaded_shadow_far, 350);
    EXPECT_EQ(g_cascaded_shadow_step, 0.875f);
    EXPECT_NE(zav_cascaded_shadow.m_texture, 0u);
    EXPECT_NE(zav_cascaded_shadow.m_fbo_fb, 0u);
    EXPECT_EQ(zav_cascaded_shadow.m_size, 2048);

    // Another value changes nothing.
    const unsigned int texture = zav_cascaded_shadow.m_texture;
    ZAV_SetShadowQuality(7);
    ZAV_SetShadowQuality(-1);
    EXPECT_TRUE(g_pcf_shadow);
    EXPECT_EQ(g_cascaded_shadow_size, 2048);
    EXPECT_EQ(zav_cascaded_shadow.m_texture, texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
