/*
 * Starts the game in a child process and turns what it leaves behind into a record the test can
 * question. The parent picks the user folder and waits; the child writes the settings, builds the
 * harness, lets the script fill it and enters GameMain. Afterwards the parent reads the log and
 * the console file from that folder into a GameRun, whose methods search those lines.
 */
#include "game_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "child_process.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "test_support.h"
#include "user_folder.h"

namespace koravel_test {

namespace {

// What a CI machine starts with: a small window and the lightest details.
void WriteLightSettings(const GameRunOptions& options, const std::string& root) {
    szPathfolder = root;
    mkdir((root + "/Koravel").c_str(), 0755);
    // With a settings file already there nothing below runs, so the window size and effects asked
    // for in the options have no effect on a second start.
    if (FileExists(root + "/Koravel/ini.gam"))
        return;
    fullscreen = false;
    scwidth = options.windowWidth;
    scheight = options.windowHeight;
    menures = -1;
    GFXDETAILS = 0;
    texturedetails = 0;
    if (options.cheapestEffects) {
        antialias = -1;
        anisotropy = false;
        showbloom = false;
        showmotionblur = false;
        showdof = false;
        DRAWRANGE = 100;
    }
    SaveOptions();
}

[[noreturn]] void RunGame(const GameRunOptions& options, const std::string& root) {
    for (const auto& [name, value] : options.env)
        setenv(name.c_str(), value.c_str(), 1);
    // Set after the caller's variables, so an entry of the same name in options.env cannot move
    // the user folder.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    WriteLightSettings(options, root);
    GameHarness harness;
    harness.SetFrameLimit(options.frameLimit);
    harness.SetFramesPerDrawing(options.playFramesPerDrawing);
    if (options.endProgramAtLimit)
        harness.EndProgramAtFrameLimit(kFrameLimitStatus);
    // Runs after the limits are set, so a script may change them.
    if (options.script)
        options.script(harness);
    std::vector<std::string> args = {"koravel"};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // The pointers lead into the strings of args, which must stay unchanged from here on. The
    // closing null pointer is not counted in the argument count.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The function is marked noreturn, so GameMain has to end the process itself.
    GameMain(static_cast<int>(args.size()), argv.data());
}

}  // namespace

GameRun::~GameRun() {
    if (!printOnFailure_ || !::testing::Test::HasFailure())
        return;
    printf("---- exit status %d\n---- debug.txt\n", status);
    for (const std::string& line : log)
        printf("%s\n", line.c_str());
    printf("---- standard error\n%s\n", console.c_str());
}

bool GameRun::Logged(const std::string& prefix) const { return PositionsInOrder({prefix})[0] >= 0; }

// Each search starts after the last line found, and a missing one does not move that start. With
// the log a, b, c, the wanted a, x, c gives 0, -1, 2, while b, a gives 1, -1.
std::vector<int> GameRun::PositionsInOrder(const std::vector<std::string>& wanted) const {
    std::vector<int> at;
    size_t from = 0;
    for (const std::string& line : wanted) {
        size_t i = from;
        while (i < log.size() && log[i].compare(0, line.size(), line) != 0)
            ++i;
        at.push_back(i < log.size() ? static_cast<int>(i) : -1);
        if (i < log.size())
            from = i + 1;
    }
    return at;
}

bool GameRun::SanitizerReported() const {
    for (const std::string& line : log)
        if (line.find("AddressSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            return true;
    return console.find("AddressSanitizer") != std::string::npos ||
           console.find("runtime error:") != std::string::npos;
}

bool GameRun::GlErrorLogged() const {
    // Only a line that begins with the text counts, as rfind from position 0 cannot match further
    // in.
    for (const std::string& line : log)
        if (line.rfind("GL error", 0) == 0)
            return true;
    return false;
}

const std::vector<std::string>& StartupStages() {
    static const std::vector<std::string> stages = {
        "Window created - parameters setup OK", "Status: Using GLEW", "shaders loaded", "sound initialized",
        "physic initialized", "texture manager created", "start loading", "data generated", "main loading done"};
    return stages;
}

GameRun RunGameInChild(const GameRunOptions& options) {
    // Has to live until the files are read below, since the log and console may lie in it. It is
    // made even when the caller names a folder, and then stays unused.
    TempDir fresh;
    const std::string root = options.userFolder.empty() ? fresh.path() : options.userFolder;
    const std::string console = root + "/console.txt";
    const int status = RunInChild([&]() -> int { RunGame(options, root); }, console.c_str());
    return GameRun(status, Lines(ReadBytes(root + "/Koravel/debug.txt")), ReadBytes(console));
}

}  // namespace koravel_test
