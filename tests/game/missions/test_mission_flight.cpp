// The flight's questions to the running mission: what the missions answer
// about the current part's targets, and what the flight reads with no answers.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "flight/actor.h"
#include "flight/mission_hooks.h"
#include "flight/physic_snapshot.h"
#include "flight/vehicles.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "shell/time_scale.h"

namespace {

class MissionFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMissionPart(&part_);
        part_.m_target_max = 2;
        part_.m_target[0].m_index = 7;  // a load, no people
        part_.m_target[1].m_index = -1;
        part_.m_target[1].m_done = true;
        people_[0].m_index = 3;
        people_[1].m_index = -1;         // never assigned
        people_[2].m_index = ACTOR_MAX;  // one past the slots
        part_.m_target[1].m_actor = people_.data();
        part_.m_target[1].m_actor_max = static_cast<int>(people_.size());
        part_.m_target[1].m_actor_owned = false;
        g_mission.m_part = &part_;
        g_mission.m_part_max = 1;
        g_mission.m_part_num = 0;
    }
    void TearDown() override {
        part_.m_target[1].m_actor = nullptr;
        g_mission = game_missions_t{};
        g_mission_in_progress = false;
    }

    game_missions_part_t part_{};
    std::array<game_missions_part_target_actor_t, 3> people_{};
};

TEST_F(MissionFlightTest, TargetsOfTheCurrentPart) {
    EXPECT_EQ(flight_mission::TargetCount(), 2);
    EXPECT_EQ(flight_mission::TargetLoad(0), 7);
    EXPECT_FALSE(flight_mission::TargetDone(0));
    EXPECT_TRUE(flight_mission::TargetDone(1));
    EXPECT_EQ(flight_mission::TargetPeople(0), 0);  // no list at all
    EXPECT_EQ(flight_mission::TargetPeople(1), 3);

    // A target past the part's count, or a part past the last, names nothing.
    for (int target : {-1, 2, MULTITARGET_MAX}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(flight_mission::TargetLoad(target), -1);
        EXPECT_FALSE(flight_mission::TargetDone(target));
        EXPECT_EQ(flight_mission::TargetPeople(target), 0);
    }
    g_mission.m_part_num = 1;
    EXPECT_EQ(flight_mission::TargetCount(), 0);
    EXPECT_EQ(flight_mission::TargetLoad(0), -1);
}

TEST_F(MissionFlightTest, PersonOfATargetOnlyForASlotInRange) {
    struct Case {
        int target, person;
        const ZAV_Actor* expected;
    };
    const Case cases[] = {
        {1, 0, &g_actor[3]}, {1, 1, nullptr},  {1, 2, nullptr},  // slot 3, unassigned, past the slots
        {1, 3, nullptr},     {1, -1, nullptr}, {0, 0, nullptr},  // past the list, before it, no list
        {2, 0, nullptr},                                         // past the part's targets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " person " << c.person);
        EXPECT_EQ(flight_mission::TargetPerson(c.target, c.person), c.expected);
    }
}

TEST_F(MissionFlightTest, UnansweredTheFlightSeesNoMission) {
    g_mission_in_progress = true;
    g_mission_failed = true;
    g_mission_target_index = 0;
    const FlightMissionHooks answers = g_flight_mission_hooks;
    FlightRegisterMissionHooks({});

    EXPECT_FALSE(flight_mission::Runs());
    EXPECT_FALSE(flight_mission::Failed());
    EXPECT_EQ(flight_mission::HookedTarget(), -1);
    EXPECT_EQ(flight_mission::TargetCount(), 0);
    EXPECT_EQ(flight_mission::TargetLoad(0), -1);
    flight_mission::SetHookedTarget(1);  // nobody to tell
    EXPECT_EQ(g_mission_target_index, 0);
    ZAV_MemData record;
    record.m_used = true;
    record.m_in_mission = true;
    EXPECT_FALSE(QuickLoad(&record));

    FlightRegisterMissionHooks(answers);
    EXPECT_TRUE(flight_mission::Runs());
    EXPECT_TRUE(flight_mission::Failed());
    EXPECT_EQ(flight_mission::HookedTarget(), 0);
    g_mission_failed = false;
    g_mission_target_index = -1;
}

