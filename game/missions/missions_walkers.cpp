// The walkers of a map, its buildings and its missions: loading, placing and
// the step of every frame.
#include "missions.h"

int g_walker_max = 0;
int g_walker_level_max = 0;

void WalkerLevelInit() {}

void WalkerLevelBuildingsInit() {}

// The mission's walkers come with the walker programs.
void WalkerLevelMissionInit() {}
