/*
 * Opens the attached joysticks into numbered slots and reads their axes and buttons as plain
 * numbers. Sys_OpenJoysticks fills the slots, Sys_UpdateJoysticks refreshes all of them at once,
 * Sys_ReadJoystick then copies out one slot, and Sys_CloseJoysticks releases everything. The
 * virtual devices for tests are kept apart, each with its own hold on SDL's joystick subsystem, so
 * closing the slots does not take them away.
 */
#include "sys_joystick.h"

#include <SDL.h>

#include <vector>

namespace {

// Slots 0 to g_stickCount - 1 are filled without gaps.
SDL_Joystick* g_sticks[SYS_MAX_JOYSTICKS] = {};
int g_stickCount = 0;
bool g_subsystemOpen = false;  // ours to close

// Virtual devices of the tests, with the handle that sets their values.
std::vector<SDL_Joystick*> g_virtualSticks;

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

int Sys_OpenJoysticks(Sys_JoystickCaps caps[SYS_MAX_JOYSTICKS]) {
    // Starting from nothing keeps the subsystem's count at one for this code and restarts the
    // slots at 0, so earlier slot numbers lose their meaning.
    Sys_CloseJoysticks();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return 0;
    g_subsystemOpen = true;
    const int devices = SDL_NumJoysticks();
    for (int device = 0; device < devices && g_stickCount < SYS_MAX_JOYSTICKS; ++device) {
        SDL_Joystick* stick = SDL_JoystickOpen(device);
        // A device that fails to open takes no slot: if device 0 fails, device 1 becomes slot 0.
        if (!stick)
            continue;
        Sys_JoystickCaps& c = caps[g_stickCount];
        const char* name = SDL_JoystickName(stick);
        c.name = name ? name : "";
        // SDL reports a failed count as a negative number, which the clamp turns into 0.
        c.axes = Clamp(SDL_JoystickNumAxes(stick), 0, SYS_JOYSTICK_MAX_AXES);
        c.buttons = Clamp(SDL_JoystickNumButtons(stick), 0, SYS_JOYSTICK_MAX_BUTTONS);
        c.pov = SDL_JoystickNumHats(stick) > 0;
        g_sticks[g_stickCount++] = stick;
    }
    return g_stickCount;
}

void Sys_UpdateJoysticks() {
    if (g_stickCount > 0)
        SDL_JoystickUpdate();
}

bool Sys_ReadJoystick(int slot, Sys_JoystickReading& out) {
    // An unplugged stick keeps its slot and just fails to read, so the others keep their numbers.
    if (slot < 0 || slot >= g_stickCount || !SDL_JoystickGetAttached(g_sticks[slot]))
        return false;
    SDL_Joystick* stick = g_sticks[slot];
    Sys_JoystickReading reading;
    const int axes = Clamp(SDL_JoystickNumAxes(stick), 0, SYS_JOYSTICK_MAX_AXES);
    // Shifts the signed range to an unsigned one: -32768 becomes 0, the centre 0 becomes 32768 and
    // 32767 becomes 65535.
    for (int i = 0; i < axes; ++i)
        reading.axes[i] = static_cast<uint16_t>(SDL_JoystickGetAxis(stick, i) + 32768);
    const int buttons = Clamp(SDL_JoystickNumButtons(stick), 0, SYS_JOYSTICK_MAX_BUTTONS);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(stick, b))
            reading.buttons |= 1u << b;
    out = reading;
    return true;
}

void Sys_CloseJoysticks() {
    // Sticks are closed before the subsystem they belong to. A repeated call finds no sticks and a
    // false flag, and does nothing.
    for (int i = 0; i < g_stickCount; ++i)
        SDL_JoystickClose(g_sticks[i]);
    g_stickCount = 0;
    if (g_subsystemOpen)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_subsystemOpen = false;
}

int Sys_AttachVirtualJoystickForTesting(const char* name, int axes, int buttons) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return -1;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;  // not a game controller
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = name;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* stick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (!stick) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return -1;
    }
    g_virtualSticks.push_back(stick);
    // The id is an index into g_virtualSticks, neither a device index nor a slot.
    return static_cast<int>(g_virtualSticks.size()) - 1;
}

void Sys_SetVirtualJoystickAxisForTesting(int id, int axis, int value) {
    // Unknown ids are ignored. The value is clamped before the cast so it cannot wrap: 40000
    // becomes 32767. SDL applies it at the next joystick update.
    if (id >= 0 && id < static_cast<int>(g_virtualSticks.size()))
        SDL_JoystickSetVirtualAxis(g_virtualSticks[id], axis, static_cast<Sint16>(Clamp(value, -32768, 32767)));
}

void Sys_SetVirtualJoystickButtonForTesting(int id, int button, bool down) {
    if (id >= 0 && id < static_cast<int>(g_virtualSticks.size()))
        SDL_JoystickSetVirtualButton(g_virtualSticks[id], button, down ? SDL_PRESSED : SDL_RELEASED);
}

void Sys_DetachVirtualJoysticksForTesting() {
    for (SDL_Joystick* stick : g_virtualSticks) {
        // Read before closing, while the handle is still valid. Device indexes shift as devices
        // go, so each one is found again by its instance id.
        const SDL_JoystickID instance = SDL_JoystickInstanceID(stick);
        SDL_JoystickClose(stick);
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == instance) {
                SDL_JoystickDetachVirtual(device);
                break;
            }
        }
        // Balances the one SDL_InitSubSystem made when this device was attached.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    g_virtualSticks.clear();
}
