// The base's workstation and the shell's "in a mission" flag.
#include "missions.h"

dVector g_workstation(0, 0, 0, 0);
bool czywmisji = false;
