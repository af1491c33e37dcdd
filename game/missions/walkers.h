// Walkers: pedestrians and vehicles that follow programs of points on their own.
#pragma once

#include <functional>

#include "flight/actor.h"
#include "flight/joint_lights.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

class ZAV_PhysicRigid;

// ==== walkers (missions/missions_walkerfile.cpp, missions/missions_walkers.cpp) ========

#define WALKER_MAX 100           // walkers of g_walker
#define WALKER_POINT_MAX 100     // points of one walker's program
#define WALKER_ANIM_DATA_MAX 10  // animation entries of one point
#define WALKER_VEHICLE_SOURCE 22 // people sources from this slot on are vehicles

// A pedestrian or vehicle that follows a program of points on its own. The
// program (points, links, animations) comes from a program file or from a
// building model's joint comments; the rest is its running state. Every field
// starts at zero (the walkers are globals); ActorWalkerInitDefault sets the
// defaults, which leave the program's points and the placement alone.
struct t_actor_walker {
    struct t_actor_anim_data {
        bool m_loop = false;
        int m_index = 0;  // animation id
        int m_delay = 0;  // ms a looping animation plays at most; 0 the stay delay
    };
    struct t_actor_point {
        bool m_repeat = false;  // after an animation ends here, another may follow
        float m_rad = 0;        // the walker aims at a random spot within it
        float m_x = 0, m_y = 0, m_z = 0;
        int m_idle = 0;              // percent chance to stop and play the animations
        int m_reverse = 0;           // percent chance to take the previous link
        int m_random_next[2] = {0, 0};  // 0 the next point, 1 the previous one
        int m_anim_data_max = 0;
        t_actor_anim_data m_anim_data[WALKER_ANIM_DATA_MAX];
    };

    bool m_vehicle = false;
    float m_vehicle_speed = 0;  // units per frame step
    int m_vehicle_move = 0;     // 0 stopped, 1 braking, 2 driving
    float m_vehicle_accelerate = 0;
    ZAV_PhysicRigid* m_rigid = nullptr;  // a static body while it stands blocked or stopped
    bool m_collision = false;  // blocks, ducks, follows the ground ray, owns bodies
    bool m_visible = false;    // the main scene drew it this frame
    bool m_force_idle = false; // it stopped at a point to play the point's animations
    bool m_anim_loop = false;
    bool m_raycast = false;    // the height follows the ground, else m_force_y
    float m_force_y = 0;
    int m_anim_index = 0;      // the current point animation
    int m_anim_delay = 0;      // ms a looping point animation plays; 0 the stay delay
    int m_target_point_max = 0;
    t_actor_point m_target_point[WALKER_POINT_MAX];
    ZAV_Actor m_actor;  // position, heading and the run and walk animations
    dMatrix m_matrix;   // heading and position for drawing (vehicles tilted to the ground)
    dVector m_actor_target_posit{0, 0, 0, 0};  // the spot inside the target point (x, z)
    int m_actor_source_index = 0;
    int m_actor_point_index = 0;         // the point reached last
    int m_actor_target_point_index = 0;  // the point headed for
    float m_actor_target_angle = 0;      // degrees
    bool m_actor_walk = false;
    bool m_actor_direction = false;  // true: it follows the previous links
    bool m_actor_last_direction = false;
    float m_actor_walk_speed = 0;        // units per frame step
    unsigned int m_actor_stay_time = 0;  // g_time_real when the current wait began
    int m_actor_stay_delay = 0;          // ms
    user_joint_flare m_joint_flare{};    // a vehicle's lights
};

// ==== walker programs (missions/missions_walkerfile.cpp) ================================

extern t_actor_walker g_walker[WALKER_MAX];
// The defaults of a walker's running state; the program's points, the
// placement and the flare joints stay as they were.
void ActorWalkerInitDefault(t_actor_walker* walker);
// ActorWalkerInitDefault on every walker in use.
void WalkerInitDefaultData();
// Reads a program file over the walker's fields (keywords the file lacks keep
// their values, so callers apply the defaults first). False, with the walker
// untouched, when the file cannot be opened or is damaged (an index beyond
// the capacities, a keyword short of numbers, an overlong line); a damaged
// file also logs "walker program <path>:<line>: <reason>".
bool ActorWalkerLoadProgram(t_actor_walker* walker, const char* path);
// Writes the walker's program (CR LF lines); false when the file cannot be
// written, in which case any earlier file at path is left as it was.
bool ActorWalkerSaveProgram(t_actor_walker* walker, const char* path);

// ==== walkers (missions/missions_walkers.cpp) ==========================================

extern int g_walker_max;        // walkers in use
extern int g_walker_level_max;  // the first of them that belong to the map
// One frame of one walker: blocking, rotor ducking, turning, walking or
// driving, the point program, its body, its height and its animation. The
// flag is the frame driver's (true) or the hangar's (false) and changes nothing.
void ActorWalkerUpdate(t_actor_walker* walker, bool frame);
// The walker half of the people step: one frame of every walker in use.
void WalkerUpdate();
// Places the walker at program point `point` at height y and picks its first
// target; a source slot of a vehicle makes it a vehicle and collects its lights.
void ActorWalkerSetStartPosition(t_actor_walker* walker, int point, float y);
// Clones the walker's source model into its actor and starts `anim` looping.
void ActorWalkerModelInit(t_actor_walker* walker, int anim);
// Unloads the walker's model and deletes its body.
void ActorWalkerModelFree(t_actor_walker* walker);
// Frees every walker and loads the map's walking programs.
void WalkerLevelInit();
// Frees the mission's walkers and loads the current mission's programs.
void WalkerLevelMissionInit();
// Frees the mission's walkers; g_walker_max goes back to g_walker_level_max.
void WalkerMissionModelFree();
// Frees every walker in use; g_walker_max becomes 0. At exit.
void WalkerModelFree();

// ==== building walkers (missions/missions_walkers.cpp) ==================================

// What a building model's joint comments say about its walker. Scans one
// comment's tokens; values a comment does not name are left as they were.
struct WalkerBuildingComment {
    int point_max = 0;     // "#walker_max N"
    int source = -1;       // "#walker_actor_index K"
};
void WalkerScanBuildingComment(const char* comment, WalkerBuildingComment* out);
// One "#walker_index p r [idle [reverse]]" group of a joint comment.
struct WalkerBuildingPoint {
    int point;
    float rad;
    int idle;
    int reverse;
};
// Calls `found` for every "#walker_index" group of the comment, in order.
void WalkerScanBuildingPoints(const char* comment, const std::function<void(const WalkerBuildingPoint&)>& found);
// Adds the walkers the placed buildings' models carry.
void WalkerLevelBuildingsInit();
