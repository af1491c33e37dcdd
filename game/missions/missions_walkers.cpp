// The walkers of a map, its buildings and its missions: loading, placing and
// the step of every frame. A walker is a person or a vehicle that follows its
// program of points; it stops for whatever comes too close (the pilot, the
// aircraft, a mission object), stands as a solid box or body while it waits,
// and is animated only where the camera can see it.
#include <btBulletDynamicsCommon.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

#include "core/zav.h"
#include "core/zav_string.h"
#include "flight/actor.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/time_scale.h"
#include "sys_files.h"
#include "world/buildings.h"

int g_walker_max = 0;
int g_walker_level_max = 0;

namespace {

using t_point = t_actor_walker::t_actor_point;

constexpr float kArrivalRadius = 1.0f;
constexpr float kVehicleCruise = 0.125f;
constexpr float kVehicleAccelerate = 0.001f;
constexpr float kVehicleBrake = 0.01f;
constexpr float kTurnRate = 0.075f;     // of the remaining angle, per frame step
constexpr float kTurnMax = 45.0f;       // degrees counted of the remaining angle
constexpr float kLimpFactor = 0.75f;    // of the walking speed
constexpr float kAnimationRange = 125.0f;
constexpr int kBlockWaitMin = 5000, kBlockWaitMax = 10000;  // ms
constexpr int kVehicleWaitMin = 1000;                       // ms
const btVector3 kBoxHalfExtents(0.2f, 0.9f, 0.2f);
constexpr float kBoxRaise = 0.6f;   // the box's centre above the walker's feet
constexpr float kEyeRaise = 0.3f;   // where the visibility ray aims
constexpr int kTriangleMesh = 6;    // collision type of a stopped vehicle's body

constexpr int kAnimStay = 0;
constexpr int kAnimWalk = 2;
constexpr int kAnimLimp = 18;
constexpr int kAnimLimpDucked = 19;
constexpr int kAnimStayHeli = 22;

bool IsLimping(int anim) { return anim == kAnimLimp || anim == kAnimLimpDucked; }

// A program index the walker may follow: one outside the points stays put.
int SafePoint(int index, int fallback) { return (index >= 0 && index < WALKER_POINT_MAX) ? index : fallback; }

t_point& CurrentPoint(t_actor_walker* w) { return w->m_target_point[SafePoint(w->m_actor_point_index, 0)]; }

// A random spot within `radius` of (x, z).
void Scatter(float radius, float* x, float* z) {
    const float angle = ZAV_Rndi(0, 360) * kDegToRad;
    const float distance = ZAV_Rndi(0, static_cast<int>(radius * 1000)) * 0.001f;
    *x += sinf(angle) * distance;
    *z += cosf(angle) * distance;
}

void AimAtTarget(t_actor_walker* w) {
    w->m_actor_target_angle = ZAV_LookAtX(w->m_actor.m_pos.m_x, w->m_actor.m_pos.m_z, w->m_actor_target_posit.m_x,
                                          w->m_actor_target_posit.m_z);
}

// Heads for point `target`, at a random spot within it.
void SetTarget(t_actor_walker* w, int target) {
    w->m_actor_target_point_index = SafePoint(target, SafePoint(w->m_actor_point_index, 0));
    const t_point& p = w->m_target_point[w->m_actor_target_point_index];
    w->m_actor_target_posit.m_x = p.m_x;
    w->m_actor_target_posit.m_z = p.m_z;
    Scatter(p.m_rad, &w->m_actor_target_posit.m_x, &w->m_actor_target_posit.m_z);
}

// The pedestrian's draw at a point: mostly the next link, the previous one
// with the point's reverse chance (0 still reverses once in 101 draws).
void DrawDirection(t_actor_walker* w) {
    const t_point& p = CurrentPoint(w);
    const int r = ZAV_Rndi(0, 100);
    w->m_actor_last_direction = w->m_actor_direction;
    w->m_actor_direction = !(r > p.m_reverse);
    SetTarget(w, p.m_random_next[w->m_actor_direction ? 1 : 0]);
}

void DeleteBody(t_actor_walker* w) {
    delete w->m_rigid;
    w->m_rigid = nullptr;
}

dMatrix Raised(dMatrix m, float up) {
    m.m_posit.m_y += up;
    return m;
}

ZAV_PhysicRigid* NewBox(const dMatrix& at) {
    return new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(kBoxHalfExtents), 0, Raised(at, kBoxRaise));
}

