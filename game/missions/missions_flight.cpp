// The missions' answers to what the flight asks (flight/mission_hooks.h): the
// flight steps the bodies and hangs the loads; what that means for the running
// mission, its parts, targets and people is decided here.
#include <algorithm>

#include "flight/actor.h"
#include "flight/mission_hooks.h"
#include "flight/physic_snapshot.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "shell/geometry.h"
#include "shell/sounds.h"

static_assert(SNAPSHOT_TARGET_MAX == MULTITARGET_MAX, "a snapshot keeps the flags of every target a part may have");

namespace {

// ---- the current part's targets ----

game_missions_part_target_t* CurrentTarget(int target) {
    game_missions_part_t* part = MissionCurrentPart();
    if (!part || target < 0 || target >= part->m_target_max || target >= MULTITARGET_MAX)
        return nullptr;
    return &part->m_target[target];
}

int TargetCount() {
    const game_missions_part_t* part = MissionCurrentPart();
    return part ? std::clamp(part->m_target_max, 0, MULTITARGET_MAX) : 0;
}

bool TargetDone(int target) {
    const game_missions_part_target_t* t = CurrentTarget(target);
    return t && t->m_done;
}

int TargetLoad(int target) {
    const game_missions_part_target_t* t = CurrentTarget(target);
    return t ? t->m_index : -1;
}

int TargetPeople(int target) {
    const game_missions_part_target_t* t = CurrentTarget(target);
    return t && t->m_actor ? std::max(t->m_actor_max, 0) : 0;
}

const ZAV_Actor* TargetPerson(int target, int person) {
    const game_missions_part_target_t* t = CurrentTarget(target);
    if (!t || !t->m_actor || person < 0 || person >= t->m_actor_max)
        return nullptr;
    const int slot = t->m_actor[person].m_index;
    return slot >= 0 && slot < ACTOR_MAX ? &g_actor[slot] : nullptr;
}

bool HangRescuer(ZAV_Actor& hero) {
    const game_missions_part_t* part = MissionCurrentPart();
    if (!part || part->m_actor_hero_index < 0 || part->m_actor_hero_index >= ACTOR_SOURCE_MAX)
        return false;
    HangActorOnRope(hero, part->m_actor_hero_index);
    return true;
}

// ---- the level and the outcome ----

bool PersonNear(float x, float y, float z, float radius) {
    for (const ZAV_Actor& actor : g_actor)
        if (actor.m_used &&
            Radius3dCollisionRadius3d(x, y, z, radius, actor.m_pos.m_x, actor.m_pos.m_y, actor.m_pos.m_z, radius))
            return true;
    return false;
}

void LevelRestarted() {
    g_actor_target.m_actor_max = 0;
    g_actor_target.m_point[3] = 0;
    WalkerLevelMissionInit();
}

// A crash ends the mission that ran, with the failure's music. A running
// mission fails at once, whatever its part asks of the helicopter, so its
// failure text says what to do next after every crash, a crash after a
// level reset as much as the first. A mission that had already failed (a
// load struck too hard, say) says it again: its text has often faded by
// the time the flight ends in a wreck, which would lie there without a word.
void Crashed() {
    if (g_mission_in_progress) {
        if (g_mission_failed)
            ShowMissionFailedText();
        else
            MissionFailed();
        return;
    }
    if (!czywmisji)
        return;
    czywmisji = false;
    StopMusicAction();
    PlayMusicFailed();
}

// ---- snapshots ----

void CaptureSnapshot(ZAV_MemData& d) {
    d.m_mission_time = g_mission.m_tmp_time;
    d.m_mission_part_time = g_mission.m_tmp_part_time;
    d.m_mission_point_time = g_mission.m_tmp_point_time;
    d.m_mission_failed = g_mission_failed;
    d.m_mission_num = g_mission.m_num;
    d.m_mission_part_num = g_mission.m_part_num;
    d.m_in_mission = g_mission_in_progress;
    d.m_target_max = 0;
    const game_missions_part_t* part = MissionCurrentPart();
    if (!d.m_in_mission || !part)
        return;
    d.m_target_max = std::clamp(part->m_target_max, 0, MULTITARGET_MAX);
    for (int i = 0; i < d.m_target_max; ++i)
        d.m_target_done[i] = part->m_target[i].m_done;
}

// A record taken in a mission fits only the same mission at a part it has,
// with that part's target count.
const char* SnapshotFault(const ZAV_MemData& d) {
    if (!g_mission_in_progress || !g_mission.m_part || g_mission.m_part_max <= 0)
        return "taken in a mission, but none runs";
    if (d.m_mission_num != g_mission.m_num)
        return "taken in another mission";
    if (d.m_mission_part_num < 0 || d.m_mission_part_num >= g_mission.m_part_max)
        return "a mission part the mission does not have";
    if (d.m_target_max != g_mission.m_part[d.m_mission_part_num].m_target_max)
        return "a target count that does not match the mission part";
    return nullptr;
}

void ApplySnapshot(const ZAV_MemData& d) {
    g_mission.m_tmp_time = d.m_mission_time;
    g_mission.m_clock_started = true;
    g_mission.m_tmp_part_time = d.m_mission_part_time;
    g_mission.m_tmp_point_time = d.m_mission_point_time;
    g_mission_failed = d.m_mission_failed;
    g_mission.m_num = d.m_mission_num;
    g_mission.m_part_num = d.m_mission_part_num;
    g_mission_in_progress = d.m_in_mission;
    if (!d.m_in_mission)
        return;
    game_missions_part_t& part = g_mission.m_part[d.m_mission_part_num];
    part.m_target_max = d.m_target_max;
    for (int i = 0; i < d.m_target_max; ++i)
        part.m_target[i].m_done = d.m_target_done[i];
}

FlightMissionHooks Answers() {
    FlightMissionHooks h = {};
    h.people_step = [] { ActorUpdate(); };
    h.world_stepped = [] { MissionIsActorHeliCollision(); };
    h.objectives_key = [] { g_mission.m_dialog_time = g_mission.m_dialog_time == 0 ? 100 : 0; };
    h.level_restart = RestartMission;
    h.level_restarted = LevelRestarted;
    h.physics_created = [] { g_mission.m_object_max = 0; };
    h.person_near = PersonNear;
    h.runs = [] { return g_mission_in_progress; };
    h.failed = [] { return g_mission_failed; };
    h.fail = MissionFailed;
    h.crashed = Crashed;
    h.has_parts = MissionHasParts;
    h.target_count = TargetCount;
    h.target_done = TargetDone;
    h.target_load = TargetLoad;
    h.target_people = TargetPeople;
    h.target_person = TargetPerson;
    h.hooked_target = [] { return g_mission_target_index; };
    h.set_hooked_target = [](int target) { g_mission_target_index = target; };
    h.hang_rescuer = HangRescuer;
    h.snapshot_capture = CaptureSnapshot;
    h.snapshot_fault = SnapshotFault;
    h.snapshot_apply = ApplySnapshot;
    return h;
}

}  // namespace

void RegisterMissionFlightAnswers() { FlightRegisterMissionHooks(Answers()); }
