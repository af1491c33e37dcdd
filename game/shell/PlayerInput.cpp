// The player actions: 31 actions by three input slots (keyboard, joystick,
// pad) over the engine's action map, their default bindings, the once-a-frame
// event pump, and the rebinding operations of the menu's key pages.
#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "editor/editor.h"
#include "shell/input.h"

#include "core/zav_joypad.h"
#include "core/zav_keyboard.h"

ZAV_PlayerInput* g_player_input = nullptr;
ZAV_XBOXController* g_xbox_controler = nullptr;
bool czyjoypad = false;
int steeringtype = 0;

namespace {

// The joystick the game reads.
const short kJoystick = 0;

struct DefaultBinding {
    int keyboard;
    int joystick;  // 1..32 buttons, 33 + 2k / 34 + 2k axis k low / high
    int pad;
};

// By action. W, S, A, D and Space serve both flight and walking; nothing
// forbids two actions sharing an input.
const DefaultBinding kDefaults[MAX_KEY] = {
    {ZAVK_w, 37, ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER},            // collective raise: Analog 5
    {ZAVK_s, 38, ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER},             // collective lower: Analog 6
    {ZAVK_h, 4, ZAV_XBOX_INPUT_Y},                                 // auto hover
    {ZAVK_a, 33, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT},            // left pedal: Analog 1
    {ZAVK_d, 34, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT},           // right pedal: Analog 2
    {ZAVK_UP, 35, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP},             // cyclic forward: Analog 3
    {ZAVK_DOWN, 36, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN},         // cyclic backward: Analog 4
    {ZAVK_LEFT, 5, ZAV_XBOX_INPUT_LEFT_BUMPER},                    // cyclic left
    {ZAVK_RIGHT, 6, ZAV_XBOX_INPUT_RIGHT_BUMPER},                  // cyclic right
    {ZAVK_r, 8, ZAV_XBOX_INPUT_START},                             // engines on and off
    {ZAVK_SPACE, 2, ZAV_XBOX_INPUT_B},                             // precise flying
    {ZAVK_e, 3, ZAV_XBOX_INPUT_X},                                 // action
    {ZAVK_g, 1, ZAV_XBOX_INPUT_DOWN},                              // rope
    {ZAVK_F1, 11, 0},                                              // help
    {ZAVK_BACKQUOTE, 9, ZAV_XBOX_INPUT_LEFT_STICK},                // searchlight
    {ZAVK_F2, 12, ZAV_XBOX_INPUT_LEFT},                            // rear camera
    {ZAVK_F4, 13, ZAV_XBOX_INPUT_RIGHT},                           // inside camera
    {ZAVK_F3, 14, ZAV_XBOX_INPUT_UP},                              // free camera
    {ZAVK_TAB, 10, ZAV_XBOX_INPUT_RIGHT_STICK},                    // objectives
    {ZAVK_BACKSPACE, 7, ZAV_XBOX_INPUT_BACK},                      // mission reset
    {ZAVK_F5, 15, 0},                                              // HUD display
    {ZAVK_LSHIFT, 6, ZAV_XBOX_INPUT_RIGHT_BUMPER},                 // run
    {ZAVK_SPACE, 1, ZAV_XBOX_INPUT_A},                             // jump
    {ZAVK_w, 35, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP},              // forward: Analog 3
    {ZAVK_s, 36, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN},            // backward: Analog 4
    {ZAVK_a, 33, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT},            // strafe left: Analog 1
    {ZAVK_d, 34, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT},           // strafe right: Analog 2
    {ZAVK_KP8, 39, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_UP},           // camera up: Analog 7
    {ZAVK_KP5, 40, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN},         // camera down: Analog 8
    {ZAVK_KP4, 41, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_LEFT},         // camera left: Analog 9
    {ZAVK_KP6, 42, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_RIGHT},        // camera right: Analog 10
};

// The slot the key pages work on; -1 when pad steering has no device.
int ActiveSlot() {
    if (steeringtype == 0)
        return INPUT_STATE_KEYBOARD;
    if (g_xbox_controler)
        return INPUT_STATE_XBOXCONTROLLER;
    if (czyjoypad)
        return INPUT_STATE_JOYPAD;
    return -1;
}

void LoadDefaults(int slot, int DefaultBinding::*code) {
    if (!g_player_input)
        return;
    for (int action = 0; action < MAX_KEY; ++action)
        g_player_input->SetIndex(action, slot, kDefaults[action].*code);
}

// A bound code narrowed to the joystick's range, so that a wild code cannot
// wrap round to a real button; -1 outside it.
short JoystickCode(int code) {
    return code >= 0 && code < ZAV_JOYPAD_VALUES ? static_cast<short>(code) : -1;
}

void InstallReaders() {
    for (int action = 0; action < MAX_KEY; ++action) {
        g_player_input->Assign(action, INPUT_STATE_KEYBOARD, PlayerInputStateKeyboard);
        g_player_input->Assign(action, INPUT_STATE_JOYPAD, PlayerInputStateJoypad);
        g_player_input->Assign(action, INPUT_STATE_XBOXCONTROLLER, PlayerInputStateXBOXController);
    }
}

}  // namespace

// ---- slot readers ---------------------------------------------------------------------

void PlayerInputStateKeyboard(ZAV_PlayerInputStateData* data) {
    // The held state also counts, once, a press that fell wholly between two
    // pumps, as at a low frame rate a quick tap does.
    data->m_state = ZAV_GetKeyboardState(data->m_index) ? 1.0f : 0.0f;
}

