#include "scenario.h"

#include <dirent.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/zav_keyboard.h"
#include "first_screens.h"
#include "main.h"
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"
#include "sys_files.h"

namespace koravel_test {

namespace {

const char* const kStepNames[kStepCount] = {
    "profile screen", "profile chosen", "play chosen", "computer open", "mission chosen", "helicopter chosen",
    "accepted", "in play", "boarded", "engine on", "rotor up", "mission done", "on foot", "base menu",
    "play again", "door chosen"};

// The hangar computer's hit points at 800 x 600 (window pixels, y from the top).
struct Point {
    int x, y;
};
constexpr Point kComputerMissionRow = {250, 111};     // band 0.17..0.2 H
constexpr Point kComputerHelicopterRow = {250, 135};  // band 0.21..0.24 H
constexpr Point kComputerAcceptRow = {250, 501};      // band 0.82..0.85 H
constexpr Point kComputerNextArrow = {736, 258};      // x 0.9..0.94 W, y 0.41..0.45 H

// The hangar's eye enters at yaw 46.7 and pitch 26.1 from (-16.2, 1.3, 9.4).
constexpr float kEyeX = -16.2f, kEyeY = 1.3f, kEyeZ = 9.4f, kEyeYaw = 46.7f, kEyePitch = 26.1f;

// The pointer movement that turns the entering hangar eye onto a hotspot. The
// eye's first mouse look reads the pointer where the menu left it.
void TurnOnto(int hotspot, int leftX, int leftY, int& dx, int& dy) {
    const float* p = HangarHotspotInfo(hotspot).point;
    const float x = p[0] - kEyeX, y = p[1] - kEyeY, z = p[2] - kEyeZ;
    const float kDegrees = 57.2957795f;
    const float wantedYaw = std::atan2(x, -z) * kDegrees;
    const float wantedPitch = std::atan2(-y, std::sqrt(x * x + z * z)) * kDegrees;
    float yaw = wantedYaw - (kEyeYaw + mousespeed * static_cast<float>(leftX));
    yaw = std::remainder(yaw, 360.0f);
    const float pitch = wantedPitch - (kEyePitch + mousespeed * static_cast<float>(leftY));
    dx = static_cast<int>(std::lround(yaw / mousespeed));
    dy = static_cast<int>(std::lround(pitch / mousespeed));
}

// KORAVEL_PILOT_TRACE=<file> appends each step reached and the flight once a
// second to that file, for working out why a scenario stops where it does.
template <typename... Args>
void Trace(const char* format, Args... args) {
    static FILE* file = std::getenv("KORAVEL_PILOT_TRACE") ? fopen(std::getenv("KORAVEL_PILOT_TRACE"), "a") : nullptr;
    if (!file)
        return;
    fprintf(file, format, args...);
    fflush(file);
}

// The folder the program runs from: the game enters it at start-up.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = 0;
    std::string folder(path);
    return folder.erase(folder.find_last_of('/'));
}

// Makes `to` the folder `from` with the file at `relative` (a path below it)
// replaced by a link to `replacement`: every other entry a link to the
// original, the folders on the way to the file made afresh.
bool MirrorReplacing(const std::string& from, const std::string& to, const std::string& relative,
                     const std::string& replacement) {
    if (mkdir(to.c_str(), 0755) != 0)
        return false;
    const size_t slash = relative.find('/');
    const std::string head = relative.substr(0, slash);
    DIR* dir = opendir(from.c_str());
    if (!dir)
        return false;
    bool linked = true;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != head)
            linked = linked && symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0;
    }
    closedir(dir);
    if (!linked)
        return false;
    if (slash == std::string::npos)
        return symlink(replacement.c_str(), (to + "/" + head).c_str()) == 0;
    return MirrorReplacing(from + "/" + head, to + "/" + head, relative.substr(slash + 1), replacement);
}

// The runtime folder with the scenario's mission in place of map 01's
// mission, inside the run's own folder; empty when it cannot be made.
std::string ScenarioRuntime(const ScenarioOptions& options) {
    const char* root = std::getenv("XDG_DATA_HOME");
    if (!root)
        return "";
    const std::string program = ProgramFolder(), runtime = std::string(root) + "/runtime";
    const std::string mission = "data/eng/map01/mission" + std::to_string(options.mission) + ".txt";
    const std::string script = program + "/scenarios/map01/" + options.scenarioMission + ".txt";
    if (access(script.c_str(), R_OK) != 0 || !MirrorReplacing(program, runtime, mission, script))
        return "";
    return runtime;
}

btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }
btRigidBody* PilotOnFoot() { return g_player_active && g_physic_player ? g_physic_player->m_body : nullptr; }

class Player {
public:
    Player(GameHarness& harness, const ScenarioOptions& options, ScenarioProgress& progress)
        : h_(harness), o_(options), p_(progress), pilot_(harness) {}

    // `runtime`: the folder the game reads its data from once it has started
    // (its start-up enters the program's own folder).
    void UseRuntime(const std::string& runtime) { runtime_ = runtime; }

    void Frame() {
        frame_ = h_.frames();
        if (!runtime_.empty()) {
            if (chdir(runtime_.c_str()) != 0)
                Trace("cannot enter %s\n", runtime_.c_str());
            runtime_.clear();
        }
        FlightState state;
        if (TestPilot::ReadState(state))
            snprintf(p_.lastState, sizeof p_.lastState, "%s", TestPilot::Describe(state).c_str());
        switch (NextStep()) {
            case kStepProfileScreen: WaitForProfileScreen(); break;
            case kStepProfileChosen: ChooseProfile(); break;
            case kStepPlayChosen: ChoosePlay(false); break;
            case kStepComputerOpen: LookAndActivate(HOTSPOT_COMPUTER, kStepComputerOpen); break;
            case kStepMissionChosen: ChooseMission(); break;
            case kStepHelicopterChosen: ChooseHelicopter(); break;
            case kStepAccepted: Accept(); break;
            case kStepInPlay: WaitForPlay(); break;
            case kStepBoarded: WalkToAndPress(kStepBoarded); break;
            case kStepEngineOn: StartEngine(); break;
            case kStepRotorUp: WaitForRotor(); break;
            case kStepMissionDone: Fly(state); break;
            case kStepOnFoot: LeaveHelicopter(); break;
            case kStepBaseMenu: WalkToAndPress(kStepBaseMenu); break;
            case kStepPlayAgain: WaitForHangar(); break;
            case kStepDoorChosen: LookAndActivate(HOTSPOT_DOOR, kStepDoorChosen); break;
            default: break;
        }
    }

private:
    int NextStep() const {
        for (int step = 0; step < kStepCount; ++step)
            if (p_.reachedAt[step] == kStepNotReached)
                return step;
        return kStepCount;
    }
    void Reached(int step) {
        Trace("frame %d: %s (mission %d, helicopter %d, loaded %d)\n", frame_, kStepNames[step], g_mission.m_num,
              numheli, remlastheli);
        p_.reachedAt[step] = frame_;
        since_ = frame_;
        if (step == o_.stopAfter)
            h_.SetFrameLimit(frame_ + 30);
    }
    int Waited() const { return frame_ - since_; }

    void Click(Point at) { ClickAt(h_, frame_, at.x, at.y); }

    void WaitForProfileScreen() {
        if (ProfileScreenUp())
            Reached(kStepProfileScreen);
    }

