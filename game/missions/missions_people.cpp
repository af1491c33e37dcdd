// The mission people's behaviour and the per-frame people step: signal
// flares, walking to the helicopter, the hoist rescue's guidance with the
// fades that lower and raise the rescuer, ducking under the rotor, the winch
// and the walkers.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "world/particles.h"
#include "world/terrain.h"

void (*g_hoist_message)(const char* text) = AddTextToConsole;

namespace {


// Signal flares.
constexpr float kFlareMinRange = 100;  // nearer than this nobody fires
constexpr float kFlareMaxRange = 6000;
constexpr float kFlareGravity = 0.0015f;
constexpr float kFlareWindDrift = -0.05f;  // drifts against the wind's direction vector
constexpr int kFlarePauseMin = 2500;       // ms between flares
constexpr int kFlarePauseMax = 7500;
constexpr int kFlareSmokeType = 15;

// Walking to the helicopter.
constexpr float kWalkSpeed = 0.05f;
constexpr float kZombieWalkSpeed = 0.0375f;
constexpr float kPilotWalkRadius = 0.6f;
constexpr float kHookWalkRadius = 2.0f;
constexpr float kRotorZoneRadius = 0.6f;

// The hoist guidance.
constexpr float kMaxHoverAboveHead = 30;
constexpr float kMaxHoverSpeed = 15;
constexpr float kLowerSpeed = 0.05f;
constexpr float kWindInBrokenOff = 0.1f;
constexpr float kWindInLeftZone = 0.05f;
constexpr float kWindInHooked = 0.01f;
constexpr float kRescuerShortOfRope = 2;  // the rescuer stops this far above the rope's end
constexpr int kRayMask = 0x404;

// What the guidance tells the pilot; each hint is an in-game text row.
enum HoistHint {
    kHintAllClear = -1,   // row 11: all clear, lowering, or the victim hooked
    kHintBelowRope,       // row 16: the winch sits lower than the rope is long, or something is below
    kHintTooHigh,         // row 17: over 30 units above the victim's head
    kHintTooFast,         // row 18: faster than 15
    kHintRescuerBlocked,  // row 19: rescuer down, the line would touch something or reach below 0
    kHintRescuerTooHigh,  // row 20
    kHintRescuerTooFast,  // row 21
};

int HintTextRow(int hint) { return hint == kHintAllClear ? 11 : 16 + hint; }

void PostHint(int hint) {
    if (g_hoist_message)
        g_hoist_message(text[HintTextRow(hint)].ingame);
}

btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }
btRigidBody* PilotBody() { return g_physic_player ? g_physic_player->m_body : nullptr; }

float HullSpeed(btRigidBody* hull) {
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    return std::sqrt(v % v);
}

bool IsRescueHoist() { return g_rope_type == 3; }

// Winds the rescuer in; once up, asks for the fade that takes him aboard
// (every frame until the fade takes over).
void WindIn(float speed) {
    float& length = g_helicopter.m_rescue_rope_len;
    if (length > 0)
        length -= speed * g_rt;
    if (length <= 0) {
        length = 0;
        GameFadeRequest(GFA_HELI_ROPE_RESCUE_OUT);
    }
}

// A busy person is left alone and a swimmer never changes its animation.
bool KeepsItsAnimation(const ZAV_Actor& actor) {
    return actor.m_anim_index == ANIM_WORK || actor.m_default_anim_index == ANIM_SWIM;
}

void ReturnToDefault(ZAV_Actor& actor) {
    if (!KeepsItsAnimation(actor))
        ActorSetAnimation(&actor, actor.m_default_anim_index);
}

// One call's working values: the reference point the people react to, the
// walk radius and the two flags of the winch.
struct PeopleFrame {
    const game_missions_part_t* part;
    btRigidBody* hull;
    dVector point;
    float radius = 0;
    bool winch_up = false;  // the helicopter left the zone with the rescuer down
    bool lowering = false;  // the rescuer is being lowered this frame
};

