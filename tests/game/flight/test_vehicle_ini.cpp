// A helicopter type's "vehicle.ini": the line pairing with its short buffers,
// the number conversions, and the loader's refusal of a missing or massless type.
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/vehicles.h"
#include "in_folder.h"
#include "physics/zav_physiccontrol.h"
#include "shell/profiles.h"
#include "shell/texts.h"
#include "test_support.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

// The 26 value lines of a plain type, in file order.
std::vector<std::string> PlainValues() {
    // The position in this list is what ties a number to its field: index 3 is mass, 7 is rozmz2,
    // 8 is rot2v, 13 is sizez, 14 is rot2dir, 15 is type and 19 is lifting. The tests below
    // overwrite or cut the list by those indexes, so inserting or reordering a value means
    // changing them too.
    return {"0",    "2750", "384.09", "650", "1.56", "0",    "0.76", "-6.06", "0",   "4",   "13.74", "1.19", "0.98",
            "0.87", "0",    "0",      "-0.3", "0.23", "0.57", "2260", "10.42", "28.21", "650", "110", "400",   "14000"};
}

// The label lines can all carry the same word because values are matched by position, not by
// label. lineEnd is a parameter so that the loader tests can build the same type with either line
// ending.
std::string IniText(const std::string& name, const std::vector<std::string>& values, const char* lineEnd = "\n") {
    std::string text = name + lineEnd;
    for (const std::string& value : values)
        text += std::string("label") + lineEnd + value + lineEnd;
    return text;
}

// Parses into a copy of start, so a field the parser leaves alone shows the value it had before.
// The default start is zeroed, which makes 0 in a result mean either "read as 0" or "not set".
vehicles Parse(const std::string& text, const vehicles& start = vehicles{}) {
    vehicles record = start;
    ParseVehicleIni(text.data(), text.size(), &record);
    return record;
}

TEST(VehicleIni, ReadsEveryFieldInFileOrder) {
    const vehicles r = Parse(IniText("Kestrel", PlainValues()));
    EXPECT_STREQ(r.name, "Kestrel\n");  // the line end stays part of the name
    EXPECT_EQ(r.category, 0);
    EXPECT_FLOAT_EQ(r.maxspeed, 2750);
    EXPECT_FLOAT_EQ(r.maxtorque, 384.09f);
    EXPECT_FLOAT_EQ(r.mass, 650);
    EXPECT_FLOAT_EQ(r.rozmy1, 1.56f);
    EXPECT_FLOAT_EQ(r.rozmz2, -6.06f);
    EXPECT_FALSE(r.rot2v);
    EXPECT_EQ(r.addedmesh, 4);
    EXPECT_FLOAT_EQ(r.camodl, 13.74f);
    EXPECT_FLOAT_EQ(r.sizez, 0.87f);
    EXPECT_FALSE(r.rot2dir);
    EXPECT_EQ(r.type, 0);
    EXPECT_FLOAT_EQ(r.head_right, -0.3f);
    EXPECT_FLOAT_EQ(r.lifting, 2260);
    EXPECT_FLOAT_EQ(r.d_ceiling, 14000);
}

