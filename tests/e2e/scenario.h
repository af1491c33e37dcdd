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
#include "main.h"
#include "pilot.h"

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
using FlightPlan = std::function<void(FlightContext&)>;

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
    // The run ends (through the harness's frame limit) soon after this step;
    // kStepCount plays the whole road.
    int stopAfter = kStepCount;
};

// What the child reports back.
struct ScenarioProgress : StepRecord {
    int phase;               // the flight plan's phase when the run ended
    int mission, helicopter; // the running game's mission number and helicopter once in play
    int parts;               // the running mission's parts, and where part 0's first target lies
    float firstTarget[4];
    char lastState[256];     // the pilot's last view of the helicopter
    unsigned char stats[64]; // "stats.txt" as the game left it on re-entering the hangar
    int statsSize;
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
// first one's first target at (firstX, firstZ).
void ExpectScenarioStartsMission(const ScenarioOptions& options, int parts, float firstX, float firstZ);

// Runs a scenario that stops once its mission succeeded and checks every step
// before it and the "stats.txt" the success saved, read with the game's
// reader: one more mission done, `reputation` more, the next mission unlocked
// on the same map (`before`: the statistics the written profile started with).
void ExpectScenarioMissionSucceeds(const ScenarioOptions& options, const statistics& before, int reputation);

// Writes profile slot 0 ("Pilot") with these statistics on map 1, as the game
// saves them. Called in the child, before the game starts.
void WriteProfile(int missionsDone, int reputation, int maxmission, int mission, int numheliSaved);

}  // namespace koravel_test
