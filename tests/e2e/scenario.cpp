#include "scenario.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/zav_keyboard.h"
#include "first_screens.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "menus/menus.h"
#include "guided_flight.h"
#include "missions/guidance.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "sys_files.h"
#include "world/buildings.h"

namespace koravel_test {

namespace {

const char* const kStepNames[kStepCount] = {
    "profile screen", "profile chosen", "play chosen", "computer open", "mission chosen", "helicopter chosen",
    "accepted", "in play", "boarded", "engine on", "rotor up", "mission done", "on foot", "base menu",
    "play again", "door chosen"};
const StepList kSteps = {kStepNames, kStepCount};
static_assert(kStepCount <= kMostSteps, "the step record holds every step");

// A point in the window, pixels from the top left.
struct Point {
    int x, y;
};

// The middle of the hangar computer's row in the running window, found with
// the computer's own hit test: the rows sit where their texts end, which
// moves with the window's size and the language's texts.
Point ComputerRowPoint(int row) {
    int lengths[ROW_COUNT];
    for (int r = 0; r < ROW_COUNT; ++r)
        lengths[r] = static_cast<int>(strlen(text[ComputerRowText(r)].menu));
    int left = scwidth, right = -1, top = scheight, bottom = -1;
    for (int y = 0; y < scheight; ++y)
        for (int x = 0; x < scwidth; ++x)
            if (ComputerRowUnderPointer(x, y, scwidth, scheight, lengths) == row) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        Trace("the computer's row %d has no point in a %d x %d window\n", row, scwidth, scheight);
    return {(left + right) / 2, (top + bottom) / 2};
}

// The middle of a page's next arrow in the running window, from the
// computer's own layout (fractions of the window, y up from the bottom).
Point ComputerNextArrowPoint(int page) {
    const ArrowBox box = ComputerPageArrows(page).next;
    const float x = (box.left + box.width / 2) * static_cast<float>(scwidth);
    const float y = (1 - box.bottom - box.height / 2) * static_cast<float>(scheight);
    return {static_cast<int>(x), static_cast<int>(y)};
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

// FNV-1a over the bytes of each value added.
class StateHash {
public:
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "hashed as bytes");
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i)
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
    }
    void AddBody(btRigidBody* body) {
        Add(body != nullptr);
        if (!body)
            return;
        Add(ZAV_PhysicBodyGetMatrix(body));
        Add(ZAV_PhysicBodyGetLinearVelocity(body));
        Add(ZAV_PhysicBodyGetAngularVelocity(body));
    }
    void AddBody(const ZAV_PhysicRigid* rigid) { AddBody(rigid ? rigid->m_body : nullptr); }
    unsigned long long value() const { return hash_; }

private:
    unsigned long long hash_ = 14695981039346656037ULL;
};

// The last text the frame posted to a dialog box is kept for the parent.
void KeepLastDialog(ScenarioProgress& progress) {
    const std::vector<PostedDialog>& posted = PostedDialogLabels();
    if (!posted.empty())
        snprintf(progress.dialog, sizeof progress.dialog, "%s", posted.back().text.c_str());
}

// What the record keeps of a failure is taken this long after it.
constexpr int kFramesAfterFailure = 60;

class Player : public RoadPlayer {
public:
    // `runtime`: the folder the game reads its data from once it has started
    // (its start-up enters the program's own folder); empty: that folder.
    Player(GameHarness& harness, const ScenarioOptions& options, ScenarioProgress& progress, std::string runtime)
        : RoadPlayer(harness, progress, kSteps), o_(options), p_(progress), pilot_(harness),
          runtime_(std::move(runtime)) {
        EndAfter(options.stopAfter, options.framesAfterStop);
    }

