// The mission sweep: flies the maps' missions as a person meets them, each
// from a profile that has it open, with the helicopter the hangar's computer
// offers first, through the profile screen, the hangar, the level start, the
// walk, the engine and the flight by what the screen shows (guided_flight.h),
// several missions side by side. Prints a table and writes it to a file.
//
//   mission_sweep [--maps 1,2,5] [--missions 1-9] [--jobs 8] [--out sweep.txt]
//                 [--until hoists|end] [--slow N] [--trace DIR]
//
// Run it from the build's bin folder: each worker starts a virtual X server of
// its own (Xvfb), since games that share one take each other's keyboard focus:
//   ./mission_sweep --jobs 8
// --until hoists ends each mission once its last hoist is done (missions
// without one are left out) and lists every person hoisted with the frames
// it took from the rotor's spin-up. A mission whose success takes more than
// half its time limit fails: a person flies slower than the pilot. --slow N flies mission N of each map a
// second time with the world stepped a tenth of a second a frame (10 frames a
// second, the slowest a frame may move it; 2 unless set, 0 none). --trace
// writes each mission's pilot trace to DIR/mapMM_missionN.txt.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "guided_flight.h"
#include "menus/hangar_rules.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

struct SweepOptions {
    std::vector<int> maps = {1, 2, 3, 4, 5};
    std::vector<int> missions = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int jobs = 8;
    std::string out = "sweep.txt";
    bool untilHoists = false;
    int slowMission = 2;
    std::string trace;
};

// What the sweep reads of a mission's script before flying it, to know when
// to stop and how long to allow: bookkeeping only, the flight never sees it.
struct ScriptFacts {
    bool exists = false;
    int timeLimit = 0;       // seconds; 0 none
    int lastHoistPart = -1;  // the last part whose people go up on the hoist
    std::vector<std::string> hoistPeople;  // "part p target t" of each
};

ScriptFacts ReadScript(int map, int mission) {
    ScriptFacts facts;
    char path[96];
    std::snprintf(path, sizeof path, "data/eng/map%02d/mission%d.txt", map, mission);
    std::ifstream file(path);
    if (!file)
        return facts;
    facts.exists = true;
    std::string line;
    int part = -1, target = 0;
    bool hoistPart = false;
    std::vector<std::string> targets;
    auto closePart = [&] {
        if (hoistPart) {
            facts.lastHoistPart = part;
            facts.hoistPeople.insert(facts.hoistPeople.end(), targets.begin(), targets.end());
        }
        targets.clear();
        hoistPart = false;
    };
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "#mission_time")
            words >> facts.timeLimit;
        else if (key == "#set_part") {
            closePart();
            words >> part;
        } else if (key == "#set_target")
            words >> target;
        else if (key == "#actor_hero_index")
            hoistPart = true;
        else if (key == "#target_actor_assign")
            targets.push_back("part " + std::to_string(part) + " target " + std::to_string(target));
    }
    closePart();
    return facts;
}

struct Outcome {
    int map = 0, mission = 0, helicopter = -1;
    bool slow = false;
    int limitMinutes = 0;  // the mission's time limit; 0 none
    bool flown = false, succeeded = false;
    int frames = 0;
    float gameMinutes = 0;
    int stoppedPart = -1;
    std::string why;
    std::vector<std::string> hoists;  // one line each
};

std::string StepReached(const ScenarioProgress& p) {
    for (int step = kStepCount - 1; step >= 0; --step)
        if (p.reachedAt[step] != kStepNotReached)
            return ScenarioStepName(step);
    return "nothing";
}

// The frames a second of a slow flight: each frame moves the world a tenth of a second.
constexpr int kSlowFramesPerSecond = 10;

// Time out, crash, nothing to see or the place not reached, and where.
std::string WhyItFailed(const ScenarioProgress& p, const GameRun& run) {
    const std::string where = " in part " + std::to_string(p.partAtEnd) + " (last hint: \"" + p.hint + "\")";
    if (p.failedAt > 0)
        return std::string(p.crashed ? "crash" : p.outOfTime ? "time out" : "failed") + where;
    if (run.status != kFrameLimitStatus)
        return "ended with status " + std::to_string(run.status);
    if (p.reachedAt[kStepRotorUp] == kStepNotReached)
        return "stopped at the step after \"" + StepReached(p) + "\"";
    // A second and more with nothing on the screen to steer by.
    return std::string(p.blindFrames > 60 ? "nothing to see" : "zone not reached") + where;
}

