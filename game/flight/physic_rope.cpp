// The rope. For now the record and the operations the level build calls,
// which build nothing yet.
#include "physic.h"

ZAV_Rope g_rope;

void RopeFree() {}

void RopeInit() {}

ZAV_PhysicRigid* g_physic_rope_alt = nullptr;
btGeneric6DofConstraint* g_joint_rope_alt = nullptr;

void RopeDelete() {}
