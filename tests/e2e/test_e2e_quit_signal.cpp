// SIGTERM and SIGINT end the whole game promptly from the profile screen, the
// menu and the loading of a level, saving what a normal quit saves there: on
// the profile screen nothing (its quit row saves nothing), on the menu and
// while a level loads the chosen profile's statistics (as the menu's exit
// row saves them). The player sends the signal to its own process, as the
// session or a terminal would, once the screen is up.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/zav_endian.h"
#include "e2e_player.h"
#include "first_screens.h"
#include "scenario.h"
#include "shell/profiles.h"
#include "test_support.h"

namespace {

using namespace koravel_test;

// The statistics' play time at the moment of the signal: only a save made
// after it writes this value.
constexpr int kTimeAtSignal = 777777;
constexpr int kStatsTimeOffset = 4;
// Two seconds, the promise to a player; the sanitizers make every step of the
// game about three times slower, and the CI machine runs the other suites beside.
#if defined(__SANITIZE_ADDRESS__)
#define KORAVEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORAVEL_SANITIZED 1
#endif
#endif
#ifdef KORAVEL_SANITIZED
constexpr int64_t kPromptly = 6000000000;  // nanoseconds
#else
constexpr int64_t kPromptly = 2000000000;  // nanoseconds
#endif

// The road to each screen, each ending with the signal.
enum Move { kProfileScreen, kProfileChosen, kPlayChosen, kFreeFlight, kSignal };
const char* const kMoveNames[] = {"profile screen", "profile chosen", "play chosen", "free flight", "signalled"};

enum class Where { ProfileScreen, Menu, Loading };

struct Road {
    const char* names[5];
    Move moves[5];
    int count;
};

Road RoadTo(Where where) {
    const int last = where == Where::ProfileScreen ? kProfileScreen
                     : where == Where::Menu        ? kProfileChosen
                                                   : kFreeFlight;
    Road road{};
    for (int move = 0; move <= last; ++move) {
        road.moves[road.count] = static_cast<Move>(move);
        road.names[road.count++] = kMoveNames[move];
    }
    road.moves[road.count] = kSignal;
    road.names[road.count++] = kMoveNames[kSignal];
    return road;
}

struct QuitRecord {
    StepRecord steps;
    int64_t signalledAt;  // CLOCK_MONOTONIC nanoseconds, 0 before the signal
};

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class SignallingPlayer : public RoadPlayer {
public:
    SignallingPlayer(GameHarness& harness, QuitRecord& record, const Road& road, int signal)
        : RoadPlayer(harness, record.steps, StepList{road.names, road.count}), r_(record), road_(road),
          signal_(signal) {}

    void Frame() override {
        const int step = NextStep();
        if (step >= road_.count)
            return;
        switch (road_.moves[step]) {
            case kProfileScreen: ReachedIf(ProfileScreenUp(), step); break;
            case kProfileChosen: ReachedIf(ChooseWrittenProfile(), step); break;
            case kPlayChosen: ReachedIf(ChoosePlay(20), step); break;
            // The hotspot's Enter starts the free flight, whose level loads at
            // once: the frames from there on are the loading screen's.
            case kFreeFlight: ReachedIf(ChooseFreeFlight(), step); break;
            case kSignal:
                if (Waited() == 3) {
                    stats.time = kTimeAtSignal;
                    Reached(step);
                    r_.signalledAt = Now();
                    raise(signal_);
                }
                break;
        }
    }

private:
    QuitRecord& r_;
    const Road road_;
    const int signal_;
};

struct Outcome {
    bool reached;
    int status;
    int64_t took;        // nanoseconds from the signal to the end
    bool quitLogged;     // a loading step or the frame of play ended the program
    bool loaded;         // the level finished loading
    std::string stats;   // the profile's statistics file after the run
};

Outcome RunAndSignal(Where where, int signal) {
    const auto record = SharedPage<QuitRecord>();
    EXPECT_TRUE(record);
    if (!record)
        return {};
    const Road road = RoadTo(where);
    const StepList steps{road.names, road.count};
    TempDir folder;
    GameRunOptions run;
    run.frameLimit = 2000;
    run.userFolder = folder.path();
    run.script = [&record, &road, signal](GameHarness& harness) {
        WriteProfile(2, 20, 3, 1, 1);
        Attach<SignallingPlayer>(harness, *record, road, signal);
    };
    const GameRun game = RunGameInChild(run);
    const int64_t ended = Now();
    SCOPED_TRACE(StepsReached(record->steps, steps));
    EXPECT_TRUE(game.RanClean());
    if (record->signalledAt)
        ::testing::Test::RecordProperty("ms_from_signal_to_end", static_cast<int>((ended - record->signalledAt) / 1000000));
    return {ReachedEveryStep(record->steps, steps),
            game.status,
            record->signalledAt ? ended - record->signalledAt : -1,
            game.Logged("quit requested"),
            game.Logged("go to game"),
            ReadBytes(folder.path() + "/Koravel/0/stats.txt")};
}

int32_t TimeSaved(const std::string& file) {
    if (file.size() < kStatsTimeOffset + 4)
        return -1;
    return ZAV_GetLEInt32(reinterpret_cast<const unsigned char*>(file.data()) + kStatsTimeOffset);
}

// SIGINT once, where a run is shortest.
TEST(QuitSignal, OnTheProfileScreenEndsPromptlySavingNothing) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const Outcome run = RunAndSignal(Where::ProfileScreen, signal);
        ASSERT_TRUE(run.reached);
        EXPECT_EQ(run.status, 0) << "ended by the game, not by the frame limit or the signal";
        EXPECT_GE(run.took, 0);
        EXPECT_LT(run.took, kPromptly);
        EXPECT_EQ(TimeSaved(run.stats), 0) << "the profile's statistics as written";
    }
}

TEST(QuitSignal, OnTheMenuEndsPromptlySavingTheStatistics) {
    const Outcome run = RunAndSignal(Where::Menu, SIGTERM);
    ASSERT_TRUE(run.reached);
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(run.took, 0);
    EXPECT_LT(run.took, kPromptly);
    EXPECT_EQ(TimeSaved(run.stats), kTimeAtSignal) << "saved as the exit row saves them";
}

TEST(QuitSignal, WhileALevelLoadsEndsPromptlySavingTheStatistics) {
    const Outcome run = RunAndSignal(Where::Loading, SIGTERM);
    ASSERT_TRUE(run.reached);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.quitLogged) << "a loading step ended the program";
    EXPECT_FALSE(run.loaded) << "the level never finished loading";
    EXPECT_GE(run.took, 0);
    EXPECT_LT(run.took, kPromptly);
    EXPECT_EQ(TimeSaved(run.stats), kTimeAtSignal);
}

}  // namespace
