// GLSL programs from source files and from packed shader files.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <string>
#include <vector>

#include "gl_window.h"
#include "test_support.h"
#include "core/zav.h"
#include "gl/zav_gl.h"

using koravel_test::ReadPixel;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// What the log callback saw of each shader, in call order.
struct LoggedShader {
    // Kept as a copy, so the record stays valid after the caller's path string is gone.
    std::string path;
    GLenum type;
    bool compiled;
    std::string log;
};
// Globals, because the loaders take a plain function pointer with no room for user data. They
// outlive a test, so SetUp empties them.
std::vector<LoggedShader> g_logged;
std::vector<GLuint> g_preLinked;

// Reads what it needs from the shader object during the call and stores copies. The tests look at
// the records only after the load, when the shader may no longer be attached to anything.
void RecordShader(unsigned shader, const char* path) {
    GLint type = 0, compiled = 0, length = 0;
    glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length, so a stored log ends in a '\0' character.
    // Searching it with find still works, but comparing it whole with a literal would not.
    std::string log(static_cast<size_t>(length), '\0');
    // A length of 0 means the shader has no log, and the string stays empty.
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    g_logged.push_back({path, static_cast<GLenum>(type), compiled == GL_TRUE, log});
}

// Passed as the callback that runs before linking. An attribute binding takes effect only at the
// next link, so the same call made afterwards would leave the location unchanged. Location 5 is
// one a linker is unlikely to choose by itself for a lone attribute.
void BindPosition(unsigned program) {
    g_preLinked.push_back(program);
    glBindAttribLocation(program, 5, "position");
}

// Without a version line a source is read as GLSL 1.10, which is why this pair can use
// gl_FragColor, attribute and the fixed-function matrix.
const char kFragment[] = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
const char kVertex[] = "attribute vec4 position;\nvoid main() { gl_Position = gl_ModelViewProjectionMatrix * position; }\n";
const char kVertex150[] = "#version 150 compatibility\nin vec4 position;\nvoid main() { gl_Position = position; }\n";
// Passes each triangle through unchanged. The layout lines state the primitive types in the source
// itself, which the packed geometry test depends on.
const char kGeometry150[] =
    "#version 150\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
    "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } "
    "EndPrimitive(); }\n";
const char kFragment150[] = "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n";
const char kVertex400[] = "#version 400\nin vec4 position;\nvoid main() { gl_Position = position; }\n";
// With every tessellation level at 1.0 the patch is not subdivided, so one triangle goes in and
// one comes out.
const char kControl400[] =
    "#version 400\nlayout(vertices = 3) out;\nvoid main() {\n"
    "  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
    "  gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = 1.0; gl_TessLevelInner[0] = 1.0; }\n";
// gl_TessCoord holds barycentric weights that add up to 1, so the result is a blend of the three
// corners: (1, 0, 0) gives exactly the first one.
const char kEvaluation400[] =
    "#version 400\nlayout(triangles) in;\nvoid main() { gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + "
    "gl_TessCoord.y * gl_in[1].gl_Position + gl_TessCoord.z * gl_in[2].gl_Position; }\n";
const char kGeometry400[] =
    "#version 400\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
    "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } }\n";
const char kFragment400[] = "#version 400\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

class ShaderTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        g_logged.clear();
        g_preLinked.clear();
    }
    // GL only marks a program for deletion while it is in use. Unbinding afterwards lets the last
    // one go, so the order of these two steps does not matter.
    void TearDown() override {
        for (GLuint program : programs)
            glDeleteProgram(program);
        glUseProgram(0);
    }
    // Returns the path, so a call can stand directly inside a loader's argument list. Tests that
    // reuse a name, such as pick.frag, count on the new text replacing the old.
    std::string Source(const char* name, const std::string& text) {
        WriteBytes(dir.file(name), text);
        return dir.file(name);
    }
    // Hands the name back so that it can wrap a loader call. A 0 may be registered too, since
    // glDeleteProgram ignores it.
    GLuint Keep(GLuint program) {
        programs.push_back(program);
        return program;
    }
    static bool Linked(GLuint program) {
        // Starts at 0 because a query on an invalid program writes nothing, and such a program
        // must count as not linked.
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        return status == GL_TRUE;
    }
    static GLint AttachedShaders(GLuint program) {
        // Starts at -1 so that a failed query cannot pass for a program with no shaders attached.
        GLint count = -1;
        glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
        return count;
    }
    std::vector<std::string> LoggedPaths() const {
        std::vector<std::string> paths;
        for (const LoggedShader& s : g_logged)
            paths.push_back(s.path);
        return paths;
    }

    TempDir dir;
    std::vector<GLuint> programs;
};

TEST_F(ShaderTest, FragmentAndVertexProgramLinksAndDraws) {
    const std::string frag = Source("green.frag", kFragment);
    const std::string vert = Source("pass.vert", kVertex);
    // The fragment path comes before the vertex path, and the callback is expected to report the
    // stages in that same order.
    const GLuint program = Keep(ZAV_LoadFragmentVertexShader(frag.c_str(), vert.c_str(), RecordShader));
    ASSERT_TRUE(Linked(program));
    // The shaders went with the link; the program keeps working without them.
    EXPECT_EQ(AttachedShaders(program), 0);
    EXPECT_EQ(LoggedPaths(), (std::vector<std::string>{frag, vert}));
    EXPECT_EQ(g_logged[0].type, static_cast<GLenum>(GL_FRAGMENT_SHADER));
    EXPECT_EQ(g_logged[1].type, static_cast<GLenum>(GL_VERTEX_SHADER));

    glUseProgram(program);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ZAV_CreateQuad2d(0, 0, 0, 0, 2, 2);
    EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H / 2), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

