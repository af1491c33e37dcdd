// What the mission's heads-up layer shows, found by the frame's update; the
// layer itself is drawn by hud/mission_hud.h.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <string>
#include <vector>

// ==== mission HUD state (missions/hud_state.cpp) =======================================

extern btVector3 g_land_posit;  // the last ground point found under the landing ring
// The base zone asked for the main menu. The frame's update asks for it; the
// frame loop opens it (ShowMenu(false)) once the frame is over and clears this.
extern bool g_base_zone_menu_pending;

// Once a frame, before anything is drawn: the markers' spin, the base zone's
// action key (outside missions) and the landing ring.
void UpdateCheckpoint();

// What the landing ring found this frame. Sets g_land_posit and g_landy_len
// (1, or 0.15 x the height above the ground found straight below, at most 1)
// while the pilot flies with the rotor on and no load hooked; no GL, so the
// simulation frame runs it without drawing.
struct LandingRing {
    bool shown = false;   // the ring applies this frame
    bool ground = false;  // the straight-down ray met something
    btVector3 point{0, 0, 0};  // where
};
LandingRing UpdateLandingRing();

// What UpdateCheckpoint found for the drawing: whether the markers show,
// each marker kind's spin angle in degrees, and the landing ring.
extern bool g_markers_shown;
extern float g_zone_spin, g_heli_door_spin, g_plane_door_spin;
extern LandingRing g_landing_ring;

// The dialog boxes of a frame: the frame's update posts each text with its
// remaining display time, the heads-up layer draws them in the order they were
// posted, and the next frame's update starts a fresh list. A frame that is not
// drawn posts them all the same.
struct PostedDialog {
    std::string text;
    float time;
};
void PostDialogLabel(const char* text, float time);
const std::vector<PostedDialog>& PostedDialogLabels();
void ClearPostedDialogLabels();