Outcome Fly(int map, int mission, bool slow, const SweepOptions& o) {
    Outcome out;
    out.map = map;
    out.mission = mission;
    out.slow = slow;
    const ScriptFacts facts = ReadScript(map, mission);
    if (!facts.exists || (o.untilHoists && facts.lastHoistPart < 0))
        return out;
    out.flown = true;
    out.limitMinutes = facts.timeLimit / 60;
    out.helicopter = FirstAllowedHelicopter(map, mission, 0xff);
    ScenarioProfile profile;
    profile.map = map;
    profile.mission = mission;
    profile.missionsDone = (map - 1) * 9 + mission - 1;
    profile.reputation = 100 * profile.missionsDone;
    profile.helicopter = std::max(0, out.helicopter);
    ScenarioOptions options = MissionOnMap(GuidedFlight, profile);
    options.endAtFailure = true;
    // The walk and the spin-up, then the mission's whole time at 60 frames a second.
    const int limitSeconds = facts.timeLimit > 0 ? facts.timeLimit : 3600;
    const int rate = slow ? kSlowFramesPerSecond : 60;
    options.frameLimit = 6000 + limitSeconds * rate;
    options.framesPerSecond = rate;
    if (o.untilHoists)
        options.endAtPart = facts.lastHoistPart + 1;
    else
        options.stopAfter = kStepMissionDone;
    if (!o.trace.empty()) {
        char path[512];
        std::snprintf(path, sizeof path, "%s/map%02d_mission%d%s.txt", o.trace.c_str(), map, mission,
                      slow ? "_slow" : "");
        setenv("KORAVEL_PILOT_TRACE", path, 1);
    }
    const ScenarioResult result = RunScenario(options);
    if (!result.progress || !result.run) {
        out.why = "did not run";
        return out;
    }
    const ScenarioProgress& p = *result.progress;
    out.frames = p.reachedAt[kStepInPlay] >= 0 ? std::max(p.partReachedAt, p.reachedAt[kStepMissionDone]) : 0;
    out.gameMinutes = static_cast<float>(p.lastMs - p.playStartMs) / 60000.0f;
    out.succeeded = o.untilHoists ? p.partReachedAt > 0 : p.reachedAt[kStepMissionDone] >= 0;
    if (out.frames <= 0)
        out.frames = p.failedAt > 0 ? p.failedAt : 0;
    if (!out.succeeded)
        out.why = WhyItFailed(p, *result.run);
    // A person flies slower than the pilot: a success that took more than half
    // the limit at the pilot's pace would leave a person too little time.
    const bool overHalf = out.succeeded && !slow && !o.untilHoists && facts.timeLimit > 0 &&
                          out.gameMinutes * 60 > facts.timeLimit / 2.0f;
    if (overHalf) {
        out.succeeded = false;
        out.why = "took more than half the limit";
    }
    for (int i = 0; i < p.hoists; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "map %02d mission %d part %d target %d: hoisted %d frames after the spin-up",
                      map, mission, p.hoist[i].part, p.hoist[i].target, p.hoist[i].frame);
        out.hoists.push_back(line);
    }
    const size_t hoisted = static_cast<size_t>(p.hoists);
    for (size_t i = hoisted; i < facts.hoistPeople.size(); ++i)
        out.hoists.push_back("map " + std::to_string(map) + " mission " + std::to_string(mission) + " " +
                             facts.hoistPeople[i] + ": not hoisted");
    return out;
}

std::string Row(const Outcome& o) {
    char row[512];
    std::snprintf(row, sizeof row, "%02d  %d  %d  %-5s %-9s %7.1f  %5d %7d  %s", o.map, o.mission, o.helicopter,
                  o.slow ? "0.1 s" : "1/60", o.succeeded ? "succeeded" : "FAILED", o.gameMinutes, o.limitMinutes,
                  o.frames, o.why.c_str());
    return row;
}

// Outcomes travel from a worker to the sweep as lines of text.
std::string Encode(const Outcome& o) {
    std::string text = std::string(o.slow ? "S" : "R") + "\t" + std::to_string(o.map) + "\t" + std::to_string(o.mission) + "\t" +
                       std::to_string(o.helicopter) + "\t" + std::to_string(o.flown) + "\t" +
                       std::to_string(o.succeeded) + "\t" + std::to_string(o.frames) + "\t" +
                       std::to_string(o.gameMinutes) + "\t" + std::to_string(o.limitMinutes) + "\t" + o.why + "\n";
    for (const std::string& h : o.hoists)
        text += "H\t" + h + "\n";
    return text;
}

