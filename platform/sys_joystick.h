// Joysticks over SDL2's joystick interface: every device, game pads included,
// as the original platform listed them. Axes and buttons keep SDL's order and
// directions (Y grows downward, as it did there).
#pragma once

#include <cstdint>
#include <string>

#define SYS_MAX_JOYSTICKS 16
#define SYS_JOYSTICK_MAX_AXES 6
#define SYS_JOYSTICK_MAX_BUTTONS 32

struct Sys_JoystickCaps {
    std::string name;
    int axes = 0;     // at most SYS_JOYSTICK_MAX_AXES
    int buttons = 0;  // at most SYS_JOYSTICK_MAX_BUTTONS
    bool pov = false; // the device has a hat
};

struct Sys_JoystickReading {
    uint16_t axes[SYS_JOYSTICK_MAX_AXES] = {};  // 0..65535, centre 32768
    uint32_t buttons = 0;                       // bit b for button b + 1
};

// Opens every attached device, at most SYS_MAX_JOYSTICKS, and describes each
// in `caps` by slot; returns how many opened. Devices attached later are not seen.
int Sys_OpenJoysticks(Sys_JoystickCaps caps[SYS_MAX_JOYSTICKS]);
// Lets SDL take in what the devices did since the last update.
void Sys_UpdateJoysticks();
// False, with `out` untouched, when the slot's device is gone or never opened.
bool Sys_ReadJoystick(int slot, Sys_JoystickReading& out);
void Sys_CloseJoysticks();

// ---- for tests: SDL's virtual devices -------------------------------------------------
// Attaches a plain joystick; returns its id for the setters, -1 on failure.
int Sys_AttachVirtualJoystickForTesting(const char* name, int axes, int buttons);
// `value` in SDL's range -32768..32767.
void Sys_SetVirtualJoystickAxisForTesting(int id, int axis, int value);
void Sys_SetVirtualJoystickButtonForTesting(int id, int button, bool down);
void Sys_DetachVirtualJoysticksForTesting();
