// The fade machine: a game action that would visibly jump (boarding, hooking a
// load, finishing a mission part) is asked for here and runs while the screen
// is black. The machine knows no action itself; each is registered by the part
// of the game that owns what it changes.
#include "shell/fade.h"

#include "shell/time_scale.h"

float g_game_fade = 0;
char g_game_fade_status = 0;
bool g_game_fade_done = false;
float g_game_fade_speed = 0.05f;
int g_game_fade_action = 0;
unsigned int g_game_fade_texture = 0;

namespace {

// Indexed by action. A plain array of pointers is zero before any dynamic
// initialisation, so owners may register from their own static initialisers.
GameFadeAction g_fade_actions[GFA_ACTION_MAX] = {};

bool g_fading_from_loading = false;

bool IsAction(int action) { return action > 0 && action < GFA_ACTION_MAX; }

}  // namespace

void GameFadeRegisterAction(int action, GameFadeAction handler) {
    if (IsAction(action))
        g_fade_actions[action] = handler;
}

void GameFadeRequest(int action) {
    g_fading_from_loading = false;
    g_game_fade_status = 1;
    g_game_fade_speed = 0.05f;
    g_game_fade_action = action;
}

void GameFadeUpdate(float step) {
    if (!g_game_fade_done) {
        if (g_game_fade_status == 1) {
            g_game_fade += g_game_fade_speed * g_rt;
            if (g_game_fade > 1) {
                g_game_fade = 1;
                g_game_fade_done = true;
            }
        } else if (g_game_fade_status == 2) {
            g_game_fade -= g_game_fade_speed * g_rt;
            if (g_game_fade < 0) {
                g_game_fade = 0;
                g_game_fade_done = true;
            }
        }
    } else if (g_game_fade_status == 1) {
        // Full black: the action runs unseen and the way back is plain black.
        g_game_fade_status = 2;
        GameFadeRunAction(g_game_fade_action, step);
        g_game_fade_done = false;
        g_game_fade_texture = 0;
    } else {
        g_game_fade_status = 0;
        g_game_fade_done = false;
        g_game_fade_texture = 0;
        g_fading_from_loading = false;
    }
    // The level start's action is taken in the first pass, whatever the
    // phase: the level is prepared under the captured loading picture.
    if (g_game_fade_action == GFA_GAME_START) {
        g_game_fade_action = 0;
        GameFadeRunAction(GFA_GAME_START, step);
    }
}

void GameFadeRunAction(int action, float step) {
    if (IsAction(action) && g_fade_actions[action])
        g_fade_actions[action](step);
}

void GameFadeFromPicture(unsigned int texture) {
    g_game_fade = 1;
    g_game_fade_status = 2;
    g_game_fade_done = false;
    g_game_fade_speed = 0.05f;
    g_game_fade_texture = texture;
    g_game_fade_action = 0;
    g_fading_from_loading = false;
}

void GameFadeFromLoadingPicture(unsigned int texture) {
    GameFadeFromPicture(texture);
    g_game_fade_action = GFA_GAME_START;
    g_fading_from_loading = true;
}

bool GameFadeShowsLoadingPicture() {
    return g_fading_from_loading && g_game_fade_status == 2 && g_game_fade > 0;
}
