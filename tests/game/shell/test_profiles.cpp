// The per-user folder with its first-run files, and the three files of a
// profile slot: name, statistics and key bindings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/zav_endian.h"
#include "core/zav_playerinput.h"
#include "menus/hangar.h"
#include "missions/missions.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::FileExists;
using koravel_test::LogLines;
using koravel_test::ReadBytes;
using koravel_test::RunInChild;
using koravel_test::ScopedUserFolder;
using koravel_test::TempDir;
using koravel_test::WriteBytes;

namespace {

// LoadStats also loads the chosen map's description, which logs "no
// mapdesc.txt" in a folder without maps: the statistics' own lines are the rest.
std::vector<std::string> StatsLogLines(const ScopedUserFolder& folder) {
    // The log is read whole every time, so lines from earlier loads are still in it; tests that
    // load in a loop compare the count with the one before.
    std::vector<std::string> lines = LogLines(folder);
    lines.erase(std::remove(lines.begin(), lines.end(), "no mapdesc.txt"), lines.end());
    return lines;
}

// The cast to unsigned keeps the bit pattern, so -1 becomes four FF bytes. The length is given
// outright because the bytes can be zero: 1 is stored as 01 00 00 00 and would otherwise end after
// its first byte.
std::string LE32(int32_t value) {
    unsigned char b[4];
    ZAV_PutLE32(b, static_cast<uint32_t>(value));
    return std::string(reinterpret_cast<char*>(b), 4);
}

std::string LEFloat(float value) {
    unsigned char b[4];
    ZAV_PutLEFloat(b, value);
    return std::string(reinterpret_cast<char*>(b), 4);
}

// ---- the per-user folder --------------------------------------------------------------

// CheckProfilesDir sends the standard streams into the log or ends the program,
// so it runs in a child; the parent looks at what it left behind.
class ProfilesDirTest : public ::testing::Test {
protected:
    // Sets the environment and the screen size inside the child, so the parent's own globals and
    // variables stay as they are, and hands back the child's exit status. The line "started" is
    // logged only if CheckProfilesDir returns, which lets a test tell a finished start from one
    // that ended the program.
    int Start(const std::function<void()>& environment) {
        return RunInChild(
            [&] {
                environment();
                scwidth = 1280, scheight = 720;
                CheckProfilesDir();
                AddToLog("started");
                return 0;
            },
            dir.file("console.txt").c_str());
    }
    int StartIn(const std::string& dataHome) {
        return Start([&] { setenv("XDG_DATA_HOME", dataHome.c_str(), 1); });
    }
    std::string Koravel(const std::string& name) const { return dir.file("Koravel/" + name); }

