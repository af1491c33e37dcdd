// The program: start-up, the first screens and the in-play frame loop with its
// state, keys, tutorial and edit-mode keys.
#pragma once

#include <cstddef>
#include <string>

#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/texts.h"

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

// Releases everything in its fixed order and ends the process with exit code 0.
[[noreturn]] void FreeAndExit();

// World refresh.
extern int ramx, ramz;
extern float ramr;
extern float updatetime2, updatetime3;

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

// One in-play frame: everything it changes is updated first, then, when the
// frame is drawn, the picture is drawn from that state and swapped; the loop
// of GameMain runs it until `done`.
void RunPlayFrame();
// Draw one frame in `frames` (1, the default: every frame), in play as in the
// main menu, the hangar and its computer. A frame not drawn updates exactly as
// a drawn one does; tests fly whole missions this way and still draw, and
// check, a frame now and then.
void SetFramesPerDrawing(int frames);
// Whether the frame now starting is drawn: one in the count above, and the
// one after DrawNextFrame. Each frame loop asks once a frame, before it draws;
// a frame it does not draw ends with Sys_EndFrameUndrawn instead of the swap.
bool FrameDrawn();
// The next frame is drawn whatever the count: a test reads its pixels.
void DrawNextFrame();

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
// The second (0..59) the clock of the time of day shows.
int ClockSecond();
// The day moves on by the time the world moved this frame, as the game clock
// does: below ten frames a second the world, and with it the clock on screen,
// the flight seconds counted from it and the mission's limits, runs slower
// than the wall clock.
void AdvanceTimeOfDay();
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
// Step 17: the hint of the running mission's current part for the helicopter
// at (x, z) goes to the console; the hint of a part that has ended (a search
// just done) is taken off it at once, so the console never tells the pilot
// to do what is already done.
void ShowMissionHint(float x, float z);
// Line `action` of the key help: "key text - binding", an unbound action
// naming nothing, the grave accent key with where it lies.
std::string KeyHelpLine(int action);
// The free-flight crash hint (how to reset, or leave by Esc) into out,
// truncated to size.
void ComposeCrashHint(char* out, size_t size);
// Free flight has lost its aircraft: the crash hint shows.
bool FreeFlightCrashed();
// After a crash in free flight or a failed mission the screen's text sends
// Esc back to the hangar, not into the pause menu.
bool EscReturnsToTheHangar();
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
// The help action shows or hides the key help panel, once per press; the
// frame of play and the hangar both read it.
void CheckKeyHelpInput();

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
// Esc's menu: the pause menu in flight; once the flight is over, the menu,
// paused the same way, taking the player straight into the hangar.
void OpenMenuForEsc();
// The menu ShowPauseMenu and OpenMenuForEsc run; ShowMenu unless a test replaces it.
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

// ==== edit-mode keys (shell/main_editmode.cpp) ==========================================

// The physics debug views and the test body, switched in edit mode by F1-F4.
extern bool physicTerrain_debug, physic_debug, physic_island_debug, g_render_test_model;

// The edit-mode keys without drawing: Delete (not while placing) toggles the
// rotors, F4 drops a test body at the camera, F1-F3 flip the debug views.
void ReadEditModeKeys(bool placing);
// Main scene pass, after the people, in edit mode only: the placed model and
// the physics debug view when one is on (the frame's update reads the keys).
void DrawEditModeScene();
