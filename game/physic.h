// The flight and rescue simulation's shared records and globals. Each is defined
// once, in the file of the part that writes it (named in each section).
#pragma once

#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/models.h"

// The whole world type, so that m_dynamicsWorld passes for the btDynamicsWorld
// the engine's physics functions take.
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btSoftBodySolver;
class btGeneric6DofConstraint;
class GL_ShapeDrawer;
class GLDebugDrawer;
struct GLUquadric;
class ZAV_PhysicRigid;
class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;
class ZAV_PhysicRagDoll;
class ZAV_PhysicRagDollBoneDefinition;
class btHingeConstraint;

// ==== gameplay update and helicopter (flight/physic.cpp) ==============================

// Rotor spool: at ROT_ACCELERATE_MAX or more the rotors turn at flying speed.
#define ROT_ACCELERATE_MAX 20
extern float g_heli_add_rot_accelerate;

// The pilot's controls of the flown helicopter.
struct gracz {
    float x, y, z;
    bool enginestart;      // the engine is switched on
    float enginepower;
    float collective;      // lever, -50..50
    float speed;
    float powerangle;      // forward drive of the simple flight values
    float sidespeed;       // sideways drive of the simple flight values
    float freepitch;
    float freeroll;        // pedal position
    float nosteer;         // steering damping divisor, 1 at rest
    float collective_speed;
    bool searchlight;      // the searchlight shines
};
extern gracz player;

// ==== gameplay update (flight/physic_update.cpp) ================================
#define PERSPECTIVE_LO 45.0f
#define PERSPECTIVE_HI 60.0f

// What the gameplay update keeps from frame to frame: key latches, the
// collective taps, the chase camera and the rotor frames. The game never
// resets it but where it says; tests restore the start values.
struct game_update_state {
    bool last_y = true;  // the hull was above the water level in the last frame
    float m_camera_target_angle_x = 0, m_camera_target_angle_y = 0;  // chase camera, degrees
    bool m_camera_angles_set = false;  // set to the hull's at the first use
    float m_camera_dist = 0;
    // Collective taps and the autohover latch (flight controls).
    unsigned int double_tap_lower_time = 0, double_tap_raise_time = 0;
    char double_tap_lower = 0, double_tap_raise = 0;
    bool kdtl = false, kdtr = false, autohover = false;
    // One action per press.
    bool kengine = false, ksearchlight = false, kprecision = false, kobjectives = false, krestart = false;
    bool kshadow[5] = {};
    bool kshadowdebug = false;
    float anim_frame0 = 0, anim_frame1 = 0, anim_frame_last0 = 0, anim_frame_last1 = 0;  // rotor model frames
};
extern game_update_state g_update_state;

extern float g_heli_add_rot;  // rotor angle
extern float s_enginestart;   // engine start delay, 0..4
extern int engineonoffsound;  // 0 none, 1 the start sound, 2 the stop sound
extern float realspeed;
extern float g_perspective_speed;
extern float xmouse, ymouse;  // relative mouse motion of the frame
extern float txm, tym;        // the free-look cursor
extern float g_mouse_speed_x, g_mouse_speed_y;
extern int g_mouse_x, g_mouse_y;  // the cursor in GUI mode
extern float mousespeed;
extern bool g_heli_physic_mode;  // the physics flight model flies the helicopter
extern bool helisoundin;         // the engine is heard from inside

// The per-frame gameplay step of the in-play screen.
void UpdateGame();
// Its look for the pilot on foot (and the editor): turns `cam` and g_rot_x,
// g_rot_y by this frame's xmouse, ymouse or the held look keys.
void FootLook();

// ==== flight controls (flight/physic_controls.cpp) =====================================

#define COLLECTIVE_MIN -50.0f
#define COLLECTIVE_MAX 50.0f

extern bool g_collective_auto;  // the collective moves by itself toward the target
extern float g_collective_target;
extern float g_collective_auto_speed;
extern bool g_control_steer_low;  // reduced steering
extern float g_control_reduction;
extern float returntolevel;  // countdown of the map-edge warning
extern float g_hspeed;       // hull speed x 0.05, 0.05..1
// Ground proximity of the translation forces, at most 1; 0 gives no forward
// force from tilting. The landing marker sets it every frame it may.
extern float g_landy_len;

// The flight block of the gameplay update: pedals, collective, cyclic, the
// map-edge guard, the rotor forces and autohover, into the helicopter's
// control object and `player`.
void HelicopterControls();

