// Mission check and completion: the once-a-second test of the current part,
// the completion steps the fade actions run, failure, the rotor strike and
// the passengers' walk away from the helicopter.
//
// The check never changes parts itself for the zone, hook and delivery
// parts: it asks the fade machine for action 8 (complete) or 10 (one target
// of several), which runs MissionPartComplette or MissionPartStep at full
// black.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "menus/menus.h"
#include "missions.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"

// The base's workstation and the shell's "in a mission" flag: the check and
// the level start set the flag, the map and the mission HUD show the workstation.
dVector g_workstation(0, 0, 0, 0);
bool czywmisji = false;

namespace {

constexpr unsigned int kCheckInterval = 1000;  // ms; the check runs once more than this has passed
constexpr float kTesterRadius = 5;             // the tested point counts as a sphere this big
constexpr float kPersonRadius = 0.6f;
constexpr float kPersonCentre = 0.3f;  // above the feet
constexpr float kRopeSlack = 2;        // the hoist counts as down this close to the full rope
constexpr float kPartDialogTime = 100;
constexpr float kEndDialogTime = 150;
constexpr float kDegree = 0.017453292f;
constexpr int kTextPress = 36;        // menu text "Press "
constexpr int kTextToTheHangar = 67;  // menu text "to return to the hangar."

unsigned int Now() { return g_timer; }

// Milliseconds since `since`; the clocks are unsigned, so one set after now
// (a clock that started again) reads as no time at all.
unsigned int Since(unsigned int since) { return Now() > since ? Now() - since : 0; }

dVector BodyPosition(const ZAV_PhysicRigid* rigid) {
    if (!rigid || !rigid->m_body)
        return dVector(0, 0, 0, 1);
    return ZAV_PhysicBodyGetMatrix(rigid->m_body).m_posit;
}

dVector HullPosition() { return BodyPosition(g_helicopter.m_physic); }

bool InZone(const dVector& p, const game_missions_part_target_t& target) {
    return Radius3dCollisionRadius3d(p.m_x, p.m_y, p.m_z, kTesterRadius, target.m_point[0], target.m_point[1],
                                     target.m_point[2], target.m_point[3]);
}

bool LoadHooked() { return g_physic_target_rope_joint != nullptr; }

bool ValidTarget(int t) { return t >= 0 && t < MULTITARGET_MAX; }

// The building of the load the current target names: the object on the
// hook, the bucket, the ship to sink. -1 when the target or its building
// index is not valid.
int LoadBuilding(const game_missions_part_t& part) {
    if (!ValidTarget(g_mission_target_index))
        return -1;
    const int index = part.m_target[g_mission_target_index].m_index;
    return index >= 0 && index < MAXBUILDINGS ? index : -1;
}

void StartZoneClock() {
    g_mission.m_tmp_zone = true;
    g_mission.m_tmp_point_time = Now();
}

void StopZoneClock() {
    g_mission.m_tmp_zone = false;
    g_mission.m_tmp_point_time = Now();
}

bool AllTargetsDone(const game_missions_part_t& part) {
    for (int t = 0; t < part.m_target_max; ++t)
        if (!part.m_target[t].m_done)
            return false;
    return true;
}

// Target t is reached: one step of several, or the part is done.
void TargetReached(game_missions_part_t& part, int t) {
    part.m_target[t].m_done = true;
    GameFadeRequest(part.m_target_once && !AllTargetsDone(part) ? GFA_MISSION_PART_STEP : GFA_MISSION_PART_COMPLETTE);
}

// Calls f(person) for each person of the current multi-target.
template <typename F>
void ForEachMultiTargetPerson(F f) {
    const game_missions_part_t* part = MissionCurrentPart();
    if (!part || !ValidTarget(g_mission.m_multi_target_index))
        return;
    const game_missions_part_target_t& target = part->m_target[g_mission.m_multi_target_index];
    for (int e = 0; target.m_actor && e < target.m_actor_max; ++e)
        if (target.m_actor[e].m_index >= 0)
            f(g_actor[target.m_actor[e].m_index]);
}

// ---- the check's steps ------------------------------------------------------------------------

std::string StandardFailureText() {
    // No input map (no profile read yet) names no key.
    const char* key = PlayerInputGetInputName(KEY_MISSION_RESET);
    // Built whole: five texts of up to 399 characters each must never be cut short.
    return std::string(text[28].menu) + " " + text[36].menu + "[" + (key ? key : "") + "] " + text[35].menu +
           text[66].menu + "[ESCAPE] " + text[67].menu;
}

void ShowDialog(const game_missions_part_t& part) {
    if (g_mission.m_dialog_time <= 0)
        return;
    if (!g_mission_failed)
        PostDialogLabel(part.m_text, g_mission.m_dialog_time);
    else if (part.m_text_fail)
        PostDialogLabel(part.m_text_fail, g_mission.m_dialog_time);
    else
        PostDialogLabel(StandardFailureText().c_str(), g_mission.m_dialog_time);
}

// The part clock starts with every part's text, the mission clock once, with
// the first part's. It started again with the second part's text too, and
// with every return to it: each time the bucket went back for more water the
// mission's limit began afresh and never ran out, and a search gave its time
// back once it was done.
void StartClocks() {
    if (!g_mission.m_text_update)
        return;
    g_mission.m_text_update = false;
    g_mission.m_tmp_part_time = Now();
    if (!g_mission.m_clock_started) {
        g_mission.m_tmp_time = Now();
        g_mission.m_clock_started = true;
    }
}

bool GateOpen() {
    if (Now() >= g_mission.m_time_start && Now() - g_mission.m_time_start <= kCheckInterval)
        return false;
    g_mission.m_time_start = Now();
    return true;
}

void CheckTimeLimits(const game_missions_part_t& part) {
    if (g_mission.m_time != 0 && Since(g_mission.m_tmp_time) > g_mission.m_time)
        MissionFailed();
    if (part.m_time != 0 && Since(g_mission.m_tmp_part_time) > part.m_time)
        MissionFailed();
}

// The hooked object for a bring-in part, the hull for a flown part, else the
// pilot on foot; (0, 0, 0) when that body does not exist.
dVector TestedPosition(const game_missions_part_t& part) {
    if (part.m_type == 9 && LoadHooked()) {
        const int load = LoadBuilding(part);
        if (load >= 0)
            return BodyPosition(g_physic_building[load].m_physic);
    }
    if (part.m_actor)
        return HullPosition();
    return BodyPosition(g_physic_player);
}

void SetOffExplosions(game_missions_part_t& part, const dVector& p) {
    for (int t = 0; t < part.m_target_max; ++t) {
        game_missions_part_target_t& target = part.m_target[t];
        const float* e = target.m_explosion_point;
        if (target.m_explosion &&
            Radius3dCollisionRadius3d(p.m_x, p.m_y, p.m_z, kTesterRadius, e[0], e[1], e[2], e[3])) {
            target.m_explosion = false;
            AddSimpleExplosion(dVector(e[0], e[1], e[2], 1));
        }
    }
}

// ---- zone parts (types 0, 1, 2 and 9) -------------------------------------------------------

bool HoistDown() { return g_helicopter.m_rescue_rope_len >= g_rope_len - kRopeSlack; }

// While someone is being hoisted with the rope not yet down, the zone clock
// waits.
void HoistRopeCheck(const game_missions_part_t& part) {
    if (part.m_point_time != 0 && g_helicopter.m_actor_victim_index >= 0 && !HoistDown())
        StopZoneClock();
}

void StartTargetPeopleWalking(const game_missions_part_target_t& target) {
    for (int e = 0; target.m_actor && e < target.m_actor_max; ++e) {
        if (target.m_actor[e].m_index < 0)
            continue;
        ZAV_Actor& a = g_actor[target.m_actor[e].m_index];
        if (!a.m_used || a.m_dead)
            continue;
        const int walk = a.m_zombie ? ANIM_WALK_BROKEN : ANIM_WALK;
        ActorUpdateMove(&a, walk);
        ActorSetAnimation(&a, walk);
    }
}

// Whether the completion test runs this check: at once without a point time,
// else once the zone clock ran out with the hoist down or the engine off.
bool ZoneTimeUp(const game_missions_part_t& part, int victim) {
    if (part.m_point_time == 0)
        return true;
    const bool engine = player.enginestart;
    if (part.m_type == 2) {
        if (victim < 0 && engine) {
            StopZoneClock();
            MissionPartActorDefaultAnimation();
        } else if (victim >= 0 && !g_helicopter.m_actor_victim_zone) {
            g_mission.m_tmp_point_time = Now();
            return false;
        }
    }
    if (Since(g_mission.m_tmp_point_time) <= part.m_point_time)
        return false;
    if (g_helicopter.m_actor_victim_index >= 0) {
        if (HoistDown())
            return true;
        StopZoneClock();
        return false;
    }
    return !(part.m_type == 2 && engine);
}

bool ZoneTargetDone(const game_missions_part_t& part, int victim) {
    if (victim >= 0)
        return g_helicopter.m_actor_victim_zone;
    if (part.m_type == 1 || part.m_type == 9)
        return true;
    return part.m_type == 2 && !player.enginestart && g_helicopter.m_contact;
}

void ZoneRule(game_missions_part_t& part, const dVector& p) {
    g_mission.m_multi_target_index = -1;
    int t = -1;
    // Nothing is reached while someone hangs on the rescue rope.
    if (!g_helicopter.m_actor_victim.m_used)
        for (int i = 0; i < part.m_target_max && t < 0; ++i)
            if (!part.m_target[i].m_done && InZone(p, part.m_target[i]))
                t = i;
    if (t < 0) {
        if (part.m_point_time != 0) {
            StopZoneClock();
            HoistRopeCheck(part);
        }
        return;
    }
    g_mission.m_multi_target_index = t;
    const int victim = g_helicopter.m_mission_target_index == t ? g_helicopter.m_actor_victim_index : -1;
    if (!g_mission.m_tmp_zone) {
        if (victim >= 0) {
            if (g_helicopter.m_actor_victim_zone)
                StartZoneClock();
        } else if (part.m_type == 1 || part.m_type == 9) {
            StartZoneClock();
        } else if (part.m_type == 2 && !player.enginestart && g_helicopter.m_contact) {
            StartZoneClock();
            StartTargetPeopleWalking(part.m_target[t]);
        }
    }
    if (ZoneTimeUp(part, victim) && ZoneTargetDone(part, victim))
        TargetReached(part, t);
    HoistRopeCheck(part);
}

// ---- load parts (types 3, 4, 5, 10) and the fire part (6) ----------------------------------

void HookRule(game_missions_part_t& part) {
    if (!LoadHooked())
        return;
    if (ValidTarget(g_mission_target_index))
        part.m_target[g_mission_target_index].m_done = true;
    GameFadeRequest(GFA_MISSION_PART_COMPLETTE);
}

void DeliveryRule(game_missions_part_t& part) {
    const int load = LoadBuilding(part);
    if (load < 0 || !g_physic_building[load].m_physic)
        return;
    const dVector q = BodyPosition(g_physic_building[load].m_physic);
    int hit = -1;
    for (int t = 0; t < part.m_target_max; ++t)
        if (!part.m_target[t].m_done && InZone(q, part.m_target[t]))
            hit = t;
    if (hit < 0) {
        if (part.m_point_time != 0)
            StopZoneClock();
        return;
    }
    if (LoadHooked()) {
        g_mission.m_tmp_point_time = Now();
        return;
    }
    if (!g_mission.m_tmp_zone)
        StartZoneClock();
    if (part.m_point_time != 0 && Since(g_mission.m_tmp_point_time) <= part.m_point_time)
        return;
    TargetReached(part, hit);
}

// The fill and sink parts go on to the next part without a fade. Past the
// last part the mission ends through action 8, which a sink part's script
// expects and a fill part's gets the same way.
void Advance() {
    ++g_mission.m_part_num;
    g_mission.m_dialog_time = kPartDialogTime;
    g_mission.m_text_update = true;
    if (MissionCurrentPart()) {
        PlayLectorForMissionPart(false);
        return;
    }
    g_mission_in_progress = false;
    GameFadeRequest(GFA_MISSION_PART_COMPLETTE);
}

// Water has fallen on the fire and no cell burns any more.
bool FireIsOut() { return g_update_fire && !g_terrain_fire; }

bool NextPartExtinguishes() {
    const int next = g_mission.m_part_num + 1;
    return g_mission.m_part && next < g_mission.m_part_max && g_mission.m_part[next].m_type == 6;
}

void FillRule(const game_missions_part_t& part) {
    // Water for flames that are out already is not fetched: the part that
    // would drop it ends at once.
    if (g_heli_water_full || (FireIsOut() && NextPartExtinguishes())) {
        Advance();
        return;
    }
    const int bucket = LoadBuilding(part);
    if (bucket < 0 || !g_physic_building[bucket].m_physic)
        return;
    if (BodyPosition(g_physic_building[bucket].m_physic).m_y >= 0) {
        StopZoneClock();
        return;
    }
    if (!g_mission.m_tmp_zone)
        StartZoneClock();
    if (part.m_point_time == 0 || Since(g_mission.m_tmp_point_time) > part.m_point_time) {
        g_heli_water_full = true;
        Advance();
    }
}

// Water fell and fire is left: back to the bucket part. A script whose first
// part puts out fire has no bucket part before it and stays. Fire is only
// counted as left once the drop's water is all spent: the bucket is empty
// seconds before its last water lands, and a drop that put the last flames
// out sent the pilot back for water to a fire already out.
void ExtinguishRule() {
    // Once water has fallen, a fire that is out is out, with water in the
    // bucket or not: a mission of several trips asked for water on flames a
    // drop before had put out, and waited for it for ever.
    if (FireIsOut()) {
        GameFadeRequest(GFA_MISSION_PART_COMPLETTE);
        return;
    }
    if (g_heli_water_full || !g_update_fire)
        return;
    if (WaterLives() || g_mission.m_part_num == 0)
        return;
    --g_mission.m_part_num;
    g_mission.m_dialog_time = kPartDialogTime;
    g_mission.m_text_update = true;
    game_missions_part_t& bucketPart = *MissionCurrentPart();
    if (!bucketPart.m_target_once)
        for (game_missions_part_target_t& target : bucketPart.m_target)
            target.m_done = false;
}

void SinkRule(const game_missions_part_t& part) {
    if (LoadHooked())
        return;
    const int ship = LoadBuilding(part);
    if (ship < 0 || !g_physic_building[ship].m_physic)
        return;
    if (BodyPosition(g_physic_building[ship].m_physic).m_y < 0)
        Advance();
}

void CheckPart(game_missions_part_t& part, const dVector& p) {
    switch (part.m_type) {
    case 0:
    case 1:
    case 2:
    case 9: ZoneRule(part, p); break;
    case 3: HookRule(part); break;
    case 4: DeliveryRule(part); break;
    case 5: FillRule(part); break;
    case 6: ExtinguishRule(); break;
    case 10: SinkRule(part); break;
    default: break;
    }
}

// ---- completion steps ---------------------------------------------------------------------------

// People marked trash are released at the completion steps.
void ClearTrash() {
    for (ZAV_Actor& a : g_actor) {
        if (!a.m_used || !a.m_trash)
            continue;
        a.m_show = a.m_trash = a.m_req = a.m_stop_move = a.m_flare_help = a.m_zombie = false;
        a.m_move = 0;
    }
}

// The people of the multi-target board: hidden, and recorded as the part's
// passengers while there is room.
void Board(game_missions_part_t& part) {
    if (!ValidTarget(g_mission.m_multi_target_index))
        return;
    const game_missions_part_target_t& target = part.m_target[g_mission.m_multi_target_index];
    for (int e = 0; target.m_actor && e < target.m_actor_max; ++e) {
        const game_missions_part_target_actor_t& entry = target.m_actor[e];
        if (entry.m_index < 0 || !g_actor[entry.m_index].m_used)
            continue;
        g_actor[entry.m_index].m_show = false;
        if (part.m_actor_in_heli_num < ACTOR_IN_HELI_MAX)
            part.m_actor_in_heli[part.m_actor_in_heli_num++] = entry;
    }
}

// The ground under (x, z) seen from the helicopter's height: what a ray down
// finds, else the terrain.
float GroundUnder(float x, float y, float z) {
    btVector3 hit, normal;
    if (m_dynamicsWorld && ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(x, y, z), btVector3(x, y - 100, z), hit, normal))
        return hit.y();
    return GetLandHeight(x, z);
}