    void Frame() override {
        if (!runtime_.empty()) {
            if (chdir(runtime_.c_str()) != 0)
                Trace("cannot enter %s\n", runtime_.c_str());
            runtime_.clear();
        }
        FlightState state;
        if (TestPilot::ReadState(state))
            snprintf(p_.lastState, sizeof p_.lastState, "%s", TestPilot::Describe(state).c_str());
        KeepLastDialog(p_);
        KeepLastHint();
        KeepPictureIfAsked(frame());
        NoteHoists();
        NoteObjective();
        HashFlightState();
        WatchForFailure();
        switch (NextStep()) {
            case kStepProfileScreen: ReachedIf(ProfileScreenUp(), kStepProfileScreen); break;
            case kStepProfileChosen: ChooseProfile(); break;
            case kStepPlayChosen: ReachedIf(ChoosePlay(30), kStepPlayChosen); break;
            case kStepComputerOpen: LookAndActivate(HOTSPOT_COMPUTER, kStepComputerOpen); break;
            case kStepMissionChosen: ChooseMission(); break;
            case kStepHelicopterChosen: ChooseHelicopter(); break;
            case kStepAccepted: Accept(); break;
            case kStepInPlay: WaitForPlay(); break;
            case kStepBoarded:
                if (!(o_.watchOpeningShot && cinematicmode))
                    WalkToAndPress(kStepBoarded);
                break;
            case kStepEngineOn: ReachedIf(StartEngine(player.enginestart), kStepEngineOn); break;
            case kStepRotorUp: ReachedIf(g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX, kStepRotorUp); break;
            case kStepMissionDone: Fly(state); break;
            case kStepOnFoot:
                if (LookedAtThePauseMenu())
                    LeaveHelicopter();
                break;
            case kStepBaseMenu: WalkToAndPress(kStepBaseMenu); break;
            case kStepPlayAgain: WaitForHangar(); break;
            case kStepDoorChosen: LookAndActivate(HOTSPOT_DOOR, kStepDoorChosen, 0); break;
            default: break;
        }
    }

private:
    std::string Seen() const override {
        return "mission " + std::to_string(g_mission.m_num) + ", helicopter " + std::to_string(numheli) +
               ", loaded " + std::to_string(remlastheli);
    }

    void Click(Point at) { ClickAt(h_, frame(), at.x, at.y); }

    void ChooseProfile() {
        ReachedIf(o_.typeName ? TypeAName(45) : ChooseWrittenProfile(), kStepProfileChosen);
    }