    TempDir dir;
};

TEST_F(ProfilesDirTest, AFreshFolderGetsTheTreeTenFreeSlotsAndTheFirstRunSettings) {
    ASSERT_EQ(StartIn(dir.path()), 0);

    // The settings file is 17 fields of four bytes, 68 in all, without a header. The first two are
    // the screen size that Start put in force: 1280 is 0x500 and is stored as 00 05 00 00.
    const std::string expected = LE32(1280) + LE32(720) + LE32(1) + LE32(1) + LE32(0) + LE32(1) + LE32(2) +
                                 LE32(300) + LE32(5) + LE32(0) + LE32(5) + LE32(1) + LEFloat(0.7f) +
                                 LEFloat(0.4f) + LE32(1) + LE32(0) + LE32(1);
    EXPECT_EQ(ReadBytes(Koravel("ini.gam")), expected);
    EXPECT_FALSE(FileExists(Koravel("ini.gam.tmp")));
    EXPECT_EQ(koravel_test::Lines(ReadBytes(Koravel("debug.txt"))), std::vector<std::string>{"started"});

    const std::string old = szPathfolder;
    // The child's globals are gone with it, so the parent points its own path at the tree left
    // behind in order to read the names with CheckProfileName, and puts the old path back at the
    // end.
    szPathfolder = dir.path();
    for (int slot = 0; slot < MAX_PROFILES; ++slot) {
        EXPECT_TRUE(FileExists(Koravel(std::to_string(slot) + "/stats.txt"))) << slot;
        strcpy(profile[slot].name, "stale");
        EXPECT_EQ(CheckProfileName(slot), 1) << slot;
        EXPECT_STREQ(profile[slot].name, PROFILE_EMPTY_NAME) << slot;
    }
    szPathfolder = old;
}

TEST_F(ProfilesDirTest, ALaterStartKeepsWhatExistsAndEmptiesTheLog) {
    ASSERT_EQ(StartIn(dir.path()), 0);
    const std::string settings = std::string(OPTIONS_FILE_SIZE, '\x02');
    WriteBytes(Koravel("ini.gam"), settings);
    WriteBytes(Koravel("3/profile.txt"), "Anna\n");
    WriteBytes(Koravel("debug.txt"), "the last run\n");

    ASSERT_EQ(StartIn(dir.path()), 0);
    EXPECT_EQ(ReadBytes(Koravel("ini.gam")), settings);
    EXPECT_EQ(ReadBytes(Koravel("3/profile.txt")), "Anna\n");
    EXPECT_EQ(koravel_test::Lines(ReadBytes(Koravel("debug.txt"))), std::vector<std::string>{"started"});
}

// A "stats.txt" that is there but cannot be written is not "not created": the
// log says what it is, once. (A folder stands in for a read-only file, which
// root could write.)
TEST_F(ProfilesDirTest, AnExistingFileThatCannotBeWrittenIsSaidAsSuch) {
    ASSERT_EQ(StartIn(dir.path()), 0);
    ASSERT_EQ(remove(Koravel("4/stats.txt").c_str()), 0);
    ASSERT_EQ(mkdir(Koravel("4/stats.txt").c_str(), 0755), 0);
    // The second start must still finish with status 0: a statistics file that cannot be opened is
    // logged and does not end the program.
    ASSERT_EQ(StartIn(dir.path()), 0);
    EXPECT_EQ(koravel_test::Lines(ReadBytes(Koravel("debug.txt"))),
              (std::vector<std::string>{Koravel("4/stats.txt") + " exists but cannot be opened for writing: Is a directory",
                                        "started"}));
}

TEST_F(ProfilesDirTest, ARelativeDataHomeIsPassedOverForTheHomeFolder) {
    // The XDG rules call for ignoring a relative path, and the fallback is .local/share under
    // HOME. Finding the file of slot 9 shows that the slots went there, up to the highest number.
    const int status = Start([&] {
        setenv("XDG_DATA_HOME", "relative/share", 1);
        setenv("HOME", dir.path().c_str(), 1);
    });
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(FileExists(dir.file(".local/share/Koravel/9/profile.txt")));
}

TEST_F(ProfilesDirTest, WithoutAFolderForTheProfilesTheProgramEnds) {
    // Each name is 100 characters, which a file system normally takes; it is the total, 303 more
    // than the folder's own path, that is meant to be too long.
    const std::string tooLong =
        dir.path() + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
    mkdir(dir.file("taken").c_str(), 0755);
    WriteBytes(dir.file("taken/Koravel"), "");  // a file where the folder belongs
    struct Case {
        const char* what;
        std::function<void()> environment;
    };
    const Case cases[] = {
        {"no home", [] { unsetenv("XDG_DATA_HOME"), unsetenv("HOME"); }},
        {"a path too long", [&] { setenv("XDG_DATA_HOME", tooLong.c_str(), 1); }},
        {"a file named Koravel", [&] { setenv("XDG_DATA_HOME", dir.file("taken").c_str(), 1); }},
    };
    for (const Case& c : cases) {
        // The reason must reach console.txt, since a program without a folder has no log to write
        // it to.
        EXPECT_EQ(Start(c.environment), 1) << c.what;
        EXPECT_NE(ReadBytes(dir.file("console.txt")).find("Koravel: "), std::string::npos) << c.what;
    }
}

// ---- profile names --------------------------------------------------------------------

class ProfileFilesTest : public ::testing::Test {
protected:
    std::string Slot(const std::string& name) const { return folder.slotFile(2, name); }

    ScopedUserFolder folder;
};

// The line feed stays part of the name, but a carriage return before it is dropped. A single
// stored letter counts as no name, and the twelve letters of "Maximilianus" are cut to eleven and
// lose their line end.
TEST_F(ProfileFilesTest, TheNameIsTheFirstLineOfAtMostElevenCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"", PROFILE_EMPTY_NAME},
        {"\n", PROFILE_EMPTY_NAME},
        {"\r\n", PROFILE_EMPTY_NAME},
        {"A", PROFILE_EMPTY_NAME},
        {"Bo\n", "Bo\n"},
        {"Anna\r\nmore\n", "Anna\n"},
        {"Maximilianus\n", "Maximilianu"},
    };
    for (const auto& [stored, name] : cases) {
        WriteBytes(Slot("profile.txt"), stored);
        EXPECT_EQ(CheckProfileName(2), 1);
        EXPECT_STREQ(profile[2].name, name) << '"' << stored << '"';
    }
    remove(Slot("profile.txt").c_str());
    EXPECT_EQ(CheckProfileName(2), 0);
    EXPECT_STREQ(profile[2].name, "Maximilianu") << "a missing file leaves the name";
}

