// The "_phy.ini" reader: keys, values, what is left untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "physics/zav_physiccontrol.h"
#include "test_support.h"

using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

using Definition = ZAV_PhysicControlDefinition::definition_t;

// The file's keys in the order of the record's fields.
const char* const kKeys[18] = {
    "#linear_speed",
    "#linear_fdrag",
    "#linear_fforce",
    "#linear_speed_up",
    "#linear_speed_front",
    "#linear_speed_right",
    "#angular_speed_up",
    "#angular_speed_front",
    "#angular_speed_right",
    "#linear_stabilise_speed_up",
    "#linear_stabilise_speed_front",
    "#linear_stabilise_speed_right",
    "#angular_stabilise_speed_up",
    "#angular_stabilise_speed_front",
    "#angular_stabilise_speed_right",
    "#angular_speed",
    "#angular_fdrag",
    "#angular_fforce",
};

// Values copies the record as an array and pairs entry i with key i, so a field added without a
// key must stop the build. The size cannot reveal swapped fields; EachKeySetsItsOwnField does
// that.
static_assert(sizeof(Definition) == 18 * sizeof(float), "the record is 18 floats");

std::array<float, 18> Values(const ZAV_PhysicControlDefinition& d) {
    std::array<float, 18> out;
    memcpy(out.data(), &d.m_data, sizeof(d.m_data));
    return out;
}

// With a length, Load parses text from memory; with one argument it takes a file path.
bool LoadText(ZAV_PhysicControlDefinition& d, const std::string& text) {
    return d.Load(text.data(), static_cast<int>(text.size()));
}

TEST(ControlDefinition, StartsWithEveryValueZero) {
    ZAV_PhysicControlDefinition d;
    for (float v : Values(d))
        EXPECT_EQ(v, 0.0f);
}

// Each field gets its own value, from 1.5 to 18.5, so two swapped keys show up. Halves are exact
// in a float, which allows EXPECT_EQ.
TEST(ControlDefinition, EachKeySetsItsOwnField) {
    std::string text;
    for (int i = 0; i < 18; ++i)
        text += std::string(kKeys[i]) + " " + std::to_string(i + 1) + ".5\n";
    ZAV_PhysicControlDefinition d;
    ASSERT_TRUE(LoadText(d, text));
    const auto values = Values(d);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(values[i], i + 1.5f) << kKeys[i];
}

TEST(ControlDefinition, OneKeyChangesOneField) {
    ZAV_PhysicControlDefinition d;
    ASSERT_TRUE(LoadText(d, "#angular_fdrag 0.75\n"));
    const auto values = Values(d);
    // Entry 16 is #angular_fdrag; the others must keep their zero.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(values[i], i == 16 ? 0.75f : 0.0f) << kKeys[i];
}

struct LineCase {
    const char* name;
    const char* text;
    // 7 means the line was ignored, 0 that the key matched but its value was not a number.
    float expected;  // m_linear_speed afterwards, from 7
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ControlDefinitionLine : public testing::TestWithParam<LineCase> {};

TEST_P(ControlDefinitionLine, SetsLinearSpeed) {
    ZAV_PhysicControlDefinition d;
    d.m_data.m_linear_speed = 7;
    // Load reports success even when no line sets anything.
    ASSERT_TRUE(LoadText(d, GetParam().text));
    EXPECT_EQ(d.m_data.m_linear_speed, GetParam().expected);
}

// The number is read as far as it goes, exponent included, so 1.5e1kg gives 15. A word or nan
// gives 0, so that spelling cannot put a NaN into the tuning. A key must match in full, apart from
// case, and stand first on its line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlDefinitionLine,
    testing::Values(LineCase{"KeysIgnoreCase", "#LINEAR_SPEED 2.5", 2.5f},
                    LineCase{"CommaSeparates", "#linear_speed,3", 3.0f},
                    LineCase{"WordIsZero", "#linear_speed fast", 0.0f},
                    LineCase{"TrailingCharactersIgnored", "#linear_speed 1.5e1kg", 15.0f},
                    LineCase{"NotANumberIsZero", "#linear_speed nan", 0.0f},
                    LineCase{"LaterLineWins", "#linear_speed 1\n#linear_speed 4\n", 4.0f},
                    LineCase{"CrLfLines", "; tuning\r\n#linear_speed 2\r\n", 2.0f},
                    LineCase{"KeyWithoutValueIgnored", "#linear_speed\n", 7.0f},
                    LineCase{"LoneHashIgnored", "#", 7.0f},
                    LineCase{"KeyMustBeFirst", "x #linear_speed 9", 7.0f},
                    LineCase{"PrefixOfAKeyIsNoKey", "#linear_spee 9", 7.0f},
                    LineCase{"LastLineWithoutLineFeed", "#angular_speed 1\n#linear_speed 6", 6.0f}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ControlDefinition, FileWithLfOrCrLfReadsAlike) {
    TempDir dir;
    const std::string lf = "#linear_speed 0.5\n#angular_fforce 12\n";
    // The same text with each line feed turned into CR LF; the carriage return must not change a
    // key or a value.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteBytes(dir.file("lf_phy.ini"), lf);
    WriteBytes(dir.file("crlf_phy.ini"), crlf);

    ZAV_PhysicControlDefinition a, b;
    ASSERT_TRUE(a.Load(dir.file("lf_phy.ini").c_str()));
    ASSERT_TRUE(b.Load(dir.file("crlf_phy.ini").c_str()));
    EXPECT_EQ(Values(a), Values(b));
    EXPECT_EQ(a.m_data.m_linear_speed, 0.5f);
    EXPECT_EQ(a.m_data.m_angular_fforce, 12.0f);
}

TEST(ControlDefinition, MissingFileLeavesZerosAndSaysSo) {
    TempDir dir;
    ZAV_PhysicControlDefinition d;
    // Capture has to start before Load, or the message that names the file is missed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(d.Load(dir.file("vehicle_phy.ini").c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("vehicle_phy.ini"), std::string::npos);
    for (float v : Values(d))
        EXPECT_EQ(v, 0.0f);
}

TEST(ControlDefinition, NullTextIsRefused) {
    ZAV_PhysicControlDefinition d;
    // The length is positive, so the null pointer alone must cause the refusal, before any
    // character is read.
    EXPECT_FALSE(d.Load(static_cast<const char*>(nullptr), 5));
}

}  // namespace