// A leaving passenger stands beside the helicopter, facing it: on the side
// away from the walk-to point when there is one, at the zone's edge.
void PlaceBesideHelicopter(ZAV_Actor& a, const game_missions_part_t& part) {
    const dVector h = HullPosition();
    float angle;
    if (part.m_target[0].m_actor_target_point[3] <= 0) {
        angle = ZAV_Rndf(0, 360);
    } else {
        const float* point = g_actor_target.m_point;
        const float base = ZAV_LookAtX(point[0], point[2], h.m_x, h.m_z) + 180;
        angle = ZAV_Rndf(0, 100) >= 50 ? base + ZAV_Rndf(0, 90) : base - ZAV_Rndf(0, 90);
    }
    float d = 0.25f * vehicle[0].camodl;
    if (ValidTarget(g_mission.m_multi_target_index) && part.m_target[g_mission.m_multi_target_index].m_point[3] > 0)
        d = part.m_target[g_mission.m_multi_target_index].m_point[3];
    a.m_pos.m_x = h.m_x + std::sin(angle * kDegree) * d;
    a.m_pos.m_z = h.m_z + std::cos(angle * kDegree) * d;
    a.m_pos.m_y = GroundUnder(a.m_pos.m_x, h.m_y, a.m_pos.m_z);
    a.m_rot.m_x = ZAV_LookAtX(h.m_x, h.m_z, a.m_pos.m_x, a.m_pos.m_z) + 180;
    ActorSetAnimation(&a, ANIM_STAY);
}

