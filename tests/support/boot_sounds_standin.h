// Stand-ins for the boot loader's sound and music slots, for the test programs
// of screens that play them while the game library does not define them yet.
// Include in one file of a test program only; delete once the boot loader
// (shell/loading.cpp) defines the slots, which the linker then reports twice.
#pragma once

#include "main.h"

ZAV_Sound sfx[MAXSOUND];
ZAV_Sound music[MAXMUSIC];
