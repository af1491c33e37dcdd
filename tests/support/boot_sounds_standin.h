// Stand-ins for the boot loader's sound and music slots, for the test programs
// of screens that play them while the game library does not define them yet.
// Weak, so that the boot loader's own definitions take their place as soon as
// they exist; include in one file of a test program only.
#pragma once

#include "main.h"

__attribute__((weak)) ZAV_Sound sfx[MAXSOUND];
__attribute__((weak)) ZAV_Sound music[MAXMUSIC];
