// A test pilot for the whole-game scenarios: it reads the flown helicopter's
// state each frame (position, velocity, attitude, from the game's globals,
// read only) and answers with the flight keys a player would hold. It never
// writes game state: everything it does goes through the harness's scripted
// input, so the game flies exactly as it would for a player.
//
// The control laws are plain functions of a FlightState, tested without a
// window; TestPilot reads the state from the game and presses the keys.
#pragma once

#include <string>

#include "game_harness.h"

namespace koravel_test {

// What the pilot sees of the helicopter. Heights are world y.
struct FlightState {
    float x = 0, y = 0, z = 0;     // hull position
    float vx = 0, vy = 0, vz = 0;  // hull velocity, units a second
    float noseX = 0, noseZ = 1;    // where the cyclic's forward drives, level and of unit length
    float tilt = 0;                // how far the nose is down, degrees (up: negative)
    float ground = 0;              // terrain height under the hull
    bool contact = false;          // the skids touch the ground
    bool autohover = false;
    bool engine = false;
    // The rope: where it hangs from the hull (the current part's hoist or
    // hook; the hull's own position when the part has none), and the sling
    // apex of the current part's load (a player sees the crate and the hook's
    // marker, green when the rope key would hook it).
    bool hasRopeTop = false;
    float ropeX = 0, ropeY = 0, ropeZ = 0;
    bool hasLoad = false;
    float loadX = 0, loadY = 0, loadZ = 0;
    float loadVX = 0, loadVY = 0, loadVZ = 0;
    float loadGround = 0;  // terrain height under the load
    bool hookReady = false;
    bool hooked = false;
};

// The flight keys held this frame.
struct FlightKeys {
    bool raise = false, lower = false;        // collective
    bool forward = false, back = false;       // cyclic
    bool left = false, right = false;         // cyclic sideways
    bool yawLeft = false, yawRight = false;   // pedals
    bool operator==(const FlightKeys& o) const {
        return raise == o.raise && lower == o.lower && forward == o.forward && back == o.back && left == o.left &&
               right == o.right && yawLeft == o.yawLeft && yawRight == o.yawRight;
    }
};

// ---- control laws --------------------------------------------------------------------

// The collective for a wanted height: the vertical speed asked for grows with
// the distance to the height (at most `maxClimb` units a second), and the
// lever moves only when the speed is off by more than a little.
FlightKeys HoldHeight(const FlightState& s, float height, float maxClimb = 4);

// Turns the nose toward (x, z) with the pedals; true when it points there
// within `tolerance` degrees.
bool TurnToward(const FlightState& s, float x, float z, FlightKeys& keys, float tolerance = 8);

// Flies toward (x, z) at `height`: turns first, then the cyclic drives along
// the nose with a ground speed asked for (at most `cruise`) that falls off
// near the point, and side drift is cancelled with the sideways cyclic; a
// load on the rope asks a slower cruise, since the hull has to drag it.
FlightKeys FlyTo(const FlightState& s, float x, float z, float height, float cruise = 14);

// The long legs: as FlyTo, up to `cruise` units a second, braking in time
// (the speed asked for is what the hull can still lose before the point).
FlightKeys CruiseTo(const FlightState& s, float x, float z, float height, float cruise);

// The ground speed CruiseTo asks for `distance` from its point.
float CruiseSpeed(float distance, float cruise);

// Holds still over (x, z) at `height`: the cyclic cancels the drift toward the point.
FlightKeys HoverOver(const FlightState& s, float x, float z, float height);

// On a long leg the autohover's drag keeps the helicopter under 18 units a
// second: true when the autohover key is wanted, to switch it off once under
// way (the cyclic needs some speed without it) more than `far` from the end,
// or on again when slow near it.
bool AutohoverTapWanted(const FlightState& s, float distanceLeft, float far = 200);

// Holds the rope's top still over (x, z) at `height`: the hover of a hoist
// or a hook, where the rope's reach counts and not the hull's.
FlightKeys HoverRopeOver(const FlightState& s, float x, float z, float height);

// Whether the hook lets a load go here: the hull no higher than `ropeLength`
// and 40 more over the ground, or over the sea's surface.
bool HookReleaseAllowed(const FlightState& s, float ropeLength);

// Holds a point of the helicopter (now at `point`, e.g. the rope's top) still
// at (x, y, z): the hull is held where that puts it.
FlightKeys HoldPointAt(const FlightState& s, const float point[3], float x, float y, float z);

// Sinks gently onto the ground over (x, z): the collective asks for a slow descent.
FlightKeys LandAt(const FlightState& s, float x, float z);

// Holds the rope top `ropeLength` over the load's sling apex, where the hook
// catches it: the hull hovers offset by where the rope hangs from it.
FlightKeys HookOver(const FlightState& s, float ropeLength);

// Hovers over (x, z) with the hooked load's apex at `apexHeight`: the hull's
// height moves by what the apex is off.
FlightKeys HoldLoadAt(const FlightState& s, float x, float z, float apexHeight);

// Distance from the rope top to `ropeLength` over the load's apex; large
// without a rope or a load.
float HookMiss(const FlightState& s, float ropeLength);

// Horizontal distance from the hull to (x, z).
float DistanceTo(const FlightState& s, float x, float z);

// Signed angle in degrees from the nose to the direction of (x, z): positive
// is to the right of the nose (seen from above, y up).
float BearingFromNose(const FlightState& s, float x, float z);

// ---- the pilot in the game -----------------------------------------------------------

class TestPilot {
public:
    explicit TestPilot(GameHarness& harness) : h_(harness) {}

    // The helicopter's state as the game has it now; false when there is no hull.
    static bool ReadState(FlightState& state);

    // Holds exactly these keys from the current frame on (presses and releases
    // only what changed).
    void Hold(const FlightKeys& keys);
    void ReleaseAll() { Hold(FlightKeys{}); }

    // One-frame presses of the other flight actions.
    void TapEngine();
    void TapAutohover();
    void TapAction();   // board, leave, the base zone's menu
    void TapRope();

    // The centre of placed building `index`'s body and its sling apex (joint 0);
    // false when it has no body.
    static bool ReadLoad(int index, float centre[3], float apex[3]);
    // The highest ground under the hull and along its track for `seconds` ahead.
    static float GroundAhead(const FlightState& s, float seconds);

    // A one-line account of the state, for failure messages.
    static std::string Describe(const FlightState& s);

private:
    void Tap(int key);

    GameHarness& h_;
    FlightKeys held_;
};

}  // namespace koravel_test
