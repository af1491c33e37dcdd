// The settings file "ini.gam", the video modes, the language texts and whole
// text files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_endian.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "sys_display.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::LogLines;
using koravel_test::ReadBytes;
using koravel_test::ScopedUserFolder;
using koravel_test::WriteBytes;
using Lines = std::vector<std::string>;

namespace {

// The settings as start-up has them before any file is read.
void BuiltInSettings() {
    // The settings are process-wide globals, so each value that a test changes or a load sets has
    // to be put back here, or it leaks into the next test.
    scwidth = 1024;
    scheight = 768;
    fullscreen = true;
    antialias = 0;
    anisotropy = false;
    showbloom = true;
    GFXDETAILS = 2;
    DRAWRANGE = 300;
    // This is not half of the draw range above, the value a load derives. A load that accepts 300
    // moves it to 150, so a remaining 50 tells that no range was taken from the file.
    MAXTREESRANGE = 50;
    mousesens = 5;
    invertyaxis = false;
    maxlevels = 5;
    showmotionblur = true;
    soundvolume = 0.7f;
    musicvolume = 0.4f;
    texturedetails = 1;
    showdof = false;
    g_heli_control_easy = true;
    FX_PCF_QUALITY = 2048;
    // Zero modes means there is no mode table: SaveOptions then writes scwidth and scheight
    // themselves, and LoadOptions has no display limits to hold a size against.
    maxresolutions = 0;
    menures = 0;
}

// An "ini.gam" of the built-in settings at 1280 x 720, with some fields changed.
std::string OptionsFile(const std::map<int, int32_t>& changes = {}) {
    // Entry i lands at byte offset 4 * i, so the 300 at index 7 is the field at offset 28. The
    // zeros at indexes 12 and 13 only hold the place of the two volumes, which are floats and are
    // written over them below.
    const int32_t fields[17] = {1280, 720, 1, 1, 0, 1, 2, 300, 5, 0, 5, 1, 0, 0, 1, 0, 1};
    unsigned char data[OPTIONS_FILE_SIZE];
    for (int i = 0; i < 17; ++i)
        ZAV_PutLE32(data + 4 * i, static_cast<uint32_t>(fields[i]));
    ZAV_PutLEFloat(data + 48, 0.7f);
    ZAV_PutLEFloat(data + 52, 0.4f);
    // Keys are byte offsets, not indexes, and nothing checks them: they have to be multiples of 4
    // from 0 to 64. The changes come last so that they win over the defaults above.
    for (const auto& [offset, value] : changes)
        ZAV_PutLE32(data + offset, static_cast<uint32_t>(value));
    // The length is passed because the data is full of zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<char*>(data), sizeof(data));
}

// Reads one stored field back as a signed number, so the bytes FF FF FF FF give -1. The file must
// reach at least four bytes past the offset, which is why tests that doubt the size assert it
// first.
int32_t FieldOf(const std::string& file, int offset) {
    return static_cast<int32_t>(ZAV_GetLE32(reinterpret_cast<const unsigned char*>(file.data()) + offset));
}

// Resets the globals on both sides of each test. The folder is a member, so it exists before SetUp
// and outlives TearDown, and each test starts without an "ini.gam".
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { BuiltInSettings(); }
    void TearDown() override { BuiltInSettings(); }
    // Replaces whatever "ini.gam" an earlier step left, including one that LoadOptions itself
    // wrote again, and then reads it.
    void Load(const std::string& file) {
        WriteBytes(folder.file("ini.gam"), file);
        LoadOptions();
    }
    std::string Saved() const { return ReadBytes(folder.file("ini.gam")); }

    ScopedUserFolder folder;
};

