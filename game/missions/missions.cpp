// The people sources, the mission people and the base's workstation.
#include "missions.h"

#include <algorithm>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "physics/zav_physic.h"

ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];
ZAV_Actor g_actor[ACTOR_MAX];
dVector g_workstation(0, 0, 0, 0);
bool czywmisji = false;

// Until the mission scripts run, the mission steps have nothing to do.
void MissionPartComplette() {}
void MissionPartStep() {}
void MissionIsActorHeliCollision() {}
void MissionFailed() { g_mission_failed = true; }

// Until the people run, a clone gets no model and nothing animates.
void ActorClone(ZAV_Actor* /*actor*/, ZAV_ActorSource* /*source*/) {}
void ActorSetAnimation(ZAV_Actor* /*actor*/, int /*index*/) {}
void ActorUpdate() {}
