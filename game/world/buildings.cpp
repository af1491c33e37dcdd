// The placed buildings of a map and their physics records. For now only the
// tables that other parts read; a map's buildings fill them when it loads.
#include "main.h"

budynki building[BUILDINGS_MAX];
int MAXBUILDINGS = 0;
ZAV_DynamicObject g_physic_building[BUILDINGS_MAX];