TEST_F(SettingsTest, FieldsConvertAsTheOptionsPageKeepsThem) {
    struct Case {
        int offset;
        int32_t stored;
        int antialias;
        bool fullscreen, bloom;
        int pcf;
    };
    // Stored anti-aliasing codes 0, 1 and 2 become -1, 0 and 8. A stored -1 counts as on for
    // fullscreen but as off for bloom. The shadow value FX_PCF_QUALITY follows the detail at
    // offset 24: 0 gives 2048, while 1 and the default 2 give 4096.
    const Case cases[] = {
        {12, 0, -1, true, true, 4096},  {12, 1, 0, true, true, 4096},   {12, 2, 8, true, true, 4096},
        {8, -1, 0, true, true, 4096},   {20, -1, 0, true, false, 4096},
        {24, 0, 0, true, true, 2048},   {24, 1, 0, true, true, 4096},
    };
    for (const Case& c : cases) {
        // A refused field keeps the value in force, so without this reset a case could pass on
        // what the case before it had loaded.
        BuiltInSettings();
        Load(OptionsFile({{c.offset, c.stored}}));
        SCOPED_TRACE("field " + std::to_string(c.offset) + " = " + std::to_string(c.stored));
        EXPECT_EQ(antialias, c.antialias);
        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(showbloom, c.bloom);
        EXPECT_EQ(FX_PCF_QUALITY, c.pcf);
        // The built-in width is 1024, so 1280 shows that the file was really taken and the other
        // values are not just leftovers.
        EXPECT_EQ(scwidth, 1280);
    }
}

TEST_F(SettingsTest, DrawRangeSetsTheTreeRange) {
    const std::pair<int, int> cases[] = {{100, 50}, {200, 100}, {300, 150}};
    for (const auto& [range, trees] : cases) {
        // No draw range gives 77. Without it the first case would prove nothing, because 100 / 2
        // is 50, the built-in tree range.
        MAXTREESRANGE = 77;
        Load(OptionsFile({{28, range}}));
        EXPECT_EQ(DRAWRANGE, range);
        EXPECT_EQ(MAXTREESRANGE, trees) << "draw range " << range;
    }
    EXPECT_TRUE(LogLines(folder).empty());
}

TEST_F(SettingsTest, RoundTripKeepsEveryValue) {
    // A table of two modes with menures at 1 makes SaveOptions store 1920 x 1080 from the table,
    // although scwidth and scheight still hold 1024 x 768.
    maxresolutions = 2;
    resolutionsx[0] = 800, resolutionsy[0] = 600;
    resolutionsx[1] = 1920, resolutionsy[1] = 1080;
    menures = 1;
    // Each value here differs from its built-in one, so a field that is not saved, or not read
    // back, shows up as the built-in value after the reset below.
    fullscreen = false, antialias = 8, anisotropy = true, showbloom = false, GFXDETAILS = 0, DRAWRANGE = 100;
    mousesens = 11, invertyaxis = true, maxlevels = 6, showmotionblur = false, soundvolume = 0.3f;
    musicvolume = 1.0f, texturedetails = 0, showdof = true, g_heli_control_easy = false;
    SaveOptions();
    ASSERT_EQ(Saved().size(), size_t{OPTIONS_FILE_SIZE});

    // Besides undoing the values, this empties the mode table, so the stored size is loaded
    // without a display to compare it with.
    BuiltInSettings();
    LoadOptions();
    EXPECT_EQ(scwidth, 1920) << "the size chosen on the options page";
    EXPECT_EQ(scheight, 1080);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(antialias, 8);
    EXPECT_TRUE(anisotropy);
    EXPECT_FALSE(showbloom);
    EXPECT_EQ(GFXDETAILS, 0);
    EXPECT_EQ(FX_PCF_QUALITY, 2048);
    EXPECT_EQ(DRAWRANGE, 100);
    EXPECT_EQ(MAXTREESRANGE, 50);
    EXPECT_EQ(mousesens, 11) << "kept as stored";
    EXPECT_TRUE(invertyaxis);
    EXPECT_EQ(maxlevels, 6);
    EXPECT_FALSE(showmotionblur);
    // Exact comparison is right here: the float's four bytes go to the file and back without any
    // arithmetic.
    EXPECT_EQ(soundvolume, 0.3f);
    EXPECT_EQ(musicvolume, 1.0f);
    EXPECT_EQ(texturedetails, 0);
    EXPECT_TRUE(showdof);
    EXPECT_FALSE(g_heli_control_easy);

    // Saving turns the value back into its code, the reverse of loading: -1 is stored as 0, while
    // the 8 above is stored as 2.
    antialias = -1;
    SaveOptions();
    EXPECT_EQ(FieldOf(Saved(), 12), 0);
    LoadOptions();
    EXPECT_EQ(antialias, -1);
}

