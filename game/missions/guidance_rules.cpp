// The guidance's rules apart from the world: from where the helicopter, the
// hook or the load stands and where the place lies, what the hint line asks
// (the way, the height, the speed, or what to do there), and its words.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "missions/guidance.h"
#include "shell/input.h"
#include "shell/texts.h"

namespace {

// The in-game text rows of the hint line.
enum GuideRow {
    kRowHoistSpot = 22,
    kRowSetDownZone,
    kRowSearchArea,
    kRowAhead,
    kRowBehind,
    kRowLeft,
    kRowRight,
    kRowComeDown,
    kRowClimb,
    kRowTooFast,
    kRowNoHoist,
    kRowLineBlocked,
    kRowLowering,
    kRowWinching,
    kRowOverTheZonePress,
    kRowReleasedOutside,
    kRowOfTheLoad,
    kRowSearching,
    kRowRightBelow,
    kRowZone,
    kRowLandingZone,
    kRowLoad,
    kRowWater,
    kRowFlames,
    kRowDeepWater,
    kRowInTheZone,
    kRowLandHere,
    kRowInReachPress,
    kRowToHook,
    kRowBucketIn,
    kRowOverTheFlamesPress,
    kRowToDrop,
    kRowOverDeepWaterPress,
    kRowToLetGo,
    kRowTimeLeft,
    kRowSinking,
};

// What a point counts with in the mission check's zones.
constexpr float kTestedRadius = 5;
// A height off by less than this is right.
constexpr float kHeightSlack = 0.5f;
// A load is over its zone, to be let go, this far inside the ring.
constexpr float kReleaseInside = 0.7f;
// A landing is over its zone this far inside the ring, and comes to it no
// lower than this over it.
constexpr float kLandInside = 0.5f;
constexpr float kOverThePad = 6;
// Skids this near what lies under them are down, as far as the line says.
constexpr float kLandedClearance = 1.5f;
// The bucket dips until its middle is this far under the surface.
constexpr float kDipDepth = 2;
// Over the flames the water falls from no higher than this over the ground.
constexpr float kDropHighest = 45, kDropHeight = 20;

// (dx, dz) in the helicopter's frame: along the nose and to its right.
void ToNoseFrame(float noseX, float noseZ, float dx, float dz, float& ahead, float& right) {
    ahead = dx * noseX + dz * noseZ;
    right = -dx * noseZ + dz * noseX;
}

// Rounded the way the line prints it, so that a height the line would call
// "0 m" off counts as right.
float HeightToGo(float wanted, float now) {
    const float up = wanted - now;
    return std::fabs(up) < kHeightSlack ? 0 : up;
}

std::string Row(int row) {
    if (row < 0 || row >= MAXTEXTS)
        return "";
    const char* t = text[row].ingame;
    return std::string(t, std::strcspn(t, "\r\n"));
}

// The key of an action as the pilot has it bound.
std::string Key(int action) {
    const char* name = PlayerInputGetInputName(action);
    return name ? name : "";
}

std::string Metres(float metres) {
    char number[32];
    if (metres >= 1000)
        std::snprintf(number, sizeof number, "%.1f km", metres / 1000);
    else
        std::snprintf(number, sizeof number, "%.0f m", metres);
    return number;
}

// "12 m ahead, 3 m left", or "right below" when both are under a metre.
std::string Way(float ahead, float right) {
    std::string way;
    if (std::fabs(ahead) >= 1)
        way = Metres(std::fabs(ahead)) + " " + Row(ahead > 0 ? kRowAhead : kRowBehind);
    if (std::fabs(right) >= 1) {
        if (!way.empty())
            way += ", ";
        way += Metres(std::fabs(right)) + " " + Row(right > 0 ? kRowRight : kRowLeft);
    }
    return way.empty() ? Row(kRowRightBelow) : way;
}

int LabelRow(GuideKind kind) {
    switch (kind) {
    case GUIDE_SET_DOWN: return kRowSetDownZone;
    case GUIDE_SEARCH: return kRowSearchArea;
    case GUIDE_ZONE: return kRowZone;
    case GUIDE_LANDING: return kRowLandingZone;
    case GUIDE_HOOK: return kRowLoad;
    case GUIDE_WATER: return kRowWater;
    case GUIDE_FIRE: return kRowFlames;
    case GUIDE_SINK: return kRowDeepWater;
    default: return kRowHoistSpot;
    }
}

// What is still off: the way, the height and the speed, one sentence each.
std::string MoveLine(GuideKind kind, const GuideAdvice& advice) {
    std::string line = Row(LabelRow(kind)) + ": " + Way(advice.ahead, advice.right) + ".";
    if (advice.up < 0)
        line += " " + Row(kRowComeDown) + " " + Metres(-advice.up) + ".";
    else if (advice.up > 0)
        line += " " + Row(kRowClimb) + " " + Metres(advice.up) + ".";
    if (advice.tooFast)
        line += " " + Row(kRowTooFast);
    return line;
}

// "<first> G <then>": a row, the key of an action, a row.
std::string PressLine(int first, int action, int then) { return Row(first) + " " + Key(action) + " " + Row(then); }

std::string HoldLine(GuideKind kind) {
    switch (kind) {
    case GUIDE_SEARCH: return Row(kRowSearching);
    case GUIDE_WATER: return Row(kRowBucketIn);
    default: return Row(kRowInTheZone);
    }
}

std::string ReleaseLine(GuideKind kind) {
    return PressLine(kind == GUIDE_SINK ? kRowOverDeepWaterPress : kRowOverTheZonePress, KEY_ROPE, kRowToLetGo);
}

}  // namespace

