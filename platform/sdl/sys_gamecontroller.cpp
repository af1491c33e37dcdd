/*
 * Answers polls for up to four game controllers with SDL behind them. A poll starts the subsystem
 * if needed, finds or reopens the controller, then translates SDL's buttons and axes into a
 * Sys_PadState whose packet number tells callers whether anything changed. Closing the last open
 * pad also shuts the subsystem down. For tests, a virtual SDL joystick feeds the same path and
 * records the rumble it is sent.
 */
#include "sys_gamecontroller.h"

#include <SDL.h>

#include <cstring>
#include <initializer_list>

namespace {

const int kMaxPads = 4;

struct Pad {
    SDL_GameController* controller = nullptr;
    Sys_PadState last;  // for the packet number
};
Pad g_pads[kMaxPads];
// SDL counts subsystem starts, so this flag stands for the one start the pads share. The virtual
// pad takes and gives back its own.
bool g_subsystemOpen = false;

// SDL's buttons and the bits the pad interface gave them. Guide has no bit:
// its bit would be read as the left trigger.
const struct {
    SDL_GameControllerButton button;
    uint16_t bit;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SYS_PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SYS_PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SYS_PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SYS_PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, SYS_PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, SYS_PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, SYS_PAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, SYS_PAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SYS_PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SYS_PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, SYS_PAD_A},
    {SDL_CONTROLLER_BUTTON_B, SYS_PAD_B},
    {SDL_CONTROLLER_BUTTON_X, SYS_PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, SYS_PAD_Y},
};

// A failed start leaves the flag false, so the next call tries again.
bool OpenSubsystem() {
    if (!g_subsystemOpen)
        g_subsystemOpen = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return g_subsystemOpen;
}

void CloseSubsystemWhenIdle() {
    for (const Pad& pad : g_pads)
        if (pad.controller)
            return;
    if (g_subsystemOpen)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_subsystemOpen = false;
}

// The pad's controller, opened on first use and again after it went away, as
// the original interface answered for whatever pad was plugged in.
SDL_GameController* Controller(int number) {
    // The range check comes first, so a bad number neither starts the subsystem nor indexes
    // g_pads.
    if (number < 0 || number >= kMaxPads || !OpenSubsystem())
        return nullptr;
    Pad& pad = g_pads[number];
    // The attached test and the button and axis getters report what the last update stored, so the
    // update has to come before them.
    SDL_GameControllerUpdate();
    if (pad.controller && SDL_GameControllerGetAttached(pad.controller))
        return pad.controller;
    // The handle of an unplugged controller is released before the slot looks for another.
    if (pad.controller) {
        SDL_GameControllerClose(pad.controller);
        pad.controller = nullptr;
    }
    int seen = 0;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (!SDL_IsGameController(device))
            continue;
        // The number counts game controllers only. With a plain joystick as device 0 and
        // controllers as devices 1 and 2, number 1 opens device 2. If nothing is found or the open
        // fails, the slot stays null and the next call searches again.
        if (seen++ == number) {
            pad.controller = SDL_GameControllerOpen(device);
            break;
        }
    }
    return pad.controller;
}

// Maps 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative values
// count as released.
uint8_t TriggerLevel(Sint16 value) {
    const int clamped = value < 0 ? 0 : value;
    return static_cast<uint8_t>(clamped * 255 / 32767);
}

// SDL's Y grows downward; the pad interface's grows upward.
int16_t Upward(Sint16 value) { return static_cast<int16_t>(value == -32768 ? 32767 : -value); }

// ---- virtual pad of the tests ---------------------------------------------------------
SDL_Joystick* g_virtualPad = nullptr;
uint16_t g_rumbleLow = 0, g_rumbleHigh = 0;

// SDL calls this when the virtual pad is told to rumble; returning 0 reports success.
int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
    g_rumbleLow = low;
    g_rumbleHigh = high;
    return 0;
}

}  // namespace