TEST_F(SettingsTest, WithoutAModeListTheSizeInForceIsSaved) {
    scwidth = 1366, scheight = 768;
    SaveOptions();
    EXPECT_EQ(FieldOf(Saved(), 0), 1366);
    EXPECT_EQ(FieldOf(Saved(), 4), 768);
}

TEST_F(SettingsTest, AFileOfAnotherSizeChangesNothingAndIsWrittenAgain) {
    // A whole file has 68 bytes, 17 fields of 4. The sizes cover an empty file, a cut one, one
    // byte too few, one too many and a far larger one.
    for (const size_t size : {size_t{0}, size_t{40}, size_t{67}, size_t{69}, size_t{4096}}) {
        // The file carries a width of 1920 and detail 0, so even a partial read of its first
        // fields would be visible. The resize cuts the data or pads it with 01 bytes.
        std::string file = OptionsFile({{0, 1920}, {24, 0}});
        file.resize(size, '\x01');
        Load(file);
        EXPECT_EQ(scwidth, 1024) << size << " bytes";
        EXPECT_EQ(GFXDETAILS, 2) << size << " bytes";
        EXPECT_EQ(FX_PCF_QUALITY, 2048) << size << " bytes";
        const std::string again = Saved();
        ASSERT_EQ(again.size(), size_t{OPTIONS_FILE_SIZE}) << size << " bytes";
        EXPECT_EQ(FieldOf(again, 0), 1024) << "the settings in force";
        EXPECT_EQ(FieldOf(again, 24), 2);
    }
    // Five sizes with two lines each make 10.
    EXPECT_EQ(LogLines(folder).size(), 10u) << "what was wrong and the rewrite, for each";
    const size_t before = LogLines(folder).size();
    // The last pass of the loop left a rewritten file of the right size, so this load has nothing
    // to report.
    LoadOptions();
    EXPECT_EQ(LogLines(folder).size(), before) << "the next start takes the file as it is";
}

TEST_F(SettingsTest, AnOutOfRangeSizeKeepsTheSizeInForceAndReadsTheRest) {
    struct Case {
        int32_t width, height;
        size_t lines;  // one per refused field
    };
    // Zero, negative and above 16384 are refused for width and height separately, one log line for
    // each. 0 x 0 therefore gives two lines, and 1280 x 0 gives one.
    const Case cases[] = {{0, 0, 2}, {1280, 0, 1}, {-1280, 720, 1}, {16385, 720, 1}, {1280, 20000, 1}};
    for (const Case& c : cases) {
        // 800 x 600 is neither the built-in size nor one in the files, and bloom goes back on
        // because the previous case has loaded it as off.
        scwidth = 800, scheight = 600, showbloom = true;
        const size_t before = LogLines(folder).size();
        Load(OptionsFile({{0, c.width}, {4, c.height}, {20, 0}}));
        // Width and height stand or fall together: 1280 x 0 leaves 800 x 600, not 1280 x 600.
        EXPECT_EQ(scwidth, 800) << c.width << " x " << c.height;
        EXPECT_EQ(scheight, 600) << c.width << " x " << c.height;
        EXPECT_FALSE(showbloom) << "the other fields are read as stored";
        // The extra line reports that the file was written again, so 0 x 0 adds three lines in
        // all.
        EXPECT_EQ(LogLines(folder).size(), before + c.lines + 1) << c.width << " x " << c.height;
    }
    // Both ends of the accepted range: 16384 passes where 16385 was refused above, and 1 passes
    // where 0 was refused.
    Load(OptionsFile({{0, 16384}, {4, 1}}));
    EXPECT_EQ(scwidth, 16384) << "without a mode list, the largest a window may be";
    EXPECT_EQ(scheight, 1);
}

