// The player's actions and their bindings to keys, mouse, joystick and pad.
#pragma once

#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"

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
// How many pumps PlayerInputUpdate has run.
unsigned PlayerInputUpdates();