void LeaveHelicopter(const game_missions_part_target_actor_t& entry, const game_missions_part_t& part) {
    if (entry.m_index < 0 || entry.m_type < 0)
        return;
    ZAV_Actor& a = g_actor[entry.m_index];
    if (a.m_used)
        a.m_model.Unload();
    if (g_actor_target.m_point[3] > 0) {
        a.m_look_at = 0;
        if (g_actor_target.m_actor_max < ACTOR_MAX)
            g_actor_target.m_index[g_actor_target.m_actor_max++] = entry.m_index;
    } else {
        a.m_look_at = entry.m_look_at ? 1.0f : 0.0f;
    }
    ActorClone(&a, &g_actor_source[entry.m_type]);
    a.m_used = a.m_show = a.m_trash = true;
    a.m_req = a.m_stop_move = a.m_flare_help = false;
    PlaceBesideHelicopter(a, part);
}

// The passengers of part `out` (of every earlier part when it is this one)
// get out and, with a walk-to point, walk there.
void PassengersLeave(const game_missions_part_t& part, int k) {
    g_actor_target.m_actor_max = 0;
    if (part.m_target[0].m_actor_target_point[3] > 0)
        for (int i = 0; i < 4; ++i)
            g_actor_target.m_point[i] = part.m_target[0].m_actor_target_point[i];
    const int out = part.m_actor_out_part_index;
    const int first = out == k ? 0 : out, last = out == k ? k - 1 : out;
    for (int q = first; q <= last; ++q) {
        game_missions_part_t& leaving = g_mission.m_part[q];
        for (int e = 0; e < leaving.m_actor_in_heli_num; ++e)
            LeaveHelicopter(leaving.m_actor_in_heli[e], part);
        leaving.m_actor_in_heli_num = 0;
    }
}