TEST_F(SettingsTest, ValuesTheOptionsPageNeverOffersAreRefusedOneLineEach) {
    struct Case {
        int offset;
        int32_t stored;
        const char* line;
    };
    // The values lie just outside the accepted ones, such as codes -1 and 3 around 0 to 2, or
    // between them, such as 250 between the ranges 200 and 300. The largest int32_t checks the far
    // end.
    const Case cases[] = {
        {12, 3, "ini.gam anti-aliasing code 3 refused, the value in force is kept"},
        {12, -1, "ini.gam anti-aliasing code -1 refused, the value in force is kept"},
        {24, 3, "ini.gam graphics detail 3 refused, the value in force is kept"},
        {24, -1, "ini.gam graphics detail -1 refused, the value in force is kept"},
        {28, 250, "ini.gam draw range 250 refused, the value in force is kept"},
        {28, 2147483647, "ini.gam draw range 2147483647 refused, the value in force is kept"},
        {56, 1000, "ini.gam texture detail 1000 refused, the value in force is kept"},
    };
    for (const Case& c : cases) {
        BuiltInSettings();
        const size_t before = LogLines(folder).size();
        // The mouse field at offset 32 is changed as well, to 9 instead of the built-in 5, to show
        // that one refusal does not stop the reading of the other fields.
        Load(OptionsFile({{c.offset, c.stored}, {32, 9}}));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(antialias, 0);
        EXPECT_EQ(GFXDETAILS, 2);
        EXPECT_EQ(DRAWRANGE, 300);
        // When the range itself is refused, the built-in 50 stays. In the other cases the file's
        // 300 is accepted and gives 150.
        EXPECT_EQ(MAXTREESRANGE, c.offset == 28 ? 50 : 150) << "the built-in tree range stays with a refused range";
        EXPECT_EQ(texturedetails, 1);
        EXPECT_EQ(mousesens, 9) << "the other fields are read";
        const Lines lines = LogLines(folder);
        // One line for the refusal, then one for the rewrite.
        ASSERT_EQ(lines.size(), before + 2);
        EXPECT_EQ(lines[before], c.line);
        // The file holds stored forms, so the anti-aliasing value 0 is expected as code 1. The
        // other three fields are stored as they are: detail 2, range 300, texture detail 1.
        EXPECT_EQ(FieldOf(Saved(), c.offset), c.offset == 12 ? 1 : c.offset == 24 ? 2 : c.offset == 28 ? 300 : 1)
            << "written again with the value in force";
    }
}

TEST_F(SettingsTest, AMissingFileIsLoggedAndChangesNothing) {
    // A load sets this to 2048 or 4096, so 1234 survives only if nothing was derived either.
    FX_PCF_QUALITY = 1234;
    LoadOptions();
    EXPECT_EQ(FX_PCF_QUALITY, 1234);
    // Comparing the whole log also shows that no new file was announced, unlike after a file of
    // the wrong size.
    EXPECT_EQ(LogLines(folder), Lines{"no ini.gam"});
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileWhole) {
    // The mouse value 9 and the size 1280 x 720 differ from the settings in force, so a save that
    // got through would change these bytes.
    const std::string old = OptionsFile({{32, 9}});
    WriteBytes(folder.file("ini.gam"), old);
    // The save goes to "ini.gam.tmp" first. A folder of that name makes opening it for writing
    // fail with "Is a directory", even for a user whom file permissions would not stop.
    ASSERT_EQ(mkdir(folder.file("ini.gam.tmp").c_str(), 0755), 0);
    SaveOptions();
    EXPECT_EQ(Saved(), old);
    EXPECT_EQ(LogLines(folder), Lines{"cannot save " + folder.file("ini.gam") + ": Is a directory"});
    EXPECT_STREQ(console[0].text, "Could not save the settings: Is a directory");
}