bool SinkingTooFast(float sink, float height) {
    return sink > kSinkingFast && std::max(height, 0.0f) < sink * kSinkWarningSeconds;
}

GuideAdvice AdviseHoist(const HoistView& v) {
    GuideAdvice advice;
    if (!v.hasHoist) {
        advice.state = GUIDE_STATE_NO_HOIST;
        return advice;
    }
    if (v.victimHooked) {
        advice.state = GUIDE_STATE_WINCHING;
        return advice;
    }
    ToNoseFrame(v.noseX, v.noseZ, v.feet[0] - v.winch[0], v.feet[2] - v.winch[2], advice.ahead, advice.right);
    const bool over = std::hypot(advice.ahead, advice.right) <= kHoistReach;
    // The line's end has to come down to just over the feet, and clear what
    // lies under the winch; something standing higher than the person there
    // (a roof, a deck's rail) keeps the line from going down at all.
    const float floor = std::max(v.surface, v.feet[1]);
    if (over && v.surface > v.feet[1] + kHoistHookHighest) {
        advice.state = GUIDE_STATE_LINE_BLOCKED;
        return advice;
    }
    const float hook = v.winch[1] - v.rope;
    if (hook > v.feet[1] + kHoistHookHighest)
        advice.up = HeightToGo(v.feet[1] + kHoistHookBest, hook);
    else if (hook < floor + kHoistHookLowest)
        advice.up = HeightToGo(floor + kHoistHookBest, hook);
    advice.tooFast = v.speed > kHoistSpeedMax;
    const bool ready = over && advice.up == 0 && !advice.tooFast;
    advice.state = ready ? GUIDE_STATE_LOWERING : GUIDE_STATE_MOVE;
    if (over) {
        advice.ahead = 0;
        advice.right = 0;
    }
    return advice;
}

