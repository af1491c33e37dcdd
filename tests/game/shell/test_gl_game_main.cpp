// The whole program's start-up and shutdown, run in a child process on the
// generated data with a fresh per-user folder in a temporary folder: start-up's
// stages and its fatal paths, the ways out of the first screens, and the
// harness's frame limit ending the program from inside a screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "first_screens.h"
#include "game_harness.h"
#include "game_run.h"
#include "shell/shell.h"
#include "sys_window.h"

using koravel_test::GameHarness;
using koravel_test::GameRun;
using koravel_test::GameRunOptions;
using koravel_test::RunGameInChild;
using koravel_test::RunInChild;
using Strings = std::vector<std::string>;

namespace {

void ExpectEveryStartupStageInOrder(const GameRun& run, const Strings& stages = koravel_test::StartupStages()) {
    const std::vector<int> at = run.PositionsInOrder(stages);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing or out of order: " << stages[i];
}

// The frame limit ends whichever screen runs then, as a quit there would: the
// boot loading's screens swap about 250 frames in developer mode, the profile
// screen follows.
TEST(GameMain, StartsEveryStageInOrderAndEndsWithStatusZeroWhereverTheLimitFalls) {
    for (int frameLimit : {5, 400}) {
        SCOPED_TRACE(frameLimit);
        GameRunOptions options;
        options.frameLimit = frameLimit;
        options.endProgramAtLimit = false;
        const GameRun run = RunGameInChild(options);
        EXPECT_EQ(run.status, 0);
        ExpectEveryStartupStageInOrder(run);
    }
}

// Ended by the harness through FreeAndExit from inside the boot loading and
// the profile screen: the release order runs from there without a fault
// (a sanitizer build reports into the log and exits 1).
TEST(GameMain, TheFrameLimitEndsTheProgramCleanlyFromALoadingScreenAndAScreen) {
    for (int frameLimit : {5, 400}) {
        SCOPED_TRACE(frameLimit);
        GameRunOptions options;
        options.frameLimit = frameLimit;
        const GameRun run = RunGameInChild(options);
        EXPECT_EQ(run.status, koravel_test::kFrameLimitStatus);
        EXPECT_TRUE(run.RanClean());
    }
}

// The profile screen's quit row skips the menu and ends with status 0.
TEST(GameMain, QuittingOnTheProfileScreenEndsWithStatusZero) {
    GameRunOptions options;
    options.frameLimit = 1500;
    options.script = [](GameHarness& harness) {
        auto since = std::make_shared<int>(-1);
        harness.SetFrameObserver([since](GameHarness& h) {
            if (*since < 0 && koravel_test::ProfileScreenUp())
                *since = h.frames();
            if (*since < 0 || h.frames() != *since + 10)
                return;
            int x = 0, y = 0;
            koravel_test::ProfileRowPoint(koravel_test::kProfileQuitRow, x, y);
            koravel_test::ClickAt(h, h.frames(), x, y);
        });
    };
    const GameRun run = RunGameInChild(options);
    EXPECT_EQ(run.status, 0) << (run.status == koravel_test::kFrameLimitStatus ? "the frame limit ended the run" : "");
    ExpectEveryStartupStageInOrder(run);
}

TEST(GameMain, StartsWithoutASoundDevice) {
    GameRunOptions options;
    options.env = {{"ALSOFT_DRIVERS", "no-such-driver"}};
    options.frameLimit = 5;
    options.endProgramAtLimit = false;
    const GameRun run = RunGameInChild(options);
    EXPECT_EQ(run.status, 0);
    // The sound's line says what happened, and the start goes on.
    Strings stages = koravel_test::StartupStages();
    std::replace(stages.begin(), stages.end(), std::string("sound initialized"), std::string("no sound support"));
    ExpectEveryStartupStageInOrder(run, stages);
    EXPECT_FALSE(run.Logged("sound initialized"));
}

// A window or an OpenGL context that cannot be made: the line goes to the
// log, to the terminal (standard error as it was before the log took it over)
// and into an "ERROR" box, which unattended speaks on standard error, now the
// log, after the engine's own box saying which of the two failed and why; the
// status is not 0 and nothing after the window starts.
TEST(GameMain, AWindowOrContextThatCannotBeMadeEndsWithItsLineAndANonZeroStatus) {
    const std::string line = "the window or its OpenGL context could not be made";
    const std::string noWindow = "ERROR: Could Not Create The Window.";
    const std::string noContext = "ERROR: Could Not Create The OpenGL Rendering Context.";
    struct Case {
        const char* how;
        GameRunOptions options;
        std::string box;     // the engine's box, first line
        std::string reason;  // its second line, when the case knows it
    };
    Case cases[3] = {{"SDL's dummy video driver has no OpenGL window", {}, noWindow, ""},
                     {"the context is refused", {}, noContext, "refused for the test"},
                     {"there is no X display", {}, noWindow, "there is no X display"}};
    cases[0].options.env = {{"SDL_VIDEODRIVER", "dummy"}};
    cases[1].options.script = [](GameHarness&) { Sys_FailNextGLContextForTesting(); };
    cases[2].options.env = {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};  // the tests name x11 for the windowed ones
    for (Case& c : cases) {
        SCOPED_TRACE(c.how);
        const GameRun run = RunGameInChild(c.options);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.status, koravel_test::kFrameLimitStatus);
        EXPECT_TRUE(run.Logged(c.box));
        if (!c.reason.empty())
            EXPECT_TRUE(run.Logged(c.reason)) << "the box's reason";
        EXPECT_TRUE(run.Logged(line));
        EXPECT_TRUE(run.Logged("ERROR: " + line)) << "the game's box";
        EXPECT_NE(run.console.find("Koravel: " + line), std::string::npos) << "the terminal's line";
        EXPECT_FALSE(run.Logged("Window created")) << "nothing starts after the window";
    }
}

TEST(GameMain, ShutdownBeforeAnythingStartedEndsWithStatusZero) {
    EXPECT_EQ(RunInChild([]() -> int { FreeAndExit(); }), 0);
}

TEST(GameMain, DevmodeIsAnyLaterArgumentHoldingTheWord) {
    struct Case {
        Strings args;
        bool devmode;
    };
    const Case cases[] = {
        {{"koravel"}, false},
        {{"koravel", "devmode"}, true},
        {{"koravel", "--devmode=1"}, true},
        {{"koravel", "-x", "mydevmodes"}, true},
        {{"koravel", "DevMode"}, false},
        {{"devmode"}, false},  // the program's own name does not count
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& arg : c.args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(CommandLineAsksForDevmode(static_cast<int>(c.args.size()), argv.data()), c.devmode)
            << c.args.back();
    }
}

}  // namespace