// The vehicle's light joints, "#walker_flare_group<g>_num<n>", in group and
// number order; the record holds 31 of them.
void CollectVehicleFlares(t_actor_walker* w) {
    user_joint_flare& flares = w->m_joint_flare;
    flares.max = 0;
    for (int group = 0; group < JOINT_FLARE_GROUP_MAX; ++group)
        for (int number = 0; number < JOINT_FLARE_MAX; ++number) {
            if (flares.max >= JOINT_FLARE_MAX)
                return;
            char name[64];
            snprintf(name, sizeof(name), "#walker_flare_group%d_num%d", group, number);
            const int joint = w->m_actor.m_model.FindJointByComment(name);
            if (joint < 0)
                continue;
            flares.data[flares.max++] = {joint, group};
            if (g_joint_flare.group_max < group + 1)
                g_joint_flare.group_max = group + 1;
        }
}

// ---- blocking ---------------------------------------------------------------------------

btVector3 BodyOrigin(const ZAV_PhysicRigid* rigid) { return rigid->m_body->getWorldTransform().getOrigin(); }

bool HasBody(const ZAV_PhysicRigid* rigid) { return rigid && rigid->m_body; }

// Whatever stands within reach: the pilot on foot, the aircraft, or (when
// neither) an open mission target's object; the last found wins.
bool FindBlocker(const t_actor_walker* w, dVector* blocker) {
    const dVector& pos = w->m_actor.m_pos;
    const float reach = 2 * w->m_actor.m_model.m_originRadius;
    bool found = false;
    auto test = [&](const ZAV_PhysicRigid* rigid, float radius) {
        if (!HasBody(rigid))
            return;
        const btVector3 o = BodyOrigin(rigid);
        if (Radius3dCollisionRadius3d(pos.m_x, pos.m_y, pos.m_z, reach, o.x(), o.y(), o.z(), radius)) {
            *blocker = dVector(o.x(), o.y(), o.z(), 1);
            found = true;
        }
    };
    if (g_player_active)
        test(g_physic_player, 1.0f);
    if (g_heli_dlc.airplane1.enable)
        test(g_plane_object.m_physic, 0.75f * g_plane_object.m_model.m_originRadius);
    else
        test(g_helicopter.m_physic, 0.75f * m_model[0].m_originRadius);
    if (found || !g_mission.m_part)
        return found;
    for (int i = 0; i < g_mission.m_part_max; ++i) {
        const game_missions_part_t& part = g_mission.m_part[i];
        for (int t = 0; t < part.m_target_max && t < MULTITARGET_MAX; ++t) {
            const game_missions_part_target_t& target = part.m_target[t];
            if (target.m_done || target.m_index < 0 || target.m_index >= MAXBUILDINGS)
                continue;
            const int type = building[target.m_index].typ;
            if (type >= 0 && type < MAXBUILDMODEL)
                test(g_physic_building[target.m_index].m_physic, 0.75f * b_model[type].m_originRadius);
        }
    }
    return found;
}

// A blocked walker waits 5 to 10 s from now: a pedestrian stands, a driving
// vehicle brakes.
void StopForBlocker(t_actor_walker* w) {
    if (!w->m_vehicle && w->m_actor_walk) {
        w->m_actor_walk = false;
        ActorSetAnimation(&w->m_actor, kAnimStay, true);
        w->m_anim_loop = true;
    } else if (w->m_vehicle && w->m_vehicle_move == 2) {
        w->m_vehicle_move = 1;
    } else {
        return;
    }
    w->m_actor_stay_time = g_time_real;
    w->m_actor_stay_delay = ZAV_Rndi(kBlockWaitMin, kBlockWaitMax);
}

void DuckUnderRotor(t_actor_walker* w, bool inside) {
    if (w->m_actor_walk)
        ActorUpdateAnimUpRotor(&w->m_actor, inside);
    else if (inside && w->m_actor.m_anim_index != kAnimStayHeli)
        ActorSetAnimation(&w->m_actor, kAnimStayHeli, true);
    else if (!inside && w->m_actor.m_anim_index == kAnimStayHeli)
        ActorSetAnimation(&w->m_actor, kAnimStay, true);
}

