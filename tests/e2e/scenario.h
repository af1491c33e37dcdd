// A mission played as a player meets it, from the profile screen to the
// hangar's door: the profile (a name typed on a fresh folder, or a profile
// written beforehand with the game's own SaveProfiles and SaveStats, chosen
// with Enter), "play", the hangar, its computer (the wanted mission on the
// mission page, the wanted helicopter on the helicopter page, accept), the
// level start, the walk to the helicopter, the engine, the flight that the
// scenario's flight plan gives the test pilot until the mission succeeds,
// then out of the helicopter, the base zone's menu, "play" again and out by
// the hangar's door.
//
// The game runs in the small window (kSmallWindowWidth x kSmallWindowHeight),
// where the player points at each control through the game's own layout.
// The player reacts to what the game shows, one decision a frame; what it
// reached goes to the parent through a shared page, with the "stats.txt"
// bytes the game saved (the parent reads them with the game's reader).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "e2e_player.h"
#include "game_harness.h"
#include "game_run.h"
#include "pilot.h"
#include "shell/profiles.h"
#include "shell/shell.h"

namespace koravel_test {

// The steps of a scenario, in the order the player reaches them.
enum ScenarioStep {
    kStepProfileScreen,
    kStepProfileChosen,
    kStepPlayChosen,
    kStepComputerOpen,
    kStepMissionChosen,
    kStepHelicopterChosen,
    kStepAccepted,
    kStepInPlay,
    kStepBoarded,
    kStepEngineOn,
    kStepRotorUp,
    kStepMissionDone,
    kStepOnFoot,
    kStepBaseMenu,
    kStepPlayAgain,
    kStepDoorChosen,
    kStepCount
};
const char* ScenarioStepName(int step);

// The flight plan: called every frame from the rotor's spin-up until the
// mission succeeds, with the helicopter's state; it holds keys through the
// pilot. `phase` is the plan's own counter (it starts at 0 and is kept), and
// `since` the frames spent in the current phase.
struct FlightContext {
    TestPilot& pilot;
    const FlightState& state;
    int& phase;
    int since;
};

// The first step of a flight plan: up toward `above` the ground, and once
// clear of it the autohover, which holds what the keys leave alone; true on
// the frame the autohover goes on.
bool LiftOff(FlightContext& c, float above);
using FlightPlan = std::function<void(FlightContext&)>;

// The end of a flight home, as two phases of a plan: in phase `landing` the
// pilot sinks onto (x, z); once the skids have rested a second, the next
// phase taps the engine off, once a second until it is.
void LandAndStopEngine(FlightContext& c, float x, float z, int landing);

struct ScenarioOptions {
    // True: a fresh folder and a typed name. False: `writeProfile` writes slot 0
    // before the game starts (with the game's SaveProfiles and SaveStats).
    bool typeName = true;
    std::function<void()> writeProfile;
    int mission = 1;     // on the profile's current map
    // A short mission round map 01's base ("scenarios/map01/NAME.txt" beside
    // the program) that the game finds in place of map 01's `mission`; empty:
    // the map's own mission.
    std::string scenarioMission;
    int helicopter = 1;
    FlightPlan flight;
    int frameLimit = 12000;
    // The lightest effects and the shortest draw range: a long flight's
    // frames cost a software renderer less.
    bool cheapestEffects = false;
    // The run ends (through the harness's frame limit) `framesAfterStop`
    // frames after this step; kStepCount plays the whole road.
    int stopAfter = kStepCount;
    int framesAfterStop = 30;
    // One play frame drawn in this many (0: as the test run asks, see
    // PlayFramesPerDrawing).
    int playFramesPerDrawing = 0;
    // The run ends a second after the mission fails, wherever the player is
    // on the road then.
    bool endAtFailure = false;
    // The frames a second the game runs at once in play (the clock and the
    // game's own measure): 10 moves the world the tenth of a second a frame
    // may move it at most, as on a machine at a few frames a second.
    int framesPerSecond = 60;
    // The run ends the frame the running mission reaches this part (0: never),
    // for a flight that checks the first parts of a long mission.
    int endAtPart = 0;
    // The player watches the level's opening shot to its end, touching
    // nothing, before walking to the helicopter.
    bool watchOpeningShot = false;
    // A second after the success the player opens the pause menu with Esc,
    // reads its play row, and goes back to the flight with Esc again.
    bool menuAfterSuccess = false;
};

constexpr int kStateHashInterval = 60;
constexpr int kMostHoists = 20;
constexpr int kStateHashes = 400;

// A hash of the flight as the game holds it: the hull's matrix and velocities,
// the pilot's body, the rope, the hooked load and every mission object's body,
// the mission's part, targets, timers and state, the statistics and the game
// clock.
unsigned long long FlightStateHash();

// What the child reports back.
struct ScenarioProgress : StepRecord {
    int phase;               // the flight plan's phase when the run ended
    int map, mission, helicopter; // the running game's map, mission number and helicopter once in play
    int parts;               // the running mission's parts, and where part 0's first target lies
    float firstTarget[4];
    char lastState[384];     // the pilot's last view of the helicopter
    unsigned char stats[64]; // "stats.txt" as the game left it on re-entering the hangar, or a second after a failure
    int statsSize;
    int failedAt;            // the frame the mission failed at; 0 when it did not
    int partReachedAt;       // the frame the mission reached the part the options end at; 0 when it did not
    char dialog[256];        // the last text the mission posted to the dialog box
    float hull[16];          // a second after the failure: the hull's matrix
    float pilotOnFoot[3];    // and where the pilot on foot stood
    // From the level start on, every kStateHashInterval frames: a hash of what
    // the flight is (see FlightStateHash); the last one when the run ended.
    unsigned long long stateHash[kStateHashes];
    int stateHashes;
    unsigned long long lastStateHash;
    // The mission's part when the run ended, and the last hint line shown.
    int partAtEnd;
    char hint[200];
    // Why the mission failed: the rotor was lost (a crash), or its time ran out.
    bool crashed, outOfTime;
    // Frames in a row, up to the run's end, in which the screen showed no
    // place to go: no guidance mark and no minimap marker.
    int blindFrames;
    // The game clock (ms) when play began and when the run ended.
    unsigned int playStartMs, lastMs;
    // Every target of a hoist part seen done, in order: the frame and where.
    int hoists;
    struct {
        int frame, part, target;
    } hoist[kMostHoists];
    // The frame the level's opening shot ended (0: it did not), and the
    // frames from then on whose dialog box showed the running part's text.
    int openingShotEndedAt;
    int objectiveFrames;
    // The clock of the time of day, in seconds, and the game clock (ms) when
    // the opening shot ended; the clock of the time of day when the run ended.
    float dayAtShotEnd, dayAtEnd;
    unsigned int timerAtShotEnd;
    // The pause menu's play row as it read after the success.
    char menuPlayRow[64];
};

struct ScenarioResult {
    std::shared_ptr<ScenarioProgress> progress;  // in memory shared with the child
    std::unique_ptr<GameRun> run;
    // Every step reached, with its frame, for failure messages.
    std::string Account() const;
};

ScenarioResult RunScenario(const ScenarioOptions& options);

// Runs a scenario that stops once in play and checks it got there through every
// step before, ended by the frame limit, with the mission and helicopter asked
// for and no sanitizer report.
void ExpectScenarioReachesPlay(const ScenarioOptions& options);

// Runs a scenario's mission until play begins (whatever `options` stop after)
// with the checks above, and checks the running mission: `parts` parts, the
// first one's first target at (firstX, firstZ); `kept`, when given, keeps the
// run for more checks.
void ExpectScenarioStartsMission(const ScenarioOptions& options, int parts, float firstX, float firstZ,
                                 ScenarioResult* kept = nullptr);

// Runs a scenario that stops once its mission succeeded and checks every step
// before it and the "stats.txt" the success saved, read with the game's
// reader: one more mission done, `reputation` more, the next mission unlocked
// on the same map (`before`: the statistics the written profile started with).
ScenarioResult ExpectScenarioMissionSucceeds(const ScenarioOptions& options, const statistics& before,
                                             int reputation);

// Runs a scenario that ends a second after its mission failed and checks every
// step up to the level start, the failure text in the dialog box, and that
// "stats.txt", read with the game's reader, still holds the statistics the
// written profile started with (`before`): a failure awards nothing. The
// result is kept for comparing runs.
ScenarioResult ExpectScenarioMissionFails(const ScenarioOptions& options, const statistics& before);

// The profile a mission starts from: missions done, reputation, the mission
// unlocked last (the one flown, whose number a short mission stands in for),
// the helicopter chosen and the map (the highest one open).
struct ScenarioProfile {
    int missionsDone = 0;
    int reputation = 0;
    int mission = 1;
    int helicopter = 1;
    int map = 1;
};

// The short mission `name` round map 01's base in place of map 1's mission
// `profile.mission`, flown with helicopter `profile.helicopter` by `flight`,
// from `profile` written fresh; ScenarioProfileStats(profile) are the
// statistics that profile starts with.
ScenarioOptions ShortMissionOnMapOne(const std::string& name, FlightPlan flight, const ScenarioProfile& profile = {});
statistics ScenarioProfileStats(const ScenarioProfile& profile);

// The map's own mission `profile.mission` on `profile.map`, flown with
// helicopter `profile.helicopter` by `flight`, from `profile` written fresh.
ScenarioOptions MissionOnMap(FlightPlan flight, const ScenarioProfile& profile);

// Runs a scenario until its mission reaches part `part` (within `frameLimit`
// frames) and checks every step up to the flight, on map `map`, without a failure.
ScenarioResult ExpectScenarioReachesPart(ScenarioOptions options, int map, int part, int frameLimit);

// Flies a short mission to its success within `frameLimit` frames and checks
// the statistics it saved against those `profile` started with: one mission
// done, `reputation` more, the next mission unlocked.
ScenarioResult ExpectShortMissionSucceeds(ScenarioOptions options, int frameLimit, int reputation,
                                          const ScenarioProfile& profile = {});

// Writes profile slot 0 ("Pilot") with these statistics on `map`, the highest
// map open, as the game saves them. Called in the child, before the game starts.
void WriteProfile(int missionsDone, int reputation, int maxmission, int mission, int numheliSaved, int map = 1);

}  // namespace koravel_test
