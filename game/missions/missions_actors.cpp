// The people: the source tables, cloning, animations and one actor's frame.
#include "missions.h"

ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];
ZAV_Actor g_actor[ACTOR_MAX];

bool ActorClone(ZAV_Actor* actor, ZAV_ActorSource* source) {
    actor->m_anim_index = -1;
    return source && actor->m_model.Clone(&source->m_model);
}

void ActorSetAnimation(ZAV_Actor* /*actor*/, int /*anim*/) {}
void ActorSetAnimation(ZAV_Actor* /*actor*/, int /*anim*/, bool /*loop*/) {}
int ActorUpdateMove(ZAV_Actor* actor, int anim) {
    actor->m_move = 0;
    return anim;
}
void ActorUpdateAnimUpRotor(ZAV_Actor* /*actor*/, bool /*in_rotor_zone*/) {}
void ActorUpdate(ZAV_Actor* /*actor*/) {}
int ActorCheckSkeletons() { return 0; }
