// GL utilities that need no context: angles, mouse conversions, and packed
// shader files as written and read back.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <ostream>
#include <string>

#include "test_support.h"
#include "core/zav_endian.h"
#include "gl/zav_gl.h"

using koravel_test::IsOneLoadFailureLine;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// Checks GL helpers that work on plain numbers and on files. A table of angle and mouse results
// feeds one near-equality test, while the shader tests pack small GLSL sources in a temporary
// folder with ZAV_GenerateShaderFile and read them back with ZAV_ReadShaderFile. The malformed
// cases go round the writer: they build little-endian fields by hand or cut a good file's unpacked
// bytes short, then gzip the result, so the reader meets damage in the content and not in the
// compression.
struct AngleCase {
    const char* name;
    float value;
    float expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class Angles : public testing::TestWithParam<AngleCase> {};

TEST_P(Angles, InDegrees) { EXPECT_NEAR(GetParam().value, GetParam().expected, 1e-4f); }

// The helpers run when GoogleTest expands this table, before a test body starts, so each case
// already holds a finished number. The mouse cases fit x / width * scale - 1: 800 / 800 * 2 - 1
// gives 1, and with scale 1 it gives 0. Y runs the other way, so the top is 1. The diagonal
// elevation covers a level distance of 5 (3 and 4) and a drop of 5, hence -45.
INSTANTIATE_TEST_SUITE_P(
    Cases, Angles,
    testing::Values(AngleCase{"heading_toward_x", ZAV_LookAtX(0, 0, 1, 0), 90},
                    AngleCase{"heading_toward_minus_z", ZAV_LookAtX(0, 0, 0, -1), 180},
                    AngleCase{"heading_toward_z", ZAV_LookAtX(3, 3, 3, 7), 0},
                    AngleCase{"heading_toward_minus_x", ZAV_LookAtX(5, 1, 2, 1), -90},
                    AngleCase{"elevation_level", ZAV_LookAtY(0, 5, 0, 3, 5, 4), 0},
                    AngleCase{"elevation_straight_up", ZAV_LookAtY(1, 0, 1, 1, 10, 1), 90},
                    AngleCase{"elevation_diagonal_down", ZAV_LookAtY(0, 0, 0, 3, -5, 4), -45},
                    AngleCase{"mouse_x_left", ZAV_GetGlMouseX(0, 800, 2), -1},
                    AngleCase{"mouse_x_middle", ZAV_GetGlMouseX(400, 800, 2), 0},
                    AngleCase{"mouse_x_right", ZAV_GetGlMouseX(800, 800, 2), 1},
                    AngleCase{"mouse_y_top", ZAV_GetGlMouseY(0, 600, 2), 1},
                    AngleCase{"mouse_y_bottom", ZAV_GetGlMouseY(600, 600, 2), -1},
                    AngleCase{"mouse_x_scale_one", ZAV_GetGlMouseX(800, 800, 1), 0}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

// ---- packed shader files ----------------------------------------------------------------

const char kFragment[] = "void main() { gl_FragColor = vec4(1.0); }\n";
const char kVertex[] = "void main() { gl_Position = ftransform(); }\n";
// The array counts its terminating null, so sizeof is 97 for 96 characters; the cut in
// MalformedFilesAreRefused is computed from that.
const char kGeometry[] = "#version 150\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
                         "void main() {}\n";

// GoogleTest builds a new fixture for each test, so the three sources are written afresh and
// packed files from one test are not seen through another's dir.
class PackedShaderFile : public testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir.file("a.frag"), kFragment);
        WriteBytes(dir.file("a.vert"), kVertex);
        WriteBytes(dir.file("a.geom"), kGeometry);
    }
    // Returns a string by value, so Path(...).c_str() is valid just until the end of the full
    // expression. Passing it straight into a call is fine; storing the pointer is not.
    std::string Path(const char* name) const { return dir.file(name); }

    TempDir dir;
};