// The profile's reward: the next mission of this map, or the next map once
// this one's last mission is done.
void RewardProfile() {
    stats.missions_done += 1;
    stats.reputation += g_mission.m_reputation;
    if (ExistMissionFile(level, g_mission.m_num + 1)) {
        g_mission.m_num += 1;
        if (stats.maxlevel == level)
            stats.maxmission += 1;
    } else if (stats.maxlevel == level && stats.maxlevel < kLastMapOpened) {
        stats.maxlevel += 1;
        level = stats.maxlevel;
        stats.maxmission = 1;
        g_mission.m_num = 1;
        first_load = true;
    }
    SaveStats(activeprofile);
}

void MissionSucceeded() {
    StopMusicAction();
    PlayMusicSuccess();
    PlayLectorForMissionPart(true);
    RewardProfile();
    czywmisji = g_mission_in_progress = g_mission_in_progress_zone = false;
    g_mission.m_dialog_time = kEndDialogTime;
}

// A part that takes over another's targets gets them whole, but keeps its own
// explosion triggers; the people lists stay the other part's.
void CopyTargets(game_missions_part_t& part) {
    const int c = part.m_target_copy;
    if (c < 0 || c >= g_mission.m_part_max)
        return;
    const game_missions_part_t& source = g_mission.m_part[c];
    part.m_target_max = source.m_target_max;
    for (int t = 0; t < source.m_target_max; ++t) {
        game_missions_part_target_t& target = part.m_target[t];
        if (target.m_actor_owned)
            delete[] target.m_actor;
        const game_missions_part_target_t own = target;
        target = source.m_target[t];
        for (int i = 0; i < 4; ++i)
            target.m_explosion_point[i] = own.m_explosion_point[i];
        target.m_explosion = own.m_explosion;
        target.m_actor_owned = false;
    }
}

