// The mission people's behaviour and the per-frame people step.
#include "missions.h"

#include "main.h"

void (*g_hoist_message)(const char* text) = AddTextToConsole;

void MissionActorUpdate() {}
void ActorUpdate() {}