TEST_F(PackedShaderFile, AllThreeStagesComeBackWithTheirTypes) {
    // The two type values differ, so exchanging them on the way in or out would fail the checks
    // below.
    ASSERT_TRUE(ZAV_GenerateShaderFile(Path("a.frag").c_str(), Path("a.vert").c_str(), Path("a.geom").c_str(),
                                       Path("a.pak").c_str(), 4, 5));
    ZAV_PackedShader packed;
    ASSERT_TRUE(ZAV_ReadShaderFile(Path("a.pak").c_str(), packed));
    EXPECT_EQ(packed.stages, 3);
    // Sources are indexed in the order of the writer's arguments: fragment, vertex, geometry.
    EXPECT_EQ(packed.source[0], kFragment);
    EXPECT_EQ(packed.source[1], kVertex);
    EXPECT_EQ(packed.source[2], kGeometry);
    EXPECT_EQ(packed.input_type, 4);
    EXPECT_EQ(packed.output_type, 5);
    // No file under the temporary name may stay beside the finished one.
    EXPECT_FALSE(koravel_test::FileExists(Path("a.pak.tmp")));
}

TEST_F(PackedShaderFile, StagesEndAtTheFirstSourceMissing) {
    struct Case {
        const char* vertex;
        const char* geometry;
        int stages;
    } cases[] = {
        {"a.vert", "", 2},
        {"", "", 1},
        // A missing vertex source ends the file after the fragment, geometry or not.
        {"missing.vert", "a.geom", 1},
    };
    for (const Case& c : cases) {
        // Path is skipped for a case without a name, because it would turn that into a path inside
        // the folder.
        const std::string vertex = *c.vertex ? Path(c.vertex) : "";
        const std::string geometry = *c.geometry ? Path(c.geometry) : "";
        // Each pass writes the same b.pak. The first leaves two stages there, so a file not
        // replaced by the second pass would still report 2 where 1 is expected.
        ASSERT_TRUE(ZAV_GenerateShaderFile(Path("a.frag").c_str(), vertex.c_str(), geometry.c_str(),
                                           Path("b.pak").c_str(), 0, 0));
        ZAV_PackedShader packed;
        ASSERT_TRUE(ZAV_ReadShaderFile(Path("b.pak").c_str(), packed));
        EXPECT_EQ(packed.stages, c.stages) << c.vertex << " " << c.geometry;
        EXPECT_EQ(packed.source[0], kFragment);
    }
    // The two-argument form takes the fragment source and the target, and must give a one-stage
    // file.
    ASSERT_TRUE(ZAV_GenerateShaderFile(Path("a.frag").c_str(), Path("c.pak").c_str()));
    ZAV_PackedShader packed;
    ASSERT_TRUE(ZAV_ReadShaderFile(Path("c.pak").c_str(), packed));
    EXPECT_EQ(packed.stages, 1);
}

TEST_F(PackedShaderFile, SourcesAreReadInTextMode) {
    // Each \r\n pair must come back as a single \n, so these 19 bytes are read as 16 characters.
    WriteBytes(dir.file("crlf.frag"), "void main()\r\n{\r\n}\r\n");
    ASSERT_TRUE(ZAV_GenerateShaderFile(Path("crlf.frag").c_str(), Path("d.pak").c_str()));
    ZAV_PackedShader packed;
    ASSERT_TRUE(ZAV_ReadShaderFile(Path("d.pak").c_str(), packed));
    EXPECT_EQ(packed.source[0], "void main()\n{\n}\n");
}

TEST_F(PackedShaderFile, FailuresAreReportedAndLeaveNoFile) {
    // Unlike a missing vertex source, which just ends the file early, a missing fragment source
    // fails the whole call, even with a usable vertex source.
    EXPECT_FALSE(ZAV_GenerateShaderFile(Path("missing.frag").c_str(), Path("a.vert").c_str(), Path("e.pak").c_str()));
    EXPECT_FALSE(koravel_test::FileExists(Path("e.pak")));
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(ZAV_GenerateShaderFile(Path("a.frag").c_str(), Path("no/such/folder/e.pak").c_str()));
}