void StartNextPart(int k) {
    g_mission.m_part_num = k + 1;
    g_mission.m_dialog_time = kPartDialogTime;
    g_mission.m_text_update = true;
    PlayLectorForMissionPart(false);
    game_missions_part_t& next = g_mission.m_part[k + 1];
    SetRope(next.m_rope_type);
    // The next part's rope length, as the build gives the first part its own:
    // kept, a ferry's hoist of 15 units ran on the 9 of the search before it,
    // its hook hanging out of reach of anyone on the deck. A line still out
    // keeps the length it was let out with until it is taken in.
    if (!g_physic_rope_alt)
        SetRopeLen(next.m_rope_len);
    CopyTargets(next);
}

// A crash ends the flight: the failure text is all that is left to read, and
// it says how to go on. While the wreck lies there it stays as it is (the
// objectives key still hides and shows it); faded after eight seconds, a
// player who looked away found a burning wreck without a word.
bool FailureTextHeld() { return g_mission_in_progress && g_mission_failed && !vehicle[0].exist; }

// The level's opening shot shows the place, not the task: the first part's
// text waits through it and runs its whole time once play begins. Counted
// down under the shot, which lasts longer than the text, it was gone before
// the player could act, and the first objective was never seen.
bool TextWaitsForPlay() { return cinematicmode; }