// The flight of one flare: fired when the pause is over and the reference
// point is neither too near nor too far, smoking on its way, out below the ground.
void FlareStep(ZAV_Actor& actor, const dVector& point) {
    if (!actor.m_flare_used && g_timer - actor.m_flare_time > actor.m_flare_time_delay) {
        const float distance = CheckDistance(point.m_x, point.m_z, actor.m_pos.m_x, actor.m_pos.m_z);
        if (distance > kFlareMinRange && distance < kFlareMaxRange) {
            actor.m_flare_used = true;
            actor.m_flare_pos = actor.m_pos;
            actor.m_flare_pos.m_w = 1.0f;  // vertical speed, units per frame
        }
    }
    if (!actor.m_flare_used)
        return;
    dVector& flare = actor.m_flare_pos;
    flare.m_w -= kFlareGravity * g_rt;
    flare.m_y += flare.m_w;
    if (wind.strength != 0) {
        flare.m_x += std::sin(wind.rotx * kDegToRad) * wind.strength * kFlareWindDrift;
        flare.m_z += std::cos(wind.rotx * kDegToRad) * wind.strength * kFlareWindDrift;
    }
    for (int i = 0; i < 2; ++i) {
        const float size = 0.25f + 0.02f * static_cast<float>(ZAV_Rand() % 100);
        const float life = 50.0f + static_cast<float>(ZAV_Rand() % 50);
        const float rotx = static_cast<float>(ZAV_Rand() % 360);
        const float roty = static_cast<float>(-(ZAV_Rand() % 20) - 80);
        const float speed = 0.005f + 0.005f * static_cast<float>(ZAV_Rand() % 10);
        AddFlare(kFlareSmokeType, flare.m_x, flare.m_y, flare.m_z, size, life, rotx, roty, speed, 1.0f, 1.0f);
    }
    if (flare.m_y < 0 || flare.m_y < GetLandHeight(flare.m_x, flare.m_z)) {
        actor.m_flare_used = false;
        actor.m_flare_time = g_timer;
        actor.m_flare_time_delay = static_cast<unsigned int>(ZAV_Rndi(kFlarePauseMin, kFlarePauseMax));
    }
}

// Whether anything (but the hull) lies within `length` straight below `from`.
bool RayHitsBelow(btRigidBody* hull, const dVector& from, float length) {
    const btVector3 start(from.m_x, from.m_y, from.m_z);
    btVector3 hit, normal;
    return ZAV_PhysicGetRayBody(m_dynamicsWorld, start, start - btVector3(0, length, 0), kRayMask, hull, hit,
                                normal) != nullptr;
}

void SetGuidanceAnimation(ZAV_Actor& actor, int anim, bool& walk) {
    if (KeepsItsAnimation(actor))
        return;
    if (anim == ANIM_WALK) {
        if (actor.m_stop_move)
            return;
        walk = true;
    }
    ActorSetAnimation(&actor, anim);
}

