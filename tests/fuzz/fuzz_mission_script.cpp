// Feeds arbitrary text to the mission script reader as a script file: every
// index it stores must lie inside the table it will index, and the release
// afterwards must free exactly what was read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "flight/actor.h"
#include "missions/missions.h"
#include "shell/texts.h"
#include "text_mode.h"

namespace {

// Both ends are inclusive, so an index is checked against its table size minus 1, while a count
// may equal the size.
bool In(int value, int low, int high) { return value >= low && value <= high; }

// An m_index or m_type of -1 passes as "none". With m_type at -1 the function returns before it
// looks at m_anim, which may then hold anything.
bool PersonInRange(const game_missions_part_target_actor_t& person) {
    if (!In(person.m_index, -1, ACTOR_MAX - 1) || !In(person.m_type, -1, ACTOR_SOURCE_MAX - 1))
        return false;
    return person.m_type == -1 || In(person.m_anim, 0, ANIM_MAX - 1);
}

bool TargetInRange(const game_missions_part_target_t& target) {
    if (!In(target.m_index, -1, MISSION_OBJECT_MAX - 1) || !In(target.m_actor_max, 0, MISSION_TARGET_ACTOR_MAX))
        return false;
    // The array must exist exactly when the count is above zero. Testing this first keeps the loop
    // below from indexing a null m_actor.
    if ((target.m_actor != nullptr) != (target.m_actor_max > 0))
        return false;
    for (int i = 0; i < target.m_actor_max; ++i)
        if (!PersonInRange(target.m_actor[i]))
            return false;
    return true;
}

bool PartInRange(const game_missions_part_t& part) {
    // Links between parts are bounded by the parts this mission really has, not by
    // MISSION_PART_MAX: with 3 parts, -1 to 2 pass and 3 fails.
    const int parts = g_mission.m_part_max;
    if (!In(part.m_target_max, 0, MULTITARGET_MAX - 1) || !In(part.m_target_copy, -1, parts - 1) ||
        !In(part.m_actor_out_part_index, -1, parts - 1) || !In(part.m_object_unreplace, -1, OBJECT_REPLACE_MAX - 1) ||
        !In(part.m_actor_hero_index, 0, ACTOR_SOURCE_MAX - 1) || !In(part.m_pole_fire_max, 0, MISSION_PART_FIRE_MAX))
        return false;
    if ((part.m_pole_fire != nullptr) != (part.m_pole_fire_max > 0))
        return false;
    for (int i = 0; i < part.m_pole_fire_max; ++i)
        if (!In(part.m_pole_fire[i].m_x, 0, 499) || !In(part.m_pole_fire[i].m_z, 0, 499))
            return false;
    // Walks the whole m_target array whatever m_target_max says, so entries past that count must
    // hold valid values too.
    for (const game_missions_part_target_t& target : part.m_target)
        if (!TargetInRange(target))
            return false;
    return true;
}

// A ship whose m_index is -1 is skipped. The others must each name a different index, so two ships
// both holding 4 fail. The range test comes before used[] is read, which keeps that lookup inside
// the array.
bool ShipsInRange() {
    bool used[MISSION_SHIP_MAX] = {};
    for (const game_missions_ship_t& ship : g_mission.m_ship) {
        if (ship.m_index == -1)
            continue;
        if (!In(ship.m_index, 0, MISSION_SHIP_MAX - 1) || used[ship.m_index])
            return false;
        used[ship.m_index] = true;
    }
    return true;
}

bool MissionInRange() {
    // The part count and pointer are settled here, before the loop further down indexes m_part and
    // PartInRange takes its limit from m_part_max.
    if (!In(g_mission.m_part_max, 0, MISSION_PART_MAX) || (g_mission.m_part != nullptr) != (g_mission.m_part_max > 0))
        return false;
    if (g_mission.m_object_max > MISSION_OBJECT_MAX || g_mission.m_object_replace_max > OBJECT_REPLACE_MAX ||
        g_mission.m_force_pole_fire_max > FORCE_POLE_FIRE_MAX || !In(g_mission.m_actor_max, 0, ACTOR_MAX))
        return false;
    for (const game_missions_object_t& object : g_mission.m_object)
        if (!In(object.m_index, 0, 299))
            return false;
    for (const game_missions_object_replace_t& swap : g_mission.m_object_replace)
        if (!In(swap.m_typ, 0, 299))
            return false;
    for (const game_missions_force_pole_fire_t& fire : g_mission.m_force_pole_fire)
        if (!In(fire.m_x, 0, 499) || !In(fire.m_z, 0, 499))
            return false;
    for (int i = 0; i < g_mission.m_part_max; ++i)
        if (!PartInRange(g_mission.m_part[i]))
            return false;
    return ShipsInRange() && memchr(g_mission_text, 0, sizeof g_mission_text) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    // g_mission outlives a run, so it is reset to keep one input's values from being judged with
    // the next. The assignment also overwrites m_part, so the parts must already have been
    // released by the call that ends each run.
    g_mission = game_missions_t{};
    ZAV_MissionPrepareText(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()), "fuzz");
    if (!MissionInRange())
        abort();
    ZAV_MissionPartFree();
    return 0;
}
