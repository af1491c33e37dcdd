// The game's shared records and globals. Each global is defined once, in the
// file of the part that writes it (named in each section); every part reads the
// others' through this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"

class btDynamicsWorld;
class btRigidBody;
struct Sys_WriteResult;

// ==== frame loop (shell/main.cpp) ======================================================

// Start-up stages, in GameMain's order; the tests that boot the game take them too.
// Opens the sound device with `initSound` (the engine's ZAV_InitSound) and its
// pool of sources, and logs either "sound initialized" or "no sound support".
void StartSound(int (*initSound)());
// The menu, script and mini fonts at the window's size.
void LoadFonts();
// The world's buffers: cells, clouds, terrain, trees, grass, flares, leaves,
// joint lights, birds and water.
void GenerateWorldBuffers();
// Every screen-size and reduced-size render target, with the screen and menu framebuffers.
void CreateRenderTargets();

// Frame timing.
extern float fps;                   // frames per second of the last frame
extern unsigned int g_time_real;    // wall milliseconds at the start of the frame
extern unsigned int g_timer;        // play milliseconds, paused spans taken out
extern unsigned int g_time_pause;   // total milliseconds spent paused
extern unsigned int g_time_pause_start;
extern bool g_pause;
extern float badan_fps[32];         // the last 20 frame rates, oldest first
extern float suma_fps;
extern float granica_fps;           // their average
extern float renum_fps;             // 60 / average, before clamping
extern float g_rt;                  // the time scale: 1 at 60 frames per second
extern float wykres_fps[32];        // the developer overlay's frame-rate graph (30 samples)
extern float ilebadanwykres;

// Releases everything in its fixed order and ends the process with exit code 0.
[[noreturn]] void FreeAndExit();

// Number of frame rates the time scale averages over, and its clamp.
#define FPS_HISTORY 20
#define RT_MIN 0.01f
#define RT_MAX 60.0f

// World refresh.
extern int ramx, ramz;
extern float ramr;
extern float updatetime2, updatetime3;

// Time of day and light.
extern double possx, posmx;
extern float lp[4], mp[4];
extern float col_r, col_g, col_b;
extern float ef_con;
extern float mnoznik;
extern float shadowalpha;
extern float skyboxchange;
extern float raindensity;
extern int atmtype;
extern float raysvis;
extern float globalminsize;

// Shadows.
extern float g_shadow_power;
extern int g_cascaded_shadow_split;
extern int g_cascaded_shadow_size;
extern float g_cascaded_shadow_far;
extern float g_cascaded_shadow_near;
extern float g_cascaded_shadow_step;
extern bool g_pcf_shadow;
extern bool g_cascaded_shadow_debug;
extern float g_shadow_fade_range;  // distance over which the cascaded shadows fade out

// The camera's modelview of this frame (translation scaled by 0.01) and its
// inverse, kept while motion blur is on.
extern dMatrix g_amatrix, g_mmatrix;

// Projection.
extern float g_perspective;
extern float g_perspective_target;  // the field of view the view eases toward
extern float minpersp, maxpersp;

// Heads-up state owned by the loop.
struct dialogs {
    float time;
    int which;
    int localisation;
};
extern dialogs dialog;
extern float nextconsoletext;
extern float nextwarnsound;
extern int timerlotu;
extern float xlotu, zlotu;
extern float windparam;
extern float mainrotate;
extern bool cinematicmode;
extern float cinematictime;
extern bool lektorsound;
extern bool ingame_help;  // the key help panel is shown
extern bool showstats;    // the developer statistics overlay is on

// The view frustum, refreshed from the GL matrices.
extern ZAV_Frustum g_Frustum;
extern float returnmodelview[16];

// Program state.
extern bool done;      // the quit flag every loop honours
extern bool devmode;   // "devmode" on the command line
extern bool editmode;  // F11 in developer mode
extern bool ssao_enabled, ssao_debug;  // ambient occlusion, and its raw image on the screen (developer keys)
extern int ble1, ble2, ble3;           // developer tuning counters: 1, 0, 0 at start

// The free-flight tutorial's step and its look-around counter.
extern int tutorialtext;     // current step, 0..16
extern int remtutorialtext;  // the step whose text is composed; -1 forces a new one
extern float remmouseangle;  // mouse look summed in step 0
// Zeroes the tutorial's counters.
void TutorialDataZero();

// The editor window and the mouse cursor are shown (F12 in developer mode).
extern bool guimode;

// The time scale for a frame rate: 60 / fps, clamped to RT_MIN..RT_MAX when asked.
float GameTimeScale(float framesPerSecond, bool clamp);
// Puts fps into the 20-frame history and returns the new g_rt (also stored),
// with suma_fps, granica_fps and renum_fps updated as the frame loop does.
float UpdateTimeScale(float framesPerSecond);

// One in-play frame: everything it changes is updated first, then, when the
// frame is drawn, the picture is drawn from that state and swapped; the loop
// of GameMain runs it until `done`.
void RunPlayFrame();
// Draw one play frame in `frames` (1, the default: every frame). A frame not
// drawn updates exactly as a drawn one does; tests fly whole missions this way
// and still draw, and check, a frame now and then.
void SetPlayFramesPerDrawing(int frames);

// The frame's rules, apart from drawing:
// The End key, latched so that holding it toggles once: flips g_pause and
// keeps g_time_pause, so that g_timer leaves the paused spans out.
void UpdatePauseKey(bool endKeyDown);
// Samples the developer overlay's frame-rate graph every 20 time units.
void UpdateFrameRateGraph();
// Whether the world around the camera needs rebuilding: `forced`, another
// 25-unit cell, or the camera's angles summed turned by more than 10 degrees
// since the last refresh. Stores the cell, and the angle sum when due.
bool WorldRefreshDue(bool forced);
// The sun's and the moon's place, the sun's colour, the contrast, the
// darkness and the shadow strength from the time of day possx.
void UpdateTimeOfDay();
// The clock of the time of day: hours 0..24 from possx.
float TimeOfDayHours();
// Counts flown seconds (each change of the clock's second) and the ground
// distance from the last position to (x, z).
void CountFlightStatistics(int second, float x, float z);
// Counts a timer down by g_rt, held at 0 from below.
void CountDown(float& timer);
// The in-game text row of the hint for the running mission's current part
// when the helicopter at (x, z) is within 100 units of the part's target in
// x and z; -1 for none (no mission, no usable part or target object, no hint
// for the part's type).
int MissionHintRow(float x, float z);
// Line `action` of the key help: "key text - binding", an unbound action
// naming nothing.
std::string KeyHelpLine(int action);
// The free-flight crash hint (how to reset, or leave by Esc) into out,
// truncated to size.
void ComposeCrashHint(char* out, size_t size);
// Which cockpit warnings are due for the hull's pitch and roll (degrees), its
// forward plus side speed and its height over the ground: a bank or pitch
// beyond 35 degrees, and a speed sum above 30 below 30 units of height.
enum CockpitWarning : unsigned { WARN_ANGLE = 1, WARN_PULL_UP = 2 };
unsigned CockpitWarnings(float pitch, float roll, float speedSum, float height);
// The engine sound's pitch for the rotor drive (-50..50 and beyond): 0.75 at
// idle up to 1.185 at full drive.
float EngineSoundPitch(float drive);
// The ambient sound's volume at a height over the ground: full near the
// ground, silent 500 up, quieter at night.
float AmbientSoundVolume(float heightOverGround);

void UpdateFrustum();
void FastInvert4(float* mat, float* ret);
void FastInvert4b(float* mat);

// Start-up's render sizes and frame target.
extern int rozmx, rozmy;            // size of the low-resolution passes, 0.35 of the screen
// Sets rozmx and rozmy from the screen size, at least one pixel each.
void SetLowPassSizes();
extern unsigned int textureframe;   // the frame's colour target
extern unsigned int texturemenu;    // the menu panel's colour target, screen size, RGBA
extern unsigned int cockpittex;        // the cockpit instruments' picture, screen size, RGBA
// The scene's depth and stencil, screen size; particles, clouds and rain read it
// on unit 1 for their soft edges while it is still attached to sFBO.
extern unsigned int texturez;
// Scratch images of the post passes: backgroundtexture and texturebloom window
// size, blur2 and ssao_texture rozmx by rozmy (all RGB).
extern unsigned int backgroundtexture, texturebloom, blur2, ssao_texture;

// Start-up's fonts and first-load flag.
extern unsigned int font_menu, font_script, font_mini;  // the three bitmap fonts' atlases
extern bool firstload;  // the first map, vehicle and ships are loaded: level loading shows the map's picture

// The rest of start-up's render targets (screen size unless noted): the menu
// tablet's and the hangar map's pictures, the shadow and light-ray scratch
// images (textureblow rozmx by rozmy), the captured frame the fades blend from,
// and the ambient occlusion's normal and depth image (rozmx by rozmy, RGBA32F).
extern unsigned int texturetablet, textureshadow, textureblow, mblur;
extern unsigned int ssao_texture_normal_depth;
// The searchlight cone's quadric: smooth normals with texture coordinates.
struct GLUquadric;
extern GLUquadric* quadric;

// A test seeded the random generator itself: start-up keeps that seed instead
// of seeding from the wall clock.
extern bool g_random_seed_fixed;
// The status FreeAndExit ends the process with: 0, unless a test harness that
// ends the whole program at its frame limit set its own.
extern int g_exit_status;

// The program: start-up, the first screens, the in-play frame loop until
// `done`, then FreeAndExit. argv[1..] holding "devmode" turns developer mode
// on. Never returns.
[[noreturn]] void GameMain(int argc, char** argv);
// GameMain's two halves around the first screens, for programs that skip
// those screens (the benchmarks): everything start-up makes up to the profile
// screen, then what play needs once the screens are left for the first time.
void StartUpGame(int argc, char** argv);
void PrepareFirstPlay();
// Any argument after the program's name holds "devmode" (letter case as written).
bool CommandLineAsksForDevmode(int argc, char** argv);
// Releases whatever start-up has made so far, in the fixed order, and ends the
// process with g_exit_status (0); safe from any screen or start-up step.
[[noreturn]] void FreeAndExit();
// Where the game cannot leave by `done` (a loading step, the frame of play): when
// the window's close or a quit from outside (SIGTERM, SIGINT) was asked for,
// saves the chosen profile's statistics as the menu's exit does and ends the
// program through FreeAndExit. Returns when nothing was asked for.
void EndIfQuitRequested();

// ==== log and on-screen console (shell/textfile.cpp) ==================================

// Appends one line to "debug.txt" in the per-user folder; 0 when the log cannot be
// opened, and before the per-user folder is known. The number forms write
// "%s %d" and "%s %.3f"; a line is written whole, whatever its length.
int AddToLog(const char* logtext);
int AddToLog(const char* logtext, int ile);
int AddToLog(const char* logtext, float ile);

// Appends the header of renderer, vendor, GL version, system and processor.
int CreateLog();

extern std::string szPathlogg;  // the log's full path, rebuilt by every AddToLog

// Empties the log once, then sends standard output and standard error into it,
// both appending (so lines AddToLog appends in between are never written over),
// standard output line by line. A copy of the original standard error is kept
// for FatalError. False when the log cannot be opened.
bool RedirectOutputToLog(const std::string& logPath);
// Ends the program on an error nobody can play past: a log line, the message on
// the console the program was started from, an "ERROR" box, exit status 1.
[[noreturn]] void FatalError(const char* text);

// The on-screen console: row 0 is the newest line. Only `y` of rows 0 (the
// newest line's slide-in, 100 down to 0) and 1 (the whole console's
// visibility, 5 down to 0) carry meaning.
#define CONSOLE_ROWS 10
#define CONSOLE_TEXT_SIZE 100
struct consol {
    char text[CONSOLE_TEXT_SIZE];
    float y;
};
extern consol console[CONSOLE_ROWS];
// Puts txt (its first 99 characters) into the console as the newest line; the
// same text again shows afresh, without a new row, once nextconsoletext ran out.
// Nothing while the pilot walks or the rotors are below flying speed.
void AddTextToConsole(const char* txt);
// The console's lines, the newest sliding in at the top left; the frame loop,
// the menu and the profile screen draw them.
void DrawConsole();
// Once a frame of each of them: the newest line slides in and the lines fade.
void DecayConsole();

// Says whether a save went through. When it did not: one log line "cannot save
// <path>: <the system's reason>" and, on the console, whatever the pilot is
// doing, "Could not save <what>: <reason>" (`what` as "the statistics").
// Returns result.ok().
bool ReportIfNotSaved(const char* what, const std::string& path, const Sys_WriteResult& result);

// ==== math and overlap helpers (shell/calculates.cpp, shell/collision.cpp) =============

// Fast approximations, single precision. fast_atan2f answers in -pi..pi within
// about 0.005 radians. The square root and the distances come out up to five
// parts in a million short (an exact 0 for 0), so a point exactly on a circle
// usually tests as inside it.
float fast_atan2f(float y, float x);
float assSqrt(float x);
float CheckDistance(float x1, float z1, float x2, float z2);
float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2);
// min when x is below it, else max when x is above that, else x: with min above
// max the result is min.
float clamp(float x, float min, float max);
int clamp(int x, int min, int max);
// a < b on the bit patterns; -0 counts as less than +0.
bool float_less(float a, float b);
float fast_absf(float x);
// The inverse of a rigid column-major transform (a rotation and a translation).
void FastInvert4(const double m[16], double ret[16]);

// Circles and spheres: strictly closer than the radius, or than the sum of radii.
bool PointCollisionRadius2d(float px, float py, float cx, float cy, float r);
bool PointCollisionRadius3d(float px, float py, float pz, float cx, float cy, float cz, float r);
bool Radius2dCollisionRadius2d(float x1, float y1, float r1, float x2, float y2, float r2);
bool Radius3dCollisionRadius3d(float x1, float y1, float z1, float r1, float x2, float y2, float z2, float r2);
// An elastic bounce of two spheres of masses m1 and m2: the velocities' parts
// along the line of centres are exchanged, the tangential parts stay.
void Radius3dReaction(float x1, float y1, float z1, float& vx1, float& vy1, float& vz1, float m1, float x2, float y2,
                      float z2, float& vx2, float& vy2, float& vz2, float m2);

// Axis-aligned boxes of width w, height h (and length l) centred on the target,
// edges excluded.
bool PointCollisionQuad2d(float px, float py, float tx, float ty, float w, float h);
bool PointCollisionQuad3d(float px, float py, float pz, float tx, float ty, float tz, float w, float h, float l);

// Whether (px, py) and the reference (x3, y3) lie on the same side of the line
// through (x1, y1) and (x2, y2); a point on the line counts for both sides.
bool CPCQ2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// Inside a convex quad whose corners are given in order around it, edges included.
bool MousePointCollisionQuad2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4);

// Rotated rectangles around (x, y), turned by a degrees: w to both sides, h1
// forward and h2 backward; edges included.
bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h1, float h2, float a);
bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h, float a);
bool PointCollisionQuad2dv(float px, float py, float x, float y, float w, float h1, float a);
// Two rectangles touch when a corner or the centre of one lies in the other;
// two that cross like a plus sign are missed.
bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh1, float sh2, float sa, float tx, float ty, float tw,
                           float th1, float th2, float ta);
bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh, float sa, float tx, float ty, float tw, float th,
                           float ta);
bool Quad2dCollisionQuad2dv(float sx, float sy, float sw, float sh1, float sa, float tx, float ty, float tw, float th1,
                            float ta);

// ==== player actions and bindings (shell/PlayerInput.cpp) ==============================

// A key's press edge: true once when it goes down; `latch` stays set until it is up.
bool PressEdge(bool down, bool& latch);

// Input slots of every action, asked in this order.
enum {
    INPUT_STATE_KEYBOARD = 0,
    INPUT_STATE_JOYPAD = 1,
    INPUT_STATE_XBOXCONTROLLER = 2,
    INPUT_STATE_MAX = 3,
};

