// The boot loader's tables that the screens and the fade read, for the game's
// tests until the boot loader defines them. Weak, so that the game's own
// definitions take their place as soon as they exist.
#include "main.h"

__attribute__((weak)) ZAV_Sound music[MAXMUSIC];
__attribute__((weak)) unsigned int gt_map_target = 0;