// Turns towards `aim` and returns the turn factor: 1 facing it, down to
// 0.75 with 45 degrees or more still to turn.
float TurnTowards(t_actor_walker* w, const dVector& aim) {
    float& heading = w->m_actor.m_rot.m_x;
    w->m_actor_target_angle = ZAV_LookAtX(w->m_actor.m_pos.m_x, w->m_actor.m_pos.m_z, aim.m_x, aim.m_z);
    const float target = w->m_actor_target_angle;
    if (heading - target > 180)
        heading -= 360;
    else if (target - heading > 180)
        heading += 360;
    float remaining = fabsf(heading - target);
    if (remaining > kTurnMax)
        remaining = kTurnMax;
    heading += (heading < target ? 1 : -1) * remaining * kTurnRate * g_rt;
    if (heading > 360)
        heading -= 360;
    else if (heading < 0)
        heading += 360;
    return 1 - remaining / 180;
}

// Moves along the heading; true on reaching the target spot.
bool StepForward(t_actor_walker* w, float speed) {
    const float heading = w->m_actor.m_rot.m_x * kDegToRad;
    w->m_actor.m_pos.m_x += sinf(heading) * speed * g_rt;
    w->m_actor.m_pos.m_z += cosf(heading) * speed * g_rt;
    return CheckDistance(w->m_actor.m_pos.m_x, w->m_actor.m_pos.m_z, w->m_actor_target_posit.m_x,
                         w->m_actor_target_posit.m_z) < kArrivalRadius;
}

void Arrive(t_actor_walker* w) {
    w->m_actor_point_index = w->m_actor_target_point_index;
    const t_point& p = CurrentPoint(w);
    if (p.m_anim_data_max > 0 && ZAV_Rndi(0, 100) < p.m_idle) {
        w->m_force_idle = true;
        w->m_actor_walk = false;
        if (w->m_vehicle)
            w->m_vehicle_move = 1;
    }
    if (w->m_vehicle)
        SetTarget(w, p.m_random_next[w->m_actor_direction ? 1 : 0]);
    else
        DrawDirection(w);
}

// ---- vehicles ---------------------------------------------------------------------------

void StoppedVehicle(t_actor_walker* w, bool blocked) {
    if (blocked)
        return;
    if (w->m_force_idle) {
        const t_point& p = CurrentPoint(w);
        if (p.m_anim_data_max > 0 && p.m_anim_data[0].m_delay > 0) {
            w->m_actor_stay_time = g_time_real;
            w->m_actor_stay_delay = ZAV_Rndi(kVehicleWaitMin, p.m_anim_data[0].m_delay);
            w->m_force_idle = false;
            w->m_actor_walk = false;
        }
        return;
    }
    if (g_time_real - w->m_actor_stay_time > static_cast<unsigned int>(w->m_actor_stay_delay)) {
        AimAtTarget(w);
        w->m_vehicle_move = 2;
        w->m_force_idle = false;
        w->m_actor_walk = true;
        DeleteBody(w);
    }
}

void MoveVehicle(t_actor_walker* w, bool blocked, float turn) {
    switch (w->m_vehicle_move) {
    case 0:
        StoppedVehicle(w, blocked);
        return;
    case 2:
        w->m_vehicle_speed += kVehicleAccelerate;
        if (w->m_vehicle_speed > w->m_actor_walk_speed)
            w->m_vehicle_speed = w->m_actor_walk_speed;
        break;
    case 1:
        w->m_vehicle_speed -= kVehicleBrake;
        if (w->m_vehicle_speed < 0) {
            // Standing, the vehicle becomes solid: the aircraft and the pilot meet it.
            w->m_vehicle_speed = 0;
            w->m_vehicle_move = 0;
            DeleteBody(w);
            w->m_rigid = new ZAV_PhysicRigid(m_dynamicsWorld, &w->m_actor.m_model, 0, kTriangleMesh, w->m_matrix);
            return;
        }
        break;
    default:
        return;
    }
    if (StepForward(w, w->m_vehicle_speed * turn))
        Arrive(w);
}

// ---- standing pedestrians ---------------------------------------------------------------

// Whether the current point animation still plays.
bool StillPlaying(t_actor_walker* w) {
    if (!w->m_anim_loop)
        return !w->m_actor.m_model.GetDoneAnimation(true);
    if (w->m_anim_delay < 0)
        return true;
    const unsigned int wait =
        static_cast<unsigned int>(w->m_anim_delay > 0 ? w->m_anim_delay : w->m_actor_stay_delay);
    return g_time_real - w->m_actor_stay_time <= wait;
}

