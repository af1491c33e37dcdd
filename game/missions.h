// The missions, people and aircraft's shared records and globals. Each is
// defined once, in the file of the part that writes it (named in each section).
#pragma once

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physic.h"

// ==== the running mission (missions/missions.cpp) =====================================

#define MISSION_TARGET_MAX 20
#define MISSION_OBJECT_REPLACE_MAX 20

// One target of a part. For now the fields the game shell and the flight read.
struct game_missions_part_target_t {
    bool m_done;   // reached
    int m_index;   // placed-building index of the target's load, -1 none
    float m_point[4];  // zone centre x, y, z and radius
};

// One part of a mission: one objective. For now the fields the game shell
// and the flight read.
struct game_missions_part_t {
    char* m_text;          // dialog text while the part runs, or null
    char* m_text_monitor;  // briefing text, or null
    int m_type;
    int m_target_max;      // targets in use
    float m_rope_len;
    int m_rope_type;       // 0 the rescue rope, 1 the load rope, other none
    int m_actor_hero_index;  // person source of the rescuer lowered on the rope
    game_missions_part_target_t m_target[MISSION_TARGET_MAX];
    int m_object_unreplace;  // swap undone when the part completes, -1 none
    bool m_remove_rope;      // the rope goes when the part completes or steps
    bool m_remove_object;    // the mission objects go when the part completes
};

// A building swapped for another type while a mission runs.
struct game_missions_object_replace_t {
    int m_index;      // building index
    int m_typ;        // type swapped in
    int m_store_typ;  // type before the swap
    bool m_store;     // the swap is in effect
};

// The running mission. For now the fields the game shell and the flight read.
struct game_missions_t {
    int m_num;       // the current mission number, from 1; saved with the profile statistics
    int m_part_max;  // parts in m_part
    int m_part_num;  // the current part; past the last once the mission is over
    float m_dialog_time;
    unsigned int m_time;
    game_missions_part_t* m_part;  // the parts, or null
    int m_object_replace_max;
    game_missions_object_replace_t m_object_replace[MISSION_OBJECT_REPLACE_MAX];
    int m_object_max;  // objects the mission placed at the end of the building list
};
extern game_missions_t g_mission;

extern bool czywmisji;            // a mission runs
extern bool g_mission_in_progress;  // a mission runs
extern bool g_mission_failed;       // the running mission has failed
extern int g_mission_target_index;  // target of the current part whose load is (or was last) hooked

// The mission steps the fade actions run: finish the current part (it may
// advance to the next, or past the last, which ends the mission), or reach
// one target of several.
void MissionPartComplette();
void MissionPartStep();
// Marks the running mission failed, with its dialog and jingle.
void MissionFailed();
// A shown person too near the hull dies and the mission fails.
void MissionIsActorHeliCollision();
// Restores a swapped building's stored type.
void ObjectUnReplace(game_missions_object_replace_t* r);
// The target markers; sets g_landy_len while the pilot flies with the rotor
// on and no load hooked: 1, or 0.15 x the height above what a ray finds
// under the helicopter, at most 1.
void RenderCheckpoint();

// ==== the add-on airplane (missions/airplane.cpp) =======================================

// The add-on airplane. For now the fields the flight reads.
struct ZAV_PlaneObject {
    ZAV_PhysicRigid* m_physic = nullptr;  // its body; the cameras follow it while it is flown
    ZAV_Ms3d_model m_model;
    int m_door_joint_index[2] = {-1, -1};
    float m_door_rad = 0;
    bool m_engine_on = false;
    bool m_crash = false;
};
extern ZAV_PlaneObject g_plane_object;

void ZAV_UpdatePlaneObject(ZAV_PlaneObject* plane);  // one step, before the world's
void ZAV_FreePlaneObject(ZAV_PlaneObject* plane);
void ZAV_ResetPlaneObject(ZAV_PlaneObject* plane);   // back to its start
// The airplane's chase or cockpit camera.
void GetCameraData();

// ==== people sources (missions/missions.cpp) ===========================================

// Models the people and walkers are cloned from, and the keyframe models their
// animations play; filled by the model lists ("#s_actor", "#s_animation").
struct ZAV_ActorSource {
    ZAV_Ms3d_model m_model;
};
struct ZAV_ActorAnimationSource {
    ZAV_Ms3d_model m_model;
};
extern ZAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
extern ZAV_ActorAnimationSource g_actor_animation_source[ANIM_MAX];

// Clones the source model into the person (animation index -1), and
// switches the person's animation to source `index` if it differs.
void ActorClone(ZAV_Actor* actor, ZAV_ActorSource* source);
void ActorSetAnimation(ZAV_Actor* actor, int index);
// The per-frame people step: mission people, walkers, the hoist winch.
void ActorUpdate();

// The base's workstation, set by the model list's "#workstation".
extern dVector g_workstation;

// ==== the add-on aircraft (missions/missions.cpp) ======================================

// The add-on state. For now the fields the game shell and flight code read.
struct dlc_airplane_t {
    bool enable;  // the add-on airplane is flown instead of the helicopter
    bool succ;    // the add-on list's last line was accepted
};
struct dlc_t {
    dlc_airplane_t airplane1;
};
extern dlc_t g_heli_dlc;