// ==== physics world and fade actions, globals the helicopter reads (flight/physic.cpp) ==

// 0 normal; 1 the pilot jumped out high above the ground; 2 a strike on the
// pilot failed the mission since. HelicopterReset returns it to 0.
extern int g_contact_force_mission_failed;

// ==== rope (flight/physic_rope.cpp) =====================================================

#define PHYSIC_ROPE_LEN 9.0f
#define ROPE_MIN_DROP_DIST 40

// The rope record: its model textures every rope and sling line.
struct ZAV_Rope {
    ZAV_Ms3d_model m_model;
    ZAV_PhysicRagDoll* m_ragdoll = nullptr;  // the ragdoll rope while it exists
    ZAV_PhysicRagDollBoneDefinition* m_ragdoll_definition = nullptr;
    btGeneric6DofConstraint* m_joint_target = nullptr;
};
extern ZAV_Rope g_rope;

extern short g_rope_type;   // 3, the rigid rope: nothing changes it
extern float g_rope_len;
extern dVector g_joint_position_a;  // upper end of the rigid rope in its own frame
extern dVector g_joint_position_b;  // lower end
extern float g_rope_zone_size;
extern int g_heli_rope_connect_zone;  // target of the current part in reach of the hook, -1 none
extern ZAV_PhysicRigid* g_physic_rope_alt;             // the rigid rope body while the rope is out
extern btGeneric6DofConstraint* g_joint_rope_alt;      // rope body to hull
extern btGeneric6DofConstraint* g_physic_target_rope_joint;  // hooked load to rope body
extern float g_transport_weight;  // mass of a load while it hangs on the rope
extern btSoftBody* g_soft_body_rope;

// What the rope key and the load's damping keep from frame to frame. Tests
// restore it with `g_rope_state = rope_state{}`.
struct rope_state {
    bool krope = false;       // the rope key is held
    bool lpy_set = false;     // lpy holds a height: taken at the load's first damping
    float lpy = 0;            // the hooked load's height in the last frame
    float help_load = 0;      // offset of the sliding help disk over a load, -1..1
    float help_people = 0;    // the same over people waiting for the hoist
};
extern rope_state g_rope_state;

// One guide marker of the rope as the drawing shows it: a flat disk over the
// load (or person) at the height the hook has to reach, a ring under the hook
// turned toward it, and perhaps a small disk sliding the way the pilot has to go.
struct rope_marker {
    dVector disk;          // centre of the flat disk
    dVector ring;          // centre of the ring
    float ring_turn;       // degrees about the vertical
    float alpha;           // strength; 1 and above is opaque
    bool green;            // in reach (a load) or asking for the hoist (a person)
    bool help;             // the help disk shows
    dVector help_disk;     // its centre
    float help_alpha;
};

// The rope joint and thickness of a mission part's rope kind: 0 the hoist
// ("#rope"), 1 the cargo hook ("#stuff_rope"), anything else no rope.
void SetRope(int set);
// Rope length and the rigid rope's two ends.
void SetRopeLen(float len);
// Removes every rope body and joint and the people hanging on the rope; a
// hooked load gets its level mass back.
void RopeDelete();
// The rope key: asks for hooking (fade action 3) while a load is in reach, or
// for releasing the hooked load (action 4) when it hangs low enough; else,
// with a load too high, prints a line. One request per press. Returns 0.
int CheckRope();
// The per-frame rope step after the physics step: the ragdoll rope's pose,
// the hooked load's damping (not scaled by the frame time), the rescuer's spin.
void RopeUpdate();
// Once a frame, before anything is drawn: recomputes g_heli_rope_connect_zone
// and the frame's guide markers, sliding the help disks; no GL.
const std::vector<rope_marker>& RopeConnectZoneUpdate();
// Every rope, sling line, person on the rope and the guide markers the last
// RopeConnectZoneUpdate found.
void RopeRender();
// The sling of placed building `index`: four lines from its sling points to
// its apex (joints 1-4 and 0), and the rope itself while the load hangs on it.
void RenderBuildingRope(int index, float size, float loop);
// The ragdoll rope's release and set-up, for every level build.
void RopeFree();
void RopeInit();
// The ragdoll rope (rope kind 1) built over the rope model at animation frame
// `frame`, placed by matrix and hung from the hull.
void RopeCreate(int frame, dMatrix matrix);

