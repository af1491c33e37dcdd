// The rope. For now the record and the operations the level build calls,
// which build nothing yet.
#include "physic.h"

ZAV_Rope g_rope;

void RopeFree() {}

void RopeInit() {}
