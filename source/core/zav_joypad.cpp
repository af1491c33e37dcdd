/*
 * Keeps a snapshot of each joystick and answers queries from it. ZAV_JoypadInit opens the devices
 * and allocates the pads, ZAV_JoypadUpdate refreshes them, and the getters see only what the last
 * update stored. Buttons and the two halves of each axis share one array of values from 0 to 1,
 * indexed by code.
 */
#include "core/zav_joypad.h"

#include <cstdio>
#include <new>

#include "sys_joystick.h"

short ZAV_numjoypads = 0;
ZAV_Joypad* ZAV_joypads = nullptr;
const char* ZAV_joypad_name[58];

namespace {

uint32_t SYS_JoystickID[ZAV_MAX_JOYPADS];
Sys_JoystickCaps SYS_Joystick[ZAV_MAX_JOYPADS];
bool joypad_exist[ZAV_MAX_JOYPADS];

// The centre of an axis and the dead zone around it (12 % of 32767 each way).
// Values jump from 0 to about 0.12 at its edge and reach 1 at full deflection.
const float kCentre = 32767.0f;
const float kBelowCentre = 28834.9609375f;
const float kAboveCentre = 36699.0390625f;

float Clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

// Fills ZAV_joypad_name when the program starts.
struct JoypadNames {
    // Holds the text that ZAV_joypad_name points to, so it has to live as long as the table.
    char text[56][12];
    JoypadNames() {
        ZAV_joypad_name[0] = "?";
        for (int code = 1; code <= 56; ++code) {
            char* name = text[code - 1];
            if (code <= ZAV_JOYPAD_BUTTON_32)
                snprintf(name, sizeof(text[0]), "Button %d", code);
            else
                snprintf(name, sizeof(text[0]), "Analog %d", code - ZAV_JOYPAD_BUTTON_32);
            ZAV_joypad_name[code] = name;
        }
        ZAV_joypad_name[57] = nullptr;
    }
} g_joypadNames;

}  // namespace

int ZAV_SYS_JoypadInit() {
    const int count = Sys_OpenJoysticks(SYS_Joystick);
    for (int i = 0; i < ZAV_MAX_JOYPADS; ++i)
        SYS_JoystickID[i] = static_cast<uint32_t>(i);
    return count;
}

int ZAV_JoypadInit() {
    // Closes the devices of an earlier init before they are opened again.
    ZAV_JoypadFree();
    ZAV_numjoypads = static_cast<short>(ZAV_SYS_JoypadInit());
    // The extra element keeps the array non-empty with no joystick attached; the trailing
    // parentheses zero every pad.
    ZAV_joypads = new (std::nothrow) ZAV_Joypad[ZAV_numjoypads + 1]();
    if (!ZAV_joypads)
        ZAV_numjoypads = 0;
    for (short i = 0; i < ZAV_numjoypads; ++i)
        joypad_exist[i] = ZAV_JoypadOpen(i);
    return ZAV_numjoypads;
}

// Expects a valid index and an allocated array, and checks neither. The reset drops readings left
// from before.
bool ZAV_JoypadOpen(short pad) {
    ZAV_Joypad& p = ZAV_joypads[pad];
    p = ZAV_Joypad();
    p.index = static_cast<uint8_t>(pad);
    p.device = SYS_JoystickID[pad];
    p.numAxes = SYS_Joystick[pad].axes;
    p.numButtons = SYS_Joystick[pad].buttons;
    return true;
}

void ZAV_SYS_JoypadUpdate(ZAV_Joypad& pad) {
    Sys_JoystickReading reading;
    // A failed read keeps the pad's previous values.
    if (!Sys_ReadJoystick(static_cast<int>(pad.device), reading))
        return;
    for (int i = 0; i < pad.numAxes && i < ZAV_JOYPAD_MAX_AXES; ++i) {
        const uint16_t raw = reading.axes[i];
        pad.axes[i] = raw;
        const float position = raw;
        // Axis i fills code 33 + 2i below the centre and 34 + 2i above it. On axis 0, raw 0 gives
        // code 33 the value 1 and raw 16384 about 0.5; raw 65535 comes out just over 1 for code
        // 34, hence the clamp.
        pad.values[33 + 2 * i] = position < kBelowCentre ? Clamp01(1.0f - position / kCentre) : 0.0f;
        pad.values[34 + 2 * i] = position > kAboveCentre ? Clamp01(position / kCentre - 1.0f) : 0.0f;
    }
    // Button codes start at 1 but bits at 0, so button 1 is bit 0.
    for (int b = 1; b <= pad.numButtons && b <= ZAV_JOYPAD_BUTTON_32; ++b)
        pad.values[b] = (reading.buttons >> (b - 1)) & 1 ? 1.0f : 0.0f;
}

void ZAV_JoypadUpdate() {
    Sys_UpdateJoysticks();
    for (short i = 0; i < ZAV_numjoypads; ++i)
        if (joypad_exist[i])
            ZAV_SYS_JoypadUpdate(ZAV_joypads[i]);
}

void ZAV_JoypadFree() {
    delete[] ZAV_joypads;
    ZAV_joypads = nullptr;
    ZAV_numjoypads = 0;
    for (bool& exists : joypad_exist)
        exists = false;
    Sys_CloseJoysticks();
}

// True means the pad can't be used; the getters below test it before they index.
bool ZAV_JoypadWarning(short pad) { return pad < 0 || pad >= ZAV_numjoypads || !joypad_exist[pad]; }

const char* ZAV_JoypadName(short pad) { return ZAV_JoypadWarning(pad) ? nullptr : SYS_Joystick[pad].name.c_str(); }

// Returns the raw reading without a dead zone. A bad pad or axis gives 0, which is also the
// reading at full low deflection.
int ZAV_GetJoypadAnalog(short pad, short axis) {
    if (ZAV_JoypadWarning(pad) || axis < 0 || axis >= ZAV_joypads[pad].numAxes)
        return 0;
    return ZAV_joypads[pad].axes[axis];
}

float ZAV_GetJoypadEvent(short pad, short code) {
    if (ZAV_JoypadWarning(pad) || code < 0 || code >= ZAV_JOYPAD_VALUES)
        return 0.0f;
    return ZAV_joypads[pad].values[code];
}

// The lowest active code wins, so buttons come before axes. The dead zone keeps a resting stick
// from being picked.
short GetAnyInput(short pad) {
    for (short code = 0; code < ZAV_JOYPAD_VALUES; ++code)
        if (ZAV_GetJoypadEvent(pad, code) > 0.0f)
            return code;
    return 0;
}

const char* ZAV_GetJoypadKeyName(short code) { return code >= 0 && code <= 57 ? ZAV_joypad_name[code] : nullptr; }