GuideAdvice AdviseSetDown(const SetDownView& v) {
    GuideAdvice advice;
    ToNoseFrame(v.noseX, v.noseZ, v.zone[0] - v.load[0], v.zone[2] - v.load[2], advice.ahead, advice.right);
    if (!v.hooked) {
        // Let go: where the zone lies from the load, to hook it again and move it there.
        advice.state = GUIDE_STATE_RELEASED_OUTSIDE;
        return advice;
    }
    if (std::hypot(advice.ahead, advice.right) > kReleaseInside * v.zone[3]) {
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    advice.ahead = advice.right = 0;
    // The hook lets a load go only this near the ground or the sea.
    const float above = v.hull[1] - v.surface;
    if (above > v.releaseHeight) {
        advice.up = std::min(-1.0f, v.releaseHeight - 5 - above);
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    advice.state = GUIDE_STATE_RELEASE;
    return advice;
}

float SphereCeiling(const float centre[4], float distance) {
    const float reach = centre[3] + kTestedRadius;
    if (distance >= reach)
        return centre[1];
    return centre[1] + std::sqrt(reach * reach - distance * distance);
}

GuideAdvice AdviseSphere(const PlaceView& v) {
    GuideAdvice advice;
    const float dx = v.place[0] - v.point[0], dz = v.place[2] - v.point[2];
    const float distance = std::hypot(dx, dz);
    if (distance > v.place[3]) {
        ToNoseFrame(v.noseX, v.noseZ, dx, dz, advice.ahead, advice.right);
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    // Well under the ceiling: the point counts as a sphere of 5 round it.
    const float ceiling = SphereCeiling(v.place, distance) - kTestedRadius;
    if (v.point[1] > ceiling) {
        advice.up = std::min(-1.0f, ceiling - 5 - v.point[1]);
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    advice.state = GUIDE_STATE_HOLD;
    return advice;
}

GuideAdvice AdviseLanding(const PlaceView& v) {
    GuideAdvice advice;
    ToNoseFrame(v.noseX, v.noseZ, v.place[0] - v.point[0], v.place[2] - v.point[2], advice.ahead, advice.right);
    if (std::hypot(advice.ahead, advice.right) > kLandInside * v.place[3]) {
        // A pad on a roof stands higher than the ground round it: coming in
        // lower than the pad, the way to it runs into the walls.
        if (v.point[1] < v.place[1] + kOverThePad)
            advice.up = v.place[1] + kOverThePad + 4 - v.point[1];
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    advice.ahead = advice.right = 0;
    // Over a roof the height on the instruments is the ground's far below:
    // the line says how far the pad still is.
    if (v.clearance > kLandedClearance)
        advice.up = -v.clearance;
    advice.state = GUIDE_STATE_LAND;
    return advice;
}

GuideAdvice AdviseHook(const HookView& v) {
    GuideAdvice advice;
    if (v.inReach) {
        advice.state = GUIDE_STATE_HOOK;
        return advice;
    }
    ToNoseFrame(v.noseX, v.noseZ, v.apex[0] - v.top[0], v.apex[2] - v.top[2], advice.ahead, advice.right);
    const float up = v.apex[1] + v.rope - v.top[1];
    advice.up = std::fabs(up) < 0.25f * v.reach ? 0 : up;
    advice.state = GUIDE_STATE_MOVE;
    return advice;
}

GuideAdvice AdviseFill(const BucketView& v) {
    GuideAdvice advice;
    ToNoseFrame(v.noseX, v.noseZ, v.place[0] - v.bucket[0], v.place[2] - v.bucket[2], advice.ahead, advice.right);
    advice.state = GUIDE_STATE_MOVE;
    if (std::hypot(advice.ahead, advice.right) > v.place[3])
        return advice;
    advice.ahead = advice.right = 0;
    // Under the surface the water runs in.
    if (v.bucket[1] < 0) {
        advice.state = GUIDE_STATE_HOLD;
        return advice;
    }
    advice.up = std::min(-1.0f, -kDipDepth - v.bucket[1]);
    return advice;
}

GuideAdvice AdviseDrop(const BucketView& v) {
    GuideAdvice advice;
    ToNoseFrame(v.noseX, v.noseZ, v.place[0] - v.bucket[0], v.place[2] - v.bucket[2], advice.ahead, advice.right);
    advice.state = GUIDE_STATE_MOVE;
    const float above = v.bucket[1] - v.ground;
    if (above > kDropHighest)
        advice.up = kDropHeight - above;
    if (std::hypot(advice.ahead, advice.right) > v.place[3] || advice.up != 0)
        return advice;
    advice.ahead = advice.right = 0;
    advice.state = v.full ? GUIDE_STATE_DROP : GUIDE_STATE_NONE;
    return advice;
}

void ComposeGuideLine(GuideKind kind, const GuideAdvice& advice, char* out, size_t size) {
    if (!out || size == 0)
        return;
    std::string line;
    switch (advice.state) {
    case GUIDE_STATE_MOVE: line = MoveLine(kind, advice); break;
    case GUIDE_STATE_NO_HOIST: line = Row(kRowNoHoist); break;
    case GUIDE_STATE_LINE_BLOCKED: line = Row(kRowLineBlocked); break;
    case GUIDE_STATE_LOWERING: line = Row(kRowLowering); break;
    case GUIDE_STATE_WINCHING: line = Row(kRowWinching); break;
    case GUIDE_STATE_RELEASE: line = ReleaseLine(kind); break;
    case GUIDE_STATE_RELEASED_OUTSIDE:
        line = Row(kRowReleasedOutside) + " " + Way(advice.ahead, advice.right) + " " + Row(kRowOfTheLoad);
        break;
    case GUIDE_STATE_HOLD: line = HoldLine(kind); break;
    case GUIDE_STATE_LAND:
        line = Row(kRowLandHere);
        if (advice.up < 0)
            line += " " + Row(kRowComeDown) + " " + Metres(-advice.up) + ".";
        break;
    case GUIDE_STATE_HOOK: line = PressLine(kRowInReachPress, KEY_ROPE, kRowToHook); break;
    case GUIDE_STATE_DROP: line = PressLine(kRowOverTheFlamesPress, KEY_ACTION, kRowToDrop); break;
    default: break;
    }
    if (advice.sinking && !line.empty())
        line += " " + Row(kRowSinking);
    std::snprintf(out, size, "%s", line.c_str());
}

void ComposeGuideLabel(GuideKind kind, float distance, char* out, size_t size) {
    if (out && size > 0)
        std::snprintf(out, size, "%s %s", Row(LabelRow(kind)).c_str(), Metres(distance).c_str());
}

void PictureEdgeToward(float dx, float dy, float width, float height, float inset, float& x, float& y) {
    const float cx = 0.5f * width, cy = 0.5f * height;
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f)
        dy = -1;
    // The ray leaves the inset box through the nearer of its sides.
    const float reachX = std::max(cx - inset, 0.0f), reachY = std::max(cy - inset, 0.0f);
    const float tx = std::fabs(dx) > 1e-6f ? reachX / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? reachY / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    x = cx + dx * t;
    y = cy + dy * t;
}
