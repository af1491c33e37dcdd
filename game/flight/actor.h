// One animated person and the capacities and animation ids of the people; the
// helicopter carries two of them (rescuer and victim), the missions place the rest.
#pragma once

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/models.h"

// ==== people capacities (missions/missions_actors.cpp fills them) =============================

#define ACTOR_SOURCE_MAX 27  // people and vehicle models of the walkers
#define ACTOR_PEOPLE_MAX 22  // sources 0..21 are people, 22..26 vehicles
#define ANIM_MAX 30          // animation keyframe models
#define ACTOR_H 2.0f         // a person's height, for the hoist guidance

// Animation ids: the slots of g_actor_animation_source.
#define ANIM_STAY 0
#define ANIM_HELP 1  // starts at a random frame, as do 10 and 11
#define ANIM_WALK 2
#define ANIM_RUN 3
#define ANIM_ROPE 4  // hanging on the rope
#define ANIM_CURE 5  // lying hurt
#define ANIM_SWIM 6  // a swimmer never walks
#define ANIM_WORK 7  // busy: the hoist guidance leaves it alone
#define ANIM_SLEEP 7
#define ANIM_DOWN 8
#define ANIM_DOWN_UP 9
#define ANIM_HELP2 10
#define ANIM_HELP_FLARE 11
#define ANIM_STAY2 12
#define ANIM_PHONE_CROUCH 13
#define ANIM_PHONE_TALK 14
#define ANIM_RESCUE2 15
#define ANIM_WALK2 16
#define ANIM_WALK_TO_HELI 17  // ducked walk under the rotor
#define ANIM_WALK_BROKEN 18
#define ANIM_WALK_BROKEN_TO_HELI 19
#define ANIM_RUN2 20
#define ANIM_RUN_TO_HELI 21
#define ANIM_STAY_HELI 22  // crouching under the rotor
#define ANIM_SIGNAL_START 23
#define ANIM_SIGNAL_STOP 24
#define ANIM_SIGNAL_DONE 25
#define ANIM_TRANSPORT_DOWN 26
#define ANIM_TRANSPORT_UP 27
#define ANIM_TRANSPORT_WAIT 28
#define ANIM_TRANSPORT_WALK 29

// One animated person: the mission people, the rescuer and victim on the rope,
// the walkers. It stands here, not in missions.h, because the helicopter
// carries two of them.
struct ZAV_Actor {
    bool m_used = false;  // the slot holds a placed person
    bool m_dead = false;
    bool m_show = false;
    bool m_trash = false;  // released once the camera is far enough
    bool m_req = false;
    bool m_stop_move = false;
    bool m_flare_help = false;
    bool m_zombie = false;  // walks injured
    int m_move = 0;         // 0 standing, 1 walking, 2 running
    float m_look_at = 0;
    int m_rescue_type = 0;
    int m_anim_index = -1;
    int m_anim_run_index = 0;
    int m_anim_walk_index = 0;
    int m_default_anim_index = 0;
    dVector m_pos{0, 0, 0, 0};
    dVector m_rot{0, 0, 0, 0};
    dVector m_flare_pos{0, 0, 0, 0};
    unsigned int m_flare_time = 0;
    unsigned int m_flare_time_delay = 0;
    bool m_flare_used = false;
    ZAV_Ms3d_model m_model;
};
