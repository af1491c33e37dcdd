// Where a player points on the first screens of a whole-game run (in the
// window game_run.h's settings ask for, 800 x 600 unless a run asks for
// another), and how the pointer gets there.
#pragma once

#include "game_harness.h"
#include "menus/menus.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "sys_input.h"
#include "sys_window.h"

namespace koravel_test {

constexpr int kRunWidth = 800, kRunHeight = 600;  // the default run's window
constexpr int kLeftButton = 1;

// Profile screen rows: the ten slots from row 2, the quit row 13.
constexpr int kProfileFirstSlotRow = 2, kProfileQuitRow = 13;

// The middle of a profile screen row's name bar (window pixels, y from the
// top): the row's hit quadrilateral at 800 x 600, left edge from 45 + 31 row
// to 77 + 31 row at x 41, right edge from 125 + 26.5 row / 1.2 to
// 147 + 26.5 row / 1.2 at x 558; the screen's layout scales with the window.
inline void ProfileRowPoint(int row, int& x, int& y) {
    const float px = 300;
    const float t = (px - 41) / 517.0f;
    const float top = 45 + 31 * row + t * (125 + 26.5f * row / 1.2f - (45 + 31 * row));
    const float bottom = 77 + 31 * row + t * (147 + 26.5f * row / 1.2f - (77 + 31 * row));
    x = static_cast<int>(px * static_cast<float>(scwidth) / kRunWidth);
    y = static_cast<int>((top + bottom) / 2 * static_cast<float>(scheight) / kRunHeight);
}

// Main menu rows by ordinal.
constexpr int kMenuPlay = 1, kMenuControls = 5, kMenuExit = 8;

// A window point on the row with this ordinal of a menu page (the main page
// unless told), found through the menu's own hit test (gamewas: opened from
// play); false when none points at it.
inline bool MenuRowPoint(int ordinal, bool gamewas, int& x, int& y, int page = kPageMain) {
    auto points = [&](int px, int py) {
        return MenuPointedOrdinal(page, static_cast<float>(px), static_cast<float>(py), scwidth, scheight,
                                  gamewas) == ordinal;
    };
    for (int py = 0; py < scheight; py += 4)
        for (int px = 0; px < scwidth; px += 4)
            if (points(px, py)) {
                // Off the row's edge where the row reaches that far.
                const bool inner = points(px + 8, py + 8);
                x = inner ? px + 8 : px;
                y = inner ? py + 8 : py;
                return true;
            }
    return false;
}

// Start-up clears the menu music flag after the boot loading; the profile
// screen sets it as it opens.
inline bool ProfileScreenUp() { return firstload && musicmenu; }

// Points at (x, y) in the window from `frame` on. The real pointer moves too:
// the game reads it wherever the window's events do not reach.
inline void PointAt(GameHarness& harness, int frame, int x, int y) {
    int left = 0, top = 0, width = 0, height = 0;
    Sys_GetWindowRect(left, top, width, height);
    Sys_WarpMouseGlobalForTesting(left + x, top + y);
    harness.MouseMove(frame, x, y);
}

// Points at (x, y) and clicks the left button there.
inline void ClickAt(GameHarness& harness, int frame, int x, int y) {
    PointAt(harness, frame, x, y);
    harness.MouseButton(frame + 2, kLeftButton, true);
    harness.MouseButton(frame + 4, kLeftButton, false);
}

// Moves the real pointer off the window's middle by (dx, dy): a mouse look
// reads this and centres the pointer again.
inline void Look(int dx, int dy) {
    int left = 0, top = 0, width = 0, height = 0;
    Sys_GetWindowRect(left, top, width, height);
    Sys_WarpMouseGlobalForTesting(left + width / 2 + dx, top + height / 2 + dy);
}

}  // namespace koravel_test