// ==== pilot on foot (flight/player.cpp) ================================================

class ZAV_PhysicRigid;

extern bool g_player_active;  // the pilot is on foot
extern ZAV_PhysicRigid* g_physic_player;  // the pilot's capsule; null while aboard
extern ZAV_PhysicControl* g_control_player;
extern ZAV_PhysicControlDefinition* g_control_definition_player;  // "models/player_phy.ini"
extern dMatrix g_player_default_matrix;
extern bool g_player_underwater;  // the pilot swims
// The walking pilot's view: head roll in degrees and height offset.
extern float g_rot_z, g_trs_y;

// What the pilot update keeps from frame to frame: the raised position of the
// previous frame, the key latches, the glide switch and the head-bob phases.
// Tests restore it with `g_player_update_state = player_update_state{}`.
struct player_update_state {
    btVector3 last_posit{0, 0, 0};
    bool last_posit_set = false;  // set at the first step on foot
    bool kjump = false;           // the jump key is held
    bool changezero = false;      // the pilot glides (zero friction) while walking
    bool ken = false;             // the use key is held
    float aangle = 0, apos = 0, ypos = 0;
};
extern player_update_state g_player_update_state;

// The pilot's capsule (upright, cylinder `height` between the caps) and its
// control object at `matrix`; any earlier body goes first. The short form is
// the pilot's own size: radius 0.8, height 0.3, mass 50.
void PlayerCreate(dMatrix matrix, float radius, float height, float mass);
void PlayerCreate(dMatrix matrix);
// The pilot back at g_player_default_matrix at rest; made there when missing.
void PlayerReset();
// The per-frame step: on foot the walk, run, swim and jump; the use key
// boards at a door, leaves a stopped helicopter, or works the rope. `angle`
// is the view heading in degrees, which the pilot faces.
void PlayerUpdate(float angle);
// Destroys the body and the control object; the definition stays.
void PlayerDelete();
// PlayerDelete and the definition too.
void PlayerFree();
// Reads the pilot's tuning "models/player_phy.ini" into a new definition.
void PlayerInit();

// ==== small geometry helpers (flight/geometry.cpp) =====================================

// nmin + t (nmax - nmin) with t = number limited to 0..1 (not a number gives 0).
float ZAV_ConversionForward(float nmin, float nmax, float number);
// Where number, limited to nmin..nmax, lies in the range, 0..1; nmin equal to
// nmax gives not a number.
float ZAV_ConversionBackward(float nmin, float nmax, float number);
// Distances by assSqrt: over the ground (y ignored) and in space.
float ZAV_GetDist2d(dVector pos1, dVector pos2);
float ZAV_GetDist(dVector pos1, dVector pos2);
// Whether the model's bounding sphere, placed by matrix, reaches into the view
// frustum g_Frustum; a sphere that only touches a plane counts as unseen.
bool isFrustum(ZAV_Ms3d_model* model, dMatrix matrix);
// The eight corners of the box min..max scaled by scale, lower face first
// (0..3 round it), then the upper face with corner 4 above corner 3. Only x, y
// and z of each corner are written.
void ZAV_BuilidVertexBox(dVector* box, dVector min, dVector max, dVector scale);

// ==== physics world and fade actions (flight/physic.cpp) ===============================

#define PHYSIC_GRAVITY -10.0f

// The one physics world with its debug drawers; it lives from InitPhysic at
// start-up to FreePhysic at exit, levels only add and remove bodies.
extern btSoftRigidDynamicsWorld* m_dynamicsWorld;
extern btDefaultCollisionConfiguration* m_collisionConfiguration;
extern btCollisionDispatcher* m_dispatcher;
extern btBroadphaseInterface* m_broadphase;
extern btConstraintSolver* m_solver;
extern btSoftBodySolver* g_solver;  // never set: the library's own soft-body solver
extern btSoftBodyWorldInfo m_softBodyWorldInfo;
extern GLDebugDrawer debugDrawer;
extern GL_ShapeDrawer* m_shapeDrawer;
extern GLUquadric* g_quadratic;  // shared by the game's cylinder and sphere drawing
extern float g_physic_time;      // seconds the two world steps of the last frame took

// Start values other parts build on.
extern float g_program_point_rad;
extern int g_program_point_idle;
extern int g_program_point_reverse;
extern btVector3 g_player_contact_max;

