// The flight's questions to the mission, answered by what the missions
// registered, or as "no mission" where nothing is.
#include "flight/mission_hooks.h"

// Constant-initialised (all null) before any dynamic initialisation, so the
// missions may register from their own static initialisers.
FlightMissionHooks g_flight_mission_hooks = {};

void FlightRegisterMissionHooks(const FlightMissionHooks& hooks) { g_flight_mission_hooks = hooks; }

namespace flight_mission {

namespace {
const FlightMissionHooks& Hooks() { return g_flight_mission_hooks; }
}  // namespace

void PeopleStep() {
    if (Hooks().people_step)
        Hooks().people_step();
}

void WorldStepped() {
    if (Hooks().world_stepped)
        Hooks().world_stepped();
}

void ObjectivesKey() {
    if (Hooks().objectives_key)
        Hooks().objectives_key();
}

void LevelRestart() {
    if (Hooks().level_restart)
        Hooks().level_restart();
}

void LevelRestarted() {
    if (Hooks().level_restarted)
        Hooks().level_restarted();
}

void PhysicsCreated() {
    if (Hooks().physics_created)
        Hooks().physics_created();
}

bool PersonNear(float x, float y, float z, float radius) {
    return Hooks().person_near && Hooks().person_near(x, y, z, radius);
}

bool Runs() { return Hooks().runs && Hooks().runs(); }

bool Failed() { return Hooks().failed && Hooks().failed(); }

void Fail() {
    if (Hooks().fail)
        Hooks().fail();
}

void Crashed() {
    if (Hooks().crashed)
        Hooks().crashed();
}

bool HasParts() { return Hooks().has_parts && Hooks().has_parts(); }

int TargetCount() { return Hooks().target_count ? Hooks().target_count() : 0; }

bool TargetDone(int target) { return Hooks().target_done && Hooks().target_done(target); }

int TargetLoad(int target) { return Hooks().target_load ? Hooks().target_load(target) : -1; }

int TargetPeople(int target) { return Hooks().target_people ? Hooks().target_people(target) : 0; }

const ZAV_Actor* TargetPerson(int target, int person) {
    return Hooks().target_person ? Hooks().target_person(target, person) : nullptr;
}

int HookedTarget() { return Hooks().hooked_target ? Hooks().hooked_target() : -1; }

void SetHookedTarget(int target) {
    if (Hooks().set_hooked_target)
        Hooks().set_hooked_target(target);
}

bool HangRescuer(ZAV_Actor& hero) { return Hooks().hang_rescuer && Hooks().hang_rescuer(hero); }

}  // namespace flight_mission
