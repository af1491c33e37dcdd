// The fade that covers a game action: the screen goes black, the action its
// owner registered runs, the picture comes back.
#pragma once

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
#define GFA_ACTION_MAX 13  // one past the last action

// What an action does at full black; `step` is the frame length the actions
// that move bodies use.
using GameFadeAction = void (*)(float step);
// The owner of an action hands its handler over once, before the game runs;
// a later registration replaces an earlier one, and null takes it back.
void GameFadeRegisterAction(int action, GameFadeAction handler);

// Asks for a game action: the fade turns (or goes on) to black from where it
// stands and the action replaces any pending one.
void GameFadeRequest(int action);
// One pass of the fade machine, as UpdatePhysic runs it outside edit mode;
// `step` is the frame length the actions that move bodies use.
void GameFadeUpdate(float step);
// Runs the handler the owner of an action registered; an action nobody owns
// does nothing.
void GameFadeRunAction(int action, float step);

// The frame comes back from `texture`, a captured picture, as it fades out;
// no action waits.
void GameFadeFromPicture(unsigned int texture);
// Play opens on the loading screen's last picture (`texture`), which fades out
// while the level start's action runs in the first pass.
void GameFadeFromLoadingPicture(unsigned int texture);
// Whether some of that picture still lies over the frame. The heads-up
// layer's dialog boxes wait until it has gone: seen through it, a box would
// sit on the loading list's lines.
bool GameFadeShowsLoadingPicture();