// Builds the world; true when it exists.
bool InitPhysic();
// One physics frame of `step` seconds: two equal world steps, the people's
// collision check, one pass of the fade machine (not in edit mode) and the
// rope key.
void UpdatePhysic(float step);
// Advances the world by one frame of `step` seconds in two equal halves; a
// long frame is cut into short steps, and one over half a second counts as
// half a second.
void StepWorld(float step);
// Tears the world and every body of the game down.
void FreePhysic();

// The fade that covers a game action: the screen goes black, the action runs,
// the picture comes back.
extern float g_game_fade;            // opacity of the fade quad, 0 clear .. 1 black
extern char g_game_fade_status;      // 0 idle, 1 to black, 2 back to the picture
extern bool g_game_fade_done;        // the current phase reached its end
extern float g_game_fade_speed;      // opacity per 1/60 s
extern int g_game_fade_action;       // the pending GFA_ action, 0 none
extern unsigned int g_game_fade_texture;  // a captured frame shown instead of black; 0 black

// Game actions run at full black.
#define GFA_HELI_IN 1
#define GFA_HELI_OUT 2
#define GFA_HELI_ROPE_IN 3
#define GFA_HELI_ROPE_OUT 4
#define GFA_HELI_ROPE_RESCUE_IN 5
#define GFA_HELI_ROPE_RESCUE_OUT 6
#define GFA_GAME_START 7
#define GFA_MISSION_PART_COMPLETTE 8
#define GFA_MISSION_PART_FAILED 9
#define GFA_MISSION_PART_STEP 10
#define GFA_HELI_DEROTATE 11
#define GFA_HELI_CINEMATIC_OFF 12

// Asks for a game action: the fade turns (or goes on) to black from where it
// stands and the action replaces any pending one.
void GameFadeRequest(int action);
// One pass of the fade machine, as UpdatePhysic runs it outside edit mode;
// `step` is the frame length the actions that move bodies use.
void GameFadeUpdate(float step);
// Runs the handler of one action at full black.
void GameFadeRunAction(int action, float step);

// ==== wind (flight/physic_wind.cpp) =====================================================

// The one wind of the world: direction in degrees (not wrapped) and strength.
struct winder {
    float rotx;
    float strength;
};
extern winder wind;

// The drift behind the wind, kept between steps for the whole run.
struct wind_drift {
    float angle;             // current direction, degrees
    float angle_target;      // direction goal: the chosen direction less the angle at the choice
    float speed;             // current strength before scaling
    float speed_target;      // strength goal, 1 .. speed + 1 at the choice
    unsigned int direct_time;        // g_timer of the last direction choice
    unsigned int direct_time_delay;  // ms until the next one
    unsigned int speed_time;         // g_timer of the last strength choice (the first call's time at first)
    unsigned int speed_time_delay;   // ms until the next one
    float grass_time;        // sums scale x 0.1 x g_rt; nothing reads it
};
// One step of the wind, once per in-play frame; wind.strength = the drift's strength x scale.
void ZAV_CalculateWind(float scale);
// The drift as the last step left it, for the tests.
const wind_drift& ZAV_GetWindDrift();

// ==== fade quad and physics debug view (flight/physic_debug.cpp) =======================

extern int g_activeBodies;  // awake rigid bodies counted by the last DebugPhysic

// The fade over the frame (or, in edit mode, the centre marker), in a pixel
// projection of the screen set up by the caller.
void RenderFade();
// The physics world in the current 3D view: models of the developer's test
// bodies, collision shapes coloured by activation, bounding boxes.
void DebugPhysic(bool render, bool showTerrainCollision, bool showCollision, bool showIslands);
// One line segment in the current colour and transform.
void ZAV_RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ZAV_RenderDebugLine(dVector a, dVector b);
void RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);

// ==== terrain fire (flight/physic_fire.cpp) ============================================

extern bool g_terrain_fire;                  // some cell burns
extern unsigned int g_terrain_fire_time;     // the fire clock
extern unsigned int g_terrain_fire_time_step;  // fire spread interval in ms
extern unsigned int g_terrain_fire_default_time_step;  // 120000
extern bool g_update_fire;       // the water has been looked at once; stays set
extern bool g_heli_water_full;   // the bucket holds water (the mission check fills it)
extern bool g_heli_water;        // a drop runs
extern unsigned int g_heli_water_time;  // g_timer at the start of the drop