void ResumeWalking(t_actor_walker* w, bool blocked) {
    if (w->m_target_point_max < 2) {
        w->m_force_idle = false;
    } else if (blocked) {
        ActorSetAnimation(&w->m_actor, kAnimStay, true);
        w->m_force_idle = false;
    } else {
        ActorSetAnimation(&w->m_actor, w->m_actor.m_anim_walk_index, true);
        w->m_actor_walk = true;
        w->m_force_idle = false;
        AimAtTarget(w);
    }
}

void PlayPointAnimation(t_actor_walker* w, bool blocked) {
    const t_point& p = CurrentPoint(w);
    const int count = p.m_anim_data_max < WALKER_ANIM_DATA_MAX ? p.m_anim_data_max : WALKER_ANIM_DATA_MAX;
    const t_actor_walker::t_actor_anim_data& entry = p.m_anim_data[count == 1 ? 0 : ZAV_Rndi(0, count - 1)];
    w->m_anim_loop = entry.m_loop;
    w->m_anim_delay = entry.m_delay;
    w->m_anim_index = entry.m_index;
    ActorSetAnimation(&w->m_actor, entry.m_index, entry.m_loop);
    if (entry.m_index == w->m_actor.m_anim_walk_index || entry.m_index == kAnimWalk)
        w->m_actor_walk = true;  // walks on while it plays
    if (w->m_anim_delay > 0) {
        w->m_anim_delay = ZAV_Rndi(1000, w->m_anim_delay);
        w->m_actor_stay_time = g_time_real;
    }
    w->m_force_idle = false;
    if (!blocked)
        AimAtTarget(w);
}

void RunPointProgram(t_actor_walker* w, bool blocked, bool inRotor) {
    bool repeat = false;
    if (!w->m_force_idle) {
        if (StillPlaying(w))
            return;
        const t_point& p = CurrentPoint(w);
        repeat = p.m_repeat && ZAV_Rndi(0, 99) < p.m_idle;
    }
    if (inRotor || CurrentPoint(w).m_anim_data_max <= 0 || !(repeat || w->m_force_idle))
        ResumeWalking(w, blocked);
    else
        PlayPointAnimation(w, blocked);
}

void UpdatePedestrianBody(t_actor_walker* w, bool blocked) {
    if (!blocked)
        DeleteBody(w);
    else if (!w->m_actor_walk && !w->m_rigid)
        w->m_rigid = NewBox(w->m_matrix);
}

// ---- height, placement and animation ----------------------------------------------------

void PlaceOnGround(t_actor_walker* w) {
    dVector& pos = w->m_actor.m_pos;
    if (!w->m_raycast)
        pos.m_y = w->m_force_y;
    const float heading = w->m_actor.m_rot.m_x * kDegToRad;
    w->m_matrix = dYawMatrix(heading);
    w->m_matrix.m_posit = dVector(pos.m_x, pos.m_y, pos.m_z, 1);
    if (!w->m_collision || !w->m_raycast || !m_dynamicsWorld)
        return;
    const btVector3 from(pos.m_x, pos.m_y + 0.5f, pos.m_z), to(pos.m_x, pos.m_y - 1000, pos.m_z);
    ZAV_PhysicClosestRayResultCallback ray(from, to, w->m_rigid ? w->m_rigid->m_body : nullptr, 0);
    m_dynamicsWorld->rayTest(from, to, ray);
    if (!ray.hasHit())
        return;
    const btVector3& hit = ray.m_hitPointWorld;
    pos.m_y = hit.y();
    if (w->m_vehicle) {
        const btVector3 half = ray.m_hitNormalWorld * 0.5f;
        w->m_matrix = dYawMatrix(heading) * dRollMatrix(-90 * kDegToRad) * dgGrammSchmidt(dVector(half.x(), half.y(), half.z(), 0));
    }
    w->m_matrix.m_posit = dVector(hit.x(), hit.y(), hit.z(), 1);
}