// Defines go under the "#version" line (or first, without one); the driver's
// line numbers stay those of the file.
TEST_F(ShaderTest, DefinesAreReadUnderTheVersionLineAndKeepTheFilesLineNumbers) {
    const std::string vert = Source("pass.vert", kVertex);
    // Holds the rest of main, including its closing brace. Each case's text supplies the opening
    // line, so the two parts make a complete shader only when joined.
    const char* picks = "#ifdef RED\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n#else\n"
                        "  gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n#endif\n}\n";
    // The chosen colour shows whether RED was seen: red with the define, green without. The last
    // case has no version line to insert under.
    const struct {
        const char* name;
        std::string text;
        const char* defines;
        std::array<uint8_t, 4> pixel;
    } cases[] = {
        {"versioned, defined", std::string("#version 130\nvoid main() {\n") + picks, "#define RED\n", {255, 0, 0, 255}},
        {"versioned, none", std::string("#version 130\nvoid main() {\n") + picks, nullptr, {0, 255, 0, 255}},
        {"no version line", std::string("void main() {\n") + picks, "#define RED\n", {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const std::string frag = Source("pick.frag", c.text);
        const GLuint program = Keep(ZAV_LoadFragmentVertexShader(frag.c_str(), vert.c_str(), RecordShader, c.defines));
        ASSERT_TRUE(Linked(program)) << c.name;
        glUseProgram(program);
        glClear(GL_COLOR_BUFFER_BIT);
        ZAV_CreateQuad2d(0, 0, 0, 0, 2, 2);
        EXPECT_EQ(ReadPixel(ZAV_WIN_W / 2, ZAV_WIN_H / 2), c.pixel) << c.name;
    }
    // "#line" counts differently before GLSL 3.30 and from it on.
    for (const char* version : {"#version 130\n", "#version 150 compatibility\n", "#version 330 compatibility\n"}) {
        // Emptied on each pass so that entry 0 is this version's fragment shader.
        g_logged.clear();
        const std::string broken =
            Source("broken.frag", std::string(version) + "\nvoid main() { gl_FragColor = vec4(nonsense); }\n");
        Keep(ZAV_LoadFragmentVertexShader(broken.c_str(), vert.c_str(), RecordShader, "#define A\n#define B\n"));
        ASSERT_FALSE(g_logged.empty());
        EXPECT_NE(g_logged[0].log.find("0:3("), std::string::npos) << version << g_logged[0].log;
    }
}

TEST_F(ShaderTest, CompileErrorsReachTheLogCallback) {
    const std::string frag = Source("broken.frag", "void main() { gl_FragColor = nonsense; }\n");
    const GLuint program = Keep(ZAV_LoadFragmentShader(frag.c_str(), RecordShader));
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_FALSE(g_logged[0].compiled);
    EXPECT_NE(g_logged[0].log.find("nonsense"), std::string::npos) << g_logged[0].log;
    EXPECT_FALSE(Linked(program));
}

TEST_F(ShaderTest, MissingSourceFilesFailToCompileAndSaySo) {
    const std::string frag = Source("green.frag", kFragment);
    const std::string vert = dir.file("missing.vert");
    const GLuint program = Keep(ZAV_LoadFragmentVertexShader(frag.c_str(), vert.c_str(), RecordShader));
    // Both stages are reported even though the second has no file: one failing stage does not keep
    // the other from being compiled and logged.
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_TRUE(g_logged[0].compiled);
    EXPECT_EQ(g_logged[1].path, vert);
    EXPECT_FALSE(g_logged[1].compiled);
    EXPECT_NE(g_logged[1].log.find("missing"), std::string::npos) << g_logged[1].log;
    EXPECT_FALSE(Linked(program));
    // Without a callback the program still comes back, unlinked, and nothing crashes.
    EXPECT_FALSE(Linked(Keep(ZAV_LoadFragmentShader(dir.file("gone.frag").c_str(), nullptr))));
}

// A source file that is there but cannot be taken is reported once on standard
// error, besides failing to compile.
TEST_F(ShaderTest, AnEmptySourceFileIsReportedWithItsPath) {
    const std::string frag = Source("empty.frag", "");
    // Capturing has to begin before the load, and GetCapturedStderr both ends it and returns the
    // text.
    testing::internal::CaptureStderr();
    const GLuint program = Keep(ZAV_LoadFragmentShader(frag.c_str(), RecordShader));
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), frag));
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_FALSE(g_logged[0].compiled);
    EXPECT_FALSE(Linked(program));
}

TEST_F(ShaderTest, GeometryProgramBindsAttributesBeforeLinking) {
    const std::string frag = Source("c.frag", kFragment150);
    const std::string geom = Source("c.geom", kGeometry150);
    const std::string vert = Source("c.vert", kVertex150);
    const GLuint program = Keep(
        ZAV_LoadFragmentGeometryVertexShader(frag.c_str(), geom.c_str(), vert.c_str(), BindPosition, RecordShader));
    ASSERT_TRUE(Linked(program));
    // Comparing whole vectors also proves that the callback ran exactly once, and with the same
    // program the loader returned.
    EXPECT_EQ(g_preLinked, std::vector<GLuint>{program});
    EXPECT_EQ(glGetAttribLocation(program, "position"), 5);
    EXPECT_EQ(LoggedPaths(), (std::vector<std::string>{frag, geom, vert}));
}

TEST_F(ShaderTest, TessellationProgramReportsItsStagesInArgumentOrder) {
    const std::string frag = Source("t.frag", kFragment400);
    const std::string control = Source("t.tesc", kControl400);
    const std::string evaluation = Source("t.tese", kEvaluation400);
    const std::string geom = Source("t.geom", kGeometry400);
    const std::string vert = Source("t.vert", kVertex400);
    // The null argument is the callback before linking, which this loader can do without.
    const GLuint program = Keep(ZAV_LoadFragmentTessellationGeometryVertexShader(
        frag.c_str(), control.c_str(), evaluation.c_str(), geom.c_str(), vert.c_str(), nullptr, RecordShader));
    // Not an ASSERT, so that after a failed link the loop below still prints the log of each stage
    // that did not compile.
    EXPECT_TRUE(Linked(program));
    EXPECT_EQ(LoggedPaths(), (std::vector<std::string>{frag, control, evaluation, geom, vert}));
    for (const LoggedShader& s : g_logged)
        EXPECT_TRUE(s.compiled) << s.path << ": " << s.log;
}