// What the water steps keep from frame to frame. Tests may restore it with
// `g_fire_water_state = fire_water_state{}`.
struct fire_water_state {
    unsigned int extinguish_time = 0;     // g_timer of the last look at the water
    unsigned int drop_particle_time = 0;  // g_timer of the last drop particle
    bool action_latch = false;            // the action key started a drop and is still held
};
extern fire_water_state g_fire_water_state;

// Puts out every terrain cell, 0..497 in both axes.
void PoleFireClear();
// Burning cells of that block, and whether any burns.
int GetPoleFireMax();
bool CheckFire();
// The spread: once g_terrain_fire_time_step ms have passed (0: never), the
// first burning cell in scan order (x outer, z inner) that has wooded,
// unburnt neighbours sets them all alight.
void UpdateFire();
// Water particles within 5 of the ground (the sea counts as 0) put out their
// cell and its eight neighbours; putting out any fire restarts the spread's
// wait. Returns g_terrain_fire, cleared once no cell burns.
bool UpdateWaterFire();
// The bucket drop: the action key empties a full bucket over `lifting` ms of
// vehicle 0, one water particle at the hooked load every 50 ms.
void UpdateParticleWater();
// Marks cell (i, j), 0..499, wooded and burning or not, with a virtual tree
// (not real: never drawn) of its own unless the cell has one already or the
// tree array is full.
void ZAV_AddUnrealTree(int i, int j, bool fire);
// A bang at pos, and a hundred particles of fire, smoke and dust.
void AddSimpleExplosion(dVector pos);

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

// ==== joint lights (flight/physic_joint_lights.cpp) ====================================

#define JOINT_FLARE_GROUP_MAX 8
#define JOINT_FLARE_MAX 31

// One light group: colour, size and blink rhythm of all its lights.
struct joint_flare_group {
    bool on;
    int time[2];   // blink: milliseconds dark, then lit; both 0 for none
    int beg_time;  // g_timer at the last toggle
    float size;
    float color[4];
    GLuint texture;
};
struct joint_flare {
    int group_max;  // one past the highest group any model's lights name; only grows
    joint_flare_group m_group[JOINT_FLARE_GROUP_MAX];
};
extern joint_flare g_joint_flare;

// One object's light joints.
struct user_joint_flare_data {
    int joint_index;
    int group_index;
};
struct user_joint_flare {
    int max;  // entries in use
    user_joint_flare_data data[JOINT_FLARE_MAX];
};
// Collects the joints whose comment names "#flare_group<g>_num<n>", g 0..7
// and n 0..30 in that order, the first such joint for each; at most
// JOINT_FLARE_MAX of them. Raises g_joint_flare.group_max to cover their groups.
void AssignJointFlare(user_joint_flare* out, ZAV_Ms3d_model* model);
// The same for vehicle walkers' lights, "#walker_flare_group<g>_num<n>".
void AssignJointFlareWalker(user_joint_flare* out, ZAV_Ms3d_model* model);

// Every group off and not blinking.
void JointFlareInit();
// Each stores its value in group g, and does nothing unless 0 <= g < group_max.
void JointFlareGroupSetOn(int g, bool on);
void JointFlareGroupSetSize(int g, float size);
void JointFlareGroupSetColor(int g, float r, float gr, float b, float a);
void JointFlareGroupSetTexture(int g, GLuint tex);
void JointFlareGroupSetTime(int g, int dark, int lit);
// The blink step, once a frame: a blinking group toggles once it has been
// dark (or lit) longer than its time on the game clock g_timer.
void JointFlareUpdate();

// The quad batch every object's lights are drawn from: four floats of
// position, texture and colour per vertex, 625 quads at most (more are
// dropped). ftv, ftt and ftc index the last float written, -1 when empty;
// ffmaxvbo is the vertex count of the last draw.
#define JOINT_FLARE_BATCH_FLOATS 10000
extern float fverts[JOINT_FLARE_BATCH_FLOATS], ftexs[JOINT_FLARE_BATCH_FLOATS], fcols[JOINT_FLARE_BATCH_FLOATS];
extern int ftv, ftt, ftc;
extern int ffmaxvbo;
extern GLuint vbo_ffvertex, vbo_fftexture, vbo_ffcolor;
// The batch's three vertex buffers, made at start-up and deleted at exit.
void GenJointFlaresData();
void KillJointFlaresData();
void DrawSimpleJointFlareBeg();  // empties the batch
// Appends one quad; the flare program turns it to the camera around the
// light at (x, y, z), `odl` from the eye, rolled by rotz degrees.
void DrawSimpleJointFlare(float odl, float x, float y, float z, float size, float rotz, float width, float height,
                          float r, float g, float b, float a, float tx1, float tx2);
