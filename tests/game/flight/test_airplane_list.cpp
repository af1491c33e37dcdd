// The add-on list "data/dlc1.txt": which files offer the airplane, how many
// entries they give and which one the start-up flies; lines the list must
// not trust.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flight/dlc.h"
#include "in_folder.h"
#include "shell/texts.h"
#include "test_support.h"

namespace {

using koravel_test::InFolder;
using koravel_test::TempDir;

// The data folder is made first because the list sits one level down; create_directories accepts a
// folder that already exists, so a test may write its list again.
void WriteList(const TempDir& dir, const std::string& text) {
    std::filesystem::create_directories(dir.file("data"));
    koravel_test::WriteBytes(dir.file("data/dlc1.txt"), text);
}

// Numbers run from 0 and every line is ended, so Planes(2) gives plane0 and plane1 and a caller
// can append further lines directly.
std::string Planes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#plane models/airplanes/plane" + std::to_string(i) + "/\n";
    return text;
}

// Start-up's reading of the list in `folder`: reset, read, select.
void StartUp(const std::string& folder) {
    // The list is named by a relative path, hence the run inside the folder. Selection comes last
    // because it depends on how many entries were read.
    InFolder(folder, [] {
        DLC_Reset();
        DLC_CheckFile();
        DLC_SelectStartEntry();
    });
}

// The list lives in the global g_heli_dlc, so TearDown frees it even when an ASSERT ends a test
// early; otherwise its entries would reach the next test.
class AirplaneList : public ::testing::Test {
protected:
    void TearDown() override { DLC_Free(); }
    void Write(const std::string& text) { WriteList(dir_, text); }
    TempDir dir_;
};

TEST_F(AirplaneList, OffersTheAirplaneWhenTheListGivesOne) {
    struct Row {
        const char* name;
        std::string text;  // the file's bytes
        bool missing;
        bool succ;
        int entries;
        // Zero-based index into the list: with nine entries the ninth is 8, while up to eight
        // entries leave it at 0.
        int selected;
    };
    const std::string one = "#plane models/airplanes/airplane01/";
    const std::vector<Row> rows = {
        {"no final line end", one, false, true, 1, 0},
        // The normal text file: its last line is empty, yet the entry counts.
        {"final line end", one + "\n", false, true, 1, 0},
        {"CR LF line ends", one + "\r\n#plane other/\r\n", false, true, 2, 0},
        {"keyword in capitals", "#PLANE models/a/\n", false, true, 1, 0},
        {"eight entries", Planes(8), false, true, 8, 0},
        {"nine entries fly the ninth", Planes(9), false, true, 9, 8},
        {"nothing but other lines", "; a comment\n#name x\n", false, false, 0, 0},
        {"empty file", "", false, false, 0, 0},
        {"missing file", "", true, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row; with a shared one the "missing file" row would find the list
        // an earlier row wrote.
        TempDir dir;
        if (!row.missing)
            WriteList(dir, row.text);
        StartUp(dir.path());
        EXPECT_EQ(g_heli_dlc.airplane1.succ, row.succ);
        // Reading the list only offers the airplane; switching it on is a separate step.
        EXPECT_FALSE(g_heli_dlc.airplane1.enable);
        EXPECT_EQ(g_heli_dlc.airplane_data.list_max, row.entries);
        EXPECT_EQ(g_heli_dlc.airplane_data.list_num, row.selected);
        DLC_Free();
    }
}

TEST_F(AirplaneList, KeepsTheFolderAsWrittenCrLfAndAll) {
    Write("#plane models/airplanes/airplane01/\r\n");
    StartUp(dir_.path());
    // Fatal on purpose: without an entry there is no string in slot 0 to compare.
    ASSERT_EQ(g_heli_dlc.airplane_data.list_max, 1);
    EXPECT_STREQ(g_heli_dlc.airplane_data.list[0], "models/airplanes/airplane01/");
}

// The last line decides the reader's own result, as the line reader returns it.
TEST_F(AirplaneList, ReaderReturnsTheLastLinesResult) {
    const std::string one = "#plane a/";
    EXPECT_TRUE(DLC_AirplaneListText(one.c_str(), static_cast<int>(one.size())));
    // These calls bypass StartUp and its reset, so the first entry is freed here for the count
    // below to be the second text's alone.
    DLC_AirplaneFreeList();
    const std::string ended = one + "\n";
    EXPECT_FALSE(DLC_AirplaneListText(ended.c_str(), static_cast<int>(ended.size())));
    EXPECT_EQ(g_heli_dlc.airplane_data.list_max, 1);
}

TEST_F(AirplaneList, SkipsLinesItCannotTrust) {
    const std::string longFolder(300, 'x');
    // Offers 121 well-formed entries after the two bad lines, so AIRPLANE_LIST_MAX must not exceed
    // 121 for the list to fill up.
    Write("#plane\n#plane " + longFolder + "/\n" + Planes(120) + "#plane last/\n");
    StartUp(dir_.path());
    EXPECT_EQ(g_heli_dlc.airplane_data.list_max, AIRPLANE_LIST_MAX) << "a bare #plane and a long line add nothing; "
                                                                       "the list stops at its capacity";
    // Slot 0 holding plane0 shows that neither bad line took a slot.
    EXPECT_STREQ(g_heli_dlc.airplane_data.list[0], "models/airplanes/plane0/");
    EXPECT_TRUE(g_heli_dlc.airplane1.succ);
}

TEST_F(AirplaneList, ResetAndFreeLeaveNothingBehind) {
    Write(Planes(3));
    StartUp(dir_.path());
    // Set by hand so that the second start-up has something to clear.
    g_heli_dlc.airplane1.enable = true;
    StartUp(dir_.path());  // a second read replaces the first
    EXPECT_EQ(g_heli_dlc.airplane_data.list_max, 3);
    EXPECT_FALSE(g_heli_dlc.airplane1.enable);
    DLC_Free();
    EXPECT_FALSE(g_heli_dlc.airplane1.succ);
    EXPECT_EQ(g_heli_dlc.airplane_data.list_max, 0);
    EXPECT_EQ(g_heli_dlc.airplane_data.list[0], nullptr);
}

}  // namespace