TEST_F(ProfileFilesTest, ASavedNameReadsBackWithItsLineEnd) {
    strcpy(profile[2].name, "Anna");
    // Saving writes CR LF after the name and reading returns it with a line feed, so "Anna" comes
    // back one character longer than it was in memory.
    EXPECT_EQ(SaveProfiles(2), 1);
    EXPECT_EQ(ReadBytes(Slot("profile.txt")), "Anna\r\n");
    EXPECT_EQ(CheckProfileName(2), 1);
    EXPECT_STREQ(profile[2].name, "Anna\n");
}

TEST_F(ProfileFilesTest, DeletingEmptiesTheNameAndRemovesTheOtherFiles) {
    std::vector<std::string> files = {"quick.bin", "keys.txt", "stats.txt"};
    for (int i = 0; i < 10; ++i)
        files.push_back("slot" + std::to_string(i) + ".bin");
    for (const std::string& name : files)
        WriteBytes(Slot(name), "x");
    WriteBytes(Slot("profile.txt"), "Anna\n");
    WriteBytes(folder.slotFile(3, "stats.txt"), "another slot");

    // The name file is not removed but cut to length 0, which CheckProfileName reads as a free
    // slot. The file in slot 3 guards against a delete that reaches past its own slot.
    DeleteProfile(2);
    for (const std::string& name : files)
        EXPECT_FALSE(FileExists(Slot(name))) << name;
    EXPECT_EQ(ReadBytes(Slot("profile.txt")), "");
    EXPECT_TRUE(FileExists(folder.slotFile(3, "stats.txt")));
    CheckProfileName(2);
    EXPECT_STREQ(profile[2].name, PROFILE_EMPTY_NAME);
}

// A save that fails says so: one log line with the file and the system's
// reason, and a line on screen, shown whatever the pilot does (the rotor here
// stands still, which silences the flight messages). The old file stays.
TEST_F(ProfileFilesTest, ASaveThatFailsIsLoggedAndShownOnScreen) {
    // SaveProfileKeybinds takes the bindings from g_player_input, so the test lends it a map of
    // its own. That map lives on the stack, hence the old pointer goes back at the end.
    ZAV_PlayerInput input(KEYBINDS_ACTIONS, KEYBINDS_SLOTS);
    ZAV_PlayerInput* const oldInput = g_player_input;
    g_player_input = &input;
    strcpy(profile[2].name, "Anna");
    struct Case {
        const char* file;
        int (*save)(int);
        const char* shown;
    };
    const Case cases[] = {
        {"stats.txt", SaveStats, "Could not save the statistics: Is a directory"},
        {"profile.txt", SaveProfiles, "Could not save the profile: Is a directory"},
        {"keys.txt", SaveProfileKeybinds, "Could not save the key bindings: Is a directory"},
    };
    for (const Case& c : cases) {
        WriteBytes(Slot(c.file), "old");
        // A save writes to a file with .tmp added to its name before the real one is touched. A
        // folder under that name makes the first step fail, and that is why the old contents are
        // still there.
        ASSERT_EQ(mkdir(Slot(std::string(c.file) + ".tmp").c_str(), 0755), 0);
        memset(console, 0, sizeof console);
        remove(folder.file("debug.txt").c_str());

        EXPECT_EQ(c.save(2), 0) << c.file;
        EXPECT_EQ(ReadBytes(Slot(c.file)), "old") << c.file;
        EXPECT_EQ(LogLines(folder), std::vector<std::string>{"cannot save " + Slot(c.file) + ": Is a directory"});
        EXPECT_STREQ(console[0].text, c.shown);
        EXPECT_GT(console[1].y, 0) << "the console shows";
        rmdir(Slot(std::string(c.file) + ".tmp").c_str());
    }
    // With the way clear the same saves go through and say nothing.
    memset(console, 0, sizeof console);
    for (const Case& c : cases)
        EXPECT_EQ(c.save(2), 1) << c.file;
    EXPECT_STREQ(console[0].text, "");
    g_player_input = oldInput;
}

