// The line log "debug.txt", its redirect of the standard streams, fatal
// errors, and the on-screen console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/zav.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::LogLines;
using koravel_test::ReadBytes;
using koravel_test::RunInChild;
using koravel_test::ScopedUserFolder;
using koravel_test::WriteBytes;
using Lines = std::vector<std::string>;

namespace {

TEST(Log, EachFormAppendsOneWholeLine) {
    ScopedUserFolder folder;
    const std::string longText(400, 'x');
    EXPECT_EQ(AddToLog("step"), 1);
    EXPECT_EQ(AddToLog("step", 3), 1);
    EXPECT_EQ(AddToLog("step", 0.5f), 1);
    AddToLog("100%d done");
    AddToLog(longText.c_str(), -7);
    EXPECT_EQ(LogLines(folder), (Lines{"step", "step 3", "step 0.500", "100%d done", longText + " -7"}));
}

TEST(Log, WritesNothingBeforeThePerUserFolderIsKnown) {
    szPathfolder.clear();
    EXPECT_EQ(AddToLog("too early"), 0);
    EXPECT_EQ(AddToLog("too early", 1), 0);
    EXPECT_TRUE(szPathlogg.empty()) << "no path under the file system's root is tried";
}

// Start-up says once what became of the sound: a missing device is not also
// reported as initialised.
TEST(Log, SoundStartLogsOneLineForWhatHappened) {
    struct Case {
        int (*init)();
        const char* line;
    };
    const Case cases[] = {
        {[] { return 0; }, "no sound support"},
        {[] { return 1; }, "sound initialized"},
    };
    for (const Case& c : cases) {
        ScopedUserFolder folder;
        StartSound(c.init);
        EXPECT_EQ(LogLines(folder), Lines{c.line});
    }
}

// The redirect changes the process's standard streams, so it runs in a child.
class LogRedirectTest : public ::testing::Test {
protected:
    // Starts the per-user folder in `dir` as start-up does, then runs `after`.
    int StartInChild(const std::function<void()>& after) {
        return RunInChild(
            [&] {
                setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
                CheckProfilesDir();
                after();
                return 0;
            },
            consolePath().c_str());
    }
    std::string consolePath() const { return dir.file("console.txt"); }
    Lines Log() const { return koravel_test::Lines(ReadBytes(dir.file("Koravel/debug.txt"))); }

    koravel_test::TempDir dir;
};

TEST_F(LogRedirectTest, StreamsAndLogLinesInterleaveInOrderAfterTheLogIsEmptied) {
    ASSERT_EQ(0, StartInChild([] {}));
    WriteBytes(dir.file("Koravel/debug.txt"), "a line of the last run\n");

    ASSERT_EQ(0, StartInChild([] {
        AddToLog("one");
        ZAV_Warning("two");
        printf("three\n");
        AddToLog("four", 4);
        fprintf(stderr, "five\n");
        AddToLog("six %d");
    }));
    EXPECT_EQ(Log(), (Lines{"one", "two", "three", "four 4", "five", "six %d"}));
    EXPECT_EQ(ReadBytes(consolePath()), "") << "nothing reaches the console that started the program";
}

TEST_F(LogRedirectTest, FatalErrorReachesTheConsoleAndTheLogAndEndsWithAStatus) {
    const int status = StartInChild([] { FatalError("the sky fell"); });
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadBytes(consolePath()).find("Koravel: the sky fell"), std::string::npos);
    const Lines log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "the sky fell");
}

// ---- the on-screen console ----------------------------------------------------

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (consol& row : console)
            row = consol{};
        nextconsoletext = 0;
        g_player_active = false;
        g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
        g_rt = 1;
    }
    void TearDown() override { g_rt = 1; }
    // Frames of 1/60 s as the frame loop runs them: the console decays and the
    // repeat clock of the same line runs down.
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            DecayConsole();
            nextconsoletext = std::max(nextconsoletext - g_rt, 0.0f);
        }
    }
    int RowsInUse() const {
        int rows = 0;
        for (const consol& row : console)
            rows += row.text[0] != 0;
        return rows;
    }
};

TEST_F(ConsoleTest, KeepsTheTenNewestLinesNewestFirst) {
    for (int i = 1; i <= 11; ++i)
        AddTextToConsole(("message " + std::to_string(i)).c_str());
    EXPECT_STREQ(console[0].text, "message 11");
    EXPECT_STREQ(console[9].text, "message 2");
    EXPECT_EQ(console[0].y, 100);
    EXPECT_EQ(console[1].y, 5);
    EXPECT_EQ(nextconsoletext, 200);
}

