// What the flight asks of the mission that runs. The flight steps bodies and
// knows no mission; the missions register their answers once, before the game
// runs. A question nobody answers reads as "no mission runs".
#pragma once

struct ZAV_Actor;
struct ZAV_MemData;

struct FlightMissionHooks {
    // ---- the frame ----
    void (*people_step)();    // the people's frame, before the world steps
    void (*world_stepped)();  // after the world stepped: the rotor against the people
    void (*objectives_key)(); // the player asked to show or hide the objectives

    // ---- the level ----
    void (*level_restart)();   // a level reset rewinds the mission, mid-way through the reset
    void (*level_restarted)(); // the end of a level reset: the mission's walkers and walk-to point
    void (*physics_created)(); // a new physics world: the mission places no objects in it yet
    // A person of the mission stands within `radius` of x, y, z (as spheres of
    // that radius round both).
    bool (*person_near)(float x, float y, float z, float radius);

    // ---- the outcome ----
    bool (*runs)();            // a built mission runs
    bool (*failed)();          // the running mission failed already
    void (*fail)();            // the flight failed the mission (a struck load, a struck pilot)
    void (*crashed)();         // the helicopter crashed
    bool (*has_parts)();

    // ---- the current part's targets ----
    int (*target_count)();              // targets of the current part; 0 without one
    bool (*target_done)(int target);
    int (*target_load)(int target);     // the building a target names, -1 none
    int (*target_people)(int target);   // people listed at a target
    // Person `person` of target `target`, null when the entry names no slot.
    const ZAV_Actor* (*target_person)(int target, int person);
    int (*hooked_target)();             // the target whose load is on the hook; -1 none
    void (*set_hooked_target)(int target);
    // Hangs the current part's rescuer on the rescue rope; false when the part
    // names none.
    bool (*hang_rescuer)(ZAV_Actor& hero);

    // ---- snapshots ----
    void (*snapshot_capture)(ZAV_MemData& record);
    // Why the mission half of a record taken in a mission cannot be applied, or null.
    const char* (*snapshot_fault)(const ZAV_MemData& record);
    void (*snapshot_apply)(const ZAV_MemData& record);
};

// The answers the missions registered; every member null until then.
extern FlightMissionHooks g_flight_mission_hooks;
// Replaces every answer at once.
void FlightRegisterMissionHooks(const FlightMissionHooks& hooks);

// What the flight code calls: each reads as "no mission" when unanswered.
namespace flight_mission {
void PeopleStep();
void WorldStepped();
void ObjectivesKey();
void LevelRestart();
void LevelRestarted();
void PhysicsCreated();
bool PersonNear(float x, float y, float z, float radius);
bool Runs();
bool Failed();
void Fail();
void Crashed();
bool HasParts();
int TargetCount();
bool TargetDone(int target);
int TargetLoad(int target);
int TargetPeople(int target);
const ZAV_Actor* TargetPerson(int target, int person);
int HookedTarget();
void SetHookedTarget(int target);
bool HangRescuer(ZAV_Actor& hero);
}  // namespace flight_mission
