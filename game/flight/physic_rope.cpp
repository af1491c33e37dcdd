// The rope under the helicopter. For now only the state other parts read.
#include "physic.h"

ZAV_PhysicRigid* g_physic_rope_alt = nullptr;
btGeneric6DofConstraint* g_joint_rope_alt = nullptr;

void RopeDelete() {}
