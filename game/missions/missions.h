// Missions: the records and script reader, the check and completion, the build,
// the in-game texts and voices, the people and their drawing.
#pragma once

#include <cstddef>
#include <string>

#include "flight/actor.h"
#include "flight/ships.h"
#include "math/dVector.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/models.h"
#include "shell/texts.h"

// ==== mission records and script reader (missions/missions_script.cpp) =================

#define MULTITARGET_MAX 20      // targets per part; a script can use 19 of them
#define ACTOR_IN_HELI_MAX 20    // passengers recorded per part
#define MISSION_OBJECT_MAX 20   // objects placed by a mission
#define OBJECT_REPLACE_MAX 20   // building swaps
#define FORCE_POLE_FIRE_MAX 20  // forced fires
#define MISSION_SHIP_MAX 20     // ship records
#define ACTOR_MAX 50            // mission people: g_actor slots
#define TIMESEC 1000            // ms per second; the mission check runs at most once per TIMESEC
// Caps on what one script may ask for, far above any real mission.
#define MISSION_PART_MAX 100
#define MISSION_TARGET_ACTOR_MAX 50
#define MISSION_PART_FIRE_MAX 250000

// One person of a target, also a passenger record.
struct game_missions_part_target_actor_t {
    int m_type = -1;   // person model type 0..26; -1 never assigned (users skip the entry)
    int m_index = -1;  // g_actor slot 0..49; -1 never assigned (users skip the entry)
    int m_anim = 0;    // animation id 0..29
    bool m_zombie = false;
    bool m_stop_move = false;
    bool m_flare_help = false;
    bool m_look_at = false;
    int m_rescue_type = 0;  // 1: hoisted on the rescue rope
    dVector m_posit{0, 0, 0, 0};  // start; y -1 is the ground
};

// One target (zone) of a part.
struct game_missions_part_target_t {
    bool m_done;
    int m_index;  // mission object the target designates, -1 none
    float m_point[4];  // zone centre x, y, z and radius; y -1 is the ground
    float m_explosion_point[4];
    bool m_explosion;
    float m_actor_target_point[4];  // walk-to point of leaving passengers; radius 0 none
    int m_actor_max;
    int m_point_type;  // marker kind
    game_missions_part_target_actor_t* m_actor;  // m_actor_max people, or null
    // m_actor belongs to this target; false for a list taken over by a target
    // copy, which its own part releases.
    bool m_actor_owned;
};

// A terrain cell of a fire.
struct game_missions_part_fire_t {
    int m_x, m_z;
};
struct game_missions_force_pole_fire_t {
    int m_x, m_z;
};

// One part of a mission: one objective.
struct game_missions_part_t {
    char* m_text;          // dialog text while the part runs, or null
    char* m_text_monitor;  // briefing text, or null
    char* m_text_console;
    char* m_text_fail;     // null: the standard failure text
    bool m_actor;          // flown: the hull is tested and losing the rotor fails
    int m_type;            // part type 0..10
    unsigned int m_time;   // part time limit in ms; 0 none
    unsigned int m_point_time;  // ms to stay in a zone; 0 at once
    int m_target_max;      // targets in use, 0..19
    bool m_target_once;    // every target once; false: any one
    int m_target_copy;     // part whose targets this one takes over, -1 none
    int m_pole_fire_max;
    int m_target_actor_action;  // 0 none, 1 board at the target, 2 passengers leave
    int m_actor_out_part_index;  // part whose passengers leave on action 2, -1 none
    float m_rope_len;
    int m_rope_type;       // 0 rescue rope, 1 load rope, other none
    int m_actor_hero_index;  // person model type of the rescuer, 0..26
    game_missions_part_fire_t* m_pole_fire;  // m_pole_fire_max cells, or null
    game_missions_part_target_t m_target[MULTITARGET_MAX];
    int m_object_unreplace;  // swap undone on completion, -1 none
    bool m_remove_rope;
    bool m_remove_object;
    int m_actor_in_heli_num;
    game_missions_part_target_actor_t m_actor_in_heli[ACTOR_IN_HELI_MAX];
    bool m_search_point;
    float m_search_point_pos[2];  // x, z
};

// An object a mission places.
struct game_missions_object_t {
    int m_index = 0;  // building model type 0..299
    int m_table = 0;  // 0 "#m_model", 1 "#b_model"; only table 1 is placed
    dVector m_rot{0, 0, 0, 0};    // yaw, pitch, roll in degrees
    dVector m_posit{0, 0, 0, 0};
    int m_building = -1;  // the building index the last build gave it; -1 not placed
};