// The fields of a packed file, to be damaged one at a time.
std::string Le16(int v) {
    unsigned char b[2];
    // The cast wraps negative values, so -1 becomes 0xFFFF and a negative count can be written.
    ZAV_PutLE16(b, static_cast<uint16_t>(v));
    // The explicit length keeps zero bytes; built from a plain pointer, Le16(0) would come out
    // empty.
    return std::string(reinterpret_cast<char*>(b), 2);
}
// Takes 64 bits so that one past a length limit can be passed without overflowing int; the cast
// then keeps the low 32 bits, and -5 is stored as FB FF FF FF.
std::string Le32(int64_t v) {
    unsigned char b[4];
    ZAV_PutLE32(b, static_cast<uint32_t>(v));
    return std::string(reinterpret_cast<char*>(b), 4);
}

// ASSERT_NE leaves just this helper when the file cannot be opened; the calling test runs on.
void WriteGzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty())
        gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    // Closing flushes the data and writes the gzip trailer, so it must come before the reader
    // opens the file. With no bytes written it still leaves a valid stream that unpacks to
    // nothing.
    gzclose(f);
}

TEST_F(PackedShaderFile, MalformedFilesAreRefused) {
    ASSERT_TRUE(ZAV_GenerateShaderFile(Path("a.frag").c_str(), Path("a.vert").c_str(), Path("a.geom").c_str(),
                                       Path("good.pak").c_str(), 4, 5));
    gzFile f = gzopen(Path("good.pak").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string whole(1 << 16, '\0');
    // gzread returns the count of unpacked bytes. Shrinking to it makes whole.size() the true
    // length, which the cuts from the end rely on; the 65536-byte buffer must therefore hold the
    // entire unpacked file.
    whole.resize(static_cast<size_t>(gzread(f, whole.data(), static_cast<unsigned>(whole.size()))));
    gzclose(f);

    // A file starts with a two-byte stage count and a four-byte length, so the cut at 2 + 4 + 10
    // leaves ten bytes of the first source. The geometry cut takes off 97 * 4 + 3 = 391 bytes,
    // four for each element of kGeometry and three more.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no stages", Le16(0)},
        {"negative stage count", Le16(-1)},
        {"four stages", Le16(4) + Le32(1) + Le32(0)},
        {"zero length", Le16(1) + Le32(0)},
        {"negative length", Le16(1) + Le32(-5)},
        {"length beyond the largest stage", Le16(1) + Le32(ZAV_PACKED_SHADER_MAX_LENGTH + 1)},
        {"huge length with no characters", Le16(1) + Le32(0x7FFFFFFF)},
        {"characters cut short", whole.substr(0, 2 + 4 + 10)},
        {"geometry types cut short", whole.substr(0, whole.size() - (sizeof(kGeometry)) * 4 - 3)},
        {"last character missing", whole.substr(0, whole.size() - 1)},
    };
    for (const auto& c : cases) {
        WriteGzip(Path("bad.pak"), c.bytes);
        ZAV_PackedShader packed;
        // Capturing starts after the file is written, so what is collected comes from the reader
        // alone.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ZAV_ReadShaderFile(Path("bad.pak").c_str(), packed)) << c.name;
        EXPECT_TRUE(IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), Path("bad.pak"))) << c.name;
        // Even damage in the third stage must leave the count at 0, not at the two stages read
        // before it.
        EXPECT_EQ(packed.stages, 0) << c.name;
    }
    // A missing file is absent, not refused.
    ZAV_PackedShader packed;
    // One capture spans both calls, so neither the absent file nor the null path may print.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZAV_ReadShaderFile(Path("missing.pak").c_str(), packed));
    EXPECT_FALSE(ZAV_ReadShaderFile(nullptr, packed));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
