// The missions, people and aircraft's shared records and globals. Each is
// defined once, in the file of the part that writes it (named in each section).
#pragma once

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physic.h"

// ==== the running mission (missions/missions.cpp) =====================================

// One part of a mission: one objective. For now the fields the game shell reads.
struct game_missions_part_t {
    char* m_text;          // dialog text while the part runs, or null
    char* m_text_monitor;  // briefing text, or null
};

// The running mission. For now the fields the game shell reads.
struct game_missions_t {
    int m_num;       // the current mission number, from 1; saved with the profile statistics
    int m_part_max;  // parts in m_part
    int m_part_num;  // the current part
    float m_dialog_time;
    unsigned int m_time;
    game_missions_part_t* m_part;  // the parts, or null
};
extern game_missions_t g_mission;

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