// A ship a mission creates.
struct game_missions_ship_t {
    int m_index = -1;  // ship slot 0..19; -1 no ship
    int m_collision = -1;
    float m_rot = 0;
    float m_mass = 0;
    float m_target_up_speed = 0;
    dVector m_posit{0, 0, 0, 0};
    dVector m_stabiliser_angle{0, 0, 0, 0};
};

// A building swap.
struct game_missions_object_replace_t {
    int m_index = -1;  // building index in the level's table
    int m_typ = 0;     // model type swapped in
    int m_store_typ = 0;  // the building's type before the swap
    bool m_store = false;  // the swap is in effect
};

// The running mission.
struct game_missions_t {
    int m_num = 1;       // the current mission number, from 1; saved with the profile statistics
    int m_part_max = 0;  // parts in m_part
    int m_part_num = 0;  // the current part
    float m_dialog_time = 0;  // remaining display time of the dialog box
    unsigned int m_time = 0;  // mission time limit in ms; 0 none
    game_missions_part_t* m_part = nullptr;  // the parts, or null
    int m_object_replace_max = 0;
    game_missions_object_replace_t m_object_replace[OBJECT_REPLACE_MAX];
    int m_force_pole_fire_max = 0;
    game_missions_force_pole_fire_t m_force_pole_fire[FORCE_POLE_FIRE_MAX] = {};
    float m_rain = -1, m_clouds = -1, m_timeofday = -1, m_wind_speed = -1;  // -1: not fixed
    float m_rnd_rain = 0, m_rnd_clouds = 0, m_rnd_timeofday = 0, m_rnd_wind_speed = 0;
    bool m_text_update = false;
    unsigned int m_time_start = 0;
    void (*update)(bool) = nullptr;  // the per-frame mission entry
    bool m_tmp_zone = false;
    unsigned int m_tmp_time = 0;
    bool m_clock_started = false;  // the mission's clock runs: once from its first part until a restart
    unsigned int m_tmp_part_time = 0;
    unsigned int m_tmp_point_time = 0;
    unsigned int m_fire_time_step = 0;  // 0 keeps the default
    int m_actor_max = 0;  // one past the highest g_actor slot a person uses
    int m_multi_target_index = -1;
    int m_reputation = 0;
    int m_object_max = 0;
    game_missions_object_t m_object[MISSION_OBJECT_MAX];
    game_missions_ship_t m_ship[MISSION_SHIP_MAX];
    int m_object_placed = 0;  // buildings the last build appended for the objects
    // ZAV_MissionBuild ran on this preparation: a second build would place the
    // objects and shift the targets again. Cleared by ZAV_MissionPartFree.
    bool m_built = false;
};
extern game_missions_t g_mission;

// Passengers walking to a point after leaving the helicopter.
struct game_missions_actor_target_t {
    int m_index[ACTOR_MAX];
    float m_point[4];  // x, y, z, arrival radius; y -1 follows the ground
    int m_actor_max;
};
extern game_missions_actor_target_t g_actor_target;

extern bool g_mission_in_progress;       // a built mission runs
extern bool g_mission_in_progress_zone;  // the pilot stands in the base zone
extern bool g_mission_failed;
extern int g_mission_target_index;  // target whose object is on the hook; outside 0..19 none
extern char g_mission_text[512];    // end text shown when no mission runs
extern bool powrotzmisji_falsemenu;  // the menu was opened from the base zone
extern float g_default_rain, g_default_clouds, g_default_timeofday, g_default_wind_speed;

// Resets the mission-wide state and reads the script at path into g_mission;
// false, with the parts untouched, when it does not open.
bool ZAV_MissionPrepare(const char* path);
// The same over a script already in memory (text-mode bytes); `name` is the
// script's name for the log. False for null text.
bool ZAV_MissionPrepareText(const char* text, int length, const char* name);
// One script line; false only for a null line.
bool ZAV_MissionPrepareArg(char* line, int length);
// A part's defaults.
void ResetMissionPart(game_missions_part_t* part);
// Releases the parts and undoes what the last build did to the world; safe to
// call again.
void ZAV_MissionPartFree();
// The current part, or null unless 0 <= m_part_num < m_part_max.
game_missions_part_t* MissionCurrentPart();

// ==== the missions' answers to the flight (missions/missions_flight.cpp) ===============

// Hands the flight the missions' answers to what it asks of the running
// mission; the mission records' file registers them before the game runs, so
// whatever links the records links the answers.
void RegisterMissionFlightAnswers();

