// The running mission. For now only the state other parts read.
#include "missions.h"

game_missions_t g_mission = {1, 0, 0, 0, 0, nullptr};