// A menu text without the line end it was read with.
std::string MenuLine(int row) { return std::string(text[row].menu, std::strcspn(text[row].menu, "\r\n")); }

// After the success the end text says how to go on: the game stays in flight
// until the player leaves it.
std::string EndText() {
    return std::string(g_mission_text) + "|" + MenuLine(kTextPress) + "[ESCAPE] " + MenuLine(kTextToTheHangar);
}

}  // namespace

bool MissionHasParts() { return g_mission.m_part && g_mission.m_part_max > 0; }

void UpdateMission() {
    // A text's time is the reader's, so it counts by the frame's time scale,
    // not the world's: below ten frames a second the world slows, reading
    // does not. A text of 100 stays 8.3 s of wall time at any rate from 1 to
    // 60 frames a second, and 8 frames at least below that.
    if (!FailureTextHeld() && !TextWaitsForPlay())
        g_mission.m_dialog_time -= 0.2f * g_rt;
    if (g_mission.m_dialog_time < 0)
        g_mission.m_dialog_time = 0;
    if (g_mission_in_progress) {
        if (g_mission.update)
            g_mission.update(false);
    } else if (g_mission.m_dialog_time != 0) {
        PostDialogLabel(EndText().c_str(), g_mission.m_dialog_time);
    }
}

void Mission(bool) {
    game_missions_part_t* part = MissionCurrentPart();
    if (!part)
        return;
    ShowDialog(*part);
    // The level's opening shot shows the place: the limit and the checks wait
    // for play to begin, as the first text does. Counted under the shot, a
    // player was handed a clock already running.
    if (cinematicmode)
        return;
    StartClocks();
    if (!GateOpen() || g_mission_failed)
        return;
    CheckTimeLimits(*part);
    const dVector p = TestedPosition(*part);
    SetOffExplosions(*part, p);
    if (part->m_actor && !g_helicopter.m_joint)
        MissionFailed();
    if (!g_mission_failed)
        CheckPart(*part, p);
}