// ==== mission check and completion (missions/missions_check.cpp) ========================

// Success on a lower map opens the next one, up to this map; the maps above
// it are for developer mode and the add-ons.
constexpr int kLastMapOpened = 5;

// Per frame: counts the dialog time down and runs g_mission.update while a
// mission runs, else shows the end text while the dialog time lasts.
void UpdateMission();
// The check, installed as g_mission.update; the argument is not used.
void Mission(bool);
// The mission steps the fade actions run: finish the current part (it may
// advance to the next, or past the last, which ends the mission), or reach
// one target of several.
void MissionPartComplette();
void MissionPartStep();
// A mission with parts runs (its current part may lie past the last one).
bool MissionHasParts();
// Marks the running mission failed, with its dialog and jingle.
void MissionFailed();
// Shows the failure text, with the keys that go on from it, for as long as a
// new failure would.
void ShowMissionFailedText();
// A shown person too near the hull dies and the mission fails; true when the
// rotor struck someone.
bool MissionIsActorHeliCollision();
// Walks the people listed in g_actor_target to its point, once a frame.
void MissionActorGoToTarget();
// The people of the current multi-target: play `anim` (walking zombies limp),
// or each one's default animation.
void MissionPartActorAnimation(int anim);
void MissionPartActorDefaultAnimation();

// ==== mission build (missions/missions_build.cpp) ======================================

// Start-up state: no parts, mission 1, the menu's end text.
void InitMission();
// Whether "data/eng/map<map>/mission<mission>.txt" exists.
bool ExistMissionFile(int map, int mission);
// The script half of the hangar's mission load: when mission `mission` of the
// current map exists, it becomes the prepared mission (m_num, update, dialog
// time 150); false, with nothing changed, when it does not.
bool SetupHangarMissionScript(int mission);
// The same for mission `num`, and for the next mission (which also sets the
// rope of the current part).
bool SetMission(int num);
bool NextMission();
// The weather without a script: the defaults, nothing fixed.
void ZAV_DefaultDay();
// The sun angle the mission starts at: the script's time of day, or the one
// drawn where the script leaves it open.
double MissionTimeOfDay();
// The script's weather mapped onto a..b; open values give 0 (time of day) or
// the current sky (clouds, rain).
float MissionGetTimeOfDay(float a, float b);
float MissionGetClouds(float a, float b);
float MissionGetRain(float a, float b);
// Applies the prepared mission to the generated level: weather, fires, rope,
// targets, people, objects, ships, forced fires, swaps. Builds nothing for a
// mission without parts, and only once per preparation.
void ZAV_MissionBuild();
// Rewinds a built mission to part 0 (the level reset calls it).
void RestartMission();
// Swaps one building's type and rebuilds its body (null: nothing).
void ObjectReplace(game_missions_object_replace_t* r);
// Draws the weather the script leaves open.
void ZAV_RandomDay();
// Undoes one building swap (null: nothing).
void ObjectUnReplace(game_missions_object_replace_t* r);
// Takes the buildings the last build placed for the mission objects out of the
// table; safe to call again.
void MissionRemoveObjects();

// ==== in-game texts, tutorial texts and voices (missions/missions_texts.cpp) ============

// Fill the in-game and tutorial columns from "data/texts.gam" and
// "data/tutorial.gam"; a missing file leaves its column as it was.
void LoadIngameText();
void LoadTutorialText();
// One column from a file's text-mode bytes: one row per line, with its line
// end, cut to 399 characters; the first line holding '-' is the last row, and
// reading stops at the end of the text and after row MAXTEXTS - 1. Returns the
// rows stored.
int LoadGameTextRows(const char* data, size_t size, char* (*row)(int index));
// "sfx/voices/missions/map0<level>/mission0<m_num>/<m_part_num>.ogg", or
// ".../success.ogg".
std::string MissionVoicePath(bool success);
// Plays the current part's voice (false) or the success voice (true) in
// slot SFX_LEKTOR, releasing the voice before it.
void PlayLectorForMissionPart(bool success);

// ==== base workstation (missions/missions_check.cpp) ===========================================

// The base's workstation, set by the model list's "#workstation".
extern dVector g_workstation;
extern bool czywmisji;  // a mission runs

// ==== people sources and actors (missions/missions_actors.cpp) ===========================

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

extern ZAV_Actor g_actor[ACTOR_MAX];

