// What a running mission shows on the screen.
#pragma once

#include <string>

#include "math/dVector.h"
#include "missions/missions.h"

// ==== mission HUD (hud/mission_hud.cpp) ================================================

// Inside the 3D scene: what UpdateCheckpoint found, the markers of the current
// part (or the base zone outside missions) and the landing ring.
void RenderCheckpoint();
// The door, target or base-zone markers; the argument is not used.
void RenderCheckpoint(float);
// One zone marker over posit (x, y, z).
void RenderTargetPoint(dVector posit, unsigned int texture);
// The two door markers of the helicopter, or of the add-on airplane.
void RenderTargetHeliDoor(unsigned int texture);
void RenderTargetAirplaneDoor(unsigned int texture);

// Which marker a target of the current part shows: set-down zones while a
// delivery part's load hangs on the rope, landing zones for parts without a
// rope, none over an object still to be hooked.
enum TargetMarker { TARGET_MARKER_NONE, TARGET_MARKER_LANDING, TARGET_MARKER_PUT };
TargetMarker TargetMarkerKind(const game_missions_part_t& part, const game_missions_part_target_t& target,
                              bool load_hooked);

// The pilot's guidance (missions/guidance.h): in the 3D scene, the rings and
// beams of the current part's places (keeping the scene's camera to find them
// on the picture); over the finished picture, their frames and the hint line.
void RenderGuideMarks();
void DrawGuidance();

// How long is left of the running mission's limit, under the clock, while it
// runs and has one; and its words, "Time left 18:32".
void RenderMissionTimeLeft();
std::string MissionTimeLeftText(unsigned int remainingMs);

// The point-time bar, and the developer overlays: the mission clocks (with
// showstats) and the zone spheres (developer mode, Y toggles).
void RenderMissionProgressTime();
void RenderDebugMissionTime();
void MissionDebug();

// A marker's alpha at `distance` from the viewer: 0 nearer than a quarter of
// `range`, 0.5625 from `range` on.
float MarkerAlpha(float distance, float range);
// A door marker's alpha with the door at `door` and its reach `doorRadius`:
// from afar it fades in with the pilot's distance, as every marker does, so
// that a player walking up finds the door; wherever the use key boards at
// that door it stands at full strength, brighter than anywhere else, so that
// the bright marker is where a press takes him aboard.
float DoorMarkerAlpha(const dVector& door, float doorRadius);
// What is left of `limit` ms started at `start`, at `now`; 0 once past, and a
// start later than now counts as no time gone.
unsigned int RemainingTime(unsigned int limit, unsigned int start, unsigned int now);
// The bar's fill, 0..1, of a point time started at `start`.
float PointTimeProgress(unsigned int point_time, unsigned int start, unsigned int now);

// The dialog box's lines: at most DIALOG_LINE_MAX of DIALOG_LINE_CHARS
// characters; whatever would go past them is cut.
#define DIALOG_LINE_MAX 20
#define DIALOG_LINE_CHARS 79
struct DialogLines {
    int count = 0;
    char line[DIALOG_LINE_MAX][DIALOG_LINE_CHARS + 1] = {};
};
// Up to 25 characters one line; longer, every '|' ends a line and the rest is
// wrapped at blanks to the widest '|' line (at least 26).
DialogLines DialogLabelLines(const char* text);
// The older box's lines: cut at the last blank at or before column 30, a
// longer word broken at column 30; the text's line end is not part of it.
DialogLines DialogRowLines(const char* row);
// The box's alpha (0.75 at most) and the text's for a remaining display time.
struct DialogFade {
    float box, text;
};
DialogFade DialogLabelFade(float time);

// The dialog boxes posted this frame (PostDialogLabel), in the order they were posted.
void DrawPostedDialogLabels();

// The dialog box of every mission and shell message, drawn this frame with
// its alpha taken from the remaining display time `time` (fading below 100).
// "[...]" is printed highlighted. The location is not used (callers pass 0).
void DialogLabel(const char* text, float time, unsigned location);
// The older one-column box of in-game text row `row`; drawn only for place 1.
void DialogLabel(int row, float time, int place);