void MissionPartStep() {
    g_mission.m_tmp_zone = false;
    ClearTrash();
    game_missions_part_t* part = MissionCurrentPart();
    if (part && part->m_target_actor_action == 1)
        Board(*part);
}

void MissionPartComplette() {
    if (!g_mission.m_part)
        return;
    g_mission.m_tmp_zone = false;
    ClearTrash();
    const int k = g_mission.m_part_num;
    if (game_missions_part_t* part = MissionCurrentPart()) {
        if (part->m_target_actor_action == 2 && part->m_actor_out_part_index >= 0)
            PassengersLeave(*part, k);
        else if (part->m_target_actor_action == 1)
            Board(*part);
    }
    if (k >= g_mission.m_part_max - 1)
        MissionSucceeded();
    else
        StartNextPart(k);
}

void ShowMissionFailedText() { g_mission.m_dialog_time = kPartDialogTime; }

void MissionFailed() {
    g_mission_failed = true;
    ShowMissionFailedText();
    StopMusicAction();
    PlayMusicFailed();
    czywmisji = false;
}

bool MissionIsActorHeliCollision() {
    if (!g_mission_in_progress || !g_helicopter.m_physic || !g_helicopter.m_model)
        return false;
    const dVector h = HullPosition();
    const float reach = 0.25f * g_helicopter.m_model->m_originRadius;
    const int people = g_mission.m_actor_max < ACTOR_MAX ? g_mission.m_actor_max : ACTOR_MAX;
    bool struck = false;
    for (int i = 0; i < people; ++i) {
        ZAV_Actor& a = g_actor[i];
        // The dead are struck once: the rotor over a body fails the mission
        // once, not once a physics step.
        if (!a.m_used || !a.m_show || a.m_trash || a.m_dead)
            continue;
        if (!Radius3dCollisionRadius3d(a.m_pos.m_x, a.m_pos.m_y + kPersonCentre, a.m_pos.m_z, kPersonRadius, h.m_x,
                                       h.m_y, h.m_z, reach))
            continue;
        a.m_dead = true;
        if (a.m_anim_index != ANIM_SWIM)
            ActorSetAnimation(&a, ANIM_CURE);
        struck = true;
    }
    if (struck)
        MissionFailed();
    return struck;
}