// The rescuer on the line: lowered while the pilot hovers low, slow and clear
// of obstacles, wound in when not; once fully down the victim comes to the hook.
void GuideWithRescuerDown(PeopleFrame& frame, ZAV_Actor& actor, const dVector& winch, float head, bool& walk) {
    const bool hooked = g_helicopter.m_actor_victim.m_used;
    const float rope = g_rope_len;
    float& length = g_helicopter.m_rescue_rope_len;
    if (hooked) {
        PostHint(kHintAllClear);
        return;
    }
    int hint = kHintAllClear;
    dVector rope_joint;
    if (ZAV_PhysicBodyGetJointPosition(frame.hull, g_helicopter.m_joint_line_index, rope_joint)) {
        const float speed = HullSpeed(frame.hull);
        if (RayHitsBelow(frame.hull, rope_joint, rope) || rope_joint.m_y - rope < 0)
            hint = kHintRescuerBlocked;
        else if (winch.m_y - head > kMaxHoverAboveHead)
            hint = kHintRescuerTooHigh;
        else if (speed > kMaxHoverSpeed)
            hint = kHintRescuerTooFast;
    }
    if (hint != kHintAllClear) {
        ReturnToDefault(actor);
        WindIn(kWindInBrokenOff);
        PostHint(hint);
    } else {
        frame.lowering = true;
        const float fully_down = rope - kRescuerShortOfRope;
        if (length < fully_down)
            length = std::fmin(length + kLowerSpeed * g_rt, fully_down);
        PostHint(kHintAllClear);
    }
    if (length != rope - kRescuerShortOfRope)
        return;
    const dVector& p = actor.m_pos;
    const float to_hook = CheckDistance3(p.m_x, p.m_y, p.m_z, frame.point.m_x, frame.point.m_y, frame.point.m_z);
    SetGuidanceAnimation(actor, to_hook < 2 * frame.radius ? ANIM_STAY : ANIM_WALK, walk);
}

// Before the rescuer goes down: the pilot is told what keeps him from it, and
// fade 5 puts the rescuer on the line once the line would reach down clear.
void GuideBeforeRescuer(const PeopleFrame& frame, const dVector& winch, float head) {
    const float rope = g_rope_len;
    const float speed = HullSpeed(frame.hull);
    int hint = kHintAllClear;
    if (!g_physic_rope_alt) {
        if (winch.m_y - rope < 0)
            hint = kHintBelowRope;
        else if (winch.m_y - head > kMaxHoverAboveHead)
            hint = kHintTooHigh;
        else if (speed > kMaxHoverSpeed)
            hint = kHintTooFast;
    }
    dVector rope_joint;
    if (winch.m_y - head >= kMaxHoverAboveHead || speed >= kMaxHoverSpeed ||
        !ZAV_PhysicBodyGetJointPosition(frame.hull, g_helicopter.m_joint_line_index, rope_joint)) {
        PostHint(hint);
        return;
    }
    if (RayHitsBelow(frame.hull, rope_joint, rope)) {
        PostHint(kHintBelowRope);
        return;
    }
    if (rope_joint.m_y - rope > 0)
        GameFadeRequest(GFA_HELI_ROPE_RESCUE_IN);
    PostHint(hint);
}

// The person to hoist: recorded on the helicopter, guided over the zone,
// given up when the helicopter leaves it. Returns whether it walks to the hook.
bool HoistVictim(PeopleFrame& frame, ZAV_Actor& actor, const game_missions_part_target_actor_t& record, int target) {
    if (g_physic_rope_alt && g_physic_rope_alt->m_body) {
        frame.point = ZAV_PhysicBodyGetMatrix(g_physic_rope_alt->m_body).TransformVector(g_joint_position_b);
        frame.radius = kHookWalkRadius;
    } else {
        frame.radius = 0;
    }
    dVector winch = ZAV_PhysicBodyGetMatrix(frame.hull).m_posit;
    ZAV_PhysicBodyGetJointStaticPosition(frame.hull, g_helicopter.m_joint_line_index, winch);
    const float head = actor.m_pos.m_y + ACTOR_H;
    const float* zone = frame.part->m_target[target].m_point;
    const bool over_zone = CheckDistance(winch.m_x, winch.m_z, zone[0], zone[2]) < zone[3];
    // The person under the winch is the one being hoisted. With several to
    // hoist, whoever came last in the part's list took the place of the one
    // below, and the check never counted that one's hoist.
    if (over_zone || g_helicopter.m_mission_target_index < 0) {
        g_helicopter.m_actor_victim_index = record.m_type;
        g_helicopter.m_mission_target_index = target;
    }
    bool walk = false;
    if (g_player_active || !IsRescueHoist())
        return walk;
    if (over_zone) {
        if (g_joint_rope_alt)
            GuideWithRescuerDown(frame, actor, winch, head, walk);
        else
            GuideBeforeRescuer(frame, winch, head);
    } else if (g_joint_rope_alt) {
        ReturnToDefault(actor);
        frame.winch_up = true;
    }
    return walk;
}

