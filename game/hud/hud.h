// What is drawn over the picture apart from the instruments (hud/instruments.h)
// and the mission's markers and dialogs (hud/mission_hud.h): the console, the
// key help and the developer overlay.
#pragma once

#include <string>
#include <vector>

#include "math/dVector.h"

// ==== console (hud/console.cpp) ==========================================================

// The console's lines, the newest sliding in at the top left; the frame loop,
// the menu and the profile screen draw them.
void DrawConsole();

// ==== key help (hud/key_help.cpp) ========================================================

// Frame step 18, and the hangar's overlay: every action with its binding
// (KeyHelpLine) over a dark panel, while ingame_help is on.
void DrawKeyHelp();

// ==== developer overlay (hud/overlay.cpp) ================================================

// One text line of the overlay at (x, y), fractions of the screen.
struct OverlayLine {
    float x, y;
    std::string text;
};
// The overlay's text lines, given the frame time to show.
std::vector<OverlayLine> DeveloperOverlayLines(float frameTime);
// "DETAILS:" and the settings in force.
std::string OverlayDetailsLine();
// The terrain cell shown for a touch point; -1, -1 outside the map.
void OverlayTouchCell(const dVector& point, int& cx, int& cz);
// Frame step 27: the statistics overlay, when showstats is on.
void DrawDeveloperOverlay();