TEST_F(ShaderTest, GeometryOnlyLoaderCompilesItsOneStage) {
    const std::string geom = Source("g.geom", kGeometry150);
    // Only the compile is checked. The link result is left open, since this program has no other
    // stage.
    Keep(ZAV_LoadGeometryShader(geom.c_str(), RecordShader));
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].type, static_cast<GLenum>(GL_GEOMETRY_SHADER));
    EXPECT_TRUE(g_logged[0].compiled) << g_logged[0].log;
}

// ---- packed files -------------------------------------------------------------------------

TEST_F(ShaderTest, PackedFileBuildsTheSameProgram) {
    const std::string pak = dir.file("green.pak");
    ASSERT_TRUE(ZAV_GenerateShaderFile(Source("green.frag", kFragment).c_str(), Source("pass.vert", kVertex).c_str(),
                                       pak.c_str()));
    const GLuint program = Keep(ZAV_LoadShaderProgram(pak.c_str(), RecordShader));
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(Linked(program));
    EXPECT_EQ(AttachedShaders(program), 0);
    // The stages come from one file, so both are logged under its path and the original source
    // names do not appear.
    EXPECT_EQ(LoggedPaths(), (std::vector<std::string>{pak, pak}));
    EXPECT_EQ(g_logged[0].type, static_cast<GLenum>(GL_FRAGMENT_SHADER));
    EXPECT_EQ(g_logged[1].type, static_cast<GLenum>(GL_VERTEX_SHADER));
}

TEST_F(ShaderTest, PackedGeometryStageLinksWithoutTheGeometryExtension) {
    // This context offers geometry shaders as core GL only: the program
    // parameters are left out and the source's own layout holds.
    const std::string pak = dir.file("geom.pak");
    // The order here is fragment, vertex, geometry, unlike the source loader, which takes geometry
    // second. The two primitive types match the layout lines in kGeometry150.
    ASSERT_TRUE(ZAV_GenerateShaderFile(Source("c.frag", kFragment150).c_str(), Source("c.vert", kVertex150).c_str(),
                                       Source("c.geom", kGeometry150).c_str(), pak.c_str(), GL_TRIANGLES,
                                       GL_TRIANGLE_STRIP));
    const GLuint program = Keep(ZAV_LoadShaderProgram(pak.c_str(), RecordShader));
    ASSERT_EQ(g_logged.size(), 3u);
    // The geometry stage is logged last, following the order in which the packed file was given
    // its sources.
    EXPECT_EQ(g_logged[2].type, static_cast<GLenum>(GL_GEOMETRY_SHADER));
    EXPECT_TRUE(Linked(program));
    // A program parameter call that the context does not support would leave an error behind here,
    // even if the link succeeded.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, UnreadablePackedFilesMakeNoProgram) {
    // The explicit length keeps the bytes after the embedded null, 2 + 7 = 9, where a plain C
    // string would stop after the first. The escape \x00 ends at the g only because g is not a hex
    // digit.
    WriteBytes(dir.file("junk.pak"), std::string("\x05\x00garbage", 9));  // five stages
    EXPECT_EQ(ZAV_LoadShaderProgram(dir.file("junk.pak").c_str(), RecordShader), 0u);
    EXPECT_EQ(ZAV_LoadShaderProgram(dir.file("missing.pak").c_str(), RecordShader), 0u);
    // Both loads give up before any shader reaches the callback.
    EXPECT_TRUE(g_logged.empty());
}

}  // namespace