TEST_F(ProfileFilesTest, ASlotFolderThatIsAFileGivesTheSystemsReason) {
    const std::string slot = folder.file("2");
    // rmdir takes only an empty folder, so this also relies on nothing having been written to slot
    // 2 yet. With a file in the folder's place the path itself breaks, and the reason changes from
    // "Is a directory" to "Not a directory".
    ASSERT_EQ(rmdir(slot.c_str()), 0);
    WriteBytes(slot, "a file where the slot folder belongs");
    EXPECT_EQ(SaveStats(2), 0);
    EXPECT_EQ(LogLines(folder), std::vector<std::string>{"cannot save " + Slot("stats.txt") + ": Not a directory"});
    EXPECT_STREQ(console[0].text, "Could not save the statistics: Not a directory");
}

// ---- statistics ----------------------------------------------------------------------

class StatsTest : public ProfileFilesTest {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // These globals outlive a test, so they are reset before and after each one. Maps and missions
    // count from 1 and helicopters from 0, which is why maxlevel, maxmission, level and m_num
    // start at 1.
    static void Reset() {
        stats = statistics{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
        numheli = 0, level = 1, g_mission.m_num = 1, remlastheli = 0;
    }
    // A whole "stats.txt" of sensible values, some fields changed.
    static std::string StatsFile(const std::map<int, int32_t>& changes = {}) {
        // Fourteen fields of four bytes make 56. In file order they are numheli, time, distance,
        // missions_done, crashes, reputation, tons, maxheli, maxlevel, level, maxmission, mission,
        // delivered and tutorialdone, which is not the order of the struct. Distance and tons are
        // floats; a zero has the same bytes either way.
        const int32_t fields[14] = {2, 3600, 0, 4, 1, 50, 0, 3, 2, 2, 3, 2, 6, 1};
        std::string file;
        for (int32_t field : fields)
            file += LE32(field);
        // The keys of changes are byte offsets, not field numbers: 20 replaces the sixth field,
        // reputation. Four bytes go out and four come in, so the file keeps its length.
        for (const auto& [offset, value] : changes)
            file.replace(offset, 4, LE32(value));
        return file;
    }
};

TEST_F(StatsTest, RoundTripOfEveryField) {
    // 70000 does not fit in 16 bits, and 12.5 and 1234.5 are exact in binary, so plain equality
    // holds for them. numheli stays within maxheli, because a locked helicopter would be changed
    // on saving.
    stats = statistics{70000, 4, 2, 6, 12.5f, 80, 1234.5f, 3, 2, 4, 1};
    numheli = 2, level = 2, g_mission.m_num = 3;
    EXPECT_EQ(SaveStats(2), 1);
    EXPECT_EQ(ReadBytes(Slot("stats.txt")).size(), size_t{STATS_FILE_SIZE});

    Reset();
    LoadStats(2);
    EXPECT_EQ(stats.time, 70000) << "a 32-bit field";
    EXPECT_EQ(stats.missions_done, 4);
    EXPECT_EQ(stats.crashes, 2);
    EXPECT_EQ(stats.delivered, 6);
    EXPECT_EQ(stats.tons, 12.5f);
    EXPECT_EQ(stats.reputation, 80);
    EXPECT_EQ(stats.distance, 1234.5f);
    EXPECT_EQ(stats.maxheli, 3);
    EXPECT_EQ(stats.maxlevel, 2);
    EXPECT_EQ(stats.maxmission, 4);
    EXPECT_EQ(stats.tutorialdone, 1);
    EXPECT_EQ(numheli, 2);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(g_mission.m_num, 3);
    EXPECT_EQ(remlastheli, 2);
    EXPECT_TRUE(StatsLogLines(folder).empty());
}

TEST_F(StatsTest, AHelicopterNotYetUnlockedIsSavedAsTheLastUnlockedOne) {
    numheli = 5, stats.maxheli = 2;
    SaveStats(2);
    EXPECT_EQ(ReadBytes(Slot("stats.txt")).substr(0, 4), LE32(2));
}

TEST_F(StatsTest, AShortFileChangesNothingButTheMapStillLoads) {
    numheli = 1, level = 3;
    // 55 bytes is one short of a whole file and already holds the reputation of 50, yet that must
    // stay 0: a file is taken whole or not at all. Reset left remlastheli at 0, so its 1 shows
    // that LoadStats copies numheli even then. Only 20 and 55 bytes add a log line.
    for (const size_t size : {size_t{0}, size_t{20}, size_t{55}}) {
        WriteBytes(Slot("stats.txt"), StatsFile().substr(0, size));
        LoadStats(2);
        EXPECT_EQ(stats.reputation, 0) << size << " bytes";
        EXPECT_EQ(numheli, 1) << size << " bytes";
        EXPECT_EQ(level, 3) << size << " bytes";
        EXPECT_EQ(remlastheli, 1) << size << " bytes";
    }
    EXPECT_EQ(StatsLogLines(folder).size(), 2u) << "an empty file, as the first run leaves it, is no news";
}

// The unlock limit is settled before the helicopter that depends on it. With 1 unlocked, the
// stored helicopter 2 drops to 1 and logs one line; with -1 the limit becomes 0 and the helicopter
// follows, which makes two lines. Mission 45 is kept although maxmission is 3.
TEST_F(StatsTest, ValuesThatPickModelsMapsAndMissionsAreBroughtIntoRange) {
    struct Case {
        int offset;
        int32_t stored;
        int32_t* read;
        int32_t expected;
        size_t logLines;
    };
    // The file holds helicopter 2 of 3 unlocked, map 2 of 2, mission 2 of 3.
    const Case cases[] = {
        {28, 9, &stats.maxheli, 7, 1},    {28, 1, &numheli, 1, 1},        {28, -1, &stats.maxheli, 0, 2},
        {0, 5, &numheli, 3, 1},           {0, -2, &numheli, 0, 1},        {32, 0, &stats.maxlevel, 1, 1},
        {32, 7, &stats.maxlevel, 6, 1},   {36, -4, &level, 1, 1},         {36, 99, &level, 6, 1},
        {40, 0, &stats.maxmission, 1, 1}, {44, -5, &g_mission.m_num, 1, 1}, {44, 45, &g_mission.m_num, 45, 0},
    };
    size_t logged = 0;
    for (const Case& c : cases) {
        Reset();
        WriteBytes(Slot("stats.txt"), StatsFile({{c.offset, c.stored}}));
        LoadStats(2);
        EXPECT_EQ(*c.read, c.expected) << "field " << c.offset << " = " << c.stored;
        EXPECT_EQ(stats.reputation, 50) << "the rest is read";
        const size_t lines = StatsLogLines(folder).size();
        EXPECT_EQ(lines - logged, c.logLines) << "field " << c.offset << " = " << c.stored;
        logged = lines;
    }
    Reset();
    // Helicopter 7 is the highest one and passes once it is unlocked, so the bounds include their
    // end.
    WriteBytes(Slot("stats.txt"), StatsFile({{0, 7}, {28, 7}}));
    LoadStats(2);
    EXPECT_EQ(numheli, 7);
}

// Every other field outside what play can produce: a damaged file unlocks
// nothing and is not saved back as it was read.
TEST_F(StatsTest, DamagedFieldsAreClampedAndLogged) {
    // A NaN compares false with every number, so it would slip through plain less-than and
    // greater-than checks; it has to come out as 0. Infinities go to the nearer end of the range.
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int offset;
        std::string stored;  // the field's four bytes
        std::function<double()> read;
        double expected;
    };
    const Case cases[] = {
        {"time", 4, LE32(-1), [] { return stats.time; }, 0},
        {"time", 4, LE32(INT32_MAX), [] { return stats.time; }, 360000000},
        {"distance", 8, LEFloat(-3), [] { return stats.distance; }, 0},
        {"distance", 8, LEFloat(kNaN), [] { return stats.distance; }, 0},
        {"distance", 8, LEFloat(kInf), [] { return stats.distance; }, 3.6e10},
        {"distance", 8, LEFloat(-kInf), [] { return stats.distance; }, 0},
        {"missions_done", 12, LE32(-7), [] { return stats.missions_done; }, 0},
        {"missions_done", 12, LE32(2000000000), [] { return stats.missions_done; }, 1000000},
        {"crashes", 16, LE32(INT32_MIN), [] { return stats.crashes; }, 0},
        {"crashes", 16, LE32(5000000), [] { return stats.crashes; }, 1000000},
        {"reputation", 20, LE32(-100), [] { return stats.reputation; }, 0},
        {"reputation", 20, LE32(INT32_MAX), [] { return stats.reputation; }, 1000000000},
        {"tons", 24, LEFloat(kNaN), [] { return stats.tons; }, 0},
        {"tons", 24, LEFloat(1e30f), [] { return stats.tons; }, 1e8},
        {"maxmission", 40, LE32(1000), [] { return stats.maxmission; }, 99},
        {"mission", 44, LE32(INT32_MAX), [] { return g_mission.m_num; }, 99},
        {"delivered", 48, LE32(-1), [] { return stats.delivered; }, 0},
        {"delivered", 48, LE32(INT32_MAX), [] { return stats.delivered; }, 50000000},
        {"tutorialdone", 52, LE32(2), [] { return stats.tutorialdone; }, 1},
        {"tutorialdone", 52, LE32(-1), [] { return stats.tutorialdone; }, 0},
    };
    size_t logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", case " + std::to_string(&c - cases));
        Reset();
        std::string file = StatsFile();
        file.replace(c.offset, 4, c.stored);
        WriteBytes(Slot("stats.txt"), file);
        LoadStats(2);
        // Both sides are narrowed to float because 3.6e10 has no exact float value, and the field
        // cannot hold the double from the table.
        EXPECT_FLOAT_EQ(static_cast<float>(c.read()), static_cast<float>(c.expected));
        if (c.offset != 20)
            EXPECT_EQ(stats.reputation, 50) << "the rest is read";
        const std::vector<std::string> lines = StatsLogLines(folder);
        ASSERT_EQ(lines.size(), logged + 1);
        EXPECT_EQ(lines.back().rfind("stats.txt: " + std::string(c.name) + " ", 0), 0u) << lines.back();
        logged = lines.size();
        // What goes back to disk is the clamped value.
        ASSERT_EQ(SaveStats(2), 1);
        Reset();
        LoadStats(2);
        EXPECT_FLOAT_EQ(static_cast<float>(c.read()), static_cast<float>(c.expected));
        EXPECT_EQ(StatsLogLines(folder).size(), logged) << "nothing out of range is saved";
    }
}

