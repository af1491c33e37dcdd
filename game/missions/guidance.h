// Where the screen guides the pilot in the running mission's current part:
// the places the part asks for (a zone to reach or hold, a landing zone, a
// load to hook, a spot a hoist starts over, a zone a load goes down in, an
// area to search, water to fill the bucket from, flames, deep water), each
// marked in the world and on the heads-up layer, and the hint line that says
// what is missing. Found once a frame by the update (missions/guidance.cpp),
// from the rules the mission check and the people's update apply, so that
// what the line asks is what counts; hud/ draws it. A person finds the place
// by these alone, so the test pilot steers by them too.
#pragma once

#include <cstddef>

#include "math/dVector.h"
#include "missions/missions.h"

// ==== the pilot's guidance (missions/guidance.cpp, missions/guidance_rules.cpp) ====

enum GuideKind {
    GUIDE_HOIST,     // a person to hoist
    GUIDE_SET_DOWN,  // a zone to set the hooked load down in
    GUIDE_SEARCH,    // an area to search from low over it
    GUIDE_ZONE,      // a zone to reach and hold, the helicopter or the hooked load in it
    GUIDE_LANDING,   // a zone to land in and stop the engine
    GUIDE_HOOK,      // a load to hook
    GUIDE_WATER,     // water to fill the bucket from
    GUIDE_FIRE,      // flames to drop the water on
    GUIDE_SINK,      // deep water to let the load go over
};

// A place the current part asks the pilot to reach, as the world shows it: a
// ring lying on the surface as big as the place counts (none for an area
// hundreds of units across, flames or a load), and over a person to hoist a
// beam of light.
struct GuideMark {
    GuideKind kind = GUIDE_HOIST;
    dVector base{0, 0, 0, 1};  // the ring's middle on the ground, a deck or the water
    float radius = 0;          // as far from the middle as the place counts
    bool ready = false;        // everything the place asks holds now
};

// What the hint line says about the place in focus. Each of the way, the
// height and the speed is shown when it is not met.
enum GuideState {
    GUIDE_STATE_NONE,
    GUIDE_STATE_MOVE,              // not there yet: `ahead`, `right` say where it lies
    GUIDE_STATE_NO_HOIST,          // the helicopter has no hoist to lower a rescuer on
    GUIDE_STATE_LINE_BLOCKED,      // something stands under the winch, higher than the person
    GUIDE_STATE_LOWERING,          // all as it should be: the rescuer goes down or works
    GUIDE_STATE_WINCHING,          // the person is on the line
    GUIDE_STATE_RELEASE,           // the load hangs over its zone: let it go
    GUIDE_STATE_RELEASED_OUTSIDE,  // the load was let go outside the zone
    GUIDE_STATE_HOLD,              // in the zone (or low over the search area): hold there
    GUIDE_STATE_LAND,              // over the landing zone: land and stop the engine
    GUIDE_STATE_HOOK,              // the load is in the hook's reach: hook it
    GUIDE_STATE_DROP,              // the full bucket hangs over the flames: drop the water
};
struct GuideAdvice {
    GuideState state = GUIDE_STATE_NONE;
    float ahead = 0, right = 0;  // metres to the place along the nose and to its right
    float up = 0;                // metres to climb, or (below 0) to come down; 0: the height is right
    bool tooFast = false;        // faster than the place allows
    bool sinking = false;        // the helicopter sinks faster than a person can catch near the ground
};
// Sinking faster than this (units a second) the line says so: at a few frames
// a second a sink built up between two looks at the screen put people into
// the sea beside the spot they were told to come down to.
constexpr float kSinkingFast = 4;
// ...but only while the sink would reach what lies below within this many
// seconds: a steady descent from high up is no danger yet, and a warning
// that comes with every one is soon not read.
constexpr float kSinkWarningSeconds = 8;
// Whether a helicopter sinking at `sink` units a second (down counts
// positive) with `height` units over what lies below gets the warning.
bool SinkingTooFast(float sink, float height);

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