void PlayerInputStateJoypad(ZAV_PlayerInputStateData* data) {
    const short code = JoystickCode(data->m_index);
    data->m_state = code < 0 ? 0.0f : ZAV_GetJoypadEvent(kJoystick, code);
}

void PlayerInputStateXBOXController(ZAV_PlayerInputStateData* data) {
    data->m_state = g_xbox_controler ? g_xbox_controler->GetInput(data->m_index) : 0.0f;
}

void PlayerInputStateXBOXControllerAnalogLeft(ZAV_PlayerInputStateData* data) {
    data->m_state = g_xbox_controler ? g_xbox_controler->GetInputAnalogLeft(data->m_angle, data->m_x, data->m_y) : 0.0f;
}

void PlayerInputStateXBOXControllerAnalogRight(ZAV_PlayerInputStateData* data) {
    data->m_state = g_xbox_controler ? g_xbox_controler->GetInputAnalogRight(data->m_angle, data->m_x, data->m_y) : 0.0f;
}

// ---- set-up and defaults -----------------------------------------------------------------

void PlayerInputInit() {
    czyjoypad = false;
    g_xbox_controler = new ZAV_XBOXController(0);
    g_player_input = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
    // Only a pad present now is ever used.
    if (!g_xbox_controler->IsConnected()) {
        delete g_xbox_controler;
        g_xbox_controler = nullptr;
    }
    InstallReaders();
    // A pad is also listed among the joysticks: with a pad, the joystick slot
    // stays off so that the one device is not read twice (read as a joystick,
    // its released triggers would even count as pushed).
    if (g_xbox_controler) {
        g_player_input->SetStateEnabled(INPUT_STATE_JOYPAD, false);
        czyjoypad = true;
    } else {
        g_player_input->SetStateEnabled(INPUT_STATE_XBOXCONTROLLER, false);
    }
    if (ZAV_JoypadInit() < 1)
        g_player_input->SetStateEnabled(INPUT_STATE_JOYPAD, false);
    else
        czyjoypad = true;
    PlayerInitDefaultInputKeyboard();
    PlayerInitDefaultInputJoypad();
    PlayerInitDefaultInputXBOXpad();
}

void PlayerInputFree() {
    delete g_xbox_controler;
    g_xbox_controler = nullptr;
    delete g_player_input;
    g_player_input = nullptr;
    ZAV_JoypadFree();
}

void PlayerInitDefaultInputKeyboard() { LoadDefaults(INPUT_STATE_KEYBOARD, &DefaultBinding::keyboard); }
void PlayerInitDefaultInputJoypad() { LoadDefaults(INPUT_STATE_JOYPAD, &DefaultBinding::joystick); }
void PlayerInitDefaultInputXBOXpad() { LoadDefaults(INPUT_STATE_XBOXCONTROLLER, &DefaultBinding::pad); }

// ---- the key pages ---------------------------------------------------------------------

void PlayerInputResetToDefault() {
    switch (ActiveSlot()) {
    case INPUT_STATE_KEYBOARD: PlayerInitDefaultInputKeyboard(); break;
    case INPUT_STATE_XBOXCONTROLLER: PlayerInitDefaultInputXBOXpad(); break;
    case INPUT_STATE_JOYPAD: PlayerInitDefaultInputJoypad(); break;
    }
}

void PlayerInputSetInputIndex(int input_index, int input) {
    const int slot = ActiveSlot();
    if (slot >= 0 && g_player_input)
        g_player_input->SetIndex(input_index, slot, input);
}

const char* PlayerInputGetInputName(int input) {
    const int slot = ActiveSlot();
    if (slot < 0 || !g_player_input)
        return nullptr;
    const int code = g_player_input->GetIndex(input, slot);
    switch (slot) {
    case INPUT_STATE_KEYBOARD: return ZAV_GetKeyboardKeyName(code);
    case INPUT_STATE_XBOXCONTROLLER: return ZAV_XBOXControllerGetInputName(code);
    default: {
        const short joystickCode = JoystickCode(code);
        return joystickCode < 0 ? nullptr : ZAV_GetJoypadKeyName(joystickCode);
    }
    }
}

int PlayerInputGetInputIndex() {
    if (steeringtype == 0)
        return ZAV_GetKeyLastKeyNum();
    if (g_xbox_controler)
        return g_xbox_controler->GetAnyInput();
    return GetAnyInput(kJoystick);
}

int PlayerInputGetAnyInput() {
    if (g_xbox_controler) {
        if (const int code = g_xbox_controler->GetAnyInput())
            return code;
    }
    if (czyjoypad) {
        if (const int code = GetAnyInput(kJoystick))
            return code;
    }
    return ZAV_GetKeyLastKeyNum();
}

// ---- once a frame ----------------------------------------------------------------------

namespace {
unsigned g_pumps = 0;
}  // namespace

char PlayerInputUpdate() {
    static ZAV_Event event;
    ZAV_GetEvent(event);
    ++g_pumps;
    // The editor window's events are handled here too: one thread, one pump.
    ZAV_GUIPump();
    // The pad is read afresh at every query; a joystick only when polled, and
    // only while it steers: with keyboard steering its values stay as they were.
    if (steeringtype != 0 && !g_xbox_controler && czyjoypad)
        ZAV_JoypadUpdate();
    return 1;
}

unsigned PlayerInputUpdates() { return g_pumps; }

bool PressEdge(bool down, bool& latch) {
    const bool press = down && !latch;
    latch = down;
    return press;
}