void MissionActorGoToTarget() {
    const float* point = g_actor_target.m_point;
    const dVector target(point[0], point[1], point[2], 1);
    for (int i = 0; i < g_actor_target.m_actor_max && i < ACTOR_MAX; ++i) {
        const int slot = g_actor_target.m_index[i];
        if (slot < 0 || slot >= ACTOR_MAX || !g_actor[slot].m_used)
            continue;
        ZAV_Actor& a = g_actor[slot];
        a.m_move = 0;
        a.m_rot.m_x = ZAV_LookAtX(point[0], point[2], a.m_pos.m_x, a.m_pos.m_z) + 180;
        if (g_game_fade == 0) {
            const bool ducked = ActorHeliUpRotorCollision(a.m_pos, kPersonRadius);
            const int walk = a.m_zombie ? (ducked ? ANIM_WALK_BROKEN_TO_HELI : ANIM_WALK_BROKEN)
                                        : (ducked ? ANIM_WALK_TO_HELI : ANIM_WALK);
            ActorSetAnimation(&a, walk);
            a.m_move = 1;
            const float step = g_rt * (a.m_zombie ? 0.0375f : 0.05f);
            a.m_pos.m_x += std::sin(a.m_rot.m_x * kDegree) * step;
            a.m_pos.m_z += std::cos(a.m_rot.m_x * kDegree) * step;
        }
        a.m_pos.m_y = point[1] == -1 ? GetLandHeight(a.m_pos.m_x, a.m_pos.m_z) : point[1];
        if (ZAV_GetDist2d(a.m_pos, target) < point[3] && a.m_trash) {
            a.m_used = a.m_show = a.m_zombie = false;
            a.m_move = 0;
        }
    }
}

void MissionPartActorDefaultAnimation() {
    ForEachMultiTargetPerson([](ZAV_Actor& a) {
        if (a.m_used && !a.m_dead)
            ActorSetAnimation(&a, a.m_default_anim_index);
    });
}

void MissionPartActorAnimation(int anim) {
    ForEachMultiTargetPerson([anim](ZAV_Actor& a) {
        if (!a.m_used || a.m_dead)
            return;
        const int played = anim == ANIM_WALK && a.m_zombie ? ANIM_WALK_BROKEN : anim;
        ActorUpdateMove(&a, played);
        ActorSetAnimation(&a, played);
    });
}

// ---- the fade actions of the mission parts ---------------------------------------------------

namespace {

// The victim the finished part handed over, on the rope.
bool HangVictim() {
    const int source = g_helicopter.m_actor_victim_index;
    if (source < 0 || source >= ACTOR_SOURCE_MAX)
        return false;
    HangActorOnRope(g_helicopter.m_actor_victim, source);
    g_helicopter.m_actor_victim_index = -1;
    return true;
}

// Part completion at full black: the part's rope, objects and building swap
// are cleared up before the next part starts.
void MissionPartCompletteAction() {
    if (!MissionHasParts())
        return;
    // Past the last part there is nothing of the part to clear up, but
    // completing is still how the mission ends.
    if (const game_missions_part_t* part = MissionCurrentPart()) {
        if (part->m_remove_rope)
            RopeDelete();
        if (part->m_remove_object)
            MissionRemoveObjects();
        if (part->m_object_unreplace >= 0 && part->m_object_unreplace < OBJECT_REPLACE_MAX)
            ObjectUnReplace(&g_mission.m_object_replace[part->m_object_unreplace]);
    }
    MissionPartComplette();
    // The victim hangs on the hoist of the part that now runs.
    if (HangVictim()) {
        if (game_missions_part_t* next = MissionCurrentPart()) {
            next->m_rope_type = 0;
            SetRope(next->m_rope_type);
        }
    }
}

void MissionPartStepAction() {
    if (!MissionHasParts())
        return;
    if (const game_missions_part_t* part = MissionCurrentPart(); part && part->m_remove_rope)
        RopeDelete();
    MissionPartStep();
    HangVictim();
}

// The fade machine runs the part completion and the step to the next target
// at full black.
struct MissionFadeActions {
    MissionFadeActions() {
        GameFadeRegisterAction(GFA_MISSION_PART_COMPLETTE, [](float) { MissionPartCompletteAction(); });
        GameFadeRegisterAction(GFA_MISSION_PART_STEP, [](float) { MissionPartStepAction(); });
    }
} g_mission_fade_actions;

}  // namespace