// Ordinary people in multi-target mode walk to the hull or to the pilot.
bool WalkToHelicopter(PeopleFrame& frame) {
    if (g_mission.m_multi_target_index < 0)
        return false;
    if (frame.part->m_actor) {
        frame.point = ZAV_PhysicBodyGetMatrix(frame.hull).m_posit;
        frame.radius = 0.25f * vehicle[0].camodl;
    } else {
        frame.point = ZAV_PhysicBodyGetMatrix(PilotBody()).m_posit;
        frame.radius = kPilotWalkRadius;
    }
    return true;
}

void RestartPointTimer(const PeopleFrame& frame) {
    if (frame.part->m_point_time != 0)
        g_mission.m_tmp_point_time = g_timer;
}

// Feet on the first body below, else on the terrain.
void FollowGround(ZAV_Actor& actor) {
    const dVector& p = actor.m_pos;
    btVector3 hit, normal;
    if (ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(p.m_x, p.m_y + 1, p.m_z), btVector3(p.m_x, p.m_y - 10, p.m_z),
                             hit, normal))
        actor.m_pos.m_y = hit.y();
    else
        actor.m_pos.m_y = GetLandHeight(p.m_x, p.m_z);
}

void Walk(const PeopleFrame& frame, ZAV_Actor& actor) {
    if (actor.m_default_anim_index == ANIM_SWIM)
        return;
    dVector& p = actor.m_pos;
    if (CheckDistance(p.m_x, p.m_z, frame.point.m_x, frame.point.m_z) < frame.radius) {
        ActorSetAnimation(&actor, ANIM_STAY);
        actor.m_move = 0;
        if (actor.m_rescue_type == 1) {
            actor.m_req = false;
            RestartPointTimer(frame);
        }
        return;
    }
    ActorUpdateMove(&actor, actor.m_anim_index);
    if (actor.m_move <= 0)
        return;
    const float speed = (actor.m_zombie ? kZombieWalkSpeed : kWalkSpeed) * g_rt;
    p.m_x += std::sin(actor.m_rot.m_x * kDegToRad) * speed;
    p.m_z += std::cos(actor.m_rot.m_x * kDegToRad) * speed;
    FollowGround(actor);
}

void LeaveRopeZone(const PeopleFrame& frame, ZAV_Actor& actor) {
    if (frame.part->m_point_time == 0)
        return;
    actor.m_req = false;
    g_mission.m_tmp_zone = false;
    RestartPointTimer(frame);
}

// The person to hoist inside the rope's reach asks for it; once one does,
// nobody else walks this frame.
void RopeZone(const PeopleFrame& frame, ZAV_Actor& actor) {
    const dVector& p = actor.m_pos;
    if (CheckDistance3(p.m_x, p.m_y, p.m_z, frame.point.m_x, frame.point.m_y, frame.point.m_z) <
        2 * g_rope_zone_size) {
        g_helicopter.m_actor_victim_zone = true;
        actor.m_req = true;
    } else {
        LeaveRopeZone(frame, actor);
    }
}

void BehaveOne(PeopleFrame& frame, ZAV_Actor& actor, const game_missions_part_target_actor_t& record, int target) {
    if (actor.m_flare_help)
        FlareStep(actor, frame.point);
    const bool victim = actor.m_rescue_type == 1;
    const bool walk = victim ? HoistVictim(frame, actor, record, target) : WalkToHelicopter(frame);
    if (g_helicopter.m_actor_victim_zone) {
        if (victim)
            LeaveRopeZone(frame, actor);
        return;
    }
    if (walk)
        Walk(frame, actor);
    if (victim)
        RopeZone(frame, actor);
}