// Uploads and draws the batch with the flare program; the batch stays.
void DrawSimpleJointFlareEnd();

// What the lights of an object are seen from: the eye, the GL matrices and
// viewport the flares are projected with, the time-of-day light factor
// (mnoznik), the frame's contrast (ef_con) and the glow's roll (cam.rotx).
struct joint_flare_view {
    dVector eye{0, 0, 0, 1};
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
    float light_factor = 0;
    float contrast = 0;
    float roll = 0;
};
// The radius of the sphere round a light that must reach into the view.
float JointFlareCullRadius(const joint_flare_group& group, float lightFactor);
// One light of a group at p, d from the eye, in view: its three flare quads
// into the batch (nearer than 250 units only when not occluded, at exactly
// 250 never), and, nearer than 100 units, a deferred point light. strength is
// 0.5 for a standing vehicle's group-4 lights, else 1.
void JointFlareLight(const joint_flare_view& view, const joint_flare_group& group, dVector p, float d,
                     float strength, bool occluded);
// The lights of a model placed by a body, or by a matrix with flag 1 for a
// moving vehicle: whole-model and per-light view tests, then one batch drawn.
// The 2 forms leave out the whole-model test.
void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag);
void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender2(user_joint_flare* list, ZAV_Ms3d_model* model, dMatrix m, int flag);
// The lights of the buildings the level listed as carrying lights.
void BuldingsRenderJointFlare();
// The lights of the walkers that are vehicles, group 4 at full strength
// only while one brakes.
void ActorWalkerRenderJointFlare();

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

// ==== building physics data (flight/physic_building.cpp) ===============================

// The physics and drawing data of one building model type, from its comment.
struct ZAV_BuildingData {
    float m_mass;             // above 0: a movable building and a possible sling load
    float m_strength;
    int m_collision_type;     // -1 when the comment names none
    int m_smoke_type;         // the "#smoke" joint's comment as a number
    int m_joint_smoke_index;  // the joint named "#smoke", -1 none
    bool m_alpha_zero;
    float m_animation_speed;
    float m_nodetail;         // 1 with "#nodetail", else 0
    user_joint_flare joint_flare;
};
// MAXBUILDMODEL records, indexed like b_model.
extern ZAV_BuildingData g_building_data[];

// Collision shape code of a name ("BOX", "SPHERE", "CYLINDER", "TRIANGLE",
// "CONVEX", "CONVEXHULL", "COMPOUND", any letter case); -1 for any other.
int ZAV_GetCollisionType(const char* name);
// Reads "#mass m", "#collision name" and "#strength s" of the model's comment
// into object, the last of a repeated key winning; a key without a value after
// it changes nothing. False when the model has no comment.
bool ZAV_CreateCollisionFlag(ZAV_BuildingData* object, ZAV_Ms3d_model* model);

// Placed buildings whose level mass is above 0: the movable ones, which the
// snapshots write one block each for.
int GetPhysicBuildingNum();
// Every movable building back at its start matrix, at rest.
void BuildingReset();
// Deletes the terrain body; the level start runs it before each new level.
void FreeLevel();
// Once per level start, behind the fade: a real tree goes when a downward ray
// through it finds a body other than the terrain, or when it stands within 20
// units of a person. The trees fire missions plant are kept.
void PrepareLevel();
// The running level and mission back to their start: fire out, helicopter,
// buildings and ships back, engine off, the pilot on foot at the start point,
// clocks from now. Terrain, trees and the building list are not rebuilt.
void ResetLevel();

// ==== ships (flight/physic_ship.cpp) ===================================================

#define MAXSHIPS 20

// One ship slot: its model, its body and, for a floating ship, its control.
struct ZAV_Ship {
    bool m_destroy = false;  // wrecked: no stabilisers, falls with gravity
    ZAV_Ms3d_model m_model;  // "<folder>/ship.ms3d"
    bool m_difficult = false;
    float m_distort = 0;
    float m_speed = 0;
    float m_last_speed = 0;
    dMatrix m_default_matrix;
    ZAV_PhysicRigid* m_physic = nullptr;
    ZAV_PhysicControl* m_control = nullptr;
    ZAV_PhysicControlDefinition* m_control_definition = nullptr;  // "<folder>/ship_phy.ini"
    float m_linerar_stabilise_target_up = 0;
    float m_linerar_stabilise_target_up_speed = 0;
    ZAV_BuildingData m_data{};
};
extern ZAV_Ship g_ship[MAXSHIPS];
extern int g_ships_num;  // ships the current mission created