TEST_F(StatsTest, TheLargestPlayableValuesAreKept) {
    // These sit right on the upper limits that the clamping test expects, apart from mission 45,
    // and must pass without a log line. The two floats are patched in afterwards, because
    // StatsFile takes only integers.
    std::string file = StatsFile({{4, 360000000}, {12, 1000000}, {16, 1000000}, {20, 1000000000},
                                  {40, 99}, {44, 45}, {48, 50000000}});
    file.replace(8, 4, LEFloat(3.6e10f));
    file.replace(24, 4, LEFloat(1e8f));
    WriteBytes(Slot("stats.txt"), file);
    LoadStats(2);
    EXPECT_EQ(stats.time, 360000000);
    EXPECT_EQ(stats.reputation, 1000000000);
    EXPECT_EQ(stats.distance, 3.6e10f);
    EXPECT_EQ(g_mission.m_num, 45);
    EXPECT_TRUE(StatsLogLines(folder).empty());
}

// A look at a slot's statistics reads into a value of its own: the progress
// in force, the map and the hangar's helicopter stay.
TEST_F(StatsTest, ReadingIntoACopyChangesNothingInForce) {
    WriteBytes(Slot("stats.txt"), StatsFile());
    // Each progress value in force differs from the one in the file, such as 9 missions done
    // against 4, so a reader that wrote to the globals would be caught.
    stats.missions_done = 9, numheli = 1, level = 3, g_mission.m_num = 5, remlastheli = 1;
    saved_progress seen = CurrentProgress();
    ASSERT_TRUE(ReadStatsFile(2, seen));
    EXPECT_EQ(seen.stats.missions_done, 4);
    EXPECT_EQ(seen.stats.reputation, 50);
    EXPECT_EQ(seen.numheli, 2);
    EXPECT_EQ(seen.level, 2);
    EXPECT_EQ(seen.mission, 2);
    EXPECT_EQ(stats.missions_done, 9);
    EXPECT_EQ(numheli, 1);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(g_mission.m_num, 5);
    EXPECT_EQ(remlastheli, 1);
    // LogLines is used here and not StatsLogLines, because the missing "no mapdesc.txt" line is
    // the very proof.
    EXPECT_TRUE(LogLines(folder).empty()) << "no map was loaded";

    WriteBytes(Slot("stats.txt"), "");
    EXPECT_FALSE(ReadStatsFile(2, seen)) << "an empty file is nothing to show";
    remove(Slot("stats.txt").c_str());
    EXPECT_FALSE(ReadStatsFile(2, seen));
}