// Fills the output only when a controller answers; otherwise the caller's state is left as it was.
bool Sys_PadGetState(int number, Sys_PadState& out) {
    SDL_GameController* c = Controller(number);
    if (!c)
        return false;
    Sys_PadState state;
    for (const auto& entry : kButtons)
        if (SDL_GameControllerGetButton(c, entry.button))
            state.buttons |= entry.bit;
    state.leftTrigger = TriggerLevel(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.rightTrigger = TriggerLevel(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    state.thumbLY = Upward(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    state.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    state.thumbRY = Upward(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));

    Sys_PadState& last = g_pads[number].last;
    // The old packet number is copied in before the comparison, so the number itself cannot count
    // as a difference. A changed button, trigger or stick raises it by one.
    state.packet = last.packet;
    if (memcmp(&state, &last, sizeof(state)) != 0)
        ++state.packet;
    last = state;
    out = state;
    return true;
}

// Opens the controller if needed. The left value drives SDL's low-frequency motor and the right
// one the high-frequency motor.
bool Sys_PadSetVibration(int number, uint16_t left, uint16_t right) {
    SDL_GameController* c = Controller(number);
    // SDL rumbles for a limited time only; the longest it allows stands for "until changed".
    const Uint32 longest = 0xFFFF;
    return c && SDL_GameControllerRumble(c, left, right, longest) == 0;
}

void Sys_PadClose(int number) {
    if (number < 0 || number >= kMaxPads)
        return;
    Pad& pad = g_pads[number];
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    // Resetting the slot also forgets the last state and its packet number. The controller must be
    // closed before this, as the handle is lost here. A later poll opens the pad again.
    pad = Pad();
    CloseSubsystemWhenIdle();
}

// Allows one virtual pad at a time. It holds its own start of the subsystem until it is detached,
// so closing the last real slot does not take the device away.
bool Sys_AttachVirtualPadForTesting(const char* name) {
    if (g_virtualPad || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Full axis and button counts let SDL's controller enumerators serve directly as indexes on
    // the virtual joystick.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.Rumble = RecordRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    g_virtualPad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (!g_virtualPad) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    g_rumbleLow = g_rumbleHigh = 0;
    // SDL takes an axis's first report as its resting value: report the rest
    // first (sticks centred, triggers released), so later values count.
    for (Sys_TestPadAxis axis : {Sys_TestPadAxis::LeftX, Sys_TestPadAxis::LeftY, Sys_TestPadAxis::RightX,
                                 Sys_TestPadAxis::RightY, Sys_TestPadAxis::TriggerLeft, Sys_TestPadAxis::TriggerRight})
        Sys_SetVirtualPadAxisForTesting(axis, 0);
    // Virtual values take effect at the next update, so the resting values are delivered here
    // before a test sets others.
    SDL_JoystickUpdate();
    return true;
}

// The enumerator's value indexes the table, so Sys_TestPadButton must keep the same order. The
// change shows at the next update, which Sys_PadGetState performs. Without a virtual pad nothing
// happens.
void Sys_SetVirtualPadButtonForTesting(Sys_TestPadButton button, bool down) {
    // A virtual game controller's buttons come in SDL's own button order.
    static const SDL_GameControllerButton kOrder[] = {
        SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    if (g_virtualPad)
        SDL_JoystickSetVirtualButton(g_virtualPad, kOrder[static_cast<int>(button)], down ? SDL_PRESSED : SDL_RELEASED);
}

void Sys_SetVirtualPadAxisForTesting(Sys_TestPadAxis axis, int value) {
    static const SDL_GameControllerAxis kOrder[] = {
        SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
        SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
    };
    const bool trigger = axis == Sys_TestPadAxis::TriggerLeft || axis == Sys_TestPadAxis::TriggerRight;
    // A trigger's 0 becomes -32768, 16384 becomes 0 and 32767 stays 32767. Clamping before the
    // multiplication keeps the product within an int: 32767 * 65535 is 2147385345. Stick values
    // pass unscaled and are only clamped below.
    int raw = value;
    // SDL spreads a trigger's 0..32767 over the device axis's whole range.
    if (trigger)
        raw = (value < 0 ? 0 : value > 32767 ? 32767 : value) * 65535 / 32767 - 32768;
    const Sint16 clamped = static_cast<Sint16>(raw < -32768 ? -32768 : raw > 32767 ? 32767 : raw);
    if (g_virtualPad)
        SDL_JoystickSetVirtualAxis(g_virtualPad, kOrder[static_cast<int>(axis)], clamped);
}

// Gives the last strengths recorded, or zeros when nothing has rumbled since the pad was attached.
void Sys_GetVirtualPadRumbleForTesting(uint16_t& low, uint16_t& high) {
    low = g_rumbleLow;
    high = g_rumbleHigh;
}

void Sys_DetachVirtualPadForTesting() {
    if (!g_virtualPad)
        return;
    // The instance ID must be read while the joystick is open. It then finds the device again,
    // because detaching takes a device index and indexes shift as devices come and go.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(g_virtualPad);
    SDL_JoystickClose(g_virtualPad);
    g_virtualPad = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == instance) {
            SDL_JoystickDetachVirtual(device);
            break;
        }
    }
    // Balances the start made when the virtual pad was attached.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
