// The whole program's start-up and shutdown, run in a child process on the
// generated data with the per-user folder in a temporary folder. The harness
// ends the first screen at its frame limit, as a player quitting there would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "game_harness.h"
#include "main.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::Lines;
using koravel_test::ReadBytes;
using koravel_test::RunInChild;

namespace {

using Strings = std::vector<std::string>;

// The settings a CI machine starts with: a small window, the lightest details.
void WriteLightSettings() {
    fullscreen = false;
    scwidth = 800;
    scheight = 600;
    menures = -1;
    GFXDETAILS = 0;
    texturedetails = 0;
    SaveOptions();
}

struct GameRun {
    int status;
    Strings log;
    std::string console;
};

// Runs GameMain with "devmode" (no intro videos) in a child whose per-user
// folder is fresh, with `env` in force, until the harness's frame limit.
GameRun RunGame(const Strings& env, int frameLimit = 5) {
    koravel_test::ScopedUserFolder folder;
    const std::string console = folder.file("console.txt");
    const int status = RunInChild(
        [&]() -> int {
            for (size_t i = 0; i + 1 < env.size(); i += 2)
                setenv(env[i].c_str(), env[i + 1].c_str(), 1);
            setenv("XDG_DATA_HOME", folder.root().c_str(), 1);
            WriteLightSettings();
            koravel_test::GameHarness harness;
            harness.SetFrameLimit(frameLimit);
            char name[] = "koravel", dev[] = "devmode";
            char* argv[] = {name, dev, nullptr};
            GameMain(2, argv);
        },
        console.c_str());
    GameRun run{status, koravel_test::LogLines(folder), ReadBytes(console)};
    if (::testing::Test::HasFailure() || status != 0) {
        printf("---- debug.txt\n");
        for (const std::string& line : run.log)
            printf("%s\n", line.c_str());
        printf("---- standard error\n%s\n", run.console.c_str());
    }
    return run;
}

// Where each wanted line first appears after the previous one; -1 when missing.
std::vector<int> PositionsInOrder(const Strings& log, const Strings& wanted) {
    std::vector<int> at;
    size_t from = 0;
    for (const std::string& line : wanted) {
        size_t i = from;
        while (i < log.size() && log[i].find(line) != 0)
            ++i;
        at.push_back(i < log.size() ? static_cast<int>(i) : -1);
        if (i < log.size())
            from = i + 1;
    }
    return at;
}

// The frame limit ends whichever screen runs then: the boot loading's screens
// swap about 250 frames in developer mode, the profile screen follows.
TEST(GameMain, StartsEveryStageInOrderAndEndsWithStatusZeroWhereverTheLimitFalls) {
    const Strings stages = {"Window created - parameters setup OK", "Status: Using GLEW", "shaders loaded",
                            "sound initialized", "physic initialized", "texture manager created",
                            "start loading", "data generated", "main loading done"};
    for (int frameLimit : {5, 400}) {
        SCOPED_TRACE(frameLimit);
        const GameRun run = RunGame({}, frameLimit);
        EXPECT_EQ(run.status, 0);
        const std::vector<int> at = PositionsInOrder(run.log, stages);
        for (size_t i = 0; i < stages.size(); ++i)
            EXPECT_GE(at[i], 0) << "missing or out of order: " << stages[i];
    }
}

TEST(GameMain, StartsWithoutASoundDevice) {
    const GameRun run = RunGame({"ALSOFT_DRIVERS", "no-such-driver"});
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(PositionsInOrder(run.log, {"sound initialized", "main loading done"})[1], 0);
}

TEST(GameMain, AWindowWithoutAnOpenGLContextEndsWithAnErrorLineAndANonZeroStatus) {
    // SDL's dummy video driver makes no OpenGL context.
    const GameRun run = RunGame({"SDL_VIDEODRIVER", "dummy"});
    EXPECT_NE(run.status, 0);
    const std::string line = "the window or its OpenGL context could not be made";
    EXPECT_GE(PositionsInOrder(run.log, {line})[0], 0);
    EXPECT_NE(run.console.find(line), std::string::npos);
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