// ---- a new profile in a slot that still holds files ---------------------------------

TEST_F(ProfileFilesTest, LeftoverFilesAreKeptBesideBeforeANewProfile) {
    struct Case {
        const char* title;
        const char* stats;  // nullptr: no file
        const char* keys;
        const char* olderBackup;  // an existing stats.txt.bak
        const char* statsBackup;  // stats.txt.bak afterwards, nullptr: none
        const char* keysBackup;
        size_t logLines;
    };
    const Case cases[] = {
        {"both kept", "progress", "bindings", nullptr, "progress", "bindings", 2},
        {"empty files hold nothing", "", "", nullptr, nullptr, nullptr, 0},
        {"missing files are no news", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {"the newer data replaces an older copy", "newer", nullptr, "older", "newer", nullptr, 1},
        {"an older copy stays while nothing newer comes", "", nullptr, "older", "older", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* name : {"stats.txt", "keys.txt", "stats.txt.bak", "keys.txt.bak"})
            remove(Slot(name).c_str());
        // A null pointer leaves the file out, while an empty string creates a file of length 0.
        // Neither counts as data: no copy is made, and an existing backup is not overwritten.
        if (c.stats)
            WriteBytes(Slot("stats.txt"), c.stats);
        if (c.keys)
            WriteBytes(Slot("keys.txt"), c.keys);
        if (c.olderBackup)
            WriteBytes(Slot("stats.txt.bak"), c.olderBackup);
        const size_t before = LogLines(folder).size();

        EXPECT_TRUE(KeepLeftoverProfileFiles(2));
        EXPECT_EQ(FileExists(Slot("stats.txt.bak")), c.statsBackup != nullptr);
        if (c.statsBackup)
            EXPECT_EQ(ReadBytes(Slot("stats.txt.bak")), c.statsBackup);
        EXPECT_EQ(FileExists(Slot("keys.txt.bak")), c.keysBackup != nullptr);
        if (c.keysBackup)
            EXPECT_EQ(ReadBytes(Slot("keys.txt.bak")), c.keysBackup);
        EXPECT_EQ(LogLines(folder).size() - before, c.logLines);
    }
}

// ---- key bindings ----------------------------------------------------------------------

class KeybindsTest : public ProfileFilesTest {
protected:
    void SetUp() override {
        input = std::make_unique<ZAV_PlayerInput>(KEYBINDS_ACTIONS, KEYBINDS_SLOTS);
        g_player_input = input.get();
        steeringtype = 0;
    }
    // The global is cleared before the fixture's member is destroyed, and this also drops the
    // pointers to local maps that some tests put there.
    void TearDown() override { g_player_input = nullptr; }
    // Every cell of `map`, action by action.
    static std::vector<int> Cells(ZAV_PlayerInput& map) {
        std::vector<int> cells;
        for (int action = 0; action < KEYBINDS_ACTIONS; ++action)
            for (int slot = 0; slot < KEYBINDS_SLOTS; ++slot)
                cells.push_back(map.GetIndex(action, slot));
        return cells;
    }
    // Binds every cell to something its slot can hold, with line feeds (10),
    // carriage returns (13) and the old end-of-file mark (26) among the codes.
    void BindAll() {
        for (int action = 0; action < KEYBINDS_ACTIONS; ++action) {
            // The codes stay within what each slot accepts: up to 257 on the keyboard, up to 56 on
            // the joystick, and on the pad a single bit below 1 << 24 or none. The refusals one
            // step further are tested at the end.
            input->SetIndex(action, 0, action == 0 ? 10 : action == 1 ? 13 : action == 2 ? 26 : 65 + action);
            input->SetIndex(action, 1, action % 57);
            input->SetIndex(action, 2, action < 24 ? 1 << action : 0);
        }
        input->SetIndex(3, 0, 257);
        steeringtype = 0x0a0d;  // its bytes hold a CR LF pair of their own
    }
    std::string Saved() { return ReadBytes(Slot("keys.txt")); }
    // Stores `content` as text mode writes it: each line feed as CR LF.
    void Store(const std::string& content) {
        std::string file;
        for (const char c : content)
            file += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteBytes(Slot("keys.txt"), file);
    }
    // The content the program sees: the file as text mode reads it.
    std::string Content() {
        std::string content = Saved();
        // The search goes on from the removed carriage return, not from the start, so a CR LF that
        // belongs to the data survives. The steering type 0x0a0d is 0D 0A in the content and 0D 0D
        // 0A on disk; one 0D goes, and the next search begins at the 0A.
        for (size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at))
            content.erase(at, 1);
        return content;
    }

    std::unique_ptr<ZAV_PlayerInput> input;
};

