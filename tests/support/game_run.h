// Runs the whole game, GameMain and all, in a child process as a player on a
// first start would find it: the per-user folder is a fresh temporary folder
// (XDG_DATA_HOME) holding only the "ini.gam" that the game's own SaveOptions
// wrote beforehand (an 800 x 600 window unless asked otherwise, details and
// shadows at their lowest, so a software renderer keeps up). The harness drives it; at its frame limit
// it ends the program through FreeAndExit with kFrameLimitStatus, so a run
// that the game ended itself (status 0) is told apart from one the limit cut
// (or, when asked, sets `done` there).
//
// When the test has failed by the time the run's record goes away, the record
// prints the run's "debug.txt" and what the game wrote to standard error.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_harness.h"

namespace koravel_test {

// The exit status of a run that the harness's frame limit ended.
constexpr int kFrameLimitStatus = 3;

struct GameRunOptions {
    // Set in the child before the game starts (name, value).
    std::vector<std::pair<std::string, std::string>> env;
    // The program's arguments after its name; developer mode skips the intro videos.
    std::vector<std::string> args = {"devmode"};
    int frameLimit = 600;
    // The window the run's "ini.gam" asks for.
    int windowWidth = 800, windowHeight = 600;
    // Every effect the options page can switch off is off too (bloom, motion
    // blur, depth of field, smoothing, anisotropy) and the draw range is the
    // shortest: the cheapest frame a player can choose, for whole flights.
    bool cheapestEffects = false;
    // Draw one frame in this many (1: all) in play, the main menu, the hangar
    // and its computer; the others update only. The profile screen, the
    // boards and the loading screens draw every frame.
    int playFramesPerDrawing = 1;
    // At the frame limit end the program with kFrameLimitStatus; false sets
    // `done` there instead, which ends whatever loop runs as a quit would.
    bool endProgramAtLimit = true;
    // Runs in the child once the harness is made: the player's script.
    std::function<void(GameHarness&)> script;
    // The per-user folder: empty for a fresh one that goes with the run; else
    // this one, left as the game left it, so that a second run on it is a
    // second start. The settings above are written only where the folder has
    // no "ini.gam" yet.
    std::string userFolder;
};

class GameRun {
public:
    GameRun(int status, std::vector<std::string> log, std::string console)
        : status(status), log(std::move(log)), console(std::move(console)) {}
    // A moved record leaves the printing to its new owner.
    GameRun(GameRun&& other) noexcept : status(other.status), log(other.log), console(other.console) {
        other.printOnFailure_ = false;
    }
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The log line starting with `prefix` exists.
    bool Logged(const std::string& prefix) const;
    // Where each wanted line (a prefix) first appears after the previous one;
    // -1 when it is missing there.
    std::vector<int> PositionsInOrder(const std::vector<std::string>& wanted) const;
    // An address or undefined-behaviour sanitizer spoke (its reports land in
    // the log, since start-up sends standard error there).
    bool SanitizerReported() const;
    // A render pass left a GL error (logged by every build but Release).
    bool GlErrorLogged() const;
    // Neither of the two: what every run of the whole game must end with.
    bool RanClean() const { return !SanitizerReported() && !GlErrorLogged(); }

    const int status;  // -1 when the child did not exit (a crash)
    const std::vector<std::string> log;  // "debug.txt"
    const std::string console;           // standard error kept from before the log took it over

private:
    bool printOnFailure_ = true;
};

// Every stage start-up logs, in the order it reaches them.
const std::vector<std::string>& StartupStages();

GameRun RunGameInChild(const GameRunOptions& options);

}  // namespace koravel_test