// The point the people react to: the hull while the part is flown, else the
// pilot on foot. With the pilot aboard an unflown part, or no hull, there is none.
bool ReferencePoint(const game_missions_part_t& part, btRigidBody* hull, dVector& point) {
    if (!hull)
        return false;
    btRigidBody* body = part.m_actor ? hull : PilotBody();
    if (!body)
        return false;
    point = ZAV_PhysicBodyGetMatrix(body).m_posit;
    return true;
}

ZAV_Actor* BehavingActor(const game_missions_part_target_actor_t& record) {
    if (record.m_index < 0 || record.m_index >= ACTOR_MAX)
        return nullptr;
    ZAV_Actor* actor = &g_actor[record.m_index];
    return actor->m_used ? actor : nullptr;
}

void RotorZoneStep(ZAV_Actor& actor) {
    if (!actor.m_used)
        return;
    const bool in_zone = ActorHeliUpRotorCollision(actor.m_pos, kRotorZoneRadius);
    const int anim = actor.m_anim_index;
    if (actor.m_move > 0) {
        ActorUpdateAnimUpRotor(&actor, in_zone);
    } else if (in_zone) {
        const bool stays_as_is = anim == ANIM_STAY_HELI || anim == ANIM_SWIM || anim == ANIM_CURE ||
                                 anim == ANIM_ROPE || anim == ANIM_RESCUE2 || anim == ANIM_PHONE_CROUCH;
        if (!stays_as_is)
            ActorSetAnimation(&actor, ANIM_STAY_HELI);
    } else if (anim == ANIM_STAY_HELI && actor.m_default_anim_index != ANIM_STAY_HELI) {
        ActorSetAnimation(&actor, actor.m_default_anim_index);
    }
}

void Animate(ZAV_Actor& actor) {
    actor.m_model.UpdateAnimation(1.0f, g_rt);
    actor.m_model.UpdateAnimationData();
}

// The rescuer and the victim on the hoist line; with the victim hooked the
// line winds in and fade 6 takes both aboard.
void WinchStep() {
    if (!IsRescueHoist() || !g_physic_rope_alt || g_physic_target_rope_joint)
        return;
    if (g_helicopter.m_actor_hero.m_used)
        Animate(g_helicopter.m_actor_hero);
    if (g_helicopter.m_actor_victim.m_used) {
        Animate(g_helicopter.m_actor_victim);
        WindIn(kWindInHooked);
    }
}

}  // namespace

void MissionActorUpdate() {
    g_helicopter.m_actor_victim_zone = false;
    g_helicopter.m_mission_target_index = -1;
    const game_missions_part_t* part = g_mission_in_progress ? MissionCurrentPart() : nullptr;
    if (!part || part->m_target_actor_action != 1)
        return;
    PeopleFrame frame{part, HullBody(), dVector(0, 0, 0, 0)};
    if (!ReferencePoint(*part, frame.hull, frame.point))
        return;
    for (int i = 0; i < part->m_target_max && i < MULTITARGET_MAX; ++i) {
        const game_missions_part_target_t& target = part->m_target[i];
        // A target done has its people aboard.
        if (target.m_done)
            continue;
        for (int k = 0; target.m_actor && k < target.m_actor_max; ++k)
            if (ZAV_Actor* actor = BehavingActor(target.m_actor[k]))
                BehaveOne(frame, *actor, target.m_actor[k], i);
    }
    if (frame.winch_up && !frame.lowering) {
        // The pilot is told why the rescuer comes back up: without a word the
        // rescuer rose and the screen went black with nobody aboard.
        WindIn(kWindInLeftZone);
        PostHint(kHintAllClear);
    }
}

void ActorUpdate() {
    CarryDecksWithShips();
    MissionActorUpdate();
    MissionActorGoToTarget();
    for (ZAV_Actor& actor : g_actor) {
        RotorZoneStep(actor);
        ActorUpdate(&actor);
    }
    WinchStep();
    if (devmode && editmode)
        WalkerEditKey();
    WalkerUpdate();
}