// ---- video modes --------------------------------------------------------------------

class VideoModesTest : public ::testing::Test {
protected:
    void SetUp() override { BuiltInSettings(); }
    // The display holds a pointer to the modes member, so it has to be taken back here, before the
    // fixture and its vector are destroyed.
    void TearDown() override {
        Sys_SetDisplayModesForTesting(nullptr);
        ZAV_FreeVideoResolution();
        BuiltInSettings();
    }
    // Puts a made-up display in place and builds the mode table from it. It can be called
    // repeatedly within a test. A failed ASSERT in it leaves only this helper, not the test that
    // called it.
    void Display(const std::vector<std::pair<int, int>>& sizes) {
        modes.clear();
        for (const auto& [w, h] : sizes)
            modes.push_back(Sys_DisplayMode{w, h, 32, 60});
        Sys_SetDisplayModesForTesting(&modes);
        ASSERT_TRUE(ZAV_InitVideoResolution(0, 0, 32, 60));
        // Looks up scwidth x scheight in the new table to set menures, so a test has to set the
        // wanted size before it calls Display.
        CheckResolutions();
    }

    std::vector<Sys_DisplayMode> modes;
    ScopedUserFolder folder;
};

TEST_F(VideoModesTest, TheDefaultSizeIsTheFirstWideModeAboveTheBuiltInOne) {
    struct Case {
        std::vector<std::pair<int, int>> modes;
        int width, height;
    };
    // In the first case 1280 x 1024 is larger but not wide, so 1280 x 720 is taken, and 1920 x
    // 1080 comes too late. The second has no wide mode and keeps 1024 x 768. In the third 1024 x
    // 576 is wide but no wider than the built-in size, so 1680 x 1050 is next.
    const Case cases[] = {
        {{{1024, 768}, {1280, 1024}, {1280, 720}, {1920, 1080}}, 1280, 720},
        {{{1024, 768}, {1280, 1024}}, 1024, 768},
        {{{1024, 576}, {1680, 1050}}, 1680, 1050},
    };
    for (const Case& c : cases) {
        BuiltInSettings();
        Display(c.modes);
        ChooseDefaultScreenSize();
        EXPECT_EQ(scwidth, c.width);
        EXPECT_EQ(scheight, c.height);
    }
}

TEST_F(VideoModesTest, TheLastMatchingModeIsShownAndNoMatchKeepsTheChoice) {
    scwidth = 1280, scheight = 720;
    Display({{1280, 720}, {1920, 1080}, {1280, 720}});
    EXPECT_EQ(maxresolutions, 2) << "the engine keeps one mode of each size";
    EXPECT_EQ(menures, 0);
    menures = 1;
    // 1000 x 720 is not in the table, so the index set by hand has to stay.
    scwidth = 1000;
    CheckResolutions();
    EXPECT_EQ(menures, 1);
}

