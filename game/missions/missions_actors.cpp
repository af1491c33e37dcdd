// The people: the source tables, cloning, animations and one actor's frame.
// Every person plays its animations from the shared animation sources: the
// model only borrows the source's keyframes, so all of them need the same
// skeleton, which ActorCheckSkeletons checks after each model list.
#include <string>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/time_scale.h"

ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];
ZAV_Actor g_actor[ACTOR_MAX];

namespace {

constexpr float kAnimateRange = 125;  // people farther from the camera keep their pose
constexpr float kReleaseRange = 250;  // a trashed person goes once the camera is farther

bool ValidAnimation(int anim) { return anim >= 0 && anim < ANIM_MAX; }

bool IsHelpGesture(int anim) { return anim == ANIM_HELP || anim == ANIM_HELP2 || anim == ANIM_HELP_FLARE; }

// Plays source `anim` on the actor; a crowd waving for help starts out of step.
// The source's loop flag is the one the model takes when its blend ends, so it
// is changed only when the skeleton fits and the animation really starts.
void StartAnimation(ZAV_Actor* actor, int anim, bool loop) {
    ZAV_Ms3d_model& source = g_actor_animation_source[anim].m_model;
    const float start = IsHelpGesture(anim) ? static_cast<float>(ZAV_Rndi(0, source.GetTotalFrames() - 1)) : 0.0f;
    const bool old_loop = source.GetLoopAnimation();
    source.SetLoopAnimation(loop);
    if (!actor->m_model.SetJointAnimation(&source, false, start, -1, -1)) {
        source.SetLoopAnimation(old_loop);
        return;
    }
    actor->m_anim_index = anim;
}

// What a person with look-at faces: the hull while the part is flown, else
// the pilot on foot; false with neither.
bool LookAtTarget(dVector& target) {
    const game_missions_part_t* part = g_mission_in_progress ? MissionCurrentPart() : nullptr;
    if (part && part->m_actor) {
        if (!g_helicopter.m_physic || !g_helicopter.m_physic->m_body)
            return false;
        target = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_posit;
        return true;
    }
    if (!g_physic_player || !g_physic_player->m_body)
        return false;
    target = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body).m_posit;
    return true;
}

bool IsEmptySlot(ZAV_Ms3d_model& model) { return model.GetNumJoints() == 0 && model.GetNumGroups() == 0; }

// The joint count every person must share: the first loaded people source's.
int PeopleJointCount() {
    for (int i = 0; i < ACTOR_PEOPLE_MAX; ++i)
        if (!IsEmptySlot(g_actor_source[i].m_model))
            return g_actor_source[i].m_model.GetNumJoints();
    return -1;
}

int LogOddSkeleton(const char* table, int slot, ZAV_Ms3d_model& model, int joints) {
    if (IsEmptySlot(model) || (joints > 0 && model.GetNumJoints() == joints))
        return 0;
    const std::string line = std::string("skeleton: ") + table + " " + std::to_string(slot) + " has " +
                             std::to_string(model.GetNumJoints()) + " joints, the people have " +
                             std::to_string(joints) + "; its animations will not play";
    AddToLog(line.c_str());
    return 1;
}

}  // namespace

bool ActorClone(ZAV_Actor* actor, ZAV_ActorSource* source) {
    actor->m_anim_index = -1;
    return source && actor->m_model.Clone(&source->m_model);
}

void ActorSetAnimation(ZAV_Actor* actor, int anim) {
    if (!ValidAnimation(anim) || anim == actor->m_anim_index)
        return;
    StartAnimation(actor, anim, true);
}

void ActorSetAnimation(ZAV_Actor* actor, int anim, bool loop) {
    if (!ValidAnimation(anim) || anim == actor->m_anim_index) {
        // From frame 0 over the whole range: the bare StartAnimation() keeps the frame.
        actor->m_model.StartAnimation(0.0f);
        return;
    }
    StartAnimation(actor, anim, loop);
}

int ActorUpdateMove(ZAV_Actor* actor, int anim) {
    switch (anim) {
    case ANIM_WALK:
    case ANIM_WALK2:
    case ANIM_WALK_TO_HELI:
    case ANIM_WALK_BROKEN:
    case ANIM_WALK_BROKEN_TO_HELI: actor->m_move = 1; break;
    case ANIM_RUN:
    case ANIM_RUN2:
    case ANIM_RUN_TO_HELI: actor->m_move = 2; break;
    default: actor->m_move = 0; break;
    }
    return anim;
}

void ActorUpdateAnimUpRotor(ZAV_Actor* actor, bool in_rotor_zone) {
    const int anim = actor->m_anim_index;
    int ducked_or_upright = anim;
    if (in_rotor_zone) {
        if (anim == ANIM_WALK || anim == ANIM_WALK2)
            ducked_or_upright = ANIM_WALK_TO_HELI;
        else if (anim == ANIM_RUN || anim == ANIM_RUN2)
            ducked_or_upright = ANIM_RUN_TO_HELI;
        else if (anim == ANIM_WALK_BROKEN)
            ducked_or_upright = ANIM_WALK_BROKEN_TO_HELI;
    } else {
        if (anim == ANIM_WALK_TO_HELI)
            ducked_or_upright = actor->m_anim_walk_index;
        else if (anim == ANIM_RUN_TO_HELI)
            ducked_or_upright = actor->m_anim_run_index;
        else if (anim == ANIM_WALK_BROKEN_TO_HELI)
            ducked_or_upright = ANIM_WALK_BROKEN;
    }
    ActorSetAnimation(actor, ducked_or_upright);
}

void ActorUpdate(ZAV_Actor* actor) {
    if (!actor->m_used || !actor->m_show)
        return;
    const dVector& p = actor->m_pos;
    const float distance = CheckDistance3(p.m_x, p.m_y, p.m_z, cam.x, cam.y, cam.z);
    if (distance > kReleaseRange && actor->m_trash) {
        actor->m_used = false;
        actor->m_show = false;
        return;
    }
    if (distance >= kAnimateRange)
        return;
    dVector target;
    if (actor->m_look_at != 0 && LookAtTarget(target))
        actor->m_rot.m_x = ZAV_LookAtX(target.m_x, target.m_z, p.m_x, p.m_z) + 180;
    actor->m_model.UpdateAnimation(1.0f, g_rt);
    actor->m_model.UpdateAnimationData();
}

int ActorCheckSkeletons() {
    const int joints = PeopleJointCount();
    if (joints < 0)
        return 0;
    int odd = 0;
    for (int i = 0; i < ACTOR_PEOPLE_MAX; ++i)
        odd += LogOddSkeleton("people source", i, g_actor_source[i].m_model, joints);
    for (int i = 0; i < ANIM_MAX; ++i)
        odd += LogOddSkeleton("animation source", i, g_actor_animation_source[i].m_model, joints);
    return odd;
}

void HangActorOnRope(ZAV_Actor& actor, int source) {
    if (actor.m_used)
        actor.m_model.Unload();
    ActorClone(&actor, &g_actor_source[source]);
    actor.m_used = true;
    actor.m_show = true;
    actor.m_trash = false;
    ActorSetAnimation(&actor, ANIM_ROPE);
}