    // Enter once on the hotspot, and the step is done `settle` frames on (the
    // door ends the program, which may come sooner than that).
    void LookAndActivate(int hotspot, int step, int settle = 20) {
        if (enteredAt_ == kStepNotReached && TurnOntoAndEnter(hotspot))
            enteredAt_ = frame();
        if (enteredAt_ != kStepNotReached && frame() - enteredAt_ == settle) {
            enteredAt_ = kStepNotReached;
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
        Click(g_mission.m_num < o_.mission ? ComputerNextArrowPoint(ROW_MISSION) : ComputerRowPoint(ROW_MISSION));
    }

    // The helicopter page, then its next arrow until the wanted helicopter shows.
    void ChooseHelicopter() {
        if (Waited() == 10)
            Click(ComputerRowPoint(ROW_HELICOPTER));
        if (Waited() < 30 || Waited() % 20 != 0)
            return;
        if (numheli == o_.helicopter) {
            Reached(kStepHelicopterChosen);
            return;
        }
        Click(ComputerNextArrowPoint(ROW_HELICOPTER));
    }

    void Accept() {
        if (Waited() == 20)
            Click(ComputerRowPoint(ROW_ACCEPT));
        if (Waited() == 40)
            Reached(kStepAccepted);
    }

    void WaitForPlay() {
        // The level start's loading screens swap frames too: play has begun once
        // the game is marked as running.
        if (!czywmisji || !g_mission_in_progress || !WalkingPilotBody() || !HullBody() || musicmenu)
            return;
        p_.map = level;
        p_.mission = g_mission.m_num;
        p_.helicopter = remlastheli;
        p_.parts = g_mission.m_part_max;
        if (g_mission.m_part_max > 0)
            memcpy(p_.firstTarget, g_mission.m_part[0].m_target[0].m_point, sizeof p_.firstTarget);
        missionsDoneBefore_ = stats.missions_done;
        p_.playStartMs = p_.lastMs = g_timer;
        if (o_.framesPerSecond != 60)
            h_.SetFrameRate(o_.framesPerSecond);
        Reached(kStepInPlay);
    }

    // Walks to the helicopter's door (to board) or the base zone (for the
    // menu), with the action key near the goal.
    void WalkToAndPress(int step) {
        ReleaseWalkKeys();
        const bool boarding = step == kStepBoarded;
        if (boarding ? !g_player_active : musicmenu) {
            Reached(step);
            return;
        }
        float goalX = 0, goalZ = 0, near = 0;
        if (!WalkingPilotBody() || !WalkGoal(boarding, goalX, goalZ, near))
            return;
        const float distance = PilotDistanceTo(goalX, goalZ);
        if (Waited() % 60 == 0)
            Trace("walk %d: %.1f from the goal (%.1f, %.1f)\n", frame(), distance, goalX, goalZ);
        if (distance < near * 3)
            KeepPressingAction();
        if (distance >= near)
            WalkToward(goalX, goalZ);
    }

    // The helicopter's first door, or the base zone; `near`: close enough.
    static bool WalkGoal(bool boarding, float& x, float& z, float& near) {
        if (!boarding) {
            x = g_workstation.m_x;
            z = g_workstation.m_z;
            near = std::max(1.0f, g_workstation.m_w * 0.5f);
            return true;
        }
        dVector door;
        if (!HullBody() || !ZAV_PhysicBodyGetJointPosition(HullBody(), g_helicopter.m_door_joint_index[0], door))
            return false;
        x = door.m_x;
        z = door.m_z;
        near = std::max(0.5f, g_helicopter.m_door_rad * 0.5f);
        return true;
    }

    // The flight plan until the mission succeeds: one mission more done than
    // when play began.
    void Fly(const FlightState& state) {
        if (o_.endAtPart > 0 && g_mission.m_part_num >= o_.endAtPart && p_.partReachedAt == 0) {
            p_.partReachedAt = frame();
            h_.SetFrameLimit(frame() + 1);
        }
        if (!g_mission_in_progress && stats.missions_done > missionsDoneBefore_) {
            pilot_.ReleaseAll();
            KeepStats();  // as the success saved them
            Reached(kStepMissionDone);
            return;
        }
        if (!HullBody() || !o_.flight)
            return;
        if (p_.phase != lastPhase_) {
            lastPhase_ = p_.phase;
            phaseSince_ = frame();
        }
        FlightContext context{pilot_, state, p_.phase, frame() - phaseSince_};
        o_.flight(context);
        if (Waited() % 60 == 0)
            Trace("pilot %d phase %d part %d: %s collective %.1f autohover %d\n", frame(), p_.phase,
                  g_mission.m_part_num, TestPilot::Describe(state).c_str(), player.collective,
                  g_helicopter.m_autohover ? 1 : 0);
    }

    // With menuAfterSuccess: Esc a second after the success, the menu's play
    // row read while it is open, and Esc two seconds later back to the flight.
    bool LookedAtThePauseMenu() {
        if (!o_.menuAfterSuccess || menuLookedAt_)
            return true;
        if (Waited() == 60 || Waited() == 180)
            h_.KeyTap(frame(), ZAVK_ESCAPE);
        if (musicmenu && p_.menuPlayRow[0] == '\0')
            snprintf(p_.menuPlayRow, sizeof p_.menuPlayRow, "%s", MenuPlayRowLabel(true));
        menuLookedAt_ = Waited() > 180 && !musicmenu;
        return menuLookedAt_;
    }

    void LeaveHelicopter() {
        if (WalkingPilotBody()) {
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
            PointerCentred();
            Reached(kStepPlayAgain);
        }
    }

    // A failure can come at any step once play has begun (a clock running
    // out, a crash): a second later the record keeps "stats.txt" and where
    // the bodies are, and the run ends if the scenario asked for that.
    void WatchForFailure() {
        if (p_.failedAt == 0 && g_mission_failed && p_.reachedAt[kStepInPlay] != kStepNotReached) {
            p_.failedAt = frame();
            p_.crashed = !RotorAttached();
            p_.outOfTime = g_mission.m_time != 0 && g_timer - g_mission.m_tmp_time > g_mission.m_time;
            Trace("frame %d: mission failed; %s\n", frame(), Seen().c_str());
        }
        if (p_.failedAt == 0 || frame() != p_.failedAt + kFramesAfterFailure)
            return;
        KeepStats();
        KeepBodies();
        if (o_.endAtFailure)
            h_.SetFrameLimit(frame() + 1);
    }

    // From the level start on: the flight's hash every kStateHashInterval
    // frames, and the newest one.
    void HashFlightState() {
        const int start = p_.reachedAt[kStepInPlay];
        if (start == kStepNotReached)
            return;
        p_.lastStateHash = FlightStateHash();
        if ((frame() - start) % kStateHashInterval == 0 && p_.stateHashes < kStateHashes)
            p_.stateHash[p_.stateHashes++] = p_.lastStateHash;
    }

    void KeepLastHint() {
        p_.partAtEnd = g_mission.m_part_num;
        if (p_.reachedAt[kStepRotorUp] != kStepNotReached) {
            float x = 0, z = 0;
            const bool seen = g_guidance.marks > 0 || MinimapPendingTarget(0, 0, x, z);
            p_.blindFrames = seen ? 0 : p_.blindFrames + 1;
        }
        if (g_guidance.line[0])
            snprintf(p_.hint, sizeof p_.hint, "%s", g_guidance.line);
    }

    // Bookkeeping for the record, never read by the flight: each target of
    // a hoist part the frame it is seen done. A part that ends with its last
    // hoist moves on before its target is seen, so the part left is looked
    // at once more.
    void NoteHoists() {
        if (p_.reachedAt[kStepInPlay] == kStepNotReached || !g_mission.m_part)
            return;
        p_.lastMs = g_timer;
        if (seenPart_ >= 0 && seenPart_ < g_mission.m_part_max)
            NoteHoistsOf(seenPart_);
        if (seenPart_ != g_mission.m_part_num) {
            seenPart_ = g_mission.m_part_num;
            std::fill(std::begin(seenDone_), std::end(seenDone_), false);
            if (const game_missions_part_t* part = MissionCurrentPart())
                for (int t = 0; t < std::min(part->m_target_max, MULTITARGET_MAX); ++t)
                    seenDone_[t] = part->m_target[t].m_done;
        }
    }
    void NoteHoistsOf(int index) {
        const game_missions_part_t& part = g_mission.m_part[index];
        if (part.m_target_actor_action != 1 || part.m_rope_type != 0)
            return;
        for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t)
            if (part.m_target[t].m_done && !seenDone_[t]) {
                seenDone_[t] = true;
                if (p_.hoists < kMostHoists)
                    p_.hoist[p_.hoists++] = {frame() - p_.reachedAt[kStepRotorUp], index, t};
            }
    }

