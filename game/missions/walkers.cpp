// The walkers of a map and its buildings. For now the counts and the
// operations the level build calls, which load nothing yet.
#include "missions.h"

int g_walker_max = 0;
int g_walker_level_max = 0;

void WalkerLevelInit() {}

void WalkerLevelBuildingsInit() {}

// The mission's walkers come with the walker programs.
void WalkerLevelMissionInit() {}