// The ground at (x, z), or the sea's surface over it: where the places lie
// and their rings are drawn.
float GuideSurfaceAt(float x, float z);

// ---- the rules, apart from the world (missions/guidance_rules.cpp) -------------------------

// The helicopter at one frame: where the nose points (level, of unit length) and how fast it goes.
struct HullView {
    float noseX = 0, noseZ = 1;
    float speed = 0;
};

// A hoist as it stands at one frame. Heights are world y.
struct HoistView {
    float winch[3] = {0, 0, 0};  // where the line hangs from the hull
    float noseX = 0, noseZ = 1;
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

// A load on the hook (or let go) and the zone it is to be set down in, or the
// deep water it is to sink in: let go over it from no higher than the hook
// allows (`releaseHeight` over the surface under the helicopter).
struct SetDownView {
    float hull[3] = {0, 0, 0};
    float noseX = 0, noseZ = 1;
    float load[3] = {0, 0, 0};     // the load's middle
    float zone[4] = {0, 0, 0, 0};  // middle and radius
    float surface = 0;             // under the helicopter: the ground, or the sea's surface
    float releaseHeight = 1e9f;    // the highest the hook lets a load go over the surface
    bool hooked = true;
};
GuideAdvice AdviseSetDown(const SetDownView& view);

// A point and a place: the middle of a zone on the ground and the radius it
// counts within.
struct PlaceView {
    float point[3] = {0, 0, 0};
    float noseX = 0, noseZ = 1;
    float place[4] = {0, 0, 0, 0};
    float clearance = 0;  // for a landing: the skids' height over what lies under them
};
// The point has to come into a sphere round the place's middle (the hull
// into a zone or a search area, a hooked load into a zone); it counts with a
// radius of 5 of its own.
GuideAdvice AdviseSphere(const PlaceView& view);
// The highest the point may be `distance` (level) from the sphere's middle
// and still count; the middle's ground when it is too far.
float SphereCeiling(const float centre[4], float distance);

// The hull (the point) over a landing zone: down on it with the engine off counts.
GuideAdvice AdviseLanding(const PlaceView& view);

// The hook's top and a load's sling apex: the hook reaches it a rope's length
// under the top, within two rope-zone radii.
struct HookView {
    float top[3] = {0, 0, 0};
    float noseX = 0, noseZ = 1;
    float apex[3] = {0, 0, 0};
    float rope = 10;
    float reach = 4;     // how near the hook's end has to come to the apex
    bool inReach = false;  // the rope key hooks it now
};
GuideAdvice AdviseHook(const HookView& view);

// The bucket on the hook over the water to fill from, or over the flames.
struct BucketView {
    float bucket[3] = {0, 0, 0};  // its middle
    float noseX = 0, noseZ = 1;
    float place[4] = {0, 0, 0, 0};  // the water's marked spot (the surface at 0) or the flames' heart, and its reach
    float ground = 0;               // under the flames
    bool full = false;
};
GuideAdvice AdviseFill(const BucketView& view);
GuideAdvice AdviseDrop(const BucketView& view);

// The hint line for `advice` about a place of kind `kind`, from the in-game
// texts and the key bindings; empty for no advice.
void ComposeGuideLine(GuideKind kind, const GuideAdvice& advice, char* out, size_t size);
// The name of a place of kind `kind` and its distance, under its frame.
void ComposeGuideLabel(GuideKind kind, float distance, char* out, size_t size);
// A place off the picture (beyond its edge, or behind the camera) keeps its
// frame on the picture's edge the way it lies: the point `inset` pixels inside
// the edge of a `width` by `height` picture on the ray from its middle along
// (dx, dy) (y up). No direction (0, 0) counts as straight down.
void PictureEdgeToward(float dx, float dy, float width, float height, float inset, float& x, float& y);