// The player actions: the only way play reads its controls.
enum {
    KEY_COLLECTIVE_RAISE = 0,
    KEY_COLLECTIVE_LOWER = 1,
    KEY_AUTO_HOVER = 2,
    KEY_LEFT_PEDAL = 3,
    KEY_RIGHT_PEDAL = 4,
    KEY_CYCLIC_FORWARD = 5,
    KEY_CYCLIC_BACKWARD = 6,
    KEY_CYCLIC_LEFT = 7,
    KEY_CYCLIC_RIGHT = 8,
    KEY_ENGINES_ONOFF = 9,
    KEY_FLY_PRECISION = 10,
    KEY_ACTION = 11,
    KEY_ROPE = 12,
    KEY_HELP = 13,
    KEY_SEARCHLIGHT = 14,
    KEY_CAMERA_REAR = 15,
    KEY_CAMERA_INSIDE = 16,
    KEY_CAMERA_FREE = 17,
    KEY_OBJECTIVES = 18,
    KEY_MISSION_RESET = 19,
    KEY_HUD_DISPLAY = 20,
    KEY_RUN = 21,
    KEY_JUMP = 22,
    KEY_FORWARD = 23,
    KEY_BACKWARD = 24,
    KEY_STRAFE_LEFT = 25,
    KEY_STRAFE_RIGHT = 26,
    KEY_ROTATE_UP = 27,
    KEY_ROTATE_DOWN = 28,
    KEY_ROTATE_LEFT = 29,
    KEY_ROTATE_RIGHT = 30,
    MAX_KEY = 31,

    // The same actions under the names the airplane and the hangar read them by.
    KEY_ENGINE_UP = KEY_COLLECTIVE_RAISE,
    KEY_ENGINE_DOWN = KEY_COLLECTIVE_LOWER,
    KEY_AUTOROTATE = KEY_AUTO_HOVER,
    KEY_UP = KEY_CYCLIC_FORWARD,
    KEY_DOWN = KEY_CYCLIC_BACKWARD,
    KEY_BRAKE = KEY_CYCLIC_LEFT,
    KEY_STEER = KEY_CYCLIC_RIGHT,
};

extern ZAV_PlayerInput* g_player_input;         // MAX_KEY actions by INPUT_STATE_MAX slots
extern ZAV_XBOXController* g_xbox_controler;    // pad 0 when it was there at start-up, else null
extern bool czyjoypad;                          // a pad or a joystick can steer
extern int steeringtype;                        // 0 keyboard; else the pad, or failing that the joystick

// The slot readers: each fills its cell's m_state from the code in m_index.
void PlayerInputStateKeyboard(ZAV_PlayerInputStateData* data);
void PlayerInputStateJoypad(ZAV_PlayerInputStateData* data);
void PlayerInputStateXBOXController(ZAV_PlayerInputStateData* data);
// The pad's sticks: direction and position too. In no slot.
void PlayerInputStateXBOXControllerAnalogLeft(ZAV_PlayerInputStateData* data);
void PlayerInputStateXBOXControllerAnalogRight(ZAV_PlayerInputStateData* data);

void PlayerInputInit();
void PlayerInputFree();
void PlayerInitDefaultInputKeyboard();
void PlayerInitDefaultInputJoypad();
void PlayerInitDefaultInputXBOXpad();
// The operations of the key pages work on the active device: the keyboard with
// keyboard steering, else the pad when there is one, else the joystick, else
// none (they do nothing and the name is null).
void PlayerInputResetToDefault();
void PlayerInputSetInputIndex(int input_index, int input);
const char* PlayerInputGetInputName(int input);
// The code now pressed on the active device; 0 when none.
int PlayerInputGetInputIndex();
// The code now pressed anywhere, the pad first, then the joystick, then the keyboard; 0 when none.
int PlayerInputGetAnyInput();
// Pumps the window's events once a frame; polls the joystick only when it steers.
char PlayerInputUpdate();

// ==== time base (shell/init.cpp) =======================================================

// The game's wall clock in seconds, counted from InitGameTime on a clock that
// starts with the program, so it keeps its resolution however long the machine
// has been running.
extern uint64_t ticksPerSecond;   // counter ticks per second
extern int64_t timeAtGameStart;   // the clock's origin, in counter ticks
extern float fpspart12;           // the clock at the previous CheckPerf2 (0 before the first)
extern float fpspart22;           // the clock at the latest CheckPerf2

// Starts the engine's frame timer; without a usable counter the program ends
// through FatalError.
void InitFPS();
void InitGameTime();
float GetGameTime();
// Seconds since the previous call (since InitGameTime the first time); never below 0.
float CheckPerf2();
float GetFakeCamTime();

// ==== camera (shell/camera.cpp) ========================================================

// The view camera. Angles in degrees: rotx the heading (about the vertical
// axis), roty the pitch, rotz the roll; the letters name fields, not axes.
struct camera {
    float x, y, z;
    float cenx, ceny, cenz;  // a centre kept for the editor camera and level preparation
    float rotx, roty, rotz;
    float crotx, croty, crotz;
    float remxmouse, remymouse;  // mouse position remembered by the mouse look
};
extern camera cam;
// The free camera's orbit angles, degrees.
extern float g_rot_x, g_rot_y;

// Once a frame, before anything is drawn: where the current camera is
// (cinematic shot, pilot's eye, rear, orbit or cockpit), with the orbit zoom
// and the shot's drift, and g_camera_matrix.
void UpdateCamera();
// The view UpdateCamera worked out, multiplied onto the modelview matrix; the
// caller loads the identity and sets the projection first. Only GL: every pass
// may load it again.
void SetCamera();

// The menu background's cinematic camera: the point it looks at, the heading
// of its slow drift in degrees and the time left of the current shot.
struct fake_camera {
    float x, y, z;
    float mrot;
    float change;
};
extern fake_camera fakecam;

// The chase and cockpit camera's choice and orbit.
extern int g_camera_mode;   // 0 rear, 1 orbit around the vehicle, 2 cockpit
extern bool freecameraon;   // the cockpit view was entered and its look-around set up
// The camera's orientation and position in the world, rebuilt by UpdateCamera.
extern dMatrix g_camera_matrix;
// The orbit camera's distance: 0 until the first orbit frame takes the
// vehicle's camera distance; kept for the whole run after that.
extern float g_orbit_distance;

// The orbit camera's eye and the heading and pitch it looks with.
struct OrbitView {
    dVector eye;
    float rotx, roty;
};
// The orbit eye `distance` from `target` at the orbit angles (degrees): one
// unit short of the first body a ray from the target meets on the way (bodies
// whose collision flags share a bit with 0x400, and `ignore`, let it pass; no
// world, no ray), then at least 5 high and at least 1 above the terrain.
OrbitView OrbitCameraView(const dVector& target, float distance, float rotX, float rotY, btDynamicsWorld* world,
                          btRigidBody* ignore);
// The orbit distance after one frame of the zoom keys (closer wins): never
// below half the vehicle's camera distance `start`, nor beyond 50.
float OrbitCameraZoom(float distance, float start, bool closer, bool farther, float rt);
// g_camera_matrix from the angles and the eye in `cam`.
void BuildCameraMatrix();

// Counts the cinematic shot down by 2 g_rt; when it runs out, a new shot: the
// eye within 250 units of the target, 25 over the ground, a new drift
// direction and 300..599 time units.
void SetCinematicCam();
// Aims the cinematic camera at the current mission part's first target (for
// a part of type 3 its object's body) and starts a new shot. Without a
// current part, or an object index out of range, or an object without a
// body, it aims at the map's start.
void CheckFakeCameraPosition();

// ==== render targets and GL defaults (shell/render_targets.cpp) ========================

// Framebuffers of the passes with their depth buffers; their users attach the
// colour textures.
extern unsigned int sFBO, sRB;                     // screen size
extern unsigned int fFBO, fRB;                     // rozmx by rozmy
extern unsigned int fsFBO, fsRB;                   // 4096 square, big-texture tool only
extern unsigned int FBO_SSAO, FBO_SSAO_Buffer;     // rozmx by rozmy
extern unsigned int reflections;                   // the wet-ground reflection, rozmx by rozmy; 0 until made
extern unsigned int FBO_PCF, FBO_PCF_Texture;      // soft-shadow depth map, FX_PCF_QUALITY square
extern bool g_useFBO;                              // framebuffer objects are usable
extern bool bigtexturebuildings;                   // developer big-texture tool; the game leaves it off
extern double lightProjection[16], lightModelview[16];             // the sun's view of the PCF map
extern double cameraModelview[16], cameraModelviewInverse[16];
extern unsigned int devgrasstexture;               // the big-texture tool's colour target
extern unsigned int texturerefl, texturerefr;      // the water's reflection and refraction pictures

// True when framebuffer objects are supported and the bound framebuffer is complete.
bool InitFBO();
void InitScreenFBO();
void KillScreenFBO();
void SetDefaultOGLSettings(int width, int height);
// Resets the front material from the sun colour col_r, col_g, col_b.
void LightSetupBack();
void InitShadowFBO();
void FreeShadowFBO();
// Renders the PCF depth map from the sun towards the target until EndShadowFBO.
void BegShadowFBO(bool odl, float sun_x, float sun_y, float sun_z, float target_x, float target_y, float target_z);
void EndShadowFBO();
// The shadow projection into the texture matrix of unit 6, for the current camera.
void TransformShadowTextureFBO();
// A 24-bit BMP of w x h pixels given as blue, green, red bytes, rows bottom-up
// and w * 3 bytes each; false when the file cannot be written.
bool SaveImageBMP(const char* szPathName, const void* lpBits, int w, int h);
// Colour attachment 0 of the bound framebuffer, w x h from its corner, as a BMP.
bool SaveFBOtoBMP(const char* fileName, int w, int h);
// The developer big-texture tool (B key), polled once a frame.
void CheckBforBigtexture();

// ==== drawing primitives (shell/render.cpp) ============================================

// A textured quad: corners (vx1, vy1), (vx2, vy1), (vx1, vy2), (vx2, vy2) with
// texture coordinates (tx1, ty1) ... (tx2, ty2). tex -1 keeps the bound texture.
void DrawBQuad(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2);
// The same in 3D: vz1 belongs to the vy1 edge, vz2 to the vy2 edge.
void DrawBQuad3d(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2,
                 float vz1, float vz2);
void DrawSky(float x, float y, float z);
// One stream of a batch of quads: its vertex buffer and floats per vertex.
struct QuadStream {
    unsigned int vbo;
    int size;
};
// Draws `count` vertices of quads from vertex buffers: positions, texture
// coordinates on unit 0 and, when its buffer is not 0, colours. The client
// arrays are switched off and no buffer is bound afterwards; the program and
// textures stay as the caller set them.
void DrawQuadBuffers(int count, QuadStream position, QuadStream texcoord, QuadStream colour = {0, 0});
// Fills a vertex buffer with `floats` floats (GL_DYNAMIC_DRAW, GL_STATIC_DRAW
// or GL_STREAM_DRAW), replacing its storage; no buffer is bound afterwards.
void UploadFloatBuffer(unsigned int buffer, const float* data, long floats, unsigned int usage);
// Saves both matrices and sets a pixel projection of the window (origin
// bottom left) with an identity model-view; Pop puts both back.
// A pixel projection 0..width by 0..height with an identity model-view, both
// matrices saved for PopScreenProjection.
void PushPixelProjection(int width, int height);
void PushScreenProjection();
void PopScreenProjection();
void RenderSmallSphere(float radius);
void RenderSphere(float radius);
void RenderDisk(float radius);  // scaled in x and y only
void RenderMs3d(int model);
// lod -1 draws the whole model; 0 or more its level of detail (the last when past it).
void RenderBuilding(int model, int lod);
void RenderBuildingGeometry(int model, int lod);

extern unsigned int vbo_cvertex, vbo_ctexture;
void GenCData();
void KillCData();

// v = M v, M 16 floats in OpenGL column-major order.
void VMatMult(float* M, float* v);
// Moves the light lp into the space of matrix.
void ZAV_CalcLightPosition(float* lp, dMatrix matrix);
// Stencil shadow volumes of single models; lp is a world light (x, y, z, w)
// and comes back in the model's space.
void ZAV_DrawVisibleStencilShadow(ZAV_Ms3d_model* model, dMatrix matrix, bool zfail, float* lp);
void RenderModelShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                       float* lp);
void RenderModelShadow2(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                        float* lp, bool anim, float xx, float yy, float zz, float rotxx, float rotyy, float rotzz);
void RenderBuildingShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                          float* lp, int lod);

// ==== bitmap fonts (shell/font.cpp) ====================================================

#define FONT_SLOTS 3

extern int base[FONT_SLOTS];          // first display list of each loaded font
extern int mem;                       // the next free slot
extern int on;                        // the slot of the next print
extern unsigned int GL_texturefont;   // the atlas of the next print
extern int loop;                      // glyph counter while a font is built

// Loads a 16 x 16 glyph atlas into the next slot and makes it current; the
// atlas texture, or 0 when the image did not load or all slots are taken.
unsigned int LoadFont(const char* imagename, int size);
void UseFont(unsigned int texturefont, int ona);
// Prints at pixel (x, y), y up, in a screen projection of its own; `set` is not read.
void glPrint(int x, int y, const char* string, int set, float size);
// The same in the current projection.
void glPrint2d(int x, int y, const char* string, int set, float size);
void KillFonts();
// What a print of `length` characters at `size` covers on a w by h screen, in
// pixels: every glyph moves the pen alike, and its square is drawn from the
// pen upwards, its height corrected to the proportions of a 4:3 screen.
float PrintWidth(int length, float size, int w);
float PrintHeight(float size, int w, int h);

// ==== placed buildings (world/buildings.cpp) ===========================================

#define BUILDINGS_MAX 3000

// One placed building or mission object.
struct budynki {
    float x, y, z;   // origin in world units
    int typ;         // model slot in b_model
    int polx, polz;  // its terrain cell
    float rot;       // heading in degrees
    float odl;       // ground distance from the camera
    bool jest;       // the record is in use
};
extern budynki building[BUILDINGS_MAX];
extern int MAXBUILDINGS;  // records in use

class ZAV_PhysicRigid;
// The physics record of building i, parallel to building[i].
struct ZAV_DynamicObject {
    float m_mass = 0;  // above 0: a movable building
    int m_collision_type = 0;
    dMatrix m_start_matrix;
    ZAV_PhysicRigid* m_physic = nullptr;  // its body; none for a free slot
};
extern ZAV_DynamicObject g_physic_building[BUILDINGS_MAX];
// Building i's body for its type at its start matrix, with no body before
// it. The slot forgets an earlier occupant's mass and collision type first, so
// only a positive mass makes a movable body.
void BuildingMakeBody(int i);

// The map's own buildings: indices 0..g_building_level_max-1. Mission objects
// are appended after them and never reach "bdgs.ini".
extern int g_building_level_max;
// The buildings whose model carries joint lights, for the joint-light drawing.
extern int g_building_joint_render_list_index[BUILDINGS_MAX];
extern int g_building_joint_render_list_max;
extern float returnmodelviewb[16];  // the "modelview" handed to the building shader
extern int allbuildingcount;        // buildings DrawBuildings drew in its last call

