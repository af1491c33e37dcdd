// The in-game keys. For now only the state other parts read.
#include "main.h"

bool guimode = false;