void ShipInit();
// Deletes every ship's body and control (the models and definitions stay).
void ShipDelete();
// ShipDelete, then every slot's model and definition; no ships are counted.
void ShipDeleteData();
// Loads slot i (an index past the slots goes to the last) from a folder: the
// model with its textures, with level-of-detail siblings when lod is set, and
// the control definition; whatever the slot held before is freed first.
void ShipLoadData(int i, const char* dir, bool lod);
// Replaces slot i's control definition with the one read from path.
void ShipLoadDefinition(int i, const char* path);
// Builds the ship's body at (x, y, z), turned by rot degrees, when its model
// has triangles. mass (0: the slot's) and collision (below 0: the slot's) shape
// the body; the slot's own mass decides the kind: 0 a fixed ship, tilted by
// angles (degrees: yaw, roll, pitch), else a floating ship whose control holds
// the creation height and levels it toward angles. Without gravity either way.
void ShipCreate(ZAV_Ship* ship, float x, float y, float z, float rot, float mass, int collision, dVector angles);
// One frame of a ship: a floating ship's speed, its sinking target height
// (lowered by m_linerar_stabilise_target_up_speed x g_rt) and its control.
// The second form steps the g_ships_num ships.
void ShipUpdate(ZAV_Ship* ship);
void ShipUpdate();
// Every ship back to its start matrix at rest, a wrecked one floating again;
// the sinking target height stays where it sank to.
void ShipReset();

// ==== helicopter bodies (flight/physic_heli.cpp) =================================

// The flown helicopter in the physics world: the hull, one or two hinged rotor
// bodies, the controller of the hull and what the rope, rescue, searchlight
// and doors hang on it.
struct ZAV_Helicopter {
    bool m_autohover;
    bool m_difficult;            // any rotor contact tears the rotors off
    int m_joint_line_index;      // body-model joint the rope hangs from, -1 none
    float m_thickness;           // drawn thickness of that rope
    float m_speed;               // length of the hull's velocity, 0 without a controller
    float m_last_speed;
    ZAV_Ms3d_model* m_model;         // the body model the hull was built from; crashes dent it
    ZAV_Ms3d_model m_model_default;  // its undented copy, taken at creation
    dMatrix m_default_matrix;        // the hull's start matrix
    ZAV_PhysicRigid* m_physic;       // hull
    ZAV_PhysicRigid* m_physic_add;   // main rotor
    ZAV_PhysicRigid* m_physic_add2;  // second horizontal rotor, null for other types
    ZAV_PhysicControl* m_control;
    ZAV_PhysicControlDefinition* m_control_definition;  // from "vehicle_phy.ini"
    btHingeConstraint* m_joint;      // main rotor's hinge; null once torn off
    btHingeConstraint* m_joint2;     // second rotor's hinge
    btGeneric6DofConstraint* m_joint_rope;
    bool m_actor_victim_zone;        // rope rescue: the victim is inside the pick-up zone
    float m_rescue_rope_len;
    int m_actor_victim_index;        // -1 none
    ZAV_Actor m_actor_hero;          // the rescuer on the rope
    ZAV_Actor m_actor_victim;        // the victim on the rope
    int m_mission_target_index;      // -1 none
    user_joint_flare m_joint_flare;
    int m_light_foint_index;         // searchlight joint ("#reflector0" in its comment), -1 none
    float m_light_angle_x;           // searchlight yaw, degrees, -45..45
    float m_light_angle_y;           // searchlight pitch, degrees, -45..45
    float m_light_cutoff;            // GL spot cutoff, degrees
    dMatrix m_light_matrix;          // origin at the searchlight, m_right the beam
    unsigned int rope_object_time;   // g_timer when the sling load was hooked
    bool m_contact;                  // the hull touched something in the last contact scan
    int m_door_joint_index[2];       // joints "#door0" and "#door1", -1 missing
    float m_door_rad;                // the pilot's boarding reach, from the "#door0" comment
};
extern ZAV_Helicopter g_helicopter;