// A crash fails the running mission, whatever its part, so the failure text
// shows: after the first crash and after a crash that follows a level reset
// (which leaves the mission running but no longer flags a game in progress),
// and again after a failure whose text has faded before the crash.
TEST_F(MissionFlightTest, ACrashFailsTheRunningMissionEveryTime) {
    struct row {
        const char* name;
        bool runs, failedBefore, gameInProgress;
        float dialogBefore;  // what is left of a text shown before the crash
        bool failed;
        float dialogTime;  // the failure text's time after the crash
    };
    const row rows[] = {
        {"the first crash", true, false, true, 40, true, 100},
        {"a crash after a level reset", true, false, false, 40, true, 100},
        {"a mission that had failed, its text still up", true, true, false, 40, true, 100},
        {"a mission that had failed, its text gone", true, true, false, 0, true, 100},
        {"no mission", false, false, false, 40, false, 40},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        g_mission_in_progress = r.runs;
        g_mission_failed = r.failedBefore;
        czywmisji = r.gameInProgress;
        g_mission.m_dialog_time = r.dialogBefore;
        flight_mission::Crashed();
        EXPECT_EQ(g_mission_failed, r.failed);
        EXPECT_EQ(g_mission.m_dialog_time, r.dialogTime);
        EXPECT_FALSE(czywmisji);
    }
    g_mission_failed = false;
}

// Whether the dialog box shows the failure text after `seconds` of frames at
// `framesPerSecond`, the objectives key pressed at the frames given.
bool FailureTextShownAfter(float seconds, float framesPerSecond, std::initializer_list<int> objectivesAt = {}) {
    const float savedRt = g_rt;
    g_rt = 60 / framesPerSecond;
    const int frames = static_cast<int>(seconds * framesPerSecond);
    bool shown = false;
    for (int frame = 0; frame < frames; ++frame) {
        for (int at : objectivesAt)
            if (at == frame)
                flight_mission::ObjectivesKey();
        ClearPostedDialogLabels();
        UpdateMission();
        shown = false;
        for (const PostedDialog& dialog : PostedDialogLabels())
            shown = shown || dialog.text.find("[ESCAPE]") != std::string::npos;
    }
    ClearPostedDialogLabels();
    g_rt = savedRt;
    return shown;
}

// After a crash the failure text stays while the wreck lies there, at any
// frame rate, so a player who looks away a while still reads how to go on;
// the objectives key hides and shows it as ever. A failure the helicopter
// flies on from fades as any text does.
TEST_F(MissionFlightTest, AWreckKeepsTheFailureTextUp) {
    struct row {
        const char* name;
        bool wreck;
        float framesPerSecond, seconds;
        std::initializer_list<int> objectivesAt;
        bool shown;
    };
    const row rows[] = {
        {"a wreck at 60 frames a second, a minute on", true, 60, 60, {}, true},
        {"a wreck at 4 frames a second, a minute on", true, 4, 60, {}, true},
        {"a wreck, the objectives key pressed once", true, 10, 30, {50}, false},
        {"a wreck, the objectives key pressed twice", true, 10, 30, {50, 100}, true},
        {"flying on after a failure, at 60", false, 60, 20, {}, false},
        {"flying on after a failure, at 4", false, 4, 20, {}, false},
    };
    g_mission.update = Mission;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        g_mission_in_progress = true;
        g_mission_failed = false;
        g_mission.m_dialog_time = 0;
        vehicle[0].exist = !r.wreck;
        if (r.wreck)
            flight_mission::Crashed();
        else
            MissionFailed();  // a load struck too hard, say
        EXPECT_EQ(FailureTextShownAfter(r.seconds, r.framesPerSecond, r.objectivesAt), r.shown);
    }
    vehicle[0].exist = true;
    g_mission_failed = false;
}

}  // namespace