// The level build's placed buildings: reads "gfx/maps/map<maplevel>/bdgs.ini",
// gives every building its record, flattens the ground around it and makes its
// body; the selection goes back to none. A missing file leaves no buildings.
void LoadLevelBuildings(int maplevel);
// The same, drawing the two loading frames with loadingFrame (tests pass one
// that draws nothing).
void LoadLevelBuildings(int maplevel, void (*loadingFrame)());
// The editor's Add and Remove; both rewrite "bdgs.ini" of `level`. Refused,
// with a console line, while mission objects are in the table; Add also when
// the table is full, Remove unless 0 <= g_building_index < MAXBUILDINGS.
void AddBuilding(int typ);
void RemoveBuilding();
// Put one building (or all) on the terrain, or on whatever lies under it.
void BuildingToLand(int index);
void BuildingToLand();
void BuildingToRayCast(int index);
void BuildingToRayCast();
void UpdateBuildings();  // chimney smoke and camera distances, every 0.2 s
void UpdateModels();     // animated building models, every frame
void DrawBuildings(float shadow, bool low, float mirror, float roty);
void DrawBuildingsSimple(float shadow, bool low, float mirror);
void DrawBuildingsNormal();
// returnmodelviewb = the transpose of mat.
void FastInvert4bd(float* mat);
// The level RenderBuildingGeometry draws for a model with `lods` LOD models at
// ground distance `distance`: -1 the full model, else the LOD index; `low`
// asks for the coarsest.
int BuildingDetailLevel(int lods, float distance, bool low);


// ==== terrain (world/terrain.cpp) ======================================================

// The map is a square of 500 by 500 cells of 25 world units. The grids hold two
// spare rows and columns, so that a read at the last cell may look one further;
// they start zeroed and keep what each level build leaves.
#define TERRAIN_CELLS 500
#define TERRAIN_GRID 502
#define TERRAIN_CELL_SIZE 25.0f

// One terrain cell; its corner stands at world (25 i, y, 25 j).
struct poletko {
    int maxgrass;  // grass blades it carries: 0, 300 or 2000
    float x, y, z;
    float odl;     // ground distance from the camera; 10000 when far or not visible
    bool jest;     // inside the visible window around the camera
    bool tree;
    bool building;
    bool fire;
};
struct piana {
    float x, y, z;  // the foam mesh takes x and z; its heights come from pole
};
struct normale {
    float n1, n2, n3;
};
extern poletko pole[TERRAIN_GRID][TERRAIN_GRID];  // first index along x, second along z
extern piana foam[TERRAIN_GRID][TERRAIN_GRID];
// [i][j][0]: normal of the triangle (i, j), (i+1, j), (i+1, j+1), the normal of
// point (i, j); [i][j][1]: the same-shaped triangle one cell further along the
// diagonal, the normal of point (i+1, j+1).
extern normale __normal[TERRAIN_GRID][TERRAIN_GRID][2];

// Water animation clocks, advanced as the water is drawn.
extern float watertimer, watertimer2;

// The one way from a position to a grid index: `cells` (a world coordinate
// over 25) truncated toward zero and kept within low..high. The clamp is done
// on the floating value first, so a huge or infinite position cannot overflow
// the conversion, and NaN reads as 0.
int CellIndex(double cells, int low, int high);
// The map cell 0..499 of a world coordinate on one axis.
int WorldToCell(float world);

// Terrain height at world x = mx, z = my, on the split of every cell along its
// (i, j)-(i+1, j+1) diagonal. Points off the map take the height of the
// nearest edge line; NaN reads as 0. Reads pole only.
float GetLandHeight(float mx, float my);
// The same rule for a point in cells (world / 25); callers keep 0 <= gx, gz < 500.
float GetLandHeightGrass(float gx, float gz);
// Stores the unit normal (P1 - P2) x (P0 - P2) of triangle P0 P1 P2 in __normal[i][j][k].
void CalculateNormals(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                      int i, int j, int k);
// Marks the cells around the camera visible (jest, odl) for the tree and grass
// refreshes: a disc of radius 25 DRAWRANGE + 250 centred 25 DRAWRANGE ahead of
// the camera, within the square of DRAWRANGE cells each way. Cells outside
// that square keep their values.
void UpdateVegTerrain2();

// ==== shader programs and binders (world/shaders.cpp, shaders_binders.cpp, shaders_screen.cpp)

// The GLSL programs, loaded once by LoadShaders from "shader/"; 0 until then
// and after RemoveShaders. The three deferred-light programs are with the
// deferred lights (world/deferredlight.cpp).
extern unsigned int fx_motion, fx_gaa, fx_orbs, fx_orbsd, fx_toglow, fx_waterdrops, fx_blur0, fx_glass, fx_map,
    fx_alphamap, fx_blur1, fx_blur2, fx_ssblur1, fx_ssblur2, fx_alpharays, fx_menubutton, fx_birds, fx_terrain,
    fx_terrainlow, fx_clouds, fx_rain, fx_rays, fx_water, fx_trees, fx_btrees, fx_treemodel, fx_btreemodel,
    fx_treebarkmodel, fx_btreebarkmodel, fx_foam, fx_grass, fx_grass2, fx_model, fx_man, fx_building, fx_bbuilding,
    fx_blackter, fx_geo, fx_sky, fx_flares, fx_singleflare, fx_leafs, fx_depth, fx_slight, fx_noise, fx_cockpit,
    fx_heli, fx_helimenu, fx_hangar, fx_hangb, fx_red, fx_rotor, fx_tv, fx_final, fx_rope, fx_searchlight, fx_tone,
    fx_menu, fx_dof, fx_ssao, fx_combination, fx_normaldepth, fx_normaldepth_alpha;

// The uniform locations the binders set through, -1 for none (world/shader_locations.h).
#define SHADER_LOCATION(program, uniform, global) extern int global;
#include "world/shader_locations.h"
#undef SHADER_LOCATION

extern const float fogdens2;           // every "fog2": 8
extern const float cloudsshadowscale;  // every "shadowscale": 1
extern int g_shader_failed;            // programs of the last LoadShaders that did not compile or link

// Start-up: every program, their fixed uniforms and locations, then the
// deferred lights' programs. Each failed program gets log lines with the
// driver's text, and the count of failures closes the loading; the game runs
// on without the failed programs' pictures.
void LoadShaders();
void InitShaders();  // called by LoadShaders
void RemoveShaders();
// A program from a vertex and a fragment file, or from a fragment file alone;
// the program name even when it failed (g_shader_failed counts it).
unsigned int LoadVertexFragmentShader(const char* f_vert, const char* f_frag);
unsigned int LoadFragmentShader(const char* f_frag);
// Logs the compile log of one shader object, if the driver left one.
void printShaderInfoLog(unsigned int obj, const char* sh_name);

// The cloud-shadow scroll that useTerrain moves with the wind; never reset.
extern float windsx, windsy;

// Shadow quality 0 (off) to 4: the cascaded-shadow preset; other values change nothing.
void ZAV_SetShadowQuality(int set);

// Scene binders: each makes its program current with the uniforms of the draw;
// the caller binds its textures, draws and makes program 0 current. `matrix`
// is an object's world matrix (16 floats, the game's row order); `shadow` 0
// draws the object without cascaded shadows.
void useTerrain(float shadow);
void useTerrainLow(float param, float alpver);
void useWater(float* lap, float alpha);
void useFoam(float dis);
void useBuilding(float* matrix, float mirror, float shadow, bool alpha_zero, bool nodetail, float roty);
void useBBuilding(float* matrix, bool alpha_zero);
void useTree();
void useBTree();
void useTreeModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y, float z,
                  float srot, float crot, float scale);
void useTreeBarkModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y,
                      float z, float srot, float crot, float scale);
void useLeafs();
void useGrass(float shadow);
void useGrass2(float winds, float shadow, float x, float z);
void useClouds(float vis);
void useRain(float ymodyf);
void useFlares();
void useSingleFlare();
void useBirds();
void useSky(float sbc, float con);
void useBlackter();
void useGeo();
void useRed();  // the flat red program
void useSearchlight();
void useRotor(float* matrix);
void useHeli(float* matrix, float mirror, float env, float shadow, float b4r, float refr);
void useCockpit(float refl, float posy, float shadow, float refr);
void useRope(float* matrix, float mirror, float shadow, float refr);
void useModel(float* matrix, float mirror, float env, float shadow, float b4r, float refr);  // ships
void useMan(float refl, float posy, float shadow, float refr);
void useModel(float param, float mirror, float env, float* lpas);  // the hangar's model, placed by the GL modelview
void useHangar(float env, float* lpas, float black);
void useHelimenu(float env);
void useNormal();
void useTerrainNormalBeg();  // also binds the terrain's normal maps on units 0 to 2
void useTerrainNormalEnd();
void useNormalDepth();
void useNormalDepthAlpha();

// Screen binders and their clocks.
extern float timecs, waterdropstimer, raintime;
extern float texCoordOffsets[50];  // 5 x 5 offset pairs; only i, j <= 2 are written
extern dMatrix g_pmatrix;          // the view matrix of the previous motion-blurred frame

void useGAA();
void useSSAO();
void useCombination();
void useTone();
void useToglow(float power);
void useBlur0(float dis1, float alp);
void useBlur1(float dis1, float alpha);
void useBlur2(float dis1, float alpha);
void useSSBlur1(float dis1);
void useSSBlur2(float dis1);
void useDof(float desat);
void useDepth(float dis1);
void useFinal(float width, float height);
void useMotion();
void useRays(float dist, float strength, float ray, int dx, int dy);
void useAlphaRays(float alp);
void useOrbs(float col, float cut, float x, float y);
void useOrbsd(float col, float cut);
void useSlight(float b1);
void CountRainGlass();
void useGlass();
void useWaterdrops();
void useNoise(float timer);
void useTv(float timer);
void useHangb(float b1);
void useMenu(float brt, float des, float con, float step, float dis, float noise);
void useMenubutton();
void useAlphamap();

// ==== deferred point lights (world/deferredlight.cpp) ====================================

// A point light of the deferred pass: a sphere of m_radius at m_matrix's
// position, m_power times m_color (the first three components).
class ZAV_Light {
public:
    ZAV_Light();
    ZAV_Light(ZAV_PhysicRigid* rigid, dVector color, dMatrix matrix, float radius, float power, bool on);

