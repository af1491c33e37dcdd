// The running mission. For now only the state other parts read.
#include "missions.h"

game_missions_t g_mission = {1, 0, 0, 0, 0, nullptr};
ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];
dVector g_workstation(0, 0, 0, 0);
dlc_t g_heli_dlc = {};
