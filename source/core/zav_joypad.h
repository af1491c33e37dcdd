// Joysticks: every device reduced to input values 0..1 by input code, buttons
// 1..32 and two half-axes per axis, so that a joystick input binds to an
// action like a key. The game reads pad 0.
#pragma once

#include <cstdint>

#define ZAV_JOYPAD_NULL 0  // never active
#define ZAV_JOYPAD_BUTTON_1 1
#define ZAV_JOYPAD_BUTTON_32 32
// Half-axes: 33 + 2i is axis i below its centre, 34 + 2i above it, axes in the
// order X, Y, Z, R, U, V (X: 33 left, 34 right; Y: 35 up, 36 down).
#define ZAV_JOYPAD_ANALOG_1 33
#define ZAV_JOYPAD_ANALOG_24 56
#define ZAV_JOYPAD_ANALOG_MAX 24
#define ZAV_MAX_JOYPADS 16
#define ZAV_JOYPAD_MAX_AXES 6
#define ZAV_JOYPAD_VALUES 57  // codes 0..56

struct ZAV_Joypad {
    uint8_t index;                          // slot of the device
    int numAxes;
    uint16_t axes[ZAV_JOYPAD_MAX_AXES];     // raw positions 0..65535
    int numButtons;
    float values[ZAV_JOYPAD_VALUES];        // by input code
    uint32_t device;                        // the device's id in our platform layer
};

extern short ZAV_numjoypads;
extern ZAV_Joypad* ZAV_joypads;
extern const char* ZAV_joypad_name[58];  // 0 "?", "Button n", "Analog n", 57 null

// Opens every attached device; returns how many there are. Devices attached
// later are not seen.
int ZAV_JoypadInit();
// Reads every opened pad; a pad that does not answer keeps its last values.
void ZAV_JoypadUpdate();
void ZAV_JoypadFree();
// True when the pad cannot be read: out of range or not opened.
bool ZAV_JoypadWarning(short pad);
const char* ZAV_JoypadName(short pad);  // null when unavailable
// Raw position 0..65535 (wider than a short, so the upper half stays positive).
int ZAV_GetJoypadAnalog(short pad, short axis);
float ZAV_GetJoypadEvent(short pad, short code);
// The lowest active code, for rebinding; 0 when none.
short GetAnyInput(short pad);
const char* ZAV_GetJoypadKeyName(short code);  // null outside 0..56

int ZAV_SYS_JoypadInit();
bool ZAV_JoypadOpen(short pad);
void ZAV_SYS_JoypadUpdate(ZAV_Joypad& pad);