    // A fresh folder: name entry on the first free slot, the name typed as
    // text, Enter makes it a profile and Enter chooses it. A written profile:
    // a click on its row chooses it.
    void ChooseProfile() {
        int x = 0, y = 0;
        ProfileRowPoint(kProfileFirstSlotRow, x, y);
        if (!o_.typeName) {
            if (Waited() == 10)
                ClickAt(h_, frame_, x, y);
            if (Waited() == 30)
                Reached(kStepProfileChosen);
            return;
        }
        if (Waited() == 10)
            ClickAt(h_, frame_, x, y);
        if (Waited() == 20)
            h_.Text(frame_, "Pilot");
        if (Waited() == 25)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() == 35)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() > 45 && strcmp(profile[0].name, "Pilot") == 0)
            Reached(kStepProfileChosen);
    }

    void ChoosePlay(bool gamewas) {
        int x = 0, y = 0;
        if (Waited() == 30 && MenuRowPoint(kMenuPlay, gamewas, x, y)) {
            PointAt(h_, frame_, x, y);
            pointerLeft_ = {x - kRunWidth / 2, y - kRunHeight / 2};
        }
        if (Waited() == 33)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() == 45)
            Reached(kStepPlayChosen);
    }

    // Turns the hangar's eye onto the hotspot over ten frames, then Enter
    // once it is live.
    void LookAndActivate(int hotspot, int step) {
        const int turn = 10;
        if (Waited() == 20)
            TurnOnto(hotspot, pointerLeft_.x, pointerLeft_.y, turn_.x, turn_.y);
        if (Waited() >= 20 && Waited() < 20 + turn)
            Look(turn_.x / turn, turn_.y / turn);
        if (Waited() >= 20 + turn + 10 && g_hotspot_live[hotspot] && !entered_) {
            h_.KeyTap(frame_, ZAVK_ENTER);
            entered_ = true;
            enteredAt_ = frame_;
        }
        if (entered_ && frame_ - enteredAt_ == 20) {
            entered_ = false;
            Reached(step);
        }
    }

    // On the mission page: the next arrow until the wanted mission shows.
    void ChooseMission() {
        if (Waited() < 20 || Waited() % 20 != 0)
            return;
        if (g_mission.m_num == o_.mission) {
            Reached(kStepMissionChosen);
            return;
        }
        Click(g_mission.m_num < o_.mission ? kComputerNextArrow : kComputerMissionRow);
    }

    // The helicopter page, then its next arrow until the wanted helicopter shows.
    void ChooseHelicopter() {
        if (Waited() == 10)
            Click(kComputerHelicopterRow);
        if (Waited() < 30 || Waited() % 20 != 0)
            return;
        if (numheli == o_.helicopter) {
            Reached(kStepHelicopterChosen);
            return;
        }
        Click(kComputerNextArrow);
    }

    void Accept() {
        if (Waited() == 20)
            Click(kComputerAcceptRow);
        if (Waited() == 40)
            Reached(kStepAccepted);
    }

    void WaitForPlay() {
        // The level start's loading screens swap frames too: play has begun once
        // the game is marked as running.
        if (!czywmisji || !g_mission_in_progress || !PilotOnFoot() || !HullBody() || musicmenu)
            return;
        p_.mission = g_mission.m_num;
        p_.helicopter = remlastheli;
        p_.parts = g_mission.m_part_max;
        if (g_mission.m_part_max > 0)
            memcpy(p_.firstTarget, g_mission.m_part[0].m_target[0].m_point, sizeof p_.firstTarget);
        Reached(kStepInPlay);
    }

    // Walks with the movement keys toward the helicopter's door (to board) or
    // the base zone (for the menu), whatever the view's heading: the wanted
    // direction in the pilot's own axes decides between forward and back and
    // between the strafes. The action key goes at the goal.
    void WalkToAndPress(int step) {
        for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d, ZAVK_LSHIFT})
            h_.KeyUp(frame_, key);
        btRigidBody* body = PilotOnFoot();
        const bool boarding = step == kStepBoarded;
        if (boarding && !g_player_active) {
            Reached(step);
            return;
        }
        if (!boarding && musicmenu) {
            Reached(step);
            return;
        }
        if (!body)
            return;
        float goalX = g_workstation.m_x, goalZ = g_workstation.m_z, near = std::max(1.0f, g_workstation.m_w * 0.5f);
        if (boarding) {
            dVector door;
            if (!HullBody() || !ZAV_PhysicBodyGetJointPosition(HullBody(), g_helicopter.m_door_joint_index[0], door))
                return;
            goalX = door.m_x;
            goalZ = door.m_z;
            near = std::max(0.5f, g_helicopter.m_door_rad * 0.5f);
        }
        const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
        const float wx = goalX - m.m_posit.m_x, wz = goalZ - m.m_posit.m_z;
        if (Waited() % 60 == 0)
            Trace("walk %d: at (%.1f, %.1f, %.1f), goal (%.1f, %.1f)\n", frame_, m.m_posit.m_x, m.m_posit.m_y,
                  m.m_posit.m_z, goalX, goalZ);
        if (Waited() % 10 == 0 && std::sqrt(wx * wx + wz * wz) < near * 3)
            h_.KeyTap(frame_, ZAVK_e);
        if (std::sqrt(wx * wx + wz * wz) < near)
            return;
        // The walk drives forward along the pilot's -Z axis (the matrix's
        // m_right row) and strafes to the right along +X (its m_front row).
        const float ahead = -(wx * m.m_right.m_x + wz * m.m_right.m_z);
        const float aside = wx * m.m_front.m_x + wz * m.m_front.m_z;
        if (std::fabs(ahead) > 0.2f)
            h_.KeyDown(frame_, ahead > 0 ? ZAVK_w : ZAVK_s);
        if (std::fabs(aside) > 0.2f)
            h_.KeyDown(frame_, aside > 0 ? ZAVK_d : ZAVK_a);
        h_.KeyDown(frame_, ZAVK_LSHIFT);  // run
    }

    void StartEngine() {
        if (player.enginestart) {
            Reached(kStepEngineOn);
            return;
        }
        if (Waited() % 60 == 30)
            pilot_.TapEngine();
    }

    void WaitForRotor() {
        if (g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX)
            Reached(kStepRotorUp);
    }

    void Fly(const FlightState& state) {
        if (!g_mission_in_progress && stats.missions_done > missionsDoneBefore_) {
            pilot_.ReleaseAll();
            KeepStats();  // as the success saved them
            Reached(kStepMissionDone);
            return;
        }
        if (Waited() == 0)
            missionsDoneBefore_ = stats.missions_done;
        if (!HullBody() || !o_.flight)
            return;
        if (p_.phase != lastPhase_) {
            lastPhase_ = p_.phase;
            phaseSince_ = frame_;
        }
        FlightContext context{pilot_, state, p_.phase, frame_ - phaseSince_};
        o_.flight(context);
        if (Waited() % 60 == 0)
            Trace("pilot %d phase %d part %d: %s collective %.1f autohover %d\n", frame_, p_.phase,
                  g_mission.m_part_num, TestPilot::Describe(state).c_str(), player.collective,
                  g_helicopter.m_autohover ? 1 : 0);
    }

    void LeaveHelicopter() {
        if (PilotOnFoot()) {
            Reached(kStepOnFoot);
            return;
        }
        // The engine off first: the pilot leaves only a helicopter at rest.
        if (Waited() % 60 == 20 && player.enginestart)
            pilot_.TapEngine();
        if (Waited() % 60 == 50 && !player.enginestart)
            pilot_.TapAction();
    }

    // The base zone's menu goes straight into the hangar: keep the "stats.txt"
    // that the hangar's entry saved.
    void WaitForHangar() {
        if (Waited() == 60) {
            KeepStats();
            pointerLeft_ = {0, 0};
            Reached(kStepPlayAgain);
        }
    }

    void KeepStats() {
        std::vector<unsigned char> bytes;
        p_.statsSize = 0;
        if (Sys_ReadWholeFile(ProfileFilePath(activeprofile, "stats.txt").c_str(), bytes) != Sys_ReadResult::Ok)
            return;
        p_.statsSize = static_cast<int>(std::min(bytes.size(), sizeof p_.stats));
        memcpy(p_.stats, bytes.data(), p_.statsSize);
    }

    GameHarness& h_;
    const ScenarioOptions& o_;
    ScenarioProgress& p_;
    TestPilot pilot_;
    std::string runtime_;
    Point pointerLeft_ = {0, 0};  // where the menu left the pointer, off the window's middle
    Point turn_ = {0, 0};
    bool entered_ = false;
    int enteredAt_ = 0;
    int frame_ = 0;
    int since_ = 0;
    int missionsDoneBefore_ = 0;
    int lastPhase_ = -1;
    int phaseSince_ = 0;
};

