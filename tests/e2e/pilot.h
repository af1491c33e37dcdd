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
// the nose with a ground speed asked for that falls off near the point, and
// side drift is cancelled with the sideways cyclic.
FlightKeys FlyTo(const FlightState& s, float x, float z, float height);

// The long legs: as FlyTo, up to `cruise` units a second, braking in time
// (the speed asked for is what the hull can still lose before the point).
FlightKeys CruiseTo(const FlightState& s, float x, float z, float height, float cruise);

// The ground speed CruiseTo asks for `distance` from its point.
float CruiseSpeed(float distance, float cruise);

// Holds still over (x, z) at `height`: the cyclic cancels the drift toward the point.
FlightKeys HoverOver(const FlightState& s, float x, float z, float height);

// Holds a point of the helicopter (now at `point`, e.g. the rope's top) still
// at (x, y, z): the hull is held where that puts it.
FlightKeys HoldPointAt(const FlightState& s, const float point[3], float x, float y, float z);

// Sinks gently onto the ground over (x, z): the collective asks for a slow descent.
FlightKeys LandAt(const FlightState& s, float x, float z);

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

    // Where the cargo rope hangs from the hull now; false without a rope joint.
    static bool ReadRopeTop(float top[3]);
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
