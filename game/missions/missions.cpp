// The people sources, the mission people and the base's workstation.
#include "missions.h"

ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];
ZAV_Actor g_actor[ACTOR_MAX];
dVector g_workstation(0, 0, 0, 0);
