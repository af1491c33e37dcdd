// The player-action map and the steering device for the game's test and fuzz
// programs. The player actions define them for the game; these definitions are
// weak, so that its definitions take their place wherever a program links it.
#include "main.h"

__attribute__((weak)) ZAV_PlayerInput* g_player_input = nullptr;
__attribute__((weak)) int steeringtype = 0;
