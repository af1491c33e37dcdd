// The settings globals for the game's test programs, with their built-in
// values. The settings part defines them for the game; these definitions are
// weak, so that its definitions take their place wherever a test links it.
#include "main.h"

__attribute__((weak)) int scwidth = 1024;
__attribute__((weak)) int scheight = 768;
__attribute__((weak)) int FX_PCF_QUALITY = 2048;