TEST_F(KeybindsTest, RoundTripThroughTextMode) {
    BindAll();
    const std::vector<int> bound = Cells(*input);
    ASSERT_EQ(SaveProfileKeybinds(2), 1);

    const std::string content = Content();
    ASSERT_EQ(content.size(), size_t{KEYBINDS_FILE_SIZE});
    EXPECT_EQ(Saved().size(), content.size() + std::count(content.begin(), content.end(), '\n'))
        << "one more byte on disk for each line feed";
    EXPECT_EQ(content.substr(0, g_gamever2_len), std::string("Keybinds v2.0\0\0", g_gamever2_len));
    // The cells start at byte 19 with three four-byte codes to an action, so the keyboard code of
    // action 2 is at 19 + 4 * 6 = 43.
    EXPECT_EQ(content.substr(19 + 4 * (3 * 2 + 0), 4), LE32(26)) << "action 2 on the keyboard";

    ZAV_PlayerInput fresh(KEYBINDS_ACTIONS, KEYBINDS_SLOTS);
    g_player_input = &fresh;
    steeringtype = 0;
    EXPECT_TRUE(LoadProfileKeybinds(2));
    EXPECT_EQ(Cells(fresh), bound);
    EXPECT_EQ(steeringtype, 0x0a0d);
    EXPECT_TRUE(LogLines(folder).empty());
}