// Whether the camera sees the walker past the other bodies: a ray from the
// camera to a box in the walker's place must meet that box first.
bool SeenFromCamera(t_actor_walker* w) {
    if (!m_dynamicsWorld)
        return true;
    ZAV_PhysicRigid box(m_dynamicsWorld, new btBoxShape(kBoxHalfExtents), 0, Raised(w->m_matrix, kBoxRaise));
    const dVector& pos = w->m_actor.m_pos;
    const btVector3 from(cam.x, cam.y, cam.z), to(pos.m_x, pos.m_y + kEyeRaise, pos.m_z);
    ZAV_PhysicClosestRayResultCallback ray(from, to, nullptr, 0);
    m_dynamicsWorld->rayTest(from, to, ray);
    return ray.hasHit() && ray.m_collisionObject == box.m_body;
}

void Animate(t_actor_walker* w, float speed) {
    if (w->m_vehicle || !w->m_visible)
        return;
    if (w->m_collision && !w->m_rigid && !SeenFromCamera(w))
        return;
    const dVector& pos = w->m_actor.m_pos;
    if (w->m_collision && CheckDistance3(pos.m_x, pos.m_y, pos.m_z, cam.x, cam.y, cam.z) >= kAnimationRange)
        return;
    w->m_actor.m_model.UpdateAnimation(speed, g_rt);
    w->m_actor.m_model.UpdateAnimationData();
}

// Frees walkers first..last-1.
void FreeWalkers(int first, int last) {
    for (int i = first; i < last && i < WALKER_MAX; ++i)
        ActorWalkerModelFree(&g_walker[i]);
}

// Loads the walker of one program file; false when there is no such file.
// A damaged program logs its line and is left out.
bool LoadProgramWalker(const char* path) {
    if (!Sys_StatPath(path).exists)
        return false;
    t_actor_walker* w = &g_walker[g_walker_max];
    ActorWalkerInitDefault(w);
    if (!ActorWalkerLoadProgram(w, path))
        return true;
    ActorWalkerModelInit(w, w->m_actor.m_anim_walk_index);
    ActorWalkerSetStartPosition(w, 0, w->m_force_y);
    ++g_walker_max;
    return true;
}

void LoadProgramWalkers(const char* pattern, int mission) {
    for (int k = 0; g_walker_max < WALKER_MAX; ++k) {
        char path[256];
        if (mission < 0)
            snprintf(path, sizeof(path), pattern, level, k);
        else
            snprintf(path, sizeof(path), pattern, level, mission, k);
        if (!LoadProgramWalker(path))
            return;
    }
}

}  // namespace

void ActorWalkerSetStartPosition(t_actor_walker* walker, int point, float y) {
    if (!walker || point < 0 || point >= WALKER_POINT_MAX)
        return;
    const t_point& p = walker->m_target_point[point];
    walker->m_actor_point_index = point;
    walker->m_force_y = y;
    walker->m_actor.m_pos = dVector(p.m_x, y, p.m_z, 1);
    Scatter(p.m_rad, &walker->m_actor.m_pos.m_x, &walker->m_actor.m_pos.m_z);
    DrawDirection(walker);
    AimAtTarget(walker);
    walker->m_actor.m_rot.m_x = walker->m_actor_target_angle;
    if (walker->m_actor_source_index < WALKER_VEHICLE_SOURCE)
        return;
    walker->m_vehicle = true;
    walker->m_vehicle_speed = 0;
    walker->m_vehicle_move = 2;
    walker->m_vehicle_accelerate = 0;
    walker->m_actor_walk_speed = kVehicleCruise;
    CollectVehicleFlares(walker);
}

void ActorWalkerModelInit(t_actor_walker* walker, int anim) {
    if (!walker || walker->m_actor_source_index < 0 || walker->m_actor_source_index >= ACTOR_SOURCE_MAX)
        return;
    ActorClone(&walker->m_actor, &g_actor_source[walker->m_actor_source_index]);
    ActorSetAnimation(&walker->m_actor, anim, true);
}

void ActorWalkerModelFree(t_actor_walker* walker) {
    if (!walker)
        return;
    walker->m_actor.m_model.Unload();
    DeleteBody(walker);
}

