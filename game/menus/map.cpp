// The minimap. For now only the state other parts read.
#include "main.h"

bool g_map = false;
