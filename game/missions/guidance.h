// Where the screen guides the pilot in the running mission's current part:
// the spot a hoist starts over, the zone a load is set down in and the area a
// search counts in, each marked in the world and on the heads-up layer, and
// the hint line that says what is missing. Found once a frame by the update;
// hud/ draws it. A person finds the place by these alone, so the test pilot
// steers by them too.
#pragma once

#include <cstddef>

#include "math/dVector.h"
#include "missions/missions.h"

// ==== the pilot's guidance (missions/guidance.cpp) =======================================

enum GuideKind { GUIDE_HOIST, GUIDE_SET_DOWN, GUIDE_SEARCH };

// A place the current part asks the pilot to reach, as the world shows it: a
// ring lying on the surface as big as the place counts and, over a person to
// hoist, a beam of light.
struct GuideMark {
    GuideKind kind = GUIDE_HOIST;
    dVector base{0, 0, 0, 1};  // the ring's middle on the ground, the deck or the water
    float radius = 0;          // as far from the middle as the place counts
    bool ready = false;        // everything the place asks holds now
};

// What the hint line says about the place in focus. Each part is shown when
// it is not met: the way to go, the height, the speed.
enum GuideState {
    GUIDE_STATE_NONE,
    GUIDE_STATE_MOVE,              // not there yet: `ahead`, `right` say where it lies
    GUIDE_STATE_NO_HOIST,          // the helicopter has no hoist to lower a rescuer on
    GUIDE_STATE_LINE_BLOCKED,      // something stands under the winch, higher than the person
    GUIDE_STATE_LOWERING,          // all as it should be: the rescuer goes down or works
    GUIDE_STATE_WINCHING,          // the person is on the line
    GUIDE_STATE_RELEASE,           // the load hangs over its zone
    GUIDE_STATE_RELEASED_OUTSIDE,  // the load was let go outside the zone
    GUIDE_STATE_SEARCHING,         // low enough inside the search area
};
struct GuideAdvice {
    GuideState state = GUIDE_STATE_NONE;
    float ahead = 0, right = 0;  // metres to the place along the nose and to its right
    float up = 0;                // metres to climb, or (below 0) to come down; 0: the height is right
    bool tooFast = false;        // faster than the place allows
};

// Each place's frame shows on the picture from this far (level distance);
// farther out the minimap leads.
constexpr float kGuideFrameRange = 1000;

#define GUIDE_MARKS_MAX MULTITARGET_MAX
#define GUIDE_LINE_SIZE 200
struct Guidance {
    int marks = 0;
    GuideMark mark[GUIDE_MARKS_MAX];
    int focus = -1;  // the mark the advice is about; -1 none
    GuideAdvice advice;
    char line[GUIDE_LINE_SIZE] = "";  // the hint line; empty while nothing is near
};
extern Guidance g_guidance;

// Once a frame, after the physics step: the current part's places and the
// advice about the nearest; cleared without a running mission.
void UpdateGuidance();

// ---- the rules, apart from the world ------------------------------------------------------

// A hoist as it stands at one frame. Heights are world y.
struct HoistView {
    float winch[3] = {0, 0, 0};  // where the line hangs from the hull
    float noseX = 0, noseZ = 1;  // the nose's level direction, of unit length
    float speed = 0;             // the hull's
    float feet[3] = {0, 0, 0};   // the person to hoist
    float surface = 0;           // the highest of what lies under the winch (ground, deck) and the sea
    float rope = 15;             // the line's length
    bool hasHoist = true;
    bool rescuerOut = false;     // the rescuer hangs on the line
    bool victimHooked = false;
};
// How near the winch has to be over the person, and the band of heights of
// the line's end over the person's feet in which the rescuer can go down,
// reach the person and take him: the line's end must come within two
// rope-zone radii of the feet, and the line must clear what lies under it.
constexpr float kHoistReach = 2.5f;
constexpr float kHoistHookLowest = 0.4f, kHoistHookBest = 1.6f, kHoistHookHighest = 2.8f;
constexpr float kHoistSpeedMax = 15;
GuideAdvice AdviseHoist(const HoistView& view);

// A load on the hook (or let go) and the zone it is to be set down in.
struct SetDownView {
    float hull[3] = {0, 0, 0};
    float noseX = 0, noseZ = 1;
    float load[3] = {0, 0, 0};  // the load's middle
    float zone[4] = {0, 0, 0, 0};  // middle and radius
    bool hooked = true;
};
GuideAdvice AdviseSetDown(const SetDownView& view);

// The hull over a search area: a sphere round a point on the ground.
struct SearchView {
    float hull[3] = {0, 0, 0};
    float noseX = 0, noseZ = 1;
    float centre[4] = {0, 0, 0, 0};  // on the ground, and the radius it counts within
};
GuideAdvice AdviseSearch(const SearchView& view);

// The highest the hull may fly `distance` (level) from a search area's
// middle and still count; below the middle's ground when it is too far.
float SearchCeiling(const float centre[4], float distance);

// The hint line for `advice` about a place of kind `kind`, from the in-game
// texts; empty for no advice.
void ComposeGuideLine(GuideKind kind, const GuideAdvice& advice, char* out, size_t size);