void ActorWalkerUpdate(t_actor_walker* w, bool /*frame*/) {
    if (!w)
        return;
    dVector blocker(0, 0, 0, 0);
    const bool blocked = w->m_collision && FindBlocker(w, &blocker);
    if (blocked)
        StopForBlocker(w);
    const bool inRotor = !w->m_vehicle && w->m_collision && ActorHeliUpRotorCollision(w->m_actor.m_pos);
    if (!w->m_vehicle && w->m_collision)
        DuckUnderRotor(w, inRotor);

    float turn = 1;
    if (!w->m_vehicle && blocked)
        turn = TurnTowards(w, blocker);
    else if (!w->m_vehicle && w->m_actor_walk)
        turn = TurnTowards(w, w->m_actor_target_posit);
    else if (w->m_vehicle && w->m_vehicle_move > 0)
        turn = TurnTowards(w, w->m_actor_target_posit);

    float animationSpeed = 1;
    if (w->m_vehicle) {
        MoveVehicle(w, blocked, turn);
    } else if (w->m_actor_walk && !blocked) {
        const float limp = IsLimping(w->m_actor.m_anim_index) ? kLimpFactor : 1;
        if (StepForward(w, w->m_actor_walk_speed * limp))
            Arrive(w);
        animationSpeed = turn;
    } else if (!w->m_actor_walk) {
        RunPointProgram(w, blocked, inRotor);
    }
    if (!w->m_vehicle)
        UpdatePedestrianBody(w, blocked);
    PlaceOnGround(w);
    Animate(w, animationSpeed);
}

void WalkerUpdate() {
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i)
        ActorWalkerUpdate(&g_walker[i], true);
}

void WalkerLevelInit() {
    FreeWalkers(0, g_walker_max);
    g_walker_max = 0;
    g_walker_level_max = 0;
    LoadProgramWalkers("data/program/map%02d/program%d.txt", -1);
}

void WalkerMissionModelFree() {
    FreeWalkers(g_walker_level_max, g_walker_max);
    g_walker_max = g_walker_level_max;
}

void WalkerLevelMissionInit() {
    WalkerMissionModelFree();
    LoadProgramWalkers("data/program/map%02d/mission%d/program%d.txt", g_mission.m_num);
}

void WalkerModelFree() {
    FreeWalkers(0, g_walker_max);
    g_walker_max = 0;
}

// ---- building walkers -------------------------------------------------------------------

namespace {

constexpr int kBuildingWalkerCap = WALKER_MAX - 1;  // a building walker never takes the last slot
constexpr int kDefaultPercent = 20;
constexpr int kLoadingRefresh = 100;  // buildings between two loading-screen frames

// A comment's tokens, freed with the object; the comment itself is left alone.
class CommentTokens {
public:
    explicit CommentTokens(const char* comment) : text_(comment ? comment : "") {
        count_ = ZAV_ExtractArgLine(&text_[0], tokens_);
    }
    ~CommentTokens() { ZAV_FreeArgLine(tokens_, count_); }
    CommentTokens(const CommentTokens&) = delete;
    CommentTokens& operator=(const CommentTokens&) = delete;