// A size no mode of the display reaches: the window cannot be shown and its
// screen-size targets could take minutes to make.
TEST_F(VideoModesTest, ASizeBeyondTheLargestModeIsRefused) {
    Display({{1280, 720}, {1024, 768}, {800, 600}});
    struct Case {
        int32_t width, height;
        int keptWidth, keptHeight;
        Lines refused;
    };
    // Each dimension is judged on its own for the log, but one refusal keeps both. 1280 x 769 is
    // one row above 768, the tallest mode, so only the height is named. 640 x 480 is accepted
    // although no mode has that size: the list sets an upper limit, not a choice.
    const Case cases[] = {
        {16384, 16384, 1024, 768,
         {"ini.gam screen width 16384 refused, the value in force is kept",
          "ini.gam screen height 16384 refused, the value in force is kept"}},
        {1920, 720, 1024, 768, {"ini.gam screen width 1920 refused, the value in force is kept"}},
        {1280, 769, 1024, 768, {"ini.gam screen height 769 refused, the value in force is kept"}},
        {1280, 720, 1280, 720, {}},
        {640, 480, 640, 480, {}},
    };
    for (const Case& c : cases) {
        scwidth = 1024, scheight = 768;
        const size_t before = LogLines(folder).size();
        WriteBytes(folder.file("ini.gam"), OptionsFile({{0, c.width}, {4, c.height}}));
        LoadOptions();
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(scwidth, c.keptWidth);
        EXPECT_EQ(scheight, c.keptHeight);
        const Lines lines = LogLines(folder);
        // The log grows over all the cases, so only the lines added by this one are compared.
        const Lines added(lines.begin() + static_cast<long>(before), lines.end());
        Lines expected = c.refused;
        // An accepted size causes no rewrite, so its case expects no line at all.
        if (!expected.empty())
            expected.push_back("ini.gam written again with the settings in force");
        EXPECT_EQ(added, expected);
        const std::string again = ReadBytes(folder.file("ini.gam"));
        EXPECT_EQ(FieldOf(again, 0), c.keptWidth);
        EXPECT_EQ(FieldOf(again, 4), c.keptHeight);
    }
}

TEST_F(VideoModesTest, LowPassesKeepAPixelOnATinyScreen) {
    // The low-pass size is 35 percent of the screen: 1280 x 720 gives 448 x 252. For 2 x 1 that
    // would be 0.7 x 0.35, less than a pixel, so both sides are held at 1.
    scwidth = 2, scheight = 1;
    SetLowPassSizes();
    EXPECT_EQ(rozmx, 1);
    EXPECT_EQ(rozmy, 1);
    scwidth = 1280, scheight = 720;
    SetLowPassSizes();
    EXPECT_EQ(rozmx, 448);
    EXPECT_EQ(rozmy, 252);
}

TEST_F(VideoModesTest, TheTableKeepsTheFirst200Modes) {
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 250; ++i)
        sizes.push_back({2000 + i, 1000});
    // The wanted size is mode 230 of 250, beyond the 200 that fit. The last one kept, index 199,
    // is 2199 wide.
    scwidth = 2000 + 230, scheight = 1000;
    menures = 7;
    Display(sizes);
    EXPECT_EQ(maxresolutions, MAX_RESOLUTIONS);
    EXPECT_EQ(resolutionsx[MAX_RESOLUTIONS - 1], 2199);
    EXPECT_EQ(menures, 7) << "a mode past the table is not offered";
}

// ---- language texts --------------------------------------------------------------------

class LanguageTest : public ::testing::Test {
protected:
    // The text table is a global too, and a load writes only the rows it reads, so old rows would
    // otherwise remain behind the new ones.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        for (texts& row : text)
            row = texts{};
    }
    // The four sections of "data/menu.gam".
    static int Read(const std::string& data) {
        // Each entry gives the address of row i in one column and the room in it. Their order has
        // to match the order of the sections in the data.
        const text_section sections[] = {
            {[](int i) { return text[i].script; }, sizeof(texts::script)},
            {[](int i) { return text[i].menu; }, sizeof(texts::menu)},
            {[](int i) { return text[i].stats; }, sizeof(texts::stats)},
            {[](int i) { return text[i].helidata; }, sizeof(texts::helidata)},
        };
        return LoadTextSections(data.data(), data.size(), sections, 4, "menu.gam");
    }

    ScopedUserFolder folder;
};

