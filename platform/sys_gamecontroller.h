// A game pad read the way the original platform's pad interface reported it,
// over SDL2's game-controller interface: one button mask, triggers 0..255 and
// sticks whose Y grows upward.
#pragma once

#include <cstdint>

// Button bits of Sys_PadState::buttons.
enum : uint16_t {
    SYS_PAD_DPAD_UP = 0x0001,
    SYS_PAD_DPAD_DOWN = 0x0002,
    SYS_PAD_DPAD_LEFT = 0x0004,
    SYS_PAD_DPAD_RIGHT = 0x0008,
    SYS_PAD_START = 0x0010,
    SYS_PAD_BACK = 0x0020,
    SYS_PAD_LEFT_THUMB = 0x0040,
    SYS_PAD_RIGHT_THUMB = 0x0080,
    SYS_PAD_LEFT_SHOULDER = 0x0100,
    SYS_PAD_RIGHT_SHOULDER = 0x0200,
    SYS_PAD_A = 0x1000,
    SYS_PAD_B = 0x2000,
    SYS_PAD_X = 0x4000,
    SYS_PAD_Y = 0x8000,
};

struct Sys_PadState {
    uint32_t packet = 0;     // changes whenever the pad's state changed
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;  // 0..255
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;     // -32768..32767; Y positive up
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// Reads pad `number` (0..3: the first, second... game controller attached).
// False, with `out` untouched, when no such pad is connected.
bool Sys_PadGetState(int number, Sys_PadState& out);
// Motor speeds 0..65535, left the low-frequency one; they run until changed.
bool Sys_PadSetVibration(int number, uint16_t left, uint16_t right);
// Lets go of the pad; the next read looks for it afresh.
void Sys_PadClose(int number);

// ---- for tests: an SDL virtual game controller, set in SDL's own terms ----------------
enum class Sys_TestPadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
// Sticks -32768..32767 with Y growing downward; triggers 0..32767.
enum class Sys_TestPadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
bool Sys_AttachVirtualPadForTesting(const char* name);
void Sys_SetVirtualPadButtonForTesting(Sys_TestPadButton button, bool down);
void Sys_SetVirtualPadAxisForTesting(Sys_TestPadAxis axis, int value);
// What the pad's motors were last told.
void Sys_GetVirtualPadRumbleForTesting(uint16_t& low, uint16_t& high);
void Sys_DetachVirtualPadForTesting();