    int count() const { return count_; }
    const char* operator[](int i) const { return tokens_[i]; }
    // Whether token i is `keyword`, any letter case.
    bool Is(int i, const char* keyword) const { return strcasecmp(tokens_[i], keyword) == 0; }

private:
    std::string text_;
    char** tokens_ = nullptr;
    int count_ = 0;
};

// A percentage written as a real, truncated; values beyond an int's range
// stop at its ends.
int TruncatedPercent(const char* token) {
    const float value = ZAV_LeadingDecimal(token);
    if (value >= 2147483520.0f)  // the largest float below 2^31
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// Points each point of an N-point ring at its neighbours; a ring of one
// point links to itself.
void LinkRing(t_point& p, int index, int count) {
    p.m_random_next[0] = (index + 1) % count;
    p.m_random_next[1] = (index + count - 1) % count;
}

// Stand, phone, stand again: the program of every point of a building walker.
void GiveStandAndPhone(t_point& p) {
    p.m_repeat = true;
    p.m_anim_data_max = 3;
    p.m_anim_data[0] = {true, kAnimStay, 10000};
    p.m_anim_data[1] = {false, 14, 0};  // talking on the phone
    p.m_anim_data[2] = {true, 12, 10000};  // the second idle
}

// How many points the building's walker asks for, within the program's room.
int ClampedPointCount(int count, int model) {
    if (count <= WALKER_POINT_MAX)
        return count;
    const std::string line = "building walker: model " + std::to_string(model) + " asks for " +
                             std::to_string(count) + " points, the program holds " + std::to_string(WALKER_POINT_MAX);
    AddToLog(line.c_str());
    return WALKER_POINT_MAX;
}

// The points the model's joints define for an N-point walker placed by M;
// returns the height of point 0's joint (0 when no joint defines it).
float SetBuildingPoints(t_actor_walker* w, ZAV_Ms3d_model& model, const dMatrix& M, int count) {
    float ground = 0;
    for (int joint = 0; joint < model.GetNumJoints(); ++joint) {
        const char* comment = model.GetJointComment(joint);
        if (!comment || !*comment)
            continue;
        WalkerScanBuildingPoints(comment, [&](const WalkerBuildingPoint& group) {
            dVector at;
            if (group.point < 0 || group.point >= count ||
                !ZAV_MatrixGetModelJointStaticPosition(&model, joint, M, at))
                return;
            if (group.point == 0)
                ground = at.m_y;
            t_point& p = w->m_target_point[group.point];
            p.m_x = at.m_x;
            p.m_y = ground;
            p.m_z = at.m_z;
            p.m_rad = group.rad;
            p.m_idle = group.idle;
            p.m_reverse = group.reverse;
            LinkRing(p, group.point, count);
            GiveStandAndPhone(p);
        });
    }
    return ground;
}

void AddBuildingWalker(int building_index) {
    if (!g_physic_building[building_index].m_physic)
        return;
    const int type = building[building_index].typ;
    if (type < 0 || type >= MAXBUILDMODEL)
        return;
    ZAV_Ms3d_model& model = b_model[type];
    const int joint = model.FindJointByName("#walker");
    const char* comment = joint >= 0 ? model.GetJointComment(joint) : nullptr;
    if (!comment || !*comment)
        return;
    WalkerBuildingComment walker;
    WalkerScanBuildingComment(comment, &walker);
    if (walker.point_max <= 0 || g_walker_max >= kBuildingWalkerCap)
        return;
    const int count = ClampedPointCount(walker.point_max, type);

    t_actor_walker* w = &g_walker[g_walker_max++];
    ActorWalkerInitDefault(w);
    const bool known = walker.source >= 0 && walker.source < ACTOR_SOURCE_MAX;
    w->m_actor_source_index = known ? walker.source : ZAV_Rndi(4, 9);
    ActorWalkerModelInit(w, kAnimWalk);
    w->m_target_point_max = count;
    const float ground = SetBuildingPoints(w, model, g_physic_building[building_index].m_start_matrix, count);
    ActorWalkerSetStartPosition(w, ZAV_Rndi(0, count - 1), ground);
}

}  // namespace

void WalkerScanBuildingComment(const char* comment, WalkerBuildingComment* out) {
    if (!out)
        return;
    const CommentTokens tokens(comment);
    // A keyword needs the token after it: one that ends the comment says nothing.
    for (int i = 0; i + 1 < tokens.count(); ++i) {
        if (tokens.Is(i, "#walker_max"))
            out->point_max = ZAV_LeadingInteger(tokens[i + 1]);
        else if (tokens.Is(i, "#walker_actor_index"))
            out->source = ZAV_LeadingInteger(tokens[i + 1]);
    }
}

void WalkerScanBuildingPoints(const char* comment, const std::function<void(const WalkerBuildingPoint&)>& found) {
    const CommentTokens tokens(comment);
    for (int i = 0; i + 2 < tokens.count(); ++i) {
        if (!tokens.Is(i, "#walker_index"))
            continue;
        const int following = tokens.count() - 1 - i;
        WalkerBuildingPoint group;
        group.point = ZAV_LeadingInteger(tokens[i + 1]);
        group.rad = ZAV_LeadingDecimal(tokens[i + 2]);
        group.idle = following >= 3 ? TruncatedPercent(tokens[i + 3]) : kDefaultPercent;
        group.reverse = following >= 4 ? TruncatedPercent(tokens[i + 4]) : kDefaultPercent;
        found(group);
    }
}

void WalkerLevelBuildingsInit() {
    int sinceRefresh = 1;
    for (int i = 0; i < MAXBUILDINGS && i < BUILDINGS_MAX; ++i) {
        if (++sinceRefresh > kLoadingRefresh) {
            LoadingItemLoaded();
            sinceRefresh = 0;
        }
        AddBuildingWalker(i);
    }
}