// Sets the animation index to -1 and makes the actor's model a copy of the
// source's (the caller unloads a model the slot held before); false for a
// null source, or when the copy fails.
bool ActorClone(ZAV_Actor* actor, ZAV_ActorSource* source);
// Starts animation `anim` looping; nothing for an id outside 0..29 or the one
// already playing. The help gestures (1, 10, 11) start at a random frame.
// A skeleton that differs from the model's leaves the actor as it was.
void ActorSetAnimation(ZAV_Actor* actor, int anim);
// The same with the given loop flag, except that an id outside 0..29 or the
// one already playing restarts the current animation from its first frame.
void ActorSetAnimation(ZAV_Actor* actor, int anim, bool loop);
// m_move from an animation id (1 walking: 2, 16..19; 2 running: 3, 20, 21;
// else 0); returns the id.
int ActorUpdateMove(ZAV_Actor* actor, int anim);
// Swaps a moving person's walk or run for its ducked form inside the rotor
// zone, and back outside it.
void ActorUpdateAnimUpRotor(ZAV_Actor* actor, bool in_rotor_zone);
// One frame of one mission actor: release when trashed beyond 250 units,
// turn to its look-at target and animate within 125 units.
void ActorUpdate(ZAV_Actor* actor);
// A person cloned from actor source `source`, hung on the rope in place of
// whoever hung in that slot; the mission parts hang their victims with it.
void HangActorOnRope(ZAV_Actor& actor, int source);
// Logs each people source 0..21 and animation source 0..29 whose joint count
// differs from the first loaded people source's (the animations play on
// every person); returns how many differ. Run after each model list.
int ActorCheckSkeletons();

// ==== mission people's behaviour (missions/missions_people.cpp) ==========================

// The per-frame people step: mission people, walkers, the hoist winch.
void ActorUpdate();
// The mission's people and target zones on a movable ship's deck move with
// the ship (missions/ship_decks.cpp); part of ActorUpdate.
void CarryDecksWithShips();
// The current part's people: flares, walking to the helicopter, the hoist
// guidance and its fade requests.
void MissionActorUpdate();
// Where the hoist guidance posts its hints (an in-game text row); AddTextToConsole
// unless a test replaces it.
extern void (*g_hoist_message)(const char* text);

// ==== people and ship drawing (missions/missions_peopledraw.cpp) =========================

// One mission actor into the current colour pass (placed by its heading and
// position, within 250 units and in the frustum), or into the normal buffer.
void ActorRender(ZAV_Actor* actor, float reflection, float refraction);
void ActorRenderNormal(ZAV_Actor* actor);
// The current part's signal flares in flight, as glowing sprites.
void RenderActorFlare();
// The strobe of each person of the current part waiting to be hoisted: a
// white light above his head, lit for the first kStrobeFlash milliseconds of
// every second of game time, drawn as the lights on the models' joints are.
constexpr unsigned int kStrobeFlash = 400;
bool PersonStrobeLit(unsigned int time);
void ActorRenderJointFlare();
// Every mission actor, then every walker, into the current colour pass
// (reflection 1, refraction 1, or the main scene with both 0).
void ActorRender(float reflection, float refraction);
// The normals of every mission actor and walker, and of the mission's ships,
// into the deferred lights' normal image, with useNormal.
void ActorRenderNormal();
// Mission actors and walkers into the shadow map, against the current frustum.
void ActorRenderShadow();
// The walker halves of the three: every walker in use within 250 units and in
// view (m_visible left set by the main scene only); the walkers the main scene
// drew; every walker in use whose sphere is in the shadow frustum.
void WalkerRender(float reflection, float refraction);
void WalkerRenderNormal();
void WalkerRenderShadow();
// The lights of the walkers that are vehicles, group 4 at full strength
// only while one brakes.
void ActorWalkerRenderJointFlare();
// One walker at its m_matrix, in the caller's state (the hangar's walkers).
void ActorWalkerRender(t_actor_walker* walker);
// The developer overlay: every walker's program points, links and target,
// the pilot, the helicopter and the editor's touch point, as wire shapes.
void WalkerRenderDebug();
// One walker's points and links in the current colour, its target in green.
void WalkerRenderDebug(t_actor_walker* walker);
// The mission's ships: each record with a ship index 0..19 whose ship has a body.
void ShipRender(float mirror, float shadow, float refraction);
void ShipRender(ZAV_Ship* ship, float mirror, float shadow, float refraction);
void ShipRenderNormal();
void ShipRenderNormal(ZAV_Ship* ship);
// The model a ship draws at a ground distance: -1 the full model, else the
// LOD index (one step per 50 units, the last LOD beyond).
int ShipLodIndex(float distance2d, int lod_count);