TEST_F(ConsoleTest, TheSameLineShowsAfreshOnlyAfterItsTimeWithoutANewRow) {
    AddTextToConsole("rope too high");
    console[0].y = 40;
    nextconsoletext = 150;
    AddTextToConsole("rope too high");
    EXPECT_EQ(RowsInUse(), 1);
    EXPECT_EQ(console[0].y, 40) << "too soon: nothing changes";

    nextconsoletext = 0;
    AddTextToConsole("rope too high");
    EXPECT_EQ(RowsInUse(), 1);
    EXPECT_EQ(console[0].y, 100);
    EXPECT_EQ(nextconsoletext, 200);
}

TEST_F(ConsoleTest, ALongTextIsCutToARowAndSentAgainStaysOneRow) {
    const std::string hint(120, 'h');
    AddTextToConsole(hint.c_str());
    nextconsoletext = 0;
    AddTextToConsole(hint.c_str());
    EXPECT_EQ(RowsInUse(), 1);
    EXPECT_EQ(std::string(console[0].text), hint.substr(0, CONSOLE_TEXT_SIZE - 1));
}

// A line is shown for 5 time units at 0.004 a frame (1250 frames, about 21 s),
// opaque until its last unit, then gone; the pace follows the time scale.
TEST_F(ConsoleTest, ALineFadesOutWhenItsTimeIsOver) {
    AddTextToConsole("Cockpit view.");
    RunFrames(30);  // slid in
    EXPECT_FLOAT_EQ(ConsoleRowAlpha(0), 1);
    RunFrames(990 - 30);
    EXPECT_FLOAT_EQ(ConsoleRowAlpha(0), 1);
    RunFrames(135);
    EXPECT_NEAR(ConsoleRowAlpha(0), 0.5f, 0.01f);
    RunFrames(130);
    EXPECT_EQ(ConsoleRowAlpha(0), 0) << "its time is over";

    AddTextToConsole("Chase view.");
    g_rt = 6;  // ten frames a second: the same time in a sixth of the frames
    RunFrames(209);
    EXPECT_EQ(ConsoleRowAlpha(0), 0);
}

// Each line keeps its own time: a newer line, or a hint shown afresh every
// 200 time units while the helicopter stays by its target, never keeps an
// older line on screen past its time.
TEST_F(ConsoleTest, NewerLinesDoNotKeepAnOlderOneOnScreen) {
    AddTextToConsole("Cockpit view.");
    RunFrames(600);
    AddTextToConsole("Hover over the zone");
    EXPECT_GT(ConsoleRowAlpha(1), 0) << "the older line, fainter under the newest";
    for (int i = 0; i < 20; ++i) {
        RunFrames(50);
        AddTextToConsole("Hover over the zone");
    }
    RunFrames(30);
    EXPECT_STREQ(console[1].text, "Cockpit view.");
    EXPECT_EQ(ConsoleRowAlpha(1), 0) << "its own time ran out";
    EXPECT_GT(ConsoleRowAlpha(0), 0.9f) << "the hint, shown afresh";
    for (int row = 2; row < CONSOLE_ROWS; ++row)
        EXPECT_EQ(ConsoleRowAlpha(row), 0) << "row " << row;
}

// The menu takes the flight's lines off the screen as it opens; a line
// arriving afterwards, even the same text, shows at once.
TEST_F(ConsoleTest, HiddenLinesLeaveTheScreenAndTheSameTextShowsAgain) {
    AddTextToConsole("Cockpit view.");
    AddTextToConsole("Chase view.");
    RunFrames(30);
    HideConsole();
    for (int row = 0; row < CONSOLE_ROWS; ++row)
        EXPECT_EQ(ConsoleRowAlpha(row), 0) << "row " << row;
    EXPECT_STREQ(console[1].text, "Cockpit view.") << "the rows are kept";
    AddTextToConsole("Chase view.");
    RunFrames(30);
    EXPECT_EQ(ConsoleRowAlpha(0), 1);
    EXPECT_EQ(ConsoleRowAlpha(1), 0);
}

TEST_F(ConsoleTest, NothingArrivesWhileThePilotWalksOrTheRotorsAreSlow) {
    struct Case {
        bool onFoot;
        float spool;
    };
    for (const Case c : {Case{true, ROT_ACCELERATE_MAX}, Case{false, ROT_ACCELERATE_MAX - 0.5f}}) {
        g_player_active = c.onFoot;
        g_heli_add_rot_accelerate = c.spool;
        AddTextToConsole("lost");
        EXPECT_EQ(RowsInUse(), 0) << "on foot " << c.onFoot << ", spool " << c.spool;
        EXPECT_EQ(nextconsoletext, 0);
    }
}

}  // namespace
