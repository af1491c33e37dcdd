// Mission check and completion: the once-a-second test of the current part,
// the completion steps the fade actions run, failure and the passengers' walk.
#include "main.h"
#include "missions.h"
#include "physic.h"

void (*g_mission_dialog)(const char* text, float time, unsigned location) = nullptr;

void UpdateMission() {}
void Mission(bool) {}
void MissionPartComplette() {}
void MissionPartStep() {}
bool MissionIsActorHeliCollision() { return false; }
void MissionFailed() { g_mission_failed = true; }
void MissionActorGoToTarget() {}
void MissionPartActorAnimation(int /*anim*/) {}
void MissionPartActorDefaultAnimation() {}
