// The flight's questions to the mission, answered by what the missions
// registered, or as "no mission" where nothing is.
#include "flight/mission_hooks.h"

#include <utility>

// Constant-initialised (all null) before any dynamic initialisation, so the
// missions may register from their own static initialisers.
FlightMissionHooks g_flight_mission_hooks = {};

void FlightRegisterMissionHooks(const FlightMissionHooks& hooks) { g_flight_mission_hooks = hooks; }

namespace flight_mission {

namespace {

// Keeps the "no mission" value out of the deduction, so that a plain nullptr
// can stand for a pointer answer.
template <typename T>
struct AsIs {
    using type = T;
};

// Calls the answer registered as `hook`, or gives `unanswered` when nobody
// answers.
template <typename Result, typename... Params, typename... Args>
Result Ask(Result (*FlightMissionHooks::*hook)(Params...), typename AsIs<Result>::type unanswered,
           Args&&... args) {
    const auto answer = g_flight_mission_hooks.*hook;
    return answer ? answer(std::forward<Args>(args)...) : unanswered;
}

// Tells the mission through `hook`; nothing happens when nobody listens.
template <typename... Params, typename... Args>
void Tell(void (*FlightMissionHooks::*hook)(Params...), Args&&... args) {
    if (const auto answer = g_flight_mission_hooks.*hook)
        answer(std::forward<Args>(args)...);
}

using Hooks = FlightMissionHooks;

}  // namespace

void PeopleStep() { Tell(&Hooks::people_step); }
void WorldStepped() { Tell(&Hooks::world_stepped); }
void ObjectivesKey() { Tell(&Hooks::objectives_key); }
void LevelRestart() { Tell(&Hooks::level_restart); }
void LevelRestarted() { Tell(&Hooks::level_restarted); }
void PhysicsCreated() { Tell(&Hooks::physics_created); }
bool PersonNear(float x, float y, float z, float radius) { return Ask(&Hooks::person_near, false, x, y, z, radius); }
bool Runs() { return Ask(&Hooks::runs, false); }
bool Failed() { return Ask(&Hooks::failed, false); }
void Fail() { Tell(&Hooks::fail); }
void Crashed() { Tell(&Hooks::crashed); }
bool HasParts() { return Ask(&Hooks::has_parts, false); }
int TargetCount() { return Ask(&Hooks::target_count, 0); }
bool TargetDone(int target) { return Ask(&Hooks::target_done, false, target); }
int TargetLoad(int target) { return Ask(&Hooks::target_load, -1, target); }
int TargetPeople(int target) { return Ask(&Hooks::target_people, 0, target); }
const ZAV_Actor* TargetPerson(int target, int person) { return Ask(&Hooks::target_person, nullptr, target, person); }
int HookedTarget() { return Ask(&Hooks::hooked_target, -1); }
void SetHookedTarget(int target) { Tell(&Hooks::set_hooked_target, target); }
bool HangRescuer(ZAV_Actor& hero) { return Ask(&Hooks::hang_rescuer, false, hero); }

}  // namespace flight_mission