TEST(VehicleIni, EngineClassAndFlagsFromTheirNumbers) {
    struct Case {
        // The fraction is dropped toward zero, so 2.9 gives 2 and -0.9 gives 0. Numbers beyond
        // int's range end at its limits and nan becomes 0; a bare cast from float to int would be
        // undefined for those.
        const char* typeLine;
        int engineClass;
    } cases[] = {{"0.5", 0}, {"2.9", 2}, {"1", 1}, {"-0.9", 0}, {"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"nan", 0}};
    for (const Case& c : cases) {
        std::vector<std::string> values = PlainValues();
        values[15] = c.typeLine;
        values[8] = "0.1";  // a second horizontal rotor: any number but 0
        // A negative number sets the flag as well: the test is for nonzero, not for positive.
        values[14] = "-2";
        const vehicles r = Parse(IniText("T", values));
        EXPECT_EQ(r.type, c.engineClass) << c.typeLine;
        EXPECT_TRUE(r.rot2v) << c.typeLine;
        EXPECT_TRUE(r.rot2dir) << c.typeLine;
    }
}

TEST(VehicleIni, ALongLabelShiftsTheValuesThatFollow) {
    std::string text = "T\n";
    const std::vector<std::string> values = PlainValues();
    // Only the label before maxspeed is long, so category is still paired correctly. After it
    // "2750" is taken as a label and the next "label" as maxtorque's value, which is no number and
    // leaves the zero from the start.
    for (size_t i = 0; i < values.size(); ++i)
        text += (i == 1 ? std::string("maxspeed__") : std::string("label")) + "\n" + values[i] + "\n";
    const vehicles r = Parse(text);
    EXPECT_EQ(r.category, 0);
    // Ten characters fill the label buffer: its line end is read as the value,
    // and from there on every value line is read as a label and every label
    // as a value, so no later field gets its number.
    EXPECT_FLOAT_EQ(r.maxspeed, 0);
    EXPECT_FLOAT_EQ(r.maxtorque, 0);
    EXPECT_FLOAT_EQ(r.mass, 0);
    EXPECT_EQ(r.addedmesh, 0);
    EXPECT_FLOAT_EQ(r.d_ceiling, 0);
}

TEST(VehicleIni, ALongNameIsCutAndSpillsIntoTheFirstLabel) {
    // Of the 30 letters 24 fit. The other six and their line end pass for the first label, which
    // leaves the pairing one line off: category gets "label", "0" is taken as a label, and
    // maxspeed gets "label" too.
    const vehicles r = Parse(IniText(std::string(30, 'N'), PlainValues()));
    EXPECT_EQ(std::string(r.name), std::string(24, 'N'));
    // The rest of the name was the first label; "label" became category's value.
    EXPECT_EQ(r.category, 0);
    EXPECT_FLOAT_EQ(r.maxspeed, 0);
}

TEST(VehicleIni, MissingOrNonNumericValuesKeepTheirFields) {
    // Nonzero starting values tell a kept field from one that was overwritten with 0.
    vehicles start{};
    start.mass = 77;
    start.d_ceiling = 5;
    strcpy(start.name, "old");
    const vehicles empty = Parse("", start);
    EXPECT_STREQ(empty.name, "old");
    EXPECT_FLOAT_EQ(empty.mass, 77);
    EXPECT_FLOAT_EQ(empty.d_ceiling, 5);

    std::vector<std::string> values = PlainValues();
    // A word in place of a number costs only its own field: the pairing holds, so lifting further
    // down is still read.
    values[3] = "heavy";
    values.resize(20);  // ends after lifting
    const vehicles cut = Parse(IniText("T", values), start);
    EXPECT_FLOAT_EQ(cut.mass, 77);
    EXPECT_FLOAT_EQ(cut.lifting, 2260);
    EXPECT_FLOAT_EQ(cut.d_ceiling, 5);
}

TEST(VehicleIni, FlagsWithoutTheirLineTakeTheLastNumberRead) {
    std::vector<std::string> values = PlainValues();
    values[7] = "3.5";  // rozmz2, the last number before the rot2v line
    values[8] = "none";
    // Keeps indexes 0 to 13, so sizez is the last value in the text.
    values.resize(14);  // ends before rot2dir and type
    const vehicles r = Parse(IniText("T", values));
    EXPECT_TRUE(r.rot2v);  // from 3.5
    // sizez (0.87) is the last number before the missing rot2dir and type lines.
    EXPECT_TRUE(r.rot2dir);
    // The same 0.87 that counts as true for a flag truncates to 0 as an engine class.
    EXPECT_EQ(r.type, 0);
}

TEST(VehicleIni, EmbeddedZeroBytesEndTheValue) {
    // The zero byte is appended as a char because a string built from a literal would stop at it,
    // and "\05" inside a literal would be one octal escape. Reading past the byte could give 275
    // instead of 27.
    const std::string withZero = std::string("T\nlabel\n0\nlabel\n27") + '\0' + "5\n";
    const vehicles r = Parse(withZero);
    EXPECT_FLOAT_EQ(r.maxspeed, 27);
}

// ---- the loader ------------------------------------------------------------------------

// A type folder "models/vehicles/vehicle05/" in a temporary working folder.
class VehicleFolder : public ::testing::Test {
protected:
    // May be called again within a test: mkdir -p accepts an existing folder and the ini is
    // replaced. The physics file goes beside it because a load also fills the helicopter's physics
    // definition.
    void Write(const std::string& ini) {
        const std::string folder = dir_.file("models/vehicles/vehicle05");
        ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
        WriteBytes(folder + "/vehicle.ini", ini);
        WriteBytes(folder + "/vehicle_phy.ini", "#linear_fforce 619.4\n#angular_speed_up 2.4\n");
    }
    // Type 5 is the folder vehicle05, loaded into slot 0. The loader is given no path, so it has
    // to run with the temporary folder as its working folder.
    void Load(bool startpos = false) {
        InFolder(dir_.path(), [&] { LoadVehicleData(0, 5, startpos); });
    }
    // The loader's results live in globals that outlast the fixture, so they are cleared here to
    // keep one test's helicopter out of the next.
    void TearDown() override {
        HelicopterUnloadDefinition();
        vehicle[0] = vehicles{};
    }
    TempDir dir_;
};

TEST_F(VehicleFolder, CrLfAndLfFilesReadAlike) {
    Write(IniText("Kestrel", PlainValues(), "\r\n"));
    Load();
    // A copy, because the second load writes into the same slot; a reference would compare the
    // record with itself.
    const vehicles crlf = vehicle[0];
    Write(IniText("Kestrel", PlainValues(), "\n"));
    Load();
    const vehicles& lf = vehicle[0];
    EXPECT_STREQ(crlf.name, "Kestrel\n");
    EXPECT_STREQ(lf.name, crlf.name);
    EXPECT_EQ(lf.addedmesh, crlf.addedmesh);
    EXPECT_FLOAT_EQ(lf.mass, crlf.mass);
    EXPECT_FLOAT_EQ(lf.head_up, crlf.head_up);
    EXPECT_FLOAT_EQ(lf.d_ceiling, crlf.d_ceiling);
    // Pins one real number, since two loads that both read nothing would also agree.
    EXPECT_FLOAT_EQ(crlf.d_ceiling, 14000);
}

TEST_F(VehicleFolder, LoadsThePhysicsDefinitionAndTheStartPoint) {
    std::vector<std::string> values = PlainValues();
    Write(IniText("K", values));
    mapstartx = 120;
    mapstartz = 340;
    // Stale values, to show what a load touches: for category 0 the start point sets x and z but
    // leaves y, while typ goes back to 0.
    vehicle[0].y = 9;
    vehicle[0].typ = 3;
    Load(true);
    EXPECT_FLOAT_EQ(vehicle[0].x, 120);
    EXPECT_FLOAT_EQ(vehicle[0].z, 340);
    EXPECT_FLOAT_EQ(vehicle[0].y, 9);
    EXPECT_EQ(vehicle[0].typ, 0);
    ASSERT_NE(g_helicopter.m_control_definition, nullptr);
    EXPECT_FLOAT_EQ(g_helicopter.m_control_definition->m_data.m_linear_fforce, 619.4f);

    // With category 1 the map's start is not used: the position becomes 1, 0, 1, and this time y
    // is overwritten too.
    values[0] = "1";
    Write(IniText("K", values));
    Load(true);
    EXPECT_FLOAT_EQ(vehicle[0].x, 1);
    EXPECT_FLOAT_EQ(vehicle[0].y, 0);
    EXPECT_FLOAT_EQ(vehicle[0].z, 1);
}

TEST_F(VehicleFolder, TheGeneratedTypesLoad) {
    InFolder(KORAVEL_RUNTIME_DIR, [] {
        for (int num = 0; num <= MAX_HELI_TYPE; ++num) {
            LoadVehicleData(0, num, false);
            EXPECT_GT(vehicle[0].mass, 0) << num;
            EXPECT_NE(vehicle[0].name[0], 0) << num;
            EXPECT_NE(g_helicopter.m_control_definition, nullptr) << num;
        }
    });
}

using VehicleFolderDeathTest = VehicleFolder;

// The suite name ends in DeathTest so that googletest runs it ahead of the ordinary suites.
TEST_F(VehicleFolderDeathTest, AMissingOrMasslessTypeEndsTheProgram) {
    // Has to come before the first Write, while the type's folder does not exist yet. The load
    // runs in a child process, so its exit does not end the test run.
    EXPECT_EXIT(Load(), ::testing::ExitedWithCode(1), "no vehicle.ini");
    struct Case {
        // A usable mass is positive and finite. nan needs its own case because it compares false
        // with any number, so a check for "mass <= 0" alone would let it through.
        const char* mass;
    } cases[] = {{"0"}, {"-5"}, {"nan"}, {"inf"}};
    for (const Case& c : cases) {
        std::vector<std::string> values = PlainValues();
        values[3] = c.mass;
        Write(IniText("K", values));
        EXPECT_EXIT(Load(), ::testing::ExitedWithCode(1), "mass") << c.mass;
    }
}

}  // namespace