std::vector<Outcome> Decode(const std::string& text) {
    std::vector<Outcome> all;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        // A line that ends with an empty reason has no field after its last tab.
        if (f.size() >= 9 && (f[0] == "R" || f[0] == "S")) {
            Outcome o;
            o.slow = f[0] == "S";
            o.map = std::atoi(f[1].c_str());
            o.mission = std::atoi(f[2].c_str());
            o.helicopter = std::atoi(f[3].c_str());
            o.flown = f[4] == "1";
            o.succeeded = f[5] == "1";
            o.frames = std::atoi(f[6].c_str());
            o.gameMinutes = static_cast<float>(std::atof(f[7].c_str()));
            o.limitMinutes = std::atoi(f[8].c_str());
            o.why = f.size() > 9 ? f[9] : "";
            all.push_back(o);
        } else if (f.size() >= 2 && f[0] == "H" && !all.empty()) {
            all.back().hoists.push_back(f[1]);
        }
    }
    return all;
}

std::vector<int> Numbers(const char* text) {
    std::vector<int> numbers;
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t dash = item.find('-');
        const int first = std::atoi(item.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
        for (int n = first; n <= last; ++n)
            numbers.push_back(n);
    }
    return numbers;
}

bool ParseArguments(int argc, char** argv, SweepOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--maps" && value)
            o.maps = Numbers(value), ++i;
        else if (a == "--missions" && value)
            o.missions = Numbers(value), ++i;
        else if (a == "--jobs" && value)
            o.jobs = std::max(1, std::atoi(value)), ++i;
        else if (a == "--out" && value)
            o.out = value, ++i;
        else if (a == "--slow" && value)
            o.slowMission = std::atoi(value), ++i;
        else if (a == "--trace" && value)
            o.trace = value, ++i;
        else if (a == "--until" && value)
            o.untilHoists = std::string(value) == "hoists", ++i;
        else {
            std::fprintf(stderr, "mission_sweep: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// A virtual X server of the worker's own, its display in DISPLAY; its pid, or
// -1 when none started.
pid_t StartDisplay() {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t n = 0, got = 0;
    while (got < static_cast<ssize_t>(sizeof number) - 1 &&
           (n = read(fds[0], number + got, sizeof number - 1 - static_cast<size_t>(got))) > 0) {
        got += n;
        if (std::strchr(number, '\n'))
            break;
    }
    close(fds[0]);
    if (got <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
    return pid;
}

// Each worker flies every jobs-th mission and writes its outcomes down a pipe.
std::vector<Outcome> FlyAll(const SweepOptions& o) {
    struct Job {
        int map, mission;
        bool slow;
    };
    std::vector<Job> work;
    // The slow flights first: they take the longest.
    if (o.slowMission > 0)
        for (int map : o.maps)
            work.push_back({map, o.slowMission, true});
    for (int map : o.maps)
        for (int mission : o.missions)
            work.push_back({map, mission, false});
    struct Worker {
        pid_t pid;
        int fd;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < o.jobs && w < static_cast<int>(work.size()); ++w) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const pid_t display = StartDisplay();
            if (display < 0)
                std::fprintf(stderr, "mission_sweep: no Xvfb for worker %d\n", w);
            for (size_t i = static_cast<size_t>(w); i < work.size(); i += static_cast<size_t>(o.jobs)) {
                const std::string text = Encode(Fly(work[i].map, work[i].mission, work[i].slow, o));
                if (write(fds[1], text.data(), text.size()) < 0)
                    break;
            }
            if (display > 0) {
                kill(display, SIGTERM);
                waitpid(display, nullptr, 0);
            }
            _exit(0);
        }
        close(fds[1]);
        workers.push_back({pid, fds[0]});
    }
    std::string text;
    for (const Worker& worker : workers) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(worker.fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        close(worker.fd);
        waitpid(worker.pid, nullptr, 0);
    }
    std::vector<Outcome> all = Decode(text);
    std::sort(all.begin(), all.end(),
              [](const Outcome& a, const Outcome& b) {
                  return a.map * 1000 + a.mission * 10 + a.slow < b.map * 1000 + b.mission * 10 + b.slow;
              });
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    SweepOptions o;
    if (!ParseArguments(argc, argv, o))
        return 2;
    const std::vector<Outcome> all = FlyAll(o);
    std::string table = "map mission helicopter step result    minutes  limit  frames  why\n";
    int succeeded = 0, flown = 0;
    for (const Outcome& out : all) {
        if (!out.flown)
            continue;
        ++flown;
        succeeded += out.succeeded;
        table += Row(out) + "\n";
    }
    table += std::to_string(succeeded) + " of " + std::to_string(flown) + " succeeded\n";
    bool people = false;
    for (const Outcome& out : all)
        for (const std::string& h : out.hoists) {
            if (!people)
                table += "\npeople hoisted:\n";
            people = true;
            table += h + "\n";
        }
    std::fputs(table.c_str(), stdout);
    if (FILE* file = std::fopen(o.out.c_str(), "w")) {
        std::fputs(table.c_str(), file);
        std::fclose(file);
    }
    return succeeded == flown ? 0 : 1;
}