// Builds the hull from model at (x, y, z) turned by rot degrees, its
// controller and hinged rotors. Needs the control definition loaded and the
// rotor models in their slots.
void HelicopterCreate(ZAV_Ms3d_model* model, float x, float y, float z, float rot, float mass);
// Hinges every rotor body that still exists back on; true if one was.
bool HelicopterAddUpRotor();
// Tears every hinged rotor off and stops the engine; true if a hinge existed.
bool HelicopterRemoveUpRotor();
// Back to the start matrix with undented hull and hinged rotors, at rest.
void HelicopterReset();
// true lets the bodies fall asleep once still; false keeps them awake.
void HelicopterSetSleepMode(bool sleep);
// Destroys bodies, hinges, the rope joint and the controller; the control
// definition and the body model stay.
void HelicopterDelete();
// The controller's tuning; unload the previous one first.
void HelicopterLoadDefinition(const char* path);
void HelicopterUnloadDefinition();
void HelicopterDifficult(bool difficult);

// ==== helicopter drawing (flight/physic_heli_draw.cpp) ==================================

// The colour pass: rotors, cockpit and pilot (left out with b4r 0.5 or more),
// the body; glasser runs the rain-on-glass pass before the body.
void DrawVehicles2(float mirror, float shadow, float b4r, float refr, bool glasser);
// The rotors' translucent discs, at flying speed only.
void DrawVehiclesMaxRotors();
// Where the rotors stand for the hull frame `hull`: a rotor's own body when
// it has one, otherwise placed on the hull and turned by its spin angle.
dMatrix HelicopterMainRotorFrame(const dMatrix& hull);
dMatrix HelicopterSecondRotorFrame(const dMatrix& hull);
// The helicopter into the deferred lights' normal buffer.
void DrawVehiclesNormal();

// ==== helicopter flight step and damage (flight/physic_flight.cpp) =====================

class btRigidBody;

// The engine's share of full power, from the main rotor's spin; rewritten by
// every flight step.
extern float g_real_engine_power;

// The largest contact impulse on the hull or the load among the world's
// penetrating contacts, and which parts were struck. The flags are only ever
// set, so the caller clears them first. Which of rotorHit and hullHit a contact
// sets depends on which body Bullet lists first in the contact's manifold.
float GetCollisionPower(ZAV_PhysicRigid* hull, ZAV_PhysicRigid* rotor1, ZAV_PhysicRigid* rotor2, ZAV_PhysicRigid* load,
                        bool& rotorHit, bool& hullHit, bool& loadHit, bool& pilotHit);
// One flight step of the flown helicopter, before the physics step: damage,
// controller, wind and autohover, rotor spin, fall limit, wreck fire and
// searchlight. engine: the engine runs; rot: rotor spin in degrees per second.
// The hull must exist.
void HelicopterUpdate(bool engine, float rot);
// Whether a sphere at pos reaches a hinged, spinning rotor; the second form
// has the people's radius of 0.6.
bool ActorHeliUpRotorCollision(dVector pos, float rad);
bool ActorHeliUpRotorCollision(dVector pos);
// GL light n (GL_LIGHT0 + n) as the searchlight, or off again.
void HelicopterGlSpotLightEnable(int n);
void HelicopterGlSpotLightDisable(int n);

// ==== crash, tree strikes and downwash (flight/physic_crash.cpp) =======================

// The state the crash step keeps between frames, for the whole run. Tests may
// restore it with `g_crash_state = crash_state{}`.
struct crash_state {
    bool tree_series = false;             // a tree-strike series runs
    unsigned int series_start = 0;        // g_timer of its first strike, ms
    unsigned int rotor_break_after = 0;   // ms after series_start at which the rotor breaks
    bool window_open = false;             // an examination window runs
    unsigned int window_start = 0;        // g_timer at its start
    unsigned int window_length = 1000;    // its length, ms
    int windows_with_strikes = 0;         // windows of the series that saw strikes
    unsigned int helifire_particle_time = 0;  // g_timer of the last wreck smoke
    unsigned int heliwind_particle_time = 0;  // g_timer of the last downwash emission
};
extern crash_state g_crash_state;

// The gameplay update's contact step, every frame: smoke from a wreck; for an
// intact helicopter the landing tilt, the crash once the rotor is gone, tree
// strikes and the downwash.
void UpdateCrashAndDownwash();
// Ends a tree-strike series: stabilisation back on and, with rotor and engine,
// the hull's ordinary gravity.
void EndTreeStrikeSeries();