std::shared_ptr<ScenarioProgress> SharedProgress() {
    void* page = mmap(nullptr, sizeof(ScenarioProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    auto* progress = new (page) ScenarioProgress{};
    std::fill(progress->reachedAt, progress->reachedAt + kStepCount, kStepNotReached);
    return std::shared_ptr<ScenarioProgress>(progress, [](ScenarioProgress* p) { munmap(p, sizeof *p); });
}

}  // namespace

const char* ScenarioStepName(int step) { return step >= 0 && step < kStepCount ? kStepNames[step] : "?"; }

std::string ScenarioResult::Account() const {
    std::string text = "steps reached (frame; -1 not reached):\n";
    if (!progress)
        return text;
    for (int step = 0; step < kStepCount; ++step)
        text += std::string(kStepNames[step]) + ": " + std::to_string(progress->reachedAt[step]) + "\n";
    text += "flight phase " + std::to_string(progress->phase) + ", helicopter " + progress->lastState + "\n";
    return text;
}

void ExpectScenarioReachesPlay(const ScenarioOptions& options) {
    ScenarioResult result = RunScenario(options);
    ASSERT_TRUE(result.progress && result.run);
    SCOPED_TRACE(result.Account());
    EXPECT_EQ(result.run->status, kFrameLimitStatus);
    for (int step = 0; step <= kStepInPlay; ++step)
        EXPECT_GE(result.progress->reachedAt[step], 0) << ScenarioStepName(step);
    EXPECT_EQ(result.progress->mission, options.mission);
    EXPECT_EQ(result.progress->helicopter, options.helicopter);
    EXPECT_FALSE(result.run->SanitizerReported());
}

ScenarioResult RunScenario(const ScenarioOptions& options) {
    ScenarioResult result;
    result.progress = SharedProgress();
    if (!result.progress)
        return result;
    ScenarioProgress* progress = result.progress.get();
    GameRunOptions run;
    run.frameLimit = options.frameLimit;
    run.script = [&options, progress](GameHarness& harness) {
        if (options.writeProfile)
            options.writeProfile();
        auto player = std::make_shared<Player>(harness, options, *progress);
        if (!options.scenarioMission.empty()) {
            const std::string runtime = ScenarioRuntime(options);
            if (runtime.empty()) {
                fprintf(stderr, "no runtime folder for the scenario mission %s\n", options.scenarioMission.c_str());
                _exit(3);
            }
            player->UseRuntime(runtime);
        }
        harness.SetFrameObserver([player](GameHarness&) { player->Frame(); });
    };
    result.run = std::make_unique<GameRun>(RunGameInChild(run));
    return result;
}

void ExpectScenarioMissionSucceeds(const ScenarioOptions& options, const statistics& before, int reputation) {
    ScenarioResult result = RunScenario(options);
    ASSERT_TRUE(result.progress && result.run);
    SCOPED_TRACE(result.Account());
    EXPECT_EQ(result.run->status, kFrameLimitStatus);
    for (int step = 0; step <= kStepMissionDone; ++step)
        ASSERT_GE(result.progress->reachedAt[step], 0) << ScenarioStepName(step);
    EXPECT_EQ(result.progress->mission, options.mission);
    EXPECT_EQ(result.progress->helicopter, options.helicopter);
    // "stats.txt" as the success saved it, through the game's own reader.
    stats = statistics{};
    ASSERT_TRUE(LoadStatsFromBytes(result.progress->stats, static_cast<size_t>(result.progress->statsSize)));
    EXPECT_EQ(stats.missions_done, before.missions_done + 1);
    EXPECT_EQ(stats.reputation, before.reputation + reputation);
    EXPECT_EQ(stats.maxlevel, before.maxlevel);
    EXPECT_EQ(stats.maxmission, before.maxmission + 1);
    EXPECT_FALSE(result.run->SanitizerReported());
}

void WriteProfile(int missionsDone, int reputation, int maxmission, int mission, int numheliSaved) {
    // The game's own folder layout: <folder>/Koravel/<slot>/.
    mkdir(ProfileFilePath(0, "").c_str(), 0755);
    snprintf(profile[0].name, sizeof profile[0].name, "Pilot");
    SaveProfiles(0);
    stats = statistics{};
    stats.missions_done = missionsDone;
    stats.reputation = reputation;
    stats.maxheli = MAX_HELI_TYPE;
    stats.maxlevel = 1;
    stats.maxmission = maxmission;
    stats.tutorialdone = 1;
    level = 1;
    numheli = numheliSaved;
    g_mission.m_num = mission;
    SaveStats(0);
}

}  // namespace koravel_test