    // From the end of the opening shot on: the frames whose dialog box shows
    // the text of the part that runs, and the clocks.
    void NoteObjective() {
        if (p_.reachedAt[kStepInPlay] == kStepNotReached)
            return;
        if (p_.openingShotEndedAt == 0 && !cinematicmode) {
            p_.openingShotEndedAt = frame();
            p_.dayAtShotEnd = TimeOfDayHours() * 3600;
            p_.timerAtShotEnd = g_timer;
        }
        if (p_.openingShotEndedAt == 0)
            return;
        p_.dayAtEnd = TimeOfDayHours() * 3600;
        const game_missions_part_t* part = MissionCurrentPart();
        if (!part || !g_mission_in_progress)
            return;
        for (const PostedDialog& posted : PostedDialogLabels())
            if (part->m_text && posted.text == part->m_text) {
                ++p_.objectiveFrames;
                return;
            }
    }

    void KeepBodies() {
        if (btRigidBody* hull = HullBody()) {
            const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
            static_assert(sizeof m == sizeof p_.hull, "the record holds the whole matrix");
            memcpy(p_.hull, &m, sizeof p_.hull);
        }
        if (btRigidBody* pilot = WalkingPilotBody()) {
            const dVector at = ZAV_PhysicBodyGetMatrix(pilot).m_posit;
            p_.pilotOnFoot[0] = at.m_x, p_.pilotOnFoot[1] = at.m_y, p_.pilotOnFoot[2] = at.m_z;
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

    const ScenarioOptions& o_;
    ScenarioProgress& p_;
    TestPilot pilot_;
    std::string runtime_;
    int enteredAt_ = kStepNotReached;
    int missionsDoneBefore_ = 0;
    int lastPhase_ = -1;
    int phaseSince_ = 0;
    int seenPart_ = -1;
    bool menuLookedAt_ = false;
    bool seenDone_[MULTITARGET_MAX] = {};
};

}  // namespace

void LandAndStopEngine(FlightContext& c, float x, float z, int landing) {
    const FlightState& s = c.state;
    if (c.phase == landing) {
        c.pilot.Hold(LandAt(s, x, z));
        if (s.contact && std::fabs(s.vy) < 0.5f && c.since > 60)
            c.phase = landing + 1;
        return;
    }
    c.pilot.Hold(FlightKeys{});
    if (s.engine && c.since % 60 == 30)
        c.pilot.TapEngine();
}

const char* ScenarioStepName(int step) { return step >= 0 && step < kStepCount ? kStepNames[step] : "?"; }

std::string ScenarioResult::Account() const {
    if (!progress)
        return "no progress page\n";
    std::string text = StepsReached(*progress, kSteps);
    text += "flight phase " + std::to_string(progress->phase) + ", helicopter " + progress->lastState + "\n";
    if (progress->failedAt != 0)
        text += "mission failed at frame " + std::to_string(progress->failedAt) + "\n";
    text += std::string("last dialog: ") + progress->dialog + "\n";
    if (progress->partReachedAt != 0)
        text += "the part asked for reached at frame " + std::to_string(progress->partReachedAt) + "\n";
    return text;
}

namespace {

// Every step up to `last` reached, the run ended by the frame limit, with the
// mission and helicopter asked for and no sanitizer report or GL error.
void ExpectStepsReached(const ScenarioResult& result, const ScenarioOptions& options, int last = kStepInPlay) {
    EXPECT_EQ(result.run->status, kFrameLimitStatus);
    for (int step = 0; step <= last; ++step)
        EXPECT_GE(result.progress->reachedAt[step], 0) << ScenarioStepName(step);
    EXPECT_EQ(result.progress->mission, options.mission);
    EXPECT_EQ(result.progress->helicopter, options.helicopter);
    EXPECT_TRUE(result.run->RanClean());
}

}  // namespace

void ExpectScenarioReachesPlay(const ScenarioOptions& options) {
    ScenarioResult result = RunScenario(options);
    ASSERT_TRUE(result.progress && result.run);
    SCOPED_TRACE(result.Account());
    ExpectStepsReached(result, options);
}

void ExpectScenarioStartsMission(const ScenarioOptions& options, int parts, float firstX, float firstZ,
                                 ScenarioResult* kept) {
    ScenarioOptions toPlay = options;
    toPlay.stopAfter = kStepInPlay;
    toPlay.frameLimit = 2500;
    ScenarioResult result = RunScenario(toPlay);
    ASSERT_TRUE(result.progress && result.run);
    SCOPED_TRACE(result.Account());
    ExpectStepsReached(result, toPlay);
    EXPECT_EQ(result.progress->parts, parts);
    EXPECT_FLOAT_EQ(result.progress->firstTarget[0], firstX);
    EXPECT_FLOAT_EQ(result.progress->firstTarget[2], firstZ);
    if (kept)
        *kept = std::move(result);
}

unsigned long long FlightStateHash() {
    StateHash hash;
    hash.AddBody(g_helicopter.m_physic);
    hash.AddBody(g_player_active ? g_physic_player : nullptr);
    hash.AddBody(g_physic_rope_alt);
    hash.Add(g_rope_len);
    hash.Add(g_physic_target_rope_joint != nullptr);
    hash.Add(g_mission_target_index);
    const int objects = std::clamp(g_mission.m_object_max, 0, MISSION_OBJECT_MAX);
    for (int i = 0; i < objects; ++i) {
        const int building = g_mission.m_object[i].m_building;
        hash.AddBody(building >= 0 && building < MAXBUILDINGS ? g_physic_building[building].m_physic : nullptr);
    }
    hash.Add(g_mission.m_part_num);
    if (const game_missions_part_t* part = MissionCurrentPart())
        for (int t = 0; t < std::clamp(part->m_target_max, 0, MULTITARGET_MAX); ++t)
            hash.Add(part->m_target[t].m_done);
    hash.Add(g_mission.m_tmp_zone);
    hash.Add(g_mission.m_tmp_time);
    hash.Add(g_mission.m_tmp_part_time);
    hash.Add(g_mission.m_tmp_point_time);
    hash.Add(g_mission.m_dialog_time);
    hash.Add(g_mission_in_progress);
    hash.Add(g_mission_failed);
    hash.Add(stats);
    hash.Add(player.enginestart);
    hash.Add(player.enginepower);
    hash.Add(player.collective);
    hash.Add(g_game_fade);
    hash.Add(g_game_fade_action);
    hash.Add(g_timer);
    return hash.value();
}

ScenarioResult RunScenario(const ScenarioOptions& options) {
    ScenarioResult result;
    result.progress = SharedPage<ScenarioProgress>();
    if (!result.progress)
        return result;
    ScenarioProgress* progress = result.progress.get();
    GameRunOptions run;
    run.frameLimit = options.frameLimit;
    run.windowWidth = kSmallWindowWidth, run.windowHeight = kSmallWindowHeight;
    // A person watching a run's pictures may ask for a window of a player's size.
    if (const char* size = std::getenv("KORAVEL_E2E_WINDOW"))
        if (sscanf(size, "%dx%d", &run.windowWidth, &run.windowHeight) != 2)
            run.windowWidth = kSmallWindowWidth, run.windowHeight = kSmallWindowHeight;
    run.cheapestEffects = options.cheapestEffects;
    run.playFramesPerDrawing = options.playFramesPerDrawing > 0 ? options.playFramesPerDrawing : PlayFramesPerDrawing();
    run.script = [&options, progress](GameHarness& harness) {
        if (options.writeProfile)
            options.writeProfile();
        std::string runtime;
        if (!options.scenarioMission.empty()) {
            runtime = ScenarioRuntime(options);
            if (runtime.empty()) {
                fprintf(stderr, "no runtime folder for the scenario mission %s\n", options.scenarioMission.c_str());
                _exit(3);
            }
        }
        Attach<Player>(harness, options, *progress, runtime);
    };
    result.run = std::make_unique<GameRun>(RunGameInChild(run));
    return result;
}

namespace {

// Whether the scenario ran at all; a failure is added when it did not.
bool Ran(const ScenarioResult& result) {
    if (result.progress && result.run)
        return true;
    ADD_FAILURE() << "the scenario did not run";
    return false;
}

}  // namespace

ScenarioResult ExpectScenarioMissionSucceeds(const ScenarioOptions& options, const statistics& before,
                                             int reputation) {
    ScenarioResult result = RunScenario(options);
    if (!Ran(result))
        return result;
    SCOPED_TRACE(result.Account());
    ExpectStepsReached(result, options, kStepMissionDone);
    // The end text says how to go on, in the game's own words.
    EXPECT_NE(std::string(result.progress->dialog).find("|Press [ESCAPE] to return to the hangar."), std::string::npos)
        << result.progress->dialog;
    // "stats.txt" as the success saved it, through the game's own reader.
    stats = statistics{};
    EXPECT_TRUE(LoadStatsFromBytes(result.progress->stats, static_cast<size_t>(result.progress->statsSize)));
    EXPECT_EQ(stats.missions_done, before.missions_done + 1);
    EXPECT_EQ(stats.reputation, before.reputation + reputation);
    EXPECT_EQ(stats.maxlevel, before.maxlevel);
    EXPECT_EQ(stats.maxmission, before.maxmission + 1);
    return result;
}

ScenarioResult ExpectScenarioMissionFails(const ScenarioOptions& options, const statistics& before) {
    ScenarioResult result = RunScenario(options);
    if (!Ran(result))
        return result;
    const ScenarioProgress& progress = *result.progress;
    SCOPED_TRACE(result.Account());
    ExpectStepsReached(result, options);
    EXPECT_GT(progress.failedAt, progress.reachedAt[kStepInPlay]);
    // The standard failure text names the keys that start again or leave.
    EXPECT_NE(std::string(progress.dialog).find("[ESCAPE]"), std::string::npos) << progress.dialog;
    // "stats.txt" a second after the failure, through the game's own reader.
    stats = statistics{};
    EXPECT_TRUE(LoadStatsFromBytes(progress.stats, static_cast<size_t>(progress.statsSize)));
    EXPECT_EQ(stats.missions_done, before.missions_done);
    EXPECT_EQ(stats.reputation, before.reputation);
    EXPECT_EQ(stats.maxlevel, before.maxlevel);
    EXPECT_EQ(stats.maxmission, before.maxmission);
    return result;
}

ScenarioOptions MissionOnMap(FlightPlan flight, const ScenarioProfile& profile) {
    ScenarioOptions options;
    options.typeName = false;
    options.writeProfile = [profile] {
        WriteProfile(profile.missionsDone, profile.reputation, profile.mission, profile.mission, profile.helicopter,
                     profile.map);
    };
    options.mission = profile.mission;
    options.helicopter = profile.helicopter;
    options.flight = std::move(flight);
    return options;
}

ScenarioOptions ShortMissionOnMapOne(const std::string& name, FlightPlan flight, const ScenarioProfile& profile) {
    ScenarioOptions options = MissionOnMap(std::move(flight), profile);
    options.scenarioMission = name;
    return options;
}

ScenarioResult ExpectScenarioReachesPart(ScenarioOptions options, int map, int part, int frameLimit) {
    options.endAtPart = part;
    options.frameLimit = frameLimit;
    ScenarioResult result = RunScenario(options);
    if (!Ran(result))
        return result;
    SCOPED_TRACE(result.Account());
    ExpectStepsReached(result, options, kStepRotorUp);
    EXPECT_EQ(result.progress->map, map);
    EXPECT_GT(result.progress->partReachedAt, 0) << "the mission never reached part " << part;
    EXPECT_EQ(result.progress->failedAt, 0);
    return result;
}

statistics ScenarioProfileStats(const ScenarioProfile& profile) {
    statistics before{};
    before.missions_done = profile.missionsDone;
    before.reputation = profile.reputation;
    before.maxlevel = profile.map;
    before.maxmission = profile.mission;
    return before;
}

bool LiftOff(FlightContext& c, float above) {
    const FlightState& s = c.state;
    c.pilot.Hold(HoldHeight(s, s.ground + above));
    if (s.y <= s.ground + 6)
        return false;
    c.pilot.TapAutohover();
    return true;
}

ScenarioResult ExpectShortMissionSucceeds(ScenarioOptions options, int frameLimit, int reputation,
                                          const ScenarioProfile& profile) {
    options.stopAfter = kStepMissionDone;
    options.frameLimit = frameLimit;
    return ExpectScenarioMissionSucceeds(options, ScenarioProfileStats(profile), reputation);
}

void WriteProfile(int missionsDone, int reputation, int maxmission, int mission, int numheliSaved, int map) {
    // The game's own folder layout: <folder>/Koravel/<slot>/.
    mkdir(ProfileFilePath(0, "").c_str(), 0755);
    snprintf(profile[0].name, sizeof profile[0].name, "Pilot");
    SaveProfiles(0);
    stats = statistics{};
    stats.missions_done = missionsDone;
    stats.reputation = reputation;
    stats.maxheli = MAX_HELI_TYPE;
    stats.maxlevel = map;
    stats.maxmission = maxmission;
    stats.tutorialdone = 1;
    level = map;
    numheli = numheliSaved;
    g_mission.m_num = mission;
    SaveStats(0);
}

}  // namespace koravel_test