TEST_F(LanguageTest, EachSectionFillsItsColumnUpToItsDashLine) {
    const std::string longLine(45, 's');
    // A hyphen anywhere in a line ends the section, and that line is still stored as its last row.
    // So "Well-known" closes the menu column and "Time" already goes to the stats. The 45 letters
    // split into 39 and 6, which moves the "-" row to index 4.
    Read("On\nOff\n" + longLine + "\n-\nPlay\nWell-known\nTime\n-end\nFast\n-\n");
    EXPECT_STREQ(text[0].script, "On\n");
    EXPECT_STREQ(text[1].script, "Off\n");
    EXPECT_EQ(std::string(text[2].script), longLine.substr(0, 39)) << "cut at 39 characters";
    EXPECT_STREQ(text[3].script, "ssssss\n") << "the rest is the next row";
    EXPECT_STREQ(text[4].script, "-\n");
    EXPECT_STREQ(text[0].menu, "Play\n");
    EXPECT_STREQ(text[1].menu, "Well-known\n") << "a hyphen ends the section";
    EXPECT_STREQ(text[0].stats, "Time\n");
    EXPECT_STREQ(text[1].stats, "-end\n");
    EXPECT_STREQ(text[0].helidata, "Fast\n");
    EXPECT_TRUE(LogLines(folder).empty());
}

TEST_F(LanguageTest, ASectionOpenAtTheEndOfTheFileEndsThere) {
    // The result counts the rows read over all sections, dash rows included: three for the script
    // and two for the menu. The last line has no line feed, so none is stored.
    EXPECT_EQ(Read("On\nOff\n-\nPlay\nQuit"), 5);
    EXPECT_STREQ(text[1].menu, "Quit");
    EXPECT_EQ(text[0].stats[0], 0);
    EXPECT_EQ(LogLines(folder).size(), 1u);
}

TEST_F(LanguageTest, AnOverlongSectionFillsTheTableAndTheNextSectionsReadOn) {
    std::string data;
    // Rows 0 to 1000 are one more than the table holds. Row 1000 and the dash line are read but
    // not stored, so "Play" still starts the menu column.
    for (int i = 0; i < 1001; ++i)
        data += "row " + std::to_string(i) + "\n";
    data += "-\nPlay\n-\nTime\n-\nFast\n-\n";
    Read(data);
    EXPECT_STREQ(text[MAXTEXTS - 1].script, "row 999\n");
    EXPECT_STREQ(text[0].menu, "Play\n");
    EXPECT_EQ(LogLines(folder).size(), 1u);
}

TEST_F(LanguageTest, LoadLocalReadsBothFilesAndNamesAMissingOne) {
    const std::string cwd = folder.root() + "/game";
    ASSERT_EQ(mkdir(cwd.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((cwd + "/data").c_str(), 0755), 0);
    WriteBytes(cwd + "/data/menu.gam", "On\r\n-\r\nPlay\r\n-\r\nTime\r\n-\r\nFast\r\n-\r\n");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    // LoadLocal opens its files relative to the working directory. That belongs to the whole
    // process, so it is put back before the results are checked, where a failure could no longer
    // skip it.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    LoadLocal();
    ASSERT_EQ(chdir(old), 0);
    EXPECT_STREQ(text[0].script, "On\n") << "CR LF reads as LF";
    EXPECT_STREQ(text[0].helidata, "Fast\n");
    EXPECT_EQ(LogLines(folder), Lines{"no keys.gam"});
}

// ---- whole text files ------------------------------------------------------------------

TEST(TextFiles, ReadAndWriteInTextMode) {
    koravel_test::TempDir dir;
    const std::string path = dir.file("shader.vert");
    ASSERT_EQ(textFileWrite(path.c_str(), "void main()\n{\n}\n"), 1);
    // Writing turns each LF into CR LF, and reading below turns it back, so the caller sees only
    // LF.
    EXPECT_EQ(ReadBytes(path), "void main()\r\n{\r\n}\r\n");
    char* read = textFileRead(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, "void main()\n{\n}\n");
    // The buffer belongs to the caller and is released with free, not delete.
    free(read);

    WriteBytes(path, "");
    // An empty file gives null just like a missing one, so a caller cannot tell the two apart by
    // the result.
    EXPECT_EQ(textFileRead(path.c_str()), nullptr) << "an empty file";
    EXPECT_EQ(textFileRead(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(textFileRead(nullptr), nullptr);
    // The folder "no" does not exist and is not created, so the write reports 0, where success
    // gives 1.
    EXPECT_EQ(textFileWrite(dir.file("no/folder").c_str(), "x"), 0);
}

}  // namespace