TEST_F(KeybindsTest, TheHeaderMatchesWithoutRegardToCaseWithinItsFifteenBytes) {
    BindAll();
    SaveProfileKeybinds(2);
    const std::string content = Content();
    // The comparison ends at the first zero byte, so what follows it does not matter, as in the
    // second header; but the zero must come after the same thirteen characters, which the last two
    // headers miss. The explicit length of 15 keeps the embedded zeros in the strings.
    const std::pair<std::string, bool> headers[] = {
        {std::string("KEYBINDS V2.0\0\0", 15), true},
        {std::string("keybinds v2.0\0x", 15), true},
        {std::string("Keybinds v2.1\0\0", 15), false},
        {std::string("Keybinds v2.0xx", 15), false},
        {std::string("Keybinds\0v2.0\0\0", 15), false},
    };
    for (const auto& [header, accepted] : headers) {
        Store(header + content.substr(15));
        // 99 is a marker: an accepted file replaces it with the 10 that BindAll stored, a refused
        // one leaves it.
        input->SetIndex(0, 0, 99);
        EXPECT_EQ(LoadProfileKeybinds(2), accepted) << header;
        EXPECT_EQ(input->GetIndex(0, 0), accepted ? 10 : 99) << header;
    }
}

TEST_F(KeybindsTest, AShortFileOrACodeOutsideItsSlotChangesNothing) {
    BindAll();
    SaveProfileKeybinds(2);
    const std::string content = Content();
    struct Case {
        const char* what;
        std::string file;
    };
    auto withCode = [&](int action, int slot, int32_t code) {
        return std::string(content).replace(19 + 4 * (3 * action + slot), 4, LE32(code));
    };
    const Case cases[] = {
        {"empty", ""},
        {"header only", content.substr(0, 15)},
        {"one byte short", content.substr(0, KEYBINDS_FILE_SIZE - 1)},
        {"keyboard 258", withCode(5, 0, 258)},
        {"keyboard -1", withCode(5, 0, -1)},
        {"joystick 57", withCode(30, 1, 57)},
        {"pad 3", withCode(7, 2, 3)},
        {"pad 0x1000000", withCode(7, 2, 0x1000000)},
    };
    size_t logged = 0;
    for (const Case& c : cases) {
        // A full load would put 10 into action 0 and 70 into action 5 on the keyboard, so the 87
        // and the 0 show that nothing was set. The bad joystick code belongs to action 30, well
        // into the file, which means all codes have to be checked before the first one is bound.
        ZAV_PlayerInput untouched(KEYBINDS_ACTIONS, KEYBINDS_SLOTS);
        untouched.SetIndex(0, 0, 87);
        g_player_input = &untouched;
        steeringtype = 1;
        Store(c.file);
        EXPECT_FALSE(LoadProfileKeybinds(2)) << c.what;
        EXPECT_EQ(untouched.GetIndex(0, 0), 87) << c.what;
        EXPECT_EQ(untouched.GetIndex(5, 0), 0) << c.what;
        EXPECT_EQ(steeringtype, 1) << c.what;
        // Each refusal logs one line, and unlike with the statistics an empty file counts as one
        // too.
        const size_t lines = LogLines(folder).size();
        EXPECT_EQ(lines, logged + 1) << c.what;
        logged = lines;
    }
    remove(Slot("keys.txt").c_str());
    EXPECT_FALSE(LoadProfileKeybinds(2)) << "missing";
}

}  // namespace
