/*
 * Shows a message box through SDL and returns whether the affirmative button was chosen. When
 * nobody can answer, or SDL cannot show the box, the text goes to stderr and the answer is true,
 * so callers never block on an unattended machine.
 */
#include "sys_messagebox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A variable that is set but empty counts as not set.
bool EnvironmentHas(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

bool AnswerUnattended(const char* caption, const char* text) {
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return true;
}

}  // namespace

bool Sys_HasDisplay() {
    // These drivers draw nowhere a person could see a box.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
        return false;
    return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
}

// Any one of the three is enough, so CI skips the box even where a display exists.
bool Sys_IsUnattended() { return EnvironmentHas("CI") || EnvironmentHas("KORAVEL_UNATTENDED") || !Sys_HasDisplay(); }

bool Sys_MessageBox(const char* caption, const char* text, Sys_MessageBoxButtons buttons, Sys_MessageBoxIcon icon) {
    if (Sys_IsUnattended())
        return AnswerUnattended(caption, text);

    // Button 1 answers true and is what Enter chooses; Escape chooses button 0.
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxButtonData choices[2];
    int count = 0;
    switch (buttons) {
    case Sys_MessageBoxButtons::Ok:
        // With a single button both keys choose it, so Escape answers true here, unlike in the
        // two-button boxes.
        choices[count++] = {enter | escape, 1, "OK"};
        break;
    case Sys_MessageBoxButtons::YesNo:
        choices[count++] = {escape, 0, "No"};
        choices[count++] = {enter, 1, "Yes"};
        break;
    case Sys_MessageBoxButtons::OkCancel:
        choices[count++] = {escape, 0, "Cancel"};
        choices[count++] = {enter, 1, "OK"};
        break;
    }
    SDL_MessageBoxData box{};
    box.flags = icon == Sys_MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = count;
    box.buttons = choices;
    // Anything but 1 counts as a refusal, including the -1 SDL reports when no button was pressed.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return AnswerUnattended(caption, text);
    // A box closed by its title bar answers like Escape.
    return chosen == 1;
}