    void SetOnOff(bool on) { m_on = on; }
    void SetColor(dVector color) { m_color = color; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetPower(float power) { m_power = power; }
    void SetMatrix(dMatrix matrix) { m_matrix = matrix; }
    bool GetOnOff() const { return m_on; }
    dVector GetColor() const { return m_color; }
    float GetRadius() const { return m_radius; }
    float GetPower() const { return m_power; }
    dMatrix GetMatrix() const { return m_matrix; }

    // The light's sphere under the current modelview matrix.
    void Render();

    bool m_on;
    bool m_visible;  // drawn this frame; m_on is not consulted
    float m_radius;
    float m_power;
    dVector m_color;
    dMatrix m_matrix;
    ZAV_PhysicRigid* m_rigid;  // the body the light belongs to, stored only
};

#define LIGHTS_MAX 1000
extern ZAV_Light g_light[LIGHTS_MAX];
extern int g_light_max;         // entries filled this frame; the frame loop sets 0 before the scene
extern bool g_visible_light;    // a light was added this frame; the frame loop clears it with g_light_max
extern bool g_deferred_light;   // on unless the light framebuffer could not be completed at start-up
extern int g_fbo_deferred_light_w, g_fbo_deferred_light_h;  // 768 x 576 whatever the window
extern unsigned int gt_normal, gt_deferred_light;            // the normal and the light image
extern unsigned int FBO_DEFERRED_FRAME, FBO_DEFERRED_FRAME_BUFFER;
extern unsigned int fx_normal, fx_terrain_normal, fx_deferred_light_point;

// Adds a visible, switched-on light for this frame at the next entry of
// g_light; false, nothing changed, once LIGHTS_MAX lights are in.
bool AddDeferredLight(dVector color, dMatrix matrix, float radius, float power);

// Start-up, from LoadShaders: the two images, the three programs and the
// framebuffer, checked once; exit, from RemoveShaders: all of them deleted.
void DeferredLightInit();
void DeferredLightFree();
// The frame's three passes, each doing nothing unless g_deferred_light and
// g_visible_light: the lit objects' normals, the lights into the light image,
// the light image added onto the screen.
void DeferredLightsRenderNormal();
void DeferredLightsRender();
void DeferredLightsRenderQuad();
// The light program with its images (normal on unit 0, depth on unit 1) and
// additive blending, its per-light values, and back to blending off and program 0.
void ShaderProgramPointLightBeg(int screenWidth, int screenHeight, unsigned int normal, unsigned int depth);
void useShaderDeferredPointLight(ZAV_Light* light);
void ShaderProgramPointLightEnd();

// ==== trees (world/trees.cpp) ==============================================================

// Capacity of the tree array, and of each near-tree list.
#define TREES_MAX 750000
#define TREE_LIST_MAX 10000
// At most this many tree boxes exist at once.
#define TREE_BOXES_MAX 99

// One tree. The level build plants them (three attempts per wooded cell, in
// cell order); a mission's forced fires append unreal ones later.
struct drzewa {
    float x;
    float y;       // the foot
    float y1;      // the top: y + 5.5 size
    float z;
    float texo1;   // left edge of its column in the tree atlas: typ 0.25 + 0.01
    float texo2;   // right edge: typ 0.25 + 0.25 - 0.01
    float size;    // scale, 4.0 to 7.63
    float odl;     // ground distance from the camera, kept by UpdateTrees
    float rot;     // turn about the vertical, degrees: x z 10
    float sinrot, cosrot;  // of rot in radians
    bool jest;     // the tree exists (a removed tree has false)
    bool real;     // drawn and in the near lists; false for a forced fire's tree
    int polx, polz;  // the terrain cell it grows in
    int typ;       // kind 0..3: atlas column and model slot 6 + typ
};
// TREES_MAX records, allocated with the program; MAXTREES of them in use.
extern drzewa* tree;
extern int MAXTREES;

// The trees the level build made lie in runs of one cell each, so the
// refreshes visit the runs of visible cells instead of every record. The build
// calls IndexTreeCells once its trees are made; trees appended after that
// (forced fires) are walked one by one from the indexed count up.
void IndexTreeCells();
// Destroys the collision boxes of the trees near the player; the level build
// calls it so that no box of the previous level stays in the world.
void RemoveTreeBoxes();

extern int treelodalpha1, treelodalpha2;  // near and far level-of-detail distances, 40 and 70

// The near-tree lists UpdateTrees rebuilds: the trees drawn as models, and
// those within 50 units of the helicopter (for its tree collisions).
extern int treestab[TREE_LIST_MAX], maxtreestab;
extern int treescoltab[TREE_LIST_MAX], maxtreescoltab;

// Billboard buffers: x, y, z, angle and u, v per vertex; four vertices a tree.
extern unsigned int vbo_treevertex, vbo_treetexture;
extern int treemaxvbo;

void GenTreesData();
void KillTreesData();
// Rebuilds the billboards of the trees in range on visible cells.
void UpdateTreesVBO();
// The 0.2 s refresh: near lists, tree distances, fire particles, boxes.
void UpdateTrees();
// Measures where the billboard atlas treesdecal can show a pixel, so that the
// lit billboards are rasterised only there; call after (re)loading it.
void MeasureTreeAtlas();
// The billboards in the main and in the black pass.
void DrawTrees();
void DrawBTrees();
// The near trees as models, with the cross-fade of the two levels of detail.
void DrawLodTrees2(bool black, bool shadow, float shadows);

// ==== falling leaves (world/trees_leafs.cpp) ================================================

#define LEAFS_MAX 300
#define LEAF_BATCH_FLOATS 10000

struct s_leafs {
    float x, y, z;
    float rotx, roty;  // degrees
    bool jest;         // slot in use
    float jaki;        // left edge of its column in the leaf atlas: 0, 0.25, 0.5 or 0.75
    int polx, polz;    // the cell under it
};
extern s_leafs leafs[LEAFS_MAX];
// The frame's leaf batch; ltv and ltt index the last written float, -1 when empty.
extern float lverts[LEAF_BATCH_FLOATS], ltexs[LEAF_BATCH_FLOATS];
extern int ltv, ltt;
extern unsigned int vbo_lvertex, vbo_ltexture;
extern int lmaxvbo;

void GenLeafsData();
void KillLeafsData();
// Moves, batches and draws the falling leaves and spawns new ones.
void DrawLeafs();
void DrawLeafsBeg();
// Spawns one leaf near the camera (nothing when all are in use).
void AddLeaf();
// Appends one leaf quad to the batch (nothing when the batch is full).
void AddLeaf(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawLeafsEnd();

// ==== grass (world/grass.cpp) ===============================================================

#define GRASS_VARIATIONS 10000
extern float grassposc[GRASS_VARIATIONS], grasstypex[GRASS_VARIATIONS], grasstypez[GRASS_VARIATIONS],
    grasssize[GRASS_VARIATIONS];
extern unsigned int vbo_grassvertex, vbo_grasstex, vbo_grassvertex2, vbo_grasstex2;
extern int grassmaxvbo, grassmaxvbo2;  // vertices of the near and the far set
extern int MAXGRASSRANGE;              // the grass window, in cells each way

void GenGrassData();
void KillGrassData();
// Rebuilds the near and far blade buffers around the camera.
void UpdateGrass();
void DrawGrass(float shadow);

// ==== post-processing chain (world/postprocess.cpp) =======================================

extern float avgluminance;   // the scene's average luminance for the tone mapping: 0.5
extern float hdrbrightness;  // the grading's brightness, 0.8..2, from the metered samples

// Brightness metering walks a 20 x 10 grid of screen points, a few a frame.
#define HDR_COLUMNS 20
#define HDR_ROWS 10
extern float hdrpixels[HDR_COLUMNS][HDR_ROWS];  // (R + G + B) / 3 of each point, [column][row]
extern int hdrhoriz, hdrvert;                   // the point sampled last
extern float tvtimer;                           // the cinematic television look's clock

// The brightness 0..255 of one pixel at (x, y), bottom-left origin.
using HdrPixelReader = int (*)(int x, int y);
// Points metered per frame: the whole part of 2 * rt, at least 1.
int HdrSamplesPerFrame(float rt);
// Steps hdrhoriz along a row and hdrvert down the rows, both wrapping.
void HdrNextSample();
int HdrSampleX(int width, int column);
int HdrSampleY(int height, int row);
// 2 - mean * 2 / 128 over columns 0..18 and rows 0..8, at least 0.8.
float HdrBrightness();
// PP_HDR without the GL: meters HdrSamplesPerFrame(rt) points of a width x
// height picture through the reader, then sets hdrbrightness and avgluminance.
void HdrMeter(float rt, int width, int height, HdrPixelReader brightnessAt);
// The television clock one frame on: 0.001 * rt more, back by 1.6 past 1.3.
float AdvanceTvClock(float clock, float rt);

// The passes, each run or skipped by the options; see postprocess.cpp.
void PP_GAA();
void PP_AA();
void PP_HDR();
void PP_AfterEffects();
void PP_SSAO();
void PP_MaxBloom();
void PP_MotionBlur2();
void PP_MotionBlur();  // inside the 3D scene: its own 2D projection, depth test off meanwhile
void PP_ToneMapping();
void PP_Dof();
void PP_RainGlass();  // leaves the rain-on-glass picture in backgroundtexture

// ==== settings, language texts and video modes (shell/init.cpp, shell/textfile.cpp) ====

// The settings that "ini.gam" keeps, with their built-in values until it is read.
extern int scwidth, scheight;   // the window opened at start-up
extern bool fullscreen;
extern int antialias;           // -1 none, 0 the final smoothing pass, 1 or more also the second
extern bool anisotropy;
extern bool showbloom;
extern int GFXDETAILS;          // 0..2
extern int DRAWRANGE;           // vegetation draw range: 100, 200 or 300
extern int MAXTREESRANGE;       // 50, 100 or 150, from DRAWRANGE
extern int mousesens;           // 0..10
extern bool invertyaxis;
extern int maxlevels;           // highest map of the developer map choice
extern bool showmotionblur;
extern float soundvolume;
extern float musicvolume;
extern int texturedetails;      // 0..2, the shadow-quality preset
extern bool showdof;
extern bool g_heli_control_easy;
extern int FX_PCF_QUALITY;      // soft-shadow map edge: 4096 when GFXDETAILS is not 0, else 2048

extern std::string szPathini;   // the settings file's full path

// "ini.gam": 17 little-endian 4-byte fields. A value the game cannot work with
// is refused, with one log line, and the value in force kept: a window size
// beyond the display's largest mode (or MAX_SCREEN_SIZE without a mode list) or
// below 1, an anti-aliasing code other than 0..2, a draw range other than 100,
// 200 or 300, a graphics or texture detail other than 0..2.
#define OPTIONS_FILE_SIZE 68
#define MAX_SCREEN_SIZE 16384
void LoadOptions();
void SaveOptions();
// The reader's part after the file is read: a block of any other size than
// OPTIONS_FILE_SIZE changes nothing (logged). False when anything was refused;
// LoadOptions then writes the file again with the settings in force.
bool LoadOptionsFromBytes(const unsigned char* data, size_t size);
// Writes the settings in force, with the given window size, through a
// temporary file renamed over `path`; the result says why it failed.
Sys_WriteResult WriteOptionsFile(const std::string& path, int width, int height);

// The video modes the options page offers: the engine's list, its first 200.
#define MAX_RESOLUTIONS 200
extern int resolutionsx[MAX_RESOLUTIONS];
extern int resolutionsy[MAX_RESOLUTIONS];
extern int maxresolutions;
extern int menures;             // the mode shown on the options page
void CheckResolutions();
// Start-up's size on a machine without settings: the first mode wider than
// 1024 whose height / width is below 0.74; 1024 x 768 stays when none is.
void ChooseDefaultScreenSize();

// The language table: each file section fills one column from row 0 down.
#define MAXTEXTS 1000
struct texts {
    char menu[400];
    char script[40];
    char ingame[400];
    char keyname[100];
    char stats[100];
    char tutorial[400];
    char helidata[100];
};
extern texts text[MAXTEXTS];
// Reads "data/menu.gam" (script, menu, stats, helidata) and "data/keys.gam" (keyname).
void LoadLocal();
// One column of a language file: each line is cut to `size` - 1 characters
// (the rest reads as the next row), and the first line with a '-' ends it.
struct text_section {
    char* (*row)(int index);
    size_t size;
};
// Reads the sections in order from a file's text (line ends as LF). A section
// ends at its '-' line; one still open at the end of the text, or past row
// MAXTEXTS - 1, ends there with one log line (the rest of an overlong section
// is skipped to its '-' line). Returns the rows stored.
int LoadTextSections(const char* data, size_t size, const text_section* sections, int count,
                     const char* fileName);

// fgets over a block of text read whole: at most size - 1 characters, up to
// and including a line feed. False at the end of the block, the buffer then
// left as it was.
bool ReadBlockLine(const char* data, size_t length, size_t& position, char* buffer, size_t size);
// A whole text file (text mode) in a new zero-terminated block that the caller
// releases with free(); null for a null name, a missing or an empty file.
char* textFileRead(const char* fn);
// Replaces the file's contents with s (text mode); 1 when all of it was written.
int textFileWrite(const char* fn, const char* s);

// ==== per-user folder and profile files (shell/profiles.cpp) ===========================

// The folder under which "Koravel" lies: $XDG_DATA_HOME (absolute), else
// ~/.local/share. Empty until CheckProfilesDir has found it.
extern std::string szPathfolder;
extern std::string szPathsave;            // the last profile file's full path
extern std::string szPathfolderdefault;   // "ini.gam"
extern std::string szPathfolderdefault2;  // "debug.txt"

// "<folder>/Koravel/<name>", or empty while the folder is not known.
std::string UserFilePath(const char* name);
// "<folder>/Koravel/<slot>/<name>", or empty while the folder is not known.
std::string ProfileFilePath(int slot, const char* name);

#define MAX_PROFILES 10
#define PROFILE_NAME_SIZE 20
#define PROFILE_EMPTY_NAME "!EMPTY!_"
struct prof {
    char name[PROFILE_NAME_SIZE];
};
extern prof profile[MAX_PROFILES];
extern int activeprofile;

// The header of "keys.txt": "Keybinds v2.0" and two NUL bytes.
#define g_gamever2_len 15
extern const char g_gamever2[g_gamever2_len];

// The active profile's progress.
struct statistics {
    int32_t time;  // seconds of flight
    int missions_done;
    int crashes;
    int delivered;
    float tons;
    int reputation;
    float distance;
    int maxheli;     // helicopters unlocked beyond the first, 0..7
    int maxlevel;    // highest map unlocked, 1..6
    int maxmission;  // highest mission unlocked on maxlevel, from 1
    int tutorialdone;
};
extern statistics stats;
// Saved with the statistics: the chosen helicopter and the current map.
extern int numheli;
extern int level;
#define MAX_HELI_TYPE 7
#define MAX_LEVEL 6

// Builds the folder tree with its first-run files and sends standard output
// and error into a fresh "debug.txt". Without a per-user folder the program
// ends through FatalError.
void CheckProfilesDir();
int CheckProfileName(int slot);
int SaveProfiles(int slot);
int SaveStats(int slot);
void LoadStats(int slot);
int SaveProfileKeybinds(int slot);
bool LoadProfileKeybinds(int slot);
void DeleteProfile(int slot);
// Typed text takes every character but Tab and Esc.
bool ZAV_IsSupportedAscii(int c);

// The readers' parts after the file is read, for the files of a profile slot.
// "profile.txt": the first line, at most 11 characters; a text of 0 or 1
// characters names a free slot (PROFILE_EMPTY_NAME).
void ProfileNameFromText(const char* data, size_t size, char (&name)[PROFILE_NAME_SIZE]);
// "stats.txt": 14 little-endian fields. Fewer than STATS_FILE_SIZE bytes change
// nothing (logged unless empty); every field outside what play can produce
// (a NaN or an infinity among them) is brought into range, each with a log line.
#define STATS_FILE_SIZE 56
// What one "stats.txt" holds: the statistics and the helicopter, map and
// mission saved beside them.
struct saved_progress {
    statistics stats;
    int numheli;
    int level;
    int mission;  // g_mission.m_num
};
// The progress in force: stats, numheli, level and g_mission.m_num.
saved_progress CurrentProgress();
// Into `progress` alone, which a short file leaves as it was.
bool LoadStatsFromBytes(const unsigned char* data, size_t size, saved_progress& progress);
// Into the progress in force.
bool LoadStatsFromBytes(const unsigned char* data, size_t size);
// Reads the slot's "stats.txt" into `progress` without touching the progress
// in force, the map or the loading picture: a look at another profile. False
// when the file is missing or short.
bool ReadStatsFile(int slot, saved_progress& progress);
// Before a new profile is written into a free slot: a non-empty "stats.txt" or
// "keys.txt" left there (an interrupted first save leaves them beside an empty
// "profile.txt") is kept as "stats.txt.bak" or "keys.txt.bak", replacing an
// older one, with a log line. False when one cannot be kept: nothing may be
// written over it then.
bool KeepLeftoverProfileFiles(int slot);

// "keys.txt" as the program sees it (the file itself is text mode, so each
// 0x0A of it is stored as 0x0D 0x0A): the header, the steering device, and the
// bound code of every action on each of its three input slots, action by action.
#define KEYBINDS_ACTIONS 31
#define KEYBINDS_SLOTS 3
#define KEYBINDS_FILE_SIZE (g_gamever2_len + 4 + 4 * KEYBINDS_ACTIONS * KEYBINDS_SLOTS)
struct keybinds {
    int32_t steeringtype;
    int32_t code[KEYBINDS_ACTIONS][KEYBINDS_SLOTS];
};
void EncodeKeybinds(const keybinds& binds, unsigned char (&out)[KEYBINDS_FILE_SIZE]);
// False, with a log line, for fewer than KEYBINDS_FILE_SIZE bytes, another
// header, or a code its slot cannot hold (keyboard 0..257, joystick 0..56,
// pad 0 or one button mask); `binds` is then unchanged.
bool DecodeKeybinds(const unsigned char* data, size_t size, keybinds& binds);

// ==== loading screen (shell/loading_screen.cpp) ========================================

// One caption of a map's loading screen, placed over the background picture.
#define LOADING_TEXT_MAX 100
#define LOADING_TEXT_NAME_SIZE 100
struct loadingtexts {
    float x;  // fraction of the screen width from the left
    float y;  // fraction of the screen height from the top
    char name[LOADING_TEXT_NAME_SIZE];  // the caption as read, line end included
};
extern loadingtexts loadtext[LOADING_TEXT_MAX];
extern int ileloadtext;           // entries read, the closing (undrawn) entry included
extern float actualloadingtext;   // its whole part is the highlighted caption
extern float mark;                // the spinner's angle in degrees

extern unsigned int loadingTexture;      // the level-loading background, the map's picture
extern unsigned int shotstexture;        // the map's eight screenshots side by side
extern unsigned int helipreviewtexture;  // the hangar's picture of the chosen helicopter
extern ZAV_Event events;                 // the loading screen's event record

// The map's terrain textures, loaded at each level start.
extern unsigned int grasstexture, terrainnormaltexture, rocktexture, rocknormaltexture, sandtexture,
    roadmaptexture, dirttexture, dirtnormaltexture, grassdecal, treesdecal, detailtexture, detailNtexture,
    groundtexture, minimaptex;

// One frame of the loading screen: background, captions, spinner; pumps the
// window's events once and swaps. Expects a pixel projection of the screen
// with the origin at the bottom left, and leaves the matrices as they were.
void loadingtab();
// One item of a load is in: draws a loading frame when the last is 1/30 s old
// or more (the first item always draws one), so the screen moves at about 30
// frames a second however many items there are.
void LoadingItemLoaded();
// The same frame while loading waits for something that is not an item.
void KeepLoadingScreenMoving();
// Tests: a loading clock that steps this long at each item and stands still
// otherwise, starting afresh (0: the real clock again).
void SetLoadingItemTimeForTesting(int64_t nanoseconds);
// Reads "gfx/maps/map<NN>/loading.txt" and "shots.png" of the map, then draws a frame.
void LoadLoadingText(int map);
// The reader's part after the file is read (text mode). Three-line groups (x,
// y, caption); the group whose caption holds a '-' closes the list. The end of
// the text closes it as well (its group counted as the closing one), and so
// does a full table.
void LoadLoadingTextFromBytes(const char* data, size_t size);
void LoadingTerrainTextures(int map);
// Where the loading screen's pieces stand on a w by h screen, pixels with y up:
// a caption (its icon and its text, at the current caption's larger size when
// `current`), and the current caption's card (its tilted screenshot and frame).
struct PixelBox {
    float left, bottom, right, top;
};
PixelBox LoadingCaptionBox(const loadingtexts& caption, bool current, int w, int h);
PixelBox LoadingCardBox(int w, int h);

// A mission description cut into lines of about 50 characters for the loading
// screen: at most MISSION_DESC_MAX_TEXT characters of it are used, a line
// breaks at its last blank within the first 51 characters (that blank becomes
// the line's line feed) or, without one, after 50 characters, and at most
// MISSION_DESC_MAX_LINES lines are kept. Returns the number of lines.
#define MISSION_DESC_MAX_TEXT 499
#define MISSION_DESC_MAX_LINES 20
#define MISSION_DESC_LINE_SIZE 80
int LoadingMissionDescLines(const char* text, char (&lines)[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE]);
// Prints those lines below the captions; nothing for a null text.
void LoadingMissionDesc(const char* text);

// Releases loadingTexture and loads "gfx/logo/w<level>.dds" into it; returns it.
unsigned int ChangeLoadingTexture(int level);
// Releases helipreviewtexture and loads "gfx/menu/heli<num>.png" into it.
void LoadHeliPreviewTexture(int num);
// One status frame: the background, the text at the lower left, a pump and a swap.
void LogToScreen(const char* text);

// ==== flight instruments and minimap (menus/hud.cpp) =====================================

extern int hudposition;   // the screen cluster: 0 bottom right, 1 top right, 2 hidden
extern float speedscale;  // from a gauge's speed input to the number it shows

// The flown body as the gauges read it.
struct FlightReading {
    dMatrix matrix;      // the body's transform: its rows are the body's axes
    dVector velocity;    // world linear velocity
    dVector angles;      // ZAV_PhysicBodyGetAngleXYZ: heading, forward tilt, side tilt
    float groundHeight;  // GetLandHeight under the body
};
// The controls behind the torque gauges.
struct FlightControls {
    bool airplane;            // the add-on airplane is flown
    float collective;         // player.collective
    float realEnginePower;    // g_real_engine_power
    float addRotAccelerate;   // g_heli_add_rot_accelerate
    float planeEnginePower;   // the airplane's engine power, 0..1
};
// What each gauge is handed, before the gauges' own speedscale.
struct GaugeInputs {
    float bank, pitch, heading;          // degrees
    float clusterForward, clusterSide;   // speeds of the screen cluster
    float panelForward, panelSide;       // speeds of the cockpit panel
    float clusterTotal, panelTotal;      // the speed needles
    float clusterTorque, panelTorque;    // already x 2.5
    float height;                        // over the ground, water counting as 0
    float verticalSpeed;                 // world y velocity
};
GaugeInputs InstrumentInputs(const FlightReading& reading, const FlightControls& controls);

// The texts the gauges print. A speed (after speedscale) leads with '{'
// forwards, '}' backwards, a blank in between; non-finite values print as 0.
std::string SpeedGaugeText(float speed);
std::string AltitudeText(float height);   // "ALT:%03.0f", never below 0
std::string HeadingText(float heading);   // heading + 180, "%03.0f"
std::string ClockText(int hour, int min, int sec);
// Needle and arc angles in degrees, counter-clockwise.
float TorqueArcSweep(float torque);                 // 0 at -100, -180 at 100
float VerticalSpeedNeedleAngle(float verticalSpeed);  // -180 at rest, +-90 at most
// The speed needle's angle before its jitter, and the jitter's largest whole
// step; both clamp a blown-up speed first.
float SpeedNeedleAngle(float total);
int SpeedNeedleJitterMax(float total);
// The hands of the panel clock.
float ClockHourHandAngle(int hour, int min);

// The flight instruments: the cockpit panel when `inside`, then the screen cluster.
void DrawCockpitCircles(bool inside, int hour, int min, int sec);
// The clock and heading strip at the top of the screen.
void DrawTimMeter(float heading, int hour, int min, int sec);
// The cockpit clock's time at the sun angle possx.
void CockpitClockTime(double sunAngle, int& hours, int& minutes, int& seconds);

// ==== menus and hangar (menus/hangar.cpp) ===============================================

extern int remlastheli;   // the hangar's remembered helicopter
extern bool czyfreefly;   // free flight (no mission) runs: the tutorial applies
// The walk-around hangar between flights, run by the main menu with the map,
// mission, helicopter and profile statistics set. Returns 0 back to the menu
// (tablet or Esc), 1 when the computer starts a mission with an allowed
// helicopter, 3 for free flight; the door ends the program through FreeAndExit.
int ShowHangar();
// The hangar's clean-up on every way out: the walkers' models freed, the
// world's shadow caster and the player's shadow preset given back.
void FreeHangar();
// The hangar's way into free flight on `level` with `numheli`: the tutorial
// and vehicle data set, the hangar freed (the world's shadow casters back),
// the wind drawn. The level itself is started by the menu after it.
void StartFreeFlight();
extern float showundiscovtext;  // time units the locked-helicopter message still shows
// A board was chosen this frame; it opens after the frame's actions.
extern bool showweathertable, showstatstable;

// ==== hangar computer and boards (menus/hangaraddons.cpp) ===============================

// The weather the board offers and the free flight starts with: the icon
// (0..2 clouds, 3..4 rain, 5..6 snow, 7 night), the two lists the choices come
// from (winter on map 4), how many are offered, and the choice.
extern float pogodapos;
extern int g_weather_summer[6], g_weather_winter[6];
extern int g_weather_max;
extern int g_weather_num;
// The board clock's sun and moon angles, handed to the level start.
extern float possxhack, posmxhack;
// The television's picture: the weather board, screen-sized, a texture of its own.
extern unsigned int weathertvtexture;
extern int ble_4;  // the computer's fourth developer counter, 10 at start
// The computer's copies of the chosen helicopter's name and data sheet, taken
// from vehicle record 0 when the hangar opens and when the choice changes.
extern char helinamem[100];
extern float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;
void TakeHeliDisplayCopies();

// The statistics board: DrawStatsTable draws it once, DrawStats runs it until
// it closes (its button or Esc).
void DrawStatsTable();
void DrawStats();
// The board's five lines for `s`: missions done, flying time, distance,
// crashes and reputation, each after its label.
#define STATS_BOARD_LINES 5
void StatsBoardLines(const statistics& s, char (&lines)[STATS_BOARD_LINES][200]);
// The weather board once, kept as the television's picture; `vis` false dims
// the clock, `active` picks the lit frame. DrawWeather runs the board until it
// closes; returns true.
void DrawWeatherTable(bool vis, bool active);
bool DrawWeather();
// The icon from the current mission's weather and the board clock's time.
void CheckMissionWeather();
// The hangar computer. With `active` false: one frame of the mission page into
// textureshadow (the computer's screen in the hangar), returning false. With
// `active` true: runs until the player leaves (false) or accepts the mission
// with the helicopter page having found the helicopter allowed (true).
bool DrawMonitorBackground(bool active);
// Loads mission `mission` of the current map and renders the hangar map; with
// `map` >= 0 the height picture of that map is loaded first. False, nothing
// changed, when the mission's script is missing.
bool SetupHangarMissionData(int map, int mission);
// Whether helicopter type `num` has its "vehicle.ini".
bool HelicopterTypeAvailable(int num);

// ==== map (menus/map.cpp) ===============================================================

extern bool g_map;          // the minimap is drawn
extern bool minimap_disk;   // a round minimap window; false a square one
extern unsigned int gt_hangar_map;  // the hangar map, screen size, RGBA; made at start-up

// World x and z to pixels of a map picture spanning the screen, y up: world
// z 0 is the picture's top edge.
float WorldToMapX(float x);
float WorldToMapY(float z);

// The hangar map's icon bins, indexed [x][y]. The grid in use spans the
// screen (BinGridColumns by BinGridRows, at least 29 by 17) within these
// capacities. g_bdata holds the icon flag of each bin, -1 when empty;
// g_bdata_flag the flags requested for it, to drop a repeated request.
constexpr int BDATA_COLUMNS_MAX = 128, BDATA_ROWS_MAX = 72;
extern int g_bdata[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern int g_bdata_flag[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern bool g_bdata_remove_duplicate;
int BinGridColumns();
int BinGridRows();
// Places flag in the empty bin nearest to (tx, ty), of those strictly nearer
// than bin (0, 0); false for a repeated or out-of-grid request or no such bin.
bool FindEmptyBData(int tx, int ty, int flag);
void ResetBData();
// The hangar map's placements: the map's places from mapdesc, then the
// current mission's objectives. Bins only; RenderMapToTexture draws them.
void PlaceMapLocations();
void PlaceMissionObjectives();
// Renders the hangar map into gt_hangar_map, in the hangar's 2D projection.
void RenderMapToTexture();

// A minimap marker in map pixels: centre, half sizes and colour.
struct MinimapMarker {
    float x, y;
    float halfWidth, halfHeight;
    float colour[4];
};
// An objective beyond the minimap's reach: its rim marker and its distance label.
struct MinimapRimObjective {
    MinimapMarker marker;     // on the rim, in map pixels
    float distance;           // over the ground from the centre object, world units
    float directionDegrees;   // from the centre towards the objective, on the map
    float labelColour[4];
};
// The minimap's view: the centre object's map point and world x, z, the
// window's aspect and the markers' pulsing half sizes.
struct MinimapView {
    float mx, my;
    float worldX, worldZ;
    float aspect;
    float pulseWidth, pulseHeight;
};
// The objective markers inside the window, for the current mission state.
std::vector<MinimapMarker> MinimapObjectiveMarkers(const MinimapView& view);
// The objectives far enough out for a rim marker and a label. Advances the
// active target's turn while a part's targets are listed.
std::vector<MinimapRimObjective> MinimapRimObjectives(const MinimapView& view);
extern int active_target;          // the pending target shown at full strength
extern float active_target_step;   // its turn, 0..1
std::string MinimapDistanceText(float distance);
// Where a label stands on the screen, 110 pixels out from the window's centre.
void MinimapLabelPosition(float directionDegrees, float cameraHeading, int& x, int& y);
// The minimap at the bottom left of the screen; nothing while g_map is false.
void RenderMap();

// ==== map data (world/generate_mapdata.cpp) =============================================

// What a map's "map.ini" sets; each keeps its value when the file lacks it.
extern char mapname[100];             // the display name, its line feed included
extern float mapstartx, mapstartz;    // the helicopter's start, world x and z
extern float mapstartr;               // its heading, degrees
extern float mapstartgx, mapstartgz;  // the pilot's and the camera's start on foot
extern float mapstartgr;
extern float terrain_tex_scale;       // the map's terrain texture scale, 1 before any map is read
extern float postprocesscolorize[3];  // the map's colour tint of the grading

// The hangar map's places from "mapdesc.txt": x, y pairs in the picture's
// coordinates, so each count is twice the places. A list whose header holds
// a '-' counts -1, which readers take as no places.
#define MAPDESC_VALUES 400
struct s_mapdesc {
    float airports[MAPDESC_VALUES];
    int apile;
    float helipads[MAPDESC_VALUES];
    int hpile;
    float hospitals[MAPDESC_VALUES];
    int hsile;
    float ports[MAPDESC_VALUES];
    int ptile;
};
extern s_mapdesc mapdesc;
extern unsigned int topomap;  // the hangar's overview picture of the map

// Reads the description files and overview pictures of map `level`; the map's
// low grass texture goes into grasstexture.
void LoadMapData(int level);
// "map.ini" as text mode reads it: a name line, then eleven label and value
// line pairs. A value that does not parse keeps its variable.
void LoadMapIniFromBytes(const char* text, size_t size);
// "mapdesc.txt" as text mode reads it: four lists (airports, helipads,
// hospitals, ports), each a header line, one value a line and a closing line
// holding '-'. A list stops at the end of the text and keeps at most
// MAPDESC_VALUES values.
void LoadMapDescFromBytes(const char* text, size_t size);
// The file forms: false when the file cannot be read, every value then kept
// ("mapdesc.txt" logs "no mapdesc.txt").
bool LoadMapIni(const char* path);
bool LoadMapDesc(const char* path);

// ==== level build (world/generate.cpp) ==================================================

extern unsigned int gt_heightmap;  // the map's height picture, kept until the next build
class ZAV_PhysicRigid;
extern ZAV_PhysicRigid* g_physic_terrain;  // the terrain's collision body, null before the first build

// Builds map `maplevel` from "gfx/maps/map<NN>/": terrain, vegetation, buildings,
// bodies, trees, grass, rain, the start state and the flown vehicle. Draws a
// loading frame between its steps (the second form with loadingFrame, which
// tests may pass a frame that draws nothing) and logs one line per step.
void GenerateLevel(int maplevel);
void GenerateLevel(int maplevel, void (*loadingFrame)());

// The build's steps over CPU arrays, in the order the build runs them.

// The frame-rate history as at 30 frames a second, so g_rt is 2 until the next frame.
void ResetFrameRateHistory();

// The height picture resampled to one sample per cell: R, G, B bytes, rows from
// the bottom (row k is cell row k), columns j from the left.
#define HEIGHT_SAMPLES TERRAIN_CELLS
#define HEIGHT_SAMPLE_BYTES (HEIGHT_SAMPLES * HEIGHT_SAMPLES * 3)
// Flat ground at 25 when the map has no height picture: grey 8.
#define HEIGHT_SAMPLE_FLAT 8
// The map's "heightmap.png" drawn into a 500 x 500 target of its own (so any
// window size reads the same) and read back; false, samples untouched, when
// the target cannot be made.
bool ResampleHeightPicture(unsigned int texture, unsigned char* samples);
// Cells 0..499 from the samples: y = ((R + G + B) / 3 x 0.25 - 1) x 25, their
// corners at (25 j, 25 k); no building, no grass, visible, far.
void TerrainHeightsFromSamples(const unsigned char* samples);
// One in-place pass of a 3 x 3 mean over cells 1..497: cells already passed
// lend their smoothed heights to those after them.
void SmoothTerrainHeights();
// The two triangle normals of every point 0..497, then three in-place passes
// of a five-point mean over 2..497 (left unnormalised).
void BuildTerrainNormals();
void SmoothTerrainNormals();

// The vegetation grid: the colours of "addtex.png" and "heightmap_NRM_NRM.png"
// at 2.048 texels a cell, and the slope factor from the second.
#define VEGETATION_GRID 1026
struct gendata {
    int r, g, b;     // "addtex.png"
    int nr, ng, nb;  // "heightmap_NRM_NRM.png"
    float col;       // slope factor: above 0.5 trees may grow, above 0.1 grass
};
// The road grid: the mean of the colour channels of "roadmap.png", 8.192
// texels a cell; below 0.05 is no road.
#define ROAD_GRID 4098
#define ROAD_BELOW 0.05f
// Both grids start zeroed: what no picture covers has no vegetation and no road.
struct LevelGrids {
    std::vector<gendata> vegetation = std::vector<gendata>(size_t(VEGETATION_GRID) * VEGETATION_GRID);
    std::vector<float> road = std::vector<float>(size_t(ROAD_GRID) * ROAD_GRID);
    gendata& veg(int x, int z) { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    const gendata& veg(int x, int z) const { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    float& roadAt(int x, int z) { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
    float roadAt(int x, int z) const { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
};
// A picture into a grid: column c of row r (from the top) of an image h rows
// high goes to [c][h - 1 - r]. Bytes per pixel come from the surface (alpha is
// passed over); pixels beyond the grid are left out; a null surface places nothing.
struct ZAV_surface;
void PlaceVegetationColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceTerrainNormalColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceRoads(LevelGrids& grids, const ZAV_surface* image);
// col of texels 1..1022 each way from the normal colours: 2.88 for a flat (128, 128, 255).
void ComputeSlopeFactors(LevelGrids& grids);

// The terrain's collision body: two triangles a cell over cells 0..497, a
// static body in m_dynamicsWorld; the previous one is destroyed first.
void BuildTerrainCollision();

// Trees on cells 3..497: a cell higher than 15 with vegetation r above 5,
// slope above 0.5 and no building gets three attempts at a tree, kept where
// its foot is off the roads and above 12.5; such a cell is flagged wooded even
// when all three fail. Sets MAXTREES.
void PlantTrees(const LevelGrids& grids);
#define GRASS_FULL 2000
#define GRASS_UNDER_TREES 300
// Grass on cells 1..498 higher than 8 with slope above 0.1 and no building:
// 2000 blades, or 300 where more than four of the nine cells around (itself
// included) are wooded.
void SetGrassDensity(const LevelGrids& grids);
// The rain sheets scattered over and around the map; a loading frame every
// 501 sheets and one at the end.
void ScatterRain(void (*loadingFrame)());
// Camera, vehicle 0 and the pilot's controls at the map's start.
void SetLevelStartState();
// Removes the trees strictly closer than radius on the ground to (x, z) and
// clears their cells' tree flags; a loading frame every 501 trees looked at.
// Returns the trees removed.
int ClearTreesAround(float x, float z, float radius, void (*loadingFrame)());

// ==== terrain, foam and water drawing (world/terrain_draw.cpp) ==========================

#include <vector>

// Buffer names, made by GenTerrainData and deleted by KillTerrainData.
extern unsigned int vbo_vertex, vbo_normal;          // full terrain: x, y, z, edge flag; normals
extern unsigned int vbo_lowvertex, vbo_lownormal;    // low terrain for mirrors and the silhouette pass
extern unsigned int vbo_foamvertex;                  // shore foam: x, y, z, row flag
extern unsigned int vbo_wvertex, vbo_wtexture;       // water plane: x, y, z; u, v
extern int maxvbo, lowmaxvbo, foammaxvbo, wmaxvbo;   // vertices in each

// A terrain mesh as its builder lays it out before the upload: one triangle
// strip of vertex pairs, grid point (a, b) then (a + s, b + s), four floats a
// vertex (the fourth a flag both vertices of a pair share) and, but for the
// foam, three floats of normal.
struct TerrainMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    int vertices() const { return static_cast<int>(positions.size() / 4); }
};
// The water plane: 25 quads of 12500 units around the map, x, y, z and u, v.
struct WaterMesh {
    std::vector<float> positions;
    std::vector<float> texcoords;
    int vertices() const { return static_cast<int>(positions.size() / 3); }
};
// Full detail, rows and columns 2..497. A pair is skipped where both rows are
// flat across it, without limit below -24 (the sea floor) and at most ten in
// a row above; columns up to 6 and from 494 carry the edge flag.
TerrainMesh BuildTerrainMesh();
// A run of the full-detail strip that is drawn on its own: vertices [first,
// first + count) make whole triangles of the strip, all inside the box.
struct TerrainStripPiece {
    int first;
    int count;
    float low[3], high[3];
};
// The strip of `mesh` cut into pieces of one row and up to `columns` columns
// each (pairCells: the row and column of every pair, in strip order); the
// triangles that join one row to the next are pieces of their own. Every
// triangle of the strip lies in exactly one piece, and every piece starts on
// an even vertex, so its triangles face the way they do in the whole strip.
std::vector<TerrainStripPiece> CutTerrainStrip(const TerrainMesh& mesh,
                                               const std::vector<std::pair<int, int>>& pairCells, int columns);
// Every fourth line, for mirrors and the silhouette; flat pairs skipped
// without limit, a neighbour off the grid counting as a different height.
TerrainMesh BuildLowTerrainMesh();
// Every fifth line, 99 by 99 pairs, positions from the foam grid.
TerrainMesh BuildFoamMesh();
WaterMesh BuildWaterMesh();

void GenTerrainData();
void KillTerrainData();
// Build a mesh and upload it into its buffers.
void UpdateTerrain();
void UpdateLowTerrain();
void UpdateFoam();
void BuildWaterVBO();
// The drawers leave program 0 bound and unit 0 active. DrawTerrain and
// DrawWater bind their own programs; the others draw with the caller's
// (useTerrainLow, useBlackter, useFoam).
void DrawTerrain();
void DrawLowTerrain();
void DrawBlackTerrain();
void DrawFoam();
void DrawWater(float alpha);

// ==== boot loading and model lists (shell/loading.cpp) =================================

// Texture and model slots.
#define MAXTEXTURE 300
#define MAXMODEL 300
#define MAXBUILDMODEL 300

extern unsigned int gTexture[MAXTEXTURE];
extern ZAV_Ms3d_model m_model[MAXMODEL];       // slot 0 the flown helicopter
extern ZAV_Ms3d_model b_model[MAXBUILDMODEL];  // building and object models
extern ZAV_Ms3d_model g_model_skysphere;
extern ZAV_Ms3d_model g_model_defaultdisk;
extern ZAV_Ms3d_model g_model_defaultsphere;
extern ZAV_Ms3d_model g_model_defaultsmallsphere;

// Sound and music slots; a slot's meaning is its index.
#define MAXSOUND 31
#define MAXMUSIC 25

#define SFX_AMBIENT 0
#define SFX_WAVES 1
#define SFX_HELISTART 2
#define SFX_HELI 3
#define SFX_RAIN 4
#define SFX_EXPLOSION1 5
#define SFX_EXPLOSION2 6
#define SFX_EXPLOSION3 7
#define SFX_TREEHIT 8
#define SFX_MENUOPTION 9
#define SFX_MENUROTATE 10
#define SFX_MENUHIT 11
#define SFX_FIRES 12
#define SFX_HELISTOP 13
#define SFX_CRASH1 14
#define SFX_CRASH2 15
#define SFX_CRASH3 16
#define SFX_HELILOW 17
#define SFX_HELISTARTLOW 18
#define SFX_HELISTOPLOW 19
#define SFX_WARNANGLE 20
#define SFX_WARNPULLUP 21
#define SFX_VOICEENGINEON 22
#define SFX_VOICEENGINEOFF 23
#define SFX_VOICEHOVERON 24
#define SFX_VOICEHOVEROFF 25
#define SFX_VOICEROPE 26
#define SFX_INFO 27
#define SFX_LEKTOR 28  // the mission voice, replaced per mission
#define SFX_RADIOBACKGROUND 29

#define MUSIC_MENU 0
#define MUSIC_ACTION1 1
#define MUSIC_ACTION2 2
#define MUSIC_ACTION3 3
#define MUSIC_ACTION4 4
#define MUSIC_ACTION5 5
#define MUSIC_ACTION6 6
#define MUSIC_SUCCESS 7
#define MUSIC_FAILED 8

extern ZAV_Sound sfx[MAXSOUND];
extern ZAV_Sound music[MAXMUSIC];

// The hangar's clock and menu item models; menu slot 3 is never loaded.
#define CLOCK_MODEL_MAX 4
#define MENU_MODEL_MONITOR 0
#define MENU_MODEL_TABLET 1
#define MENU_MODEL_TV 2
#define MENU_MODEL_NEWS 3
#define MENU_MODEL_STATS 4
#define MENU_MODEL_EXIT 5
#define MENU_MODEL_FREEFLIGHT 6
#define MENU_MODEL_MAX 7
extern ZAV_Ms3d_model c_model[CLOCK_MODEL_MAX];
extern ZAV_Ms3d_model menu_model[MENU_MODEL_MAX];
extern ZAV_Ms3d_model g_model_mission_target;

// Named textures of the boot loader.
extern unsigned int ssao_texture_noise;
extern unsigned int g_gui_border_l, g_gui_border_r, g_gui_border_u, g_gui_border_d, g_gui_border_c;
extern unsigned int g_gui_border_ld, g_gui_border_lu, g_gui_border_rd, g_gui_border_ru;
extern unsigned int gt_flight, gt_door, gt_landing, gt_put;  // mission icons
extern unsigned int gt_map_arrow, gt_map_target, gt_map_target_dir, gt_map_heli_target;

// Model slots the global list filled: a per-map list leaves them loaded.
extern bool global_m_model[MAXMODEL];
extern bool global_b_model[MAXBUILDMODEL];
// One past the highest building slot any list loaded; never lowered.
extern int g_last_buildind_index;

// Helipad lights placed by the model lists.
#define HELIPAD_LIGHT_MAX 10
struct helipad_light {
    dVector m_posit;
};
extern helipad_light g_helipad_light[HELIPAD_LIGHT_MAX];
extern int g_helipad_light_num;

// Start-up's loading: loadingstart plays the intro videos (not in developer
// mode) and loads the loading screen's own textures; loading then fills the
// sound, music, texture and base model slots and runs "data/model_global.txt",
// drawing a loading frame after each item.
void loadingstart();
void loading();

// Model lists: text files of '#' keyword lines that fill the model slots, the
// ship, people and animation models, helipad lights and the workstation.
// ZAV_LoadList empties the helipad lights and sets mipmapped, repeating
// texture creation first. ZAV_LoadModelList frees the ship models and the
// slots the list may replace (all of them for the global list, else those the
// global list did not fill), then runs each line; false, nothing freed, when
// the file cannot be opened.
void ZAV_LoadList(const char* file, bool global);
bool ZAV_LoadModelList(const char* file, bool global);
// Runs one list line of `length` characters (line end excluded).
void ZAV_LoadModel(char* line, int length, bool global);

// A model-list line as a command. Lines longer than this are skipped whole.
#define MODEL_LIST_LINE_MAX 254
enum {
    MODEL_LIST_WORKSTATION,    // #workstation x y z w
    MODEL_LIST_HELIPAD_LIGHT,  // #helipad_light n x y z w, n 0..9
    MODEL_LIST_SET_LOD,        // #SetLOD v
    MODEL_LIST_SHIP,           // #s_model n folder, n 0..19
    MODEL_LIST_MODEL,          // #m_model n path, n 1..299
    MODEL_LIST_ACTOR,          // #s_actor n path, n 0..26
    MODEL_LIST_ANIMATION,      // #s_animation n path, n 0..29
    MODEL_LIST_BUILDING,       // #b_model n path, n 1..299
};
struct model_list_command {
    int keyword = MODEL_LIST_WORKSTATION;
    int slot = 0;              // the index, or #SetLOD's value
    float value[4] = {};       // x y z w
    std::string path;
};
// What a line turned out to be.
enum {
    MODEL_LINE_COMMAND,       // a command to run
    MODEL_LINE_IGNORED,       // shorter than 2 characters, or no keyword of a list
    MODEL_LINE_OUT_OF_RANGE,  // an index outside its keyword's slots
    MODEL_LINE_NO_FIELDS,     // a keyword without all its fields
    MODEL_LINE_TOO_LONG,      // over MODEL_LIST_LINE_MAX characters
};
// Splits the line with the engine tokenizer and counts the tokens its keyword
// needs; keywords ignore letter case. Fills `command` only for a command.
int ZAV_ParseModelListLine(char* line, int length, model_list_command& command);
// Runs a parsed command; `global` marks the slots it fills as the global list's.
void ZAV_RunModelListCommand(const model_list_command& command, bool global);

// Gives each PNG material texture of the model the DDS file of the same name
// beside it, where there is one.
void ZAV_Ms3dModelTexturePNGtoDDS(ZAV_Ms3d_model* model);

// Keyword texts (model comments): the value after the first token equal to
// key (ignoring case) that has a token after it; false, value untouched,
// when there is none.
bool ZAV_ParameterGetFloat(const char* text, const char* key, float& value);
bool ZAV_ParameterGetInt(const char* text, const char* key, int& value);

// ==== video player (shell/loading_video.cpp) =============================================

// A video with its soundtrack: an AVI decoded into one texture and an Ogg file
// played as one flat sound. Open while m_video.lastframe is not 0.
struct AVPlayer {
    char m_state = 0;  // 0 stopped, 1 playing, 2 paused
    ZAV_vfw m_video;
    ZAV_Sound m_audio;
};
extern int lastTickCount;  // the clock (ms) at the last time step of a playing video

// w x h of 0 x 0 keeps the file's own size. False when the video did not open;
// then its soundtrack is released again.
bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio, int w, int h);
bool AVPlayerOpen1(AVPlayer* player, const char* video, const char* audio, int w, int h);
bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio);
void AVPlayerPlay(AVPlayer* player);
void AVPlayerPause(AVPlayer* player);
void AVPlayerUnPause(AVPlayer* player);
void AVPlayerStop(AVPlayer* player);
// Advances a playing video by the time since the last step and decodes its
// frame; true when it ran past its end (and went back to the start).
bool AVPlayerUpdate(AVPlayer* player);
unsigned int AVPlayerGetTextureId(AVPlayer* player);
// The frame over w x h in the caller's pixel projection, then a swap.
void AVPlayerRender(AVPlayer* player, int w, int h);
void AVPlayerClose(AVPlayer* player);
// Plays the video to its end, or until Esc, the window's close request or
// `done`; then closes it. A close request sets `done`.
void AVPlayerLoop(AVPlayer* player, int w, int h);

// ==== music cues (shell/sounds.cpp) ======================================================

extern int actionmusic;  // the music slot of the flight's track: MUSIC_MENU until one is chosen
void ChangeMusicAction();
void PlayMusicAction();
void StopMusicAction();
void PlayMusicSuccess();
void PlayMusicFailed();

// ==== main menu and its framebuffer (menus/menu.cpp) ===================================

// The menu screens' shared state, which the profile screen uses as the menu does.
extern bool musicmenu;       // the menu music (music slot MUSIC_MENU) is playing
extern float menux;          // the panel's swing, decaying to 0 on every menu screen
extern float logox;          // the logo's slide, decaying once the panel is at rest
extern float namex;          // the profile name's slide, decaying after the logo's
extern float menustripes;    // scroll phase of the background stripes, 0..1
extern bool but_ent;         // Enter is held: a press acts once across the screens
extern bool but_esc;         // the same for Esc
extern bool misjaczynie;     // the level being loaded is a mission
extern float menufontsize;   // print size of the menu font
extern bool first_load;      // a new map must be loaded at the next level start

// The menu framebuffer: texturemenu with a 24-bit depth renderbuffer, both
// scwidth by scheight. The menu pages, the profile screen, the credits and the
// hangar map draw into it.
extern unsigned int mFBO, mRB;
// After texturemenu exists; checks the framebuffer once and logs whether it is complete.
void InitMenuFBO();
void KillMenuFBO();
// What a menu screen's own loop changes of the GL state (enables, blending,
// viewport and both matrices): saved on entering it, and put back on leaving
// with the window's framebuffer bound and the colour white.
void SaveMenuScreenState();
void RestoreMenuScreenState();

// The main menu's modal loop (gamewas: a game runs and can be resumed).
// Returns 0 when play goes on (resumed, or a level was started) and 1 with
// `done` set when the game is to quit; the exit row ends the process.
int ShowMenu(bool gamewas);

// ==== main menu rules (menus/menu_rules.cpp) ===========================================

// The menu's pages (its `mainmenu` codes) and rows per page.
constexpr int kPageOptions = 0, kPageMain = 1, kPageControls1 = 2, kPageControls2 = 3, kPageControls3 = 4;
constexpr int kMenuPages = 5;
constexpr int kMenuRows = 20;
// The row kinds of a page, kMenuRows of them (0 no row, 1 a button, 2 a
// button with a value box); null for an unknown page.
const int* MenuRowKinds(int page);

// A row's hit quad in window pixels, y from the top: corners in order around
// it, the left edge taller than the right as the tilted panel shows the row.
struct MenuPoint {
    float x, y;
};
struct MenuQuad {
    MenuPoint corner[4];
};
MenuQuad MenuHitQuad(int row, int w, int h);
// The last row quad holding the pointer, -1 for none or outside the panel's x span.
int MenuPointedQuad(float mx, float my, int w, int h);

// Where across a row the pointer is.
constexpr int kZoneLabel = -1, kZoneBeyond = 0, kZoneLeftArrow = 1, kZoneRightArrow = 2;
int MenuPointerZone(float mx, int w);

// Whether a row is on the page: the main page's resume row only while a game
// runs, its map row only while none does.
bool MenuRowShown(int page, int row, bool gamewas);
// The rows before it on the page (hidden ones counted): the key of its action.
int MenuRowOrdinal(int page, int row);
// The ordinal of the pointed row; -1 for none, a hidden row, or a button
// pointed right of its label.
int MenuPointedOrdinal(int page, float mx, float my, int w, int h, bool gamewas);

// An options row one step left (dir -1) or right (+1) within its range;
// whether the setting changed. Effects beyond the setting are the caller's.
bool StepOptionRow(int row, int dir);
// An options row's text, with "<" and ">" where steps remain.
void OptionRowText(int row, char* out, size_t size);

// The map row's next map that way within 1..limit, skipping maps `map_exists`
// denies; when there is none the map stays (kept within range) unchanged.
struct MapRowStep {
    int level;
    bool changed;
};
MapRowStep StepMapRow(int current, int dir, int limit, bool (*map_exists)(int));
// A map has its folder's "gfx/maps/mapNN/map.ini".
bool MapFolderExists(int map);
// The steering type within 0..1; whether it changed.
bool StepSteering(int& type, int dir);

// ==== main menu frame step (menus/menu_step.cpp) =======================================

// What the menu reads each frame: keys and the left button held now, the
// pointer in window pixels (y from the top), and the code of an input held
// for the current steering type (PlayerInputGetInputIndex, 0 for none).
struct MenuInput {
    bool enter = false, esc = false, left = false, right = false, mouse_left = false;
    float mx = 0, my = 0;
    int held_input = 0;
};

// The menu's own state for one ShowMenu call.
struct MenuState {
    int page = kPageMain;
    bool gamewas = false;    // a game runs and can be resumed
    int menupos = -1;        // ordinal of the pointed row, -1 for none
    int prev_menupos = 0;
    int zone = kZoneLabel;   // pointer zone, a click right of the label choosing an arrow
    int prev_zone = 0;
    bool clickon = false;    // the left button went down this frame
    bool mouseleftb = false; // its latch
};

// What ends or leaves the main page this frame.
enum class MenuAction { None, ResumeByEsc, ResumeByRow, Play, Profiles, Credits, Exit };

// What a frame decided; the loop carries it out.
struct MenuStep {
    MenuAction action = MenuAction::None;
    bool sound_option = false;   // the pointed row or arrow changed
    bool sound_hit = false;      // a row acted or a value changed
    bool sound_rotate = false;   // the page changed
    bool page_changed = false;   // the panel's animation starts again
    bool save_options = false;   // the options or a controls page was left
    bool save_keybinds = false;  // the steering type changed or an input was rebound
    bool reload_map = false;     // the map row was pressed: map data and loading picture again
    int option_row = -1;         // the options row stepped this frame
    bool option_changed = false;
    int rebind_action = -1;      // the action to bind to rebind_input
    int rebind_input = 0;
};

// A controls page's wait for a new input; they outlive a ShowMenu call.
struct ControlsWait {
    bool choose_new_input;  // a row waits for an input
    bool input_wait;        // the Enter or click that began it is still down
    int input_index;        // the action being rebound
};
constexpr int kControlsPages = 3;
extern ControlsWait g_controls_wait[kControlsPages];

// One frame of the menu's rules at a w x h window; changes the settings,
// `level`, `steeringtype` and the key latches as the page's keys say.
MenuStep MenuFrameStep(MenuState& state, const MenuInput& in, int w, int h);

// The developer keys held now: numeric-pad 7 and 4 raise and lower ble1, 8 and
// 5 ble2, 9 and 6 ble3; Home toggles the overlay (showstats).
struct MenuDeveloperKeysHeld {
    bool raise1 = false, lower1 = false, raise2 = false, lower2 = false, raise3 = false, lower3 = false;
    bool stats = false;
};
// One frame of them, each acting on its press edge.
void MenuDeveloperKeysStep(const MenuDeveloperKeysHeld& held);
// The developer overlay's two lines: the frame rate with the chosen mode, and
// the counters with the height of mode ble3 (0 when ble3 names no listed mode).
void MenuOverlayLines(char* fps_line, char* ble_line, size_t size);

// ==== menu page frame (menus/menu_draw.cpp) ============================================

// The screens' time step: g_rt from the frame rate, unclamped.
void MenuTimeStep();
// The panel's swing factor for this frame, and its animation: the panel
// swings in, then the logo slides in, then the profile name.
float MenuPanelSwingFactor();
void MenuDecayPanel();
// A 2D projection of the window, y up, blending and alpha test on.
void MenuSet2D();
// Binds and clears the menu framebuffer for a page's content.
void MenuBeginPage();
// The background and its two stripe layers (moving them on), with the logo or not.
void MenuDrawBackground(bool with_logo);
// The menu framebuffer's picture on the panel tilted by `menux`.
void MenuDrawPanel();
// The pointer at window pixel (mx, my), y from the top.
void MenuDrawPointer(int mx, int my);
// Menu text 75, right-aligned at the bottom in the script font.
void MenuDrawFooter();

// ==== credits (menus/menu_credits.cpp) =================================================

// One line of the credits: a text (empty for a blank) or, with a texture slot,
// a picture of texturewidth W by textureheight H.
struct authors {
    char name[255] = {};
    float size = 0.4f;  // print size, and the factor of the line's height
    float color[4] = {1, 1, 1, 1};
    int texture = 0;    // a gTexture slot; 0 for a text line
    float texturewidth = 0;
    float textureheight = 0;
    bool ending = false;  // the end marker: scrolling stops once it is in view
};
constexpr int kCreditsLines = 200;
extern authors danaa[kCreditsLines];
extern float authorstime;         // the scroll clock, advanced by g_rt a frame
extern bool creditsendingline;    // the end marker is in view; the clock stands

// Fills the table once at start-up, its pictures sized for the screen then.
void CheckAuthors();
// A line's height in pixels at a w x h screen: pictures by their height,
// texts and blanks by their size.
float CreditsLineHeight(const authors& line, int w, int h);
// The top edge of a line with `above` pixels of lines before it.
float CreditsLineTop(float clock, float above, int h);
// Opacity of a line whose top edge is at y: whole between 0.35 H and 0.8 H,
// fading over 100 pixels beyond either edge.
float CreditsFade(float y, int h);
// Each line in order with its top edge and opacity.
void ForEachCreditsLine(float clock, int w, int h, const std::function<void(const authors&, float, float)>& visit);
// The end marker is wholly visible at this clock.
bool CreditsEndInView(float clock, int w, int h);

// The credits' click guard: the press that opened the screen is no click.
struct CreditsInput {
    bool firston = true;
    bool mouse_latch = true;
};
// One frame of the credits' keys; true when the screen closes: on Esc, on
// Enter, or on a click on the Back label (`on_back`: the pointer is on it).
bool CreditsInputStep(CreditsInput& state, bool enter, bool esc, bool mouse_left, bool on_back);
// Whether the window pixel (mx, my), y from the top, lies on the Back label as
// the menu panel shows it, settled, on a w by h screen.
bool CreditsBackUnderPointer(float mx, float my, int w, int h);
// The credits screen: scrolls until the end marker is in view and closes on
// Esc, or when `done` is set or the window is closed. Returns 1.
int ShowAuthors();

// ==== level start rules (menus/menu_start.cpp) =========================================

// The sky change and rain strength a level starts with.
struct LevelWeather {
    float skyboxchange;
    float raindensity;
};
// Free flight's weather for the weather board's choice 0..7 (clear for others).
LevelWeather FreeFlightWeather(float pogodapos);
// A level start loads the map's model list on the first start and on a change of map.
bool LevelStartLoadsMapModels(int map, int remlevel, bool first);
// The editor's building choice moved to the first slot from it on that holds
// geometry; it stays when none does or it is outside the table.
int LoadedBuildingSlot(int numbuild, bool (*has_geometry)(int));
// The mission's briefing voice, "sfx/voices/map0<map>/0<mission>.ogg".
void BriefingVoicePath(int map, int mission, char* out, size_t size);
// The hangar's choices that start a flight.
constexpr int kStartMission = 1, kStartFreeFlight = 3;
// Turns the hangar's choice into a running level behind the loading screen,
// handing over to play by fade action 7; remlevel is the map the menu opened
// on. False, with nothing started, for another choice or a map without its
// "gfx/maps/mapNN/map.ini".
bool StartLevelFromMenu(int chosen, int remlevel);

// ==== shared screen state and label printers (menus/menu_labels.cpp) ==================

// Edge latches: set when a press is acted on, cleared once the key is up, so
// one press acts once across nested screens (but_ent and but_esc are above).
extern bool but_lf, but_rt, but_home;
// The Esc latch of the hangar screens (hub, computer, boards): one press
// leaves one screen only.
extern bool escbutton;

// The chosen helicopter is not allowed for the chosen mission; cleared on each
// hangar entry, recomputed by the computer every frame.
extern bool undiscov;
// Phase of the weather-icon pulse, 0..6.2831; the hub advances it, the weather
// board draws with it.
extern float mainscale;

// What the label printers hold at most.
constexpr size_t kLabelTextMax = 499;   // characters of a wrapped text
constexpr size_t kLabelLinesMax = 20;   // label lines
constexpr size_t kLabelLineMax = 79;    // characters of one line

// Cuts `text` into lines of at most `width` characters at its last blanks (a
// word longer than a line breaks hard at `width`); clipped to the capacities above.
std::vector<std::string> WrapLabelText(const char* text, size_t width);
// Wraps at 24 characters; first line at (x, y), each further one 0.025 H lower
// (or the line's own height when `size` makes that taller), character set 0 at
// `size`. The caller chooses font and colour.
void BoxDialogLabel(float x, float y, const char* text, float size = 0.38f);
// Wraps at 55 characters; line i (from 1) at (0.41 W, 0.27 H - i 0.028 H),
// character set 1 at size 0.45. The caller chooses font and colour.
void MailDialogLabel(const char* text);

// ==== vehicle definitions and models (flight/vehicles.cpp) =============================

// One helicopter type with the state of the helicopter flown as that type.
// Fields marked "ini n" come from the n-th value of the type's "vehicle.ini".
struct vehicles {
    float x, y, z;           // where the flown helicopter is; x and z the start after a load with the start position
    int typ;                 // model-slot base of the type's models; the loader sets 0
    int category;            // ini 1: start rule, 0 the map's start point, 1 at (1, 0, 1)
    float rotx, roty, rotz;  // heading, pitch and roll, degrees
    float rotor1rot, rotor2rot;  // spin angles of the main and the second rotor, degrees
    float docroty, docrotz;  // the drawn ground-slope pitch and roll, easing towards rlroty, rlrotz
    float rlroty, rlrotz;    // tilt the terrain under the ground probes imposes
    float rozmy1, rozmz1;    // ini 5, 6: main rotor offset along the hull's up and right axes
    float rozmy2, rozmz2;    // ini 7, 8: the same for the second rotor
    float rozmy3, rozmz3;    // not used
    char name[50];           // the first line of "vehicle.ini", line end included
    float maxspeed;          // ini 2: speed factor of the flight model
    float maxtorque;         // ini 3: torque of the flight model
    bool rot2v;              // ini 9: the second rotor is a horizontal rotor with its own body
    bool rot2dir;            // ini 15: the second rotor is drawn spinning the other way
    int addedmesh;           // ini 10: add-on models, 1 rotors and gear, 2 second rotor, 3 cockpit, 4 pilot
    float camodl;            // ini 11: start distance of the chase camera
    float sizexf, sizexb;    // ini 12, 13: front and back ground-contact distances
    float sizez;             // ini 14: side ground-contact distance
    float mass;              // ini 4: hull mass; a type whose mass is not above 0 is refused
    float gtl;               // terrain height under the helicopter
    bool exist;              // the helicopter is intact
    float distort;           // shake strength of the hull
    int type;                // ini 16: engine class, 0 light, 1 medium, others heavy
    float head_right, head_front, head_up;  // ini 17-19: the pilot's eye for the cockpit camera
    float lifting;           // ini 20: milliseconds of one water-bucket drop
    float d_height, d_length, d_weight, d_speed, d_range, d_ceiling;  // ini 21-26: the hangar's type sheet
};
#define MAX_VEHICLE_RECORDS 8
extern vehicles vehicle[MAX_VEHICLE_RECORDS];  // only record 0 is used

// Models of the type beside m_model[0..4]: the rotors as drawn at speed, their
// translucent discs and the rope gear.
extern ZAV_Ms3d_model g_model_smooth_rotor;           // "vehicle_add5.ms3d"
extern ZAV_Ms3d_model g_model_smooth_rotor_add;       // "vehicle_add6.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor;      // "vehicle_add7.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor_add;  // "vehicle_add8.ms3d"
extern ZAV_Ms3d_model g_model_rope_stuff;             // "vehicle_add9.ms3d"
extern unsigned int vehnormal, vehnormalint;  // normal maps of the body and the interior, 0 none
extern bool g_heli_alternative_skin;          // the alternative skin is chosen

// The pieces of a "vehicle.ini" read line by line as text mode delivers it (CR
// LF already LF): at most 24 characters of name, 10 of a label, 9 of a value,
// line ends included; a longer line spills into the next read. A value that is
// missing or no number leaves its field as it was. Numbers out of an int's
// range are clamped, never converted unchecked.
void ParseVehicleIni(const char* text, size_t length, vehicles* record);
// Type `num`'s "vehicle.ini" into vehicle record `slot` and its physics
// definition; with `startpos` the record starts at the map's start point. A
// missing file, or one whose mass is not a number above 0, ends the program
// through FatalError.
void LoadVehicleData(int slot, int num, bool startpos);
// Type `num`'s flight models, textures and engine sounds; models already
// loaded are unloaded first when `unload` is set. Record `slot` says how many
// add-ons and which engine class.
void LoadVehicleModel(int num, bool unload, int slot);
// Type `num`'s preview models for the menu and the hangar, the previous ones
// unloaded first when `unload` is set; record `slot` says how many add-ons.
void LoadVehicleModelForMenu(int num, bool unload, int slot);
// The flown helicopter's normals into the current target, with useNormal.
void DrawVehiclesNormal();

// ==== profile screen (shell/profiles_screen.cpp) =======================================

extern float m_pp_noise;  // the menu screens' noise phase, advanced every frame

// The modal screen on which the player picks, creates or deletes one of the
// ten profiles. Returns 1 with a profile chosen and loaded (activeprofile, its
// bindings, statistics, vehicle data and preview model), or 10 for the quit
// row, a close request of the window, or `done` already set; `done` is then set.
#define PROFILES_CHOSEN 1
#define PROFILES_QUIT 10
int ShowProfiles();

// ==== in-game editor (editor/gui.cpp) ====================================================

// The map editor's state: the placement of the building about to be placed
// and the edit-mode keys' latches.
struct edytor {
    dMatrix m_matrix;  // placement of the next building
    bool m_ground;
    bool m_calc_normal;
    bool m_model_ground;
    bool m_force_ground;
    bool m_force_rotation_x, m_force_rotation_y, m_force_rotation_z;
    bool m_building_exclusive;
    float m_rot_x, m_rot_y, m_rot_z;  // degrees
    float m_step_x, m_step_y, m_step_z;
    float m_target_size;
    float m_ground_distance;
    float m_force_ground_step;
    int m_num_x, m_num_y, m_num_z;
    bool opl, omi, spac, left, right, up, down, staw, del, rotate;  // one-shot key latches
    int numbuild;    // building model slot to place
    int posx, posz;  // the keyboard cursor's cell
    int rot;
    float posy;
    bool stawianie;  // placing mode
};
extern edytor editor;
extern dVector g_touch_point, g_touch_normal;  // the last pick
extern int g_building_index;  // the selected placed building, -1 none
// The editor's copy flag and placing position; the level reset clears the
// flag and, in developer mode, puts the position at the camera.
extern bool g_editor_copy;
extern dVector g_editor_pos;

// The walker program, point and point animation selected in the editor.
struct t_walker_edit {
    int m_program;
    int m_program_point;
    int m_program_point_anim;
};
extern t_walker_edit g_walker_edit;

// ---- edit-mode picking and placement (editor/gui_editor.cpp) ----
extern int g_touch_pole_x, g_touch_pole_z;  // the grid cell of the last fire toggle

// Once a frame: in edit mode picks (and drags) the body under the cursor,
// takes the touch point on a left press, toggles fire with X1 or F and selects
// a building with the right button. Nothing outside edit mode.
void UpdatePickedBody();
// Lets go of a body the picking holds; called on leaving edit mode and before
// bodies are deleted, so the drag never outlives its body.
void EditorReleasePickedBody();
// The placement keys (F5-F9, numpad, X/Y/Z with the wheel); run by
// PrepareEditorMatrix while placing.
void GetEditorInput();
// The placement matrix of the building about to be placed at the touch point.
dMatrix PrepareEditorMatrix();
// The placement preview and the selection boxes; stores the matrix in editor.m_matrix.
void RenderEditorModel();
// A model's bounding box as 12 lines under the matrix.
void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model* model, dMatrix matrix);

// ---- walker point editing (editor/gui_walkeredit.cpp) ----
extern float g_program_default_y;  // height of a new point of a walker that does not follow the ground

// Once a frame in developer edit mode: the walker point keys.
void WalkerEditKey();
// Inserts a point after the selected one at the touch point; its index, or 0
// when none was added.
int WalkerEditAddPoint();
void WalkerEditRemovePoint();
// The selected program's point nearest the touch point (x, z); 0 when none.
int WalkerEditFindPointIndex();
// Relinks the selected program's points into a ring.
void WalkerEditUpdatePointNext();
// Show an edited radius or position in the editor window.
void ZAV_GUI_UpdateProgramPointRad();
void ZAV_GUI_UpdateProgramPointPos();

// ---- editor window (editor/gui.cpp) ----
// Builds the editor window once; it stays hidden until developer mode shows it.
void ZAV_GUIInit();
void ZAV_GUISetVisible(bool visible);
bool ZAV_GUIGetVisible();
// Lets the editor window handle its pending events; a no-op before ZAV_GUIInit.
// Called by every event pump, so it runs on the game's one thread.
void ZAV_GUIPump();
// Deletes the window at exit.
void ZAV_GUIFree();
void UpdateProgramName();
void UpdateProgramPointName();
void UpdateAnimDataName();
void ZAV_GUI_DefaultProgramPointName();
void ZAV_GUI_DefaultProgramPointAnimName();

// ---- editor window handlers (editor/gui_handlers.cpp) ----
extern bool g_walker_debug;  // draw every walker's program (the "Debug" box)
// The test page's values; nothing else reads them.
struct zav_gui_test {
    float m_float1, m_float2, m_float3;
    float m_track1, m_track2, m_track3, m_track4, m_track5;
};
extern zav_gui_test g_gui;
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
// Refill the program, point and animation tables from the walker records.
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
// Fill the edit controls from the selected program, point and entry.
void GUI_UpdateProgram();
void GUI_UpdateProgramPoint();
void GUI_UpdateProgramPointAnim();
// The window's numbers, in the C locale whatever the user's: a whole value
// plain ("3"), any other with two decimals ("1.25"); a text reads as its
// leading decimal number, 0 when it has none.
std::string ZAV_GUI_FormatNumber(float value);
float ZAV_GUI_ParseNumber(const char* text);
int ZAV_GUI_ParseWholeNumber(const char* text);  // truncated, clamped to int
// Names of actor sources 0-26 and animations 0-25; null for any other id.
#define ZAV_GUI_ANIMATION_NAMES 26
const char* ZAV_GUI_ActorName(int index);
const char* ZAV_GUI_AnimationName(int index);
// The name, or the number for an id without one.
std::string ZAV_GUI_ActorLabel(int index);
std::string ZAV_GUI_AnimationLabel(int index);
// A write of the "Rad:" box and what its change does: the value becomes the
// radius of new points and of the selected point.
void ZAV_GUI_WriteProgramPointRad(const char* text);
// The X, Y and Z cells of a row of the point table.
void ZAV_GUI_ShowProgramPointPosition(int row, float x, float y, float z);
// The folder the file dialogs start from and return to; ZAV_GUIInit takes the working directory.
void ZAV_GUI_RememberApplicationFolder();

// ==== particles (world/flares.cpp) ======================================================

// The one pool of camera-facing particles: fire, smoke, dust, water, spray,
// debris and puffs, each a quad showing one cell of the 4 x 8 atlas
// "gfx/flares/flares.png" (texture slot 44).
#define FLARES_MAX 5000
#define FLARE_TYPES 32       // atlas cells
#define FLARE_SMOKE_QUEUE 200

struct flary {
    int jaka;            // type: the atlas cell, 0..31
    float x, y, z;       // centre, world units
    float size;          // half-width of the quad
    float czas;          // life left; a nominal frame uses 0.5
    float czas_start;    // life at spawn
    float defczas;       // life at spawn, the fade-in's reference
    float rot;           // roll of the quad, handed to the program as is
    bool jest;           // the slot is in use
    float rotx, roty;    // heading and pitch of its own motion, degrees (pitch -90 rises)
    float speed;         // distance per nominal frame
    float sizer;         // growth rate
    float windr;         // how strongly the wind carries it
    float col;           // alpha, written by the simulation
};
extern flary flara[FLARES_MAX];
extern int drawmaxflares[FLARES_MAX];  // the listed flares' slots
extern int ileflar;                    // how many are listed
extern flary flaraadd[FLARE_SMOKE_QUEUE];  // smoke born during one simulation step
extern unsigned int vbo_fvertex, vbo_ftexture, vbo_fcolor;
extern long fmaxvbo;                       // vertices in the buffers
extern float ftexcoords[FLARES_MAX * 16];  // the constant corner stream
extern float txc[FLARE_TYPES], tyc[FLARE_TYPES];  // each type's atlas cell

void GenFlaresData();
void KillFlaresData();
void ResetFlares();
// Spawns one flare in the first free slot; nothing at or below y = 0, with a
// full pool, or for a type outside the atlas.
void AddFlare(int jaki, float xw, float yw, float zw, float size, float czas, float rotx, float roty, float speed,
              float sizer, float windr);
// Lists the live flares; a flare sunk to y = -1 or below is freed here.
void UpdateFlares();
// One frame of the listed flares: growth, motion, wind, fades, ageing, death,
// and smoke from dying fire (at most 199 births a step).
void UpdateMathFlares();
// Four vertices per listed flare: positions (x, y, z, size) and colours
// (atlas u, atlas v, roll, alpha), 16 floats each per flare.
void BuildFlareStreams(std::vector<float>& position, std::vector<float>& colour);
void UpdateFlaresVBO();
// Draws the buffer in one call; unit 5's texture matrix is set for the draw
// and put back afterwards (it is also the fourth shadow split's).
void DrawFlaresVBO();
// One sprite quad with the texture, colour and program the caller has bound.
void DrawFlare(float x, float y, float z, float size, float rotz);
void DrawFlareWH(float x, float y, float z, float size, float rotz, float w, float h);

// ==== clouds and rain (world/clouds.cpp) ================================================

#define CLOUDS_MAX 900
#define CLOUD_QUADS_MAX 625
#define RAIN_SHEETS_MAX 20000

struct chmura {
    float x, y, z;     // centre, world units
    float size;        // half-width; the quad is 2 size wide and size high
    bool widac;        // near enough to the view to be drawn
    float tx1, tx2;    // its slice of "gfx/clouds.png"
    float rotx, roty;  // heading and elevation from the camera, degrees
};
extern chmura cloud[CLOUDS_MAX];
extern float cloudsrange;  // how many clouds, from index 0, take part: 180 to 900
extern float cverts[CLOUD_QUADS_MAX * 16], ctexs[CLOUD_QUADS_MAX * 16];
extern int ctv, ctt;  // last float written into each, -1 when empty
extern int cmaxvbo;
extern unsigned int vbo_clvertex, vbo_cltexture;

struct deszcz {
    float x, z;
    bool widac;  // near enough to the camera to be drawn
};
extern deszcz rain[RAIN_SHEETS_MAX];
extern unsigned int vbo_rainvertex, vbo_raintexture;
extern int rainmaxvbo;
extern float ytexpos;  // the rain or snow texture's scroll, 0..1

void GenCloudsData();
void KillCloudsData();
void GenerateClouds();
// Every 0.2 s: how many clouds take part (from skyboxchange, kept within
// 0..900 whatever the mission gave) and which of them are near the view.
void UpdateCloudsRange();
// Drifts the clouds with the wind and builds their quads into cverts and ctexs.
void BuildCloudQuads();
void UpdateClouds();  // BuildCloudQuads, then the upload
void AddCloud(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawCloudsBeg();
void DrawCloudsEnd();
void DrawClouds(float alpha);

// The sheets taking part: raindensity's share of the 20000, kept within 0..20000.
int RainLiveSheets();
void UpdateRainRange();
void CountRain();
// The live sheets near the camera as quads: positions of three floats and
// texture coordinates of two per vertex; returns the sheets written.
int BuildRainSheets(std::vector<float>& position, std::vector<float>& texcoord);
void UpdateRain();
void DrawRain();

// ==== birds (world/birds.cpp) ===========================================================

#define BIRDS_MAX 500

struct birds {
    float x, y, z;  // y stays as scattered
    float dx, dz;   // target on the ground plane
    float kat;      // heading, degrees
    float dokat;    // heading towards the target, 0..360
};
extern birds bird[BIRDS_MAX];
extern float birdsize;     // half-width of a bird quad
extern float machniecie;   // wing-tip height above the body, shared by all birds
extern bool wktora;        // true while the wings move down
extern unsigned int vbo_bvertex, vbo_btexture, vbo_bcolor;
extern int bmaxvbo;
extern int tv, tc;  // last float written into the position and corner streams, -1 before any update
extern float btexcoords[BIRDS_MAX * 8];

void GenBirdsData();
void KillBirdsData();
void AddBirds();
// Flaps the wings, writes every bird's four vertices as it stands (positions
// of four floats, corners of three) and then moves, turns and re-targets it.
void StepBirds(std::vector<float>& position, std::vector<float>& corner);
void UpdateBirds();  // StepBirds, then the upload
void RenderBirds();

// ==== in-game keys (shell/main_keys.cpp) =========================================

// Latches the menus share: the help action, F11 (edit mode), and the developer
// number keys Numpad 7, 4, 8, 5, 9, 6 (ble4..ble9), each set while its key is
// held so that a press acts once.
extern bool keyhelp, f12;
extern bool ble4, ble5, ble6, ble7, ble8, ble9;
extern bool ssao_blur;        // the ambient occlusion is blurred (developer key)
extern dVector g_editor_rot;  // the stored editor camera's heading and pitch (x, y)

// The camera and HUD actions, each once per press; true when g_camera_mode changed.
bool CheckInputCameras();

// What CheckInput's keys ask for beyond the state they set themselves.
struct InGameKeyRequests {
    bool rebuildTerrain = false;  // ble1 changed: rebuild the terrain's buffers
    bool walkerDebug = false;     // draw the walkers' debug view this frame
    bool pauseMenu = false;       // Esc: run the pause menu
};
// The key rules of CheckInput alone: the developer switches, the editor camera
// and placement keys, Esc and the help action. Changes the switches, the
// camera, the editor record and the buildings; draws nothing, opens nothing.
InGameKeyRequests ReadInGameKeys();
// The game's keys of the frame: ReadInGameKeys, then what they asked for.
void CheckInput();

// The pause menu (Esc): paused as End pauses while it is open, so that no
// mission clock runs on behind it, unless End had paused already; a level
// start inside the menu restarts the clocks and is left running.
void ShowPauseMenu();
// The menu ShowPauseMenu runs; ShowMenu unless a test replaces it.
extern int (*g_pause_menu)(bool gamewas);

// ==== free-flight tutorial (shell/main_tutorial.cpp) ====================================

// Room for the longest step text: three 400-character language texts and
// three binding names, with the format's own characters.
#define HINT_TEXT_SIZE 2048
extern char txtv[HINT_TEXT_SIZE];  // the current step's composed text
extern float timeremaining;        // time summed by the timed steps, g_rt units
extern float nexttutorialdelay;    // delay before a newly composed text shows, g_rt units

// The flight values the frame's tutorial checks read.
struct TutorialFlight {
    float rotorSpool = 0;  // g_heli_add_rot_accelerate
    float height = 0;      // vehicle[0].y - vehicle[0].gtl
    float speed = 0;       // the hull's velocity in its own axes, x plus z
    float rt = 1;          // g_rt
    float dialogTime = 0;  // dialog.time
};
struct TutorialProgress {
    int step = 0;
    float timeRemaining = 0;
    bool finished = false;  // the closing text has run out
};
// One frame's checks, in the order 4, 5, 6, 8, 9, 10, 11, 12, 15, each on the
// step reached so far; steps the other parts advance pass through unchanged.
TutorialProgress AdvanceTutorial(TutorialProgress progress, const TutorialFlight& flight);
// The text of a step into `out` (truncated to `size`); binding names of the
// active device, an unbound one as empty. Empty for a step out of range.
void ComposeTutorialText(int step, char* out, size_t size);
// Frame step 24: in free flight with the tutorial not done and the rotor on,
// advances the steps, composes a new step's text and shows it in the dialog box.
void UpdateFreeFlightTutorial();

// ==== developer overlay and edit-mode keys (shell/main_overlay.cpp) =====================

// The physics debug views and the test body, switched in edit mode by F1-F4.
extern bool physicTerrain_debug, physic_debug, physic_island_debug, g_render_test_model;

// One text line of the overlay at (x, y), fractions of the screen.
struct OverlayLine {
    float x, y;
    std::string text;
};
// The overlay's text lines, given the frame time to show.
std::vector<OverlayLine> DeveloperOverlayLines(float frameTime);
// "DETAILS:" and the settings in force.
std::string OverlayDetailsLine();
// The terrain cell shown for a touch point; -1, -1 outside the map.
void OverlayTouchCell(const dVector& point, int& cx, int& cz);
// Frame step 27: the statistics overlay, when showstats is on.
void DrawDeveloperOverlay();

// The edit-mode keys without drawing: Delete (not while placing) toggles the
// rotors, F4 drops a test body at the camera, F1-F3 flip the debug views.
void ReadEditModeKeys(bool placing);
// Main scene pass, after the people, in edit mode only: the placed model and
// the physics debug view when one is on (the frame's update reads the keys).
void DrawEditModeScene();

// ==== render passes of the in-play frame (shell/main_passes.cpp) ========================

// The sun as the passes see it: its place on the small pictures (truncated),
// the strength of its glare (0..0.3), the brightness of the occlusion picture
// at its pixel (0..255) and its distance in screen pixels from the centre.
extern int sunf_x, sunf_y;
extern float sunvis;
extern float sunposcol;
extern float sunodl;
extern float foamtime;  // the foam's phase, 0..10
// GL errors the passes logged since start (never counted in Release builds).
extern int g_pass_gl_errors;

// From the sun's place (sunf_x, sunf_y) and whether it lies ahead: the light
// rays strengthen while it is on or up to 20% beyond the small picture (not at
// night), the glare while it shows on the occlusion picture in the bound
// framebuffer; each fades otherwise.
void UpdateSunStrengths(bool sunAhead);

// The camera's clip plane as an equation in the camera's own position: it
// keeps what lies ahead of the camera.
struct CameraPlane {
    double a, b, c, d;
};
CameraPlane CameraClipPlane();
// Sets GL clip plane 1 to the camera's plane; the model-view must hold the camera.
void SetCameraClipPlane();
// Outside Release: logs each pending GL error with the pass's name; their count.
int CheckPassGLErrors(const char* pass);
// Binds sFBO with textureframe as colour and texturez as depth and stencil.
void AttachSceneTargets();

// The passes in frame order; RenderFramePasses runs them all, checking for GL
// errors after each.
void RenderSunOcclusionPass();       // blur2, the sun's values and the light rays (textureblow)
void RenderWindPass();               // the wind of the mission or a calm 1
void RenderAmbientOcclusionPass();   // ssao_texture
void RenderWetGroundReflectionPass();  // reflections, while it rains
void RenderWaterReflectionPass();    // texturerefl
void RenderRefractionPass();         // texturerefr
void RenderMainScenePass();          // textureframe and texturez
void RenderPostProcessingPass();     // the post chain; leaves a pixel projection of the screen
void RenderLightRaysPass();
void RenderFrameOverlayPass();
void RenderSunGlarePass();           // glare, lens orbs and the lights' orbs
void RenderCinematicBarsPass();
void RenderToneMappingPass();        // with the walking pilot's motion blur and the depth of field
void RenderFramePasses();
// Called before (begins) and after each part of the frame's update, each
// pass of RenderFramePasses, the post chain's steps inside their passes and
// the present, with its name, for timing a frame part by part; the calls of a
// step nest inside its pass's. Null (the default) calls nothing.
using RenderPassHook = void (*)(const char* pass, bool begins);
void SetRenderPassHook(RenderPassHook hook);
// Runs one named part of the frame between the hook's two calls.
void RunFramePart(const char* name, void (*part)());
// The shadow map's caster callback: near buildings, the helicopter, trees,
// ships and people. The split is not used.
void RenderObjectShadow(int split);

