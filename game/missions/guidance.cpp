// Where the screen guides the pilot: the current part's places (a person to
// hoist, a zone to set a load down in, an area to search) and the advice of
// the hint line about the nearest of them, from the rules the mission check
// and the people's update apply, so that what the line asks is what counts.
#include "missions/guidance.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/texts.h"
#include "world/buildings.h"
#include "world/terrain.h"

Guidance g_guidance;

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
    kRowRelease,
    kRowReleasedOutside,
    kRowOfTheLoad,
    kRowSearching,
    kRowRightBelow,
};

// The line shows this near a hoist spot or a set-down zone (level distance
// from its edge), and this near a search area's edge.
constexpr float kLineRange = 60;
constexpr float kSearchLineRange = 150;
// A load counts in its zone by its middle within the zone's radius and 5 more
// (the mission check's tested sphere); it is set down well inside that.
constexpr float kCheckedRadius = 5;
// A load is over its zone, to be lowered, this far inside the ring.
constexpr float kReleaseInside = 0.7f;
// A height off by less than this is right.
constexpr float kHeightSlack = 0.5f;
// Under the winch the line is looked along this much farther than its length,
// to find the surface it would reach.
constexpr float kSurfaceRayExtra = 60;
constexpr int kRayMask = 0x404;  // passes over the helicopter's own bodies and the trees' trunks
// How long after a release outside the zone the line says so, in ms of game time.
constexpr unsigned int kReleasedOutsideMs = 12000;

// ---- the rules ---------------------------------------------------------------------------

// (dx, dz) in the helicopter's frame: along the nose and to its right.
void ToNoseFrame(float noseX, float noseZ, float dx, float dz, float& ahead, float& right) {
    ahead = dx * noseX + dz * noseZ;
    right = -dx * noseZ + dz * noseX;
}

std::string Row(int row) {
    if (row < 0 || row >= MAXTEXTS)
        return "";
    const char* t = text[row].ingame;
    return std::string(t, std::strcspn(t, "\r\n"));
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

// Rounded the way the line prints it, so that a height the line would call
// "0 m" off counts as right.
float HeightToGo(float wanted, float now) {
    const float up = wanted - now;
    return std::fabs(up) < kHeightSlack ? 0 : up;
}

}  // namespace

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
    if (ready || over) {
        advice.ahead = 0;
        advice.right = 0;
    }
    return advice;
}

GuideAdvice AdviseSetDown(const SetDownView& v) {
    GuideAdvice advice;
    if (v.hooked) {
        ToNoseFrame(v.noseX, v.noseZ, v.zone[0] - v.load[0], v.zone[2] - v.load[2], advice.ahead, advice.right);
        const bool over = std::hypot(advice.ahead, advice.right) <= kReleaseInside * v.zone[3];
        advice.state = over ? GUIDE_STATE_RELEASE : GUIDE_STATE_MOVE;
        if (over)
            advice.ahead = advice.right = 0;
        return advice;
    }
    // Let go: where the zone lies from the load, to hook it again and move it there.
    ToNoseFrame(v.noseX, v.noseZ, v.zone[0] - v.load[0], v.zone[2] - v.load[2], advice.ahead, advice.right);
    advice.state = GUIDE_STATE_RELEASED_OUTSIDE;
    return advice;
}

float SearchCeiling(const float centre[4], float distance) {
    const float reach = centre[3] + kCheckedRadius;
    if (distance >= reach)
        return centre[1];
    return centre[1] + std::sqrt(reach * reach - distance * distance);
}

GuideAdvice AdviseSearch(const SearchView& v) {
    GuideAdvice advice;
    const float dx = v.centre[0] - v.hull[0], dz = v.centre[2] - v.hull[2];
    const float distance = std::hypot(dx, dz);
    if (distance > v.centre[3]) {
        ToNoseFrame(v.noseX, v.noseZ, dx, dz, advice.ahead, advice.right);
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    // Well under the ceiling: the tested sphere of the hull is 5 units round it.
    const float ceiling = SearchCeiling(v.centre, distance) - kCheckedRadius;
    if (v.hull[1] > ceiling) {
        advice.up = std::min(-1.0f, ceiling - 5 - v.hull[1]);
        advice.state = GUIDE_STATE_MOVE;
        return advice;
    }
    advice.state = GUIDE_STATE_SEARCHING;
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
    case GUIDE_STATE_RELEASE: line = Row(kRowRelease); break;
    case GUIDE_STATE_RELEASED_OUTSIDE:
        line = Row(kRowReleasedOutside) + " " + Way(advice.ahead, advice.right) + " " + Row(kRowOfTheLoad);
        break;
    case GUIDE_STATE_SEARCHING: line = Row(kRowSearching); break;
    default: break;
    }
    std::snprintf(out, size, "%s", line.c_str());
}

// ---- the running mission --------------------------------------------------------------------

namespace {

btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

struct HullFrame {
    dMatrix matrix;
    float noseX = 0, noseZ = 1;
    float speed = 0;
};

// The nose is the hull's right axis, as the cyclic's forward drives it.
HullFrame FrameOf(btRigidBody* hull) {
    HullFrame frame;
    frame.matrix = ZAV_PhysicBodyGetMatrix(hull);
    const dVector& nose = frame.matrix.m_right;
    const float length = std::hypot(nose.m_x, nose.m_z);
    if (length > 1e-3f) {
        frame.noseX = nose.m_x / length;
        frame.noseZ = nose.m_z / length;
    }
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    frame.speed = std::sqrt(v % v);
    return frame;
}

// The highest of what lies under `from` (passing over the hull and the
// trees' trunks) and the sea.
float SurfaceBelow(btRigidBody* hull, const dVector& from, float depth) {
    const btVector3 start(from.m_x, from.m_y, from.m_z);
    btVector3 hit, normal;
    float surface = GetLandHeight(from.m_x, from.m_z);
    if (m_dynamicsWorld && ZAV_PhysicGetRayBody(m_dynamicsWorld, start, start - btVector3(0, depth, 0), kRayMask,
                                                 hull, hit, normal))
        surface = std::max(surface, hit.y());
    return std::max(surface, 0.0f);
}

// The winch: where the hoist's line hangs from the hull, the hull's middle
// for a helicopter without one.
dVector WinchOf(btRigidBody* hull, const HullFrame& frame, bool& hasHoist) {
    dVector winch = frame.matrix.m_posit;
    hasHoist = g_helicopter.m_joint_line_index >= 0 &&
               ZAV_PhysicBodyGetJointPosition(hull, g_helicopter.m_joint_line_index, winch);
    if (!hasHoist)
        winch = frame.matrix.m_posit;
    return winch;
}

const ZAV_Actor* PersonToHoist(const game_missions_part_target_t& target) {
    for (int k = 0; target.m_actor && k < target.m_actor_max; ++k) {
        const int slot = target.m_actor[k].m_index;
        if (slot < 0 || slot >= ACTOR_MAX)
            continue;
        const ZAV_Actor& person = g_actor[slot];
        if (person.m_used && person.m_show && !person.m_dead && person.m_rescue_type == 1)
            return &person;
    }
    return nullptr;
}

bool IsHoistPart(const game_missions_part_t& part) { return part.m_target_actor_action == 1 && part.m_rope_type == 0; }

void AddMark(Guidance& g, GuideKind kind, const dVector& base, float radius) {
    if (g.marks >= GUIDE_MARKS_MAX)
        return;
    GuideMark& mark = g.mark[g.marks++];
    mark.kind = kind;
    mark.base = base;
    mark.radius = radius;
    mark.ready = false;
}

float LevelDistance(const dVector& a, const dVector& b) { return std::hypot(a.m_x - b.m_x, a.m_z - b.m_z); }

// Focus on the mark nearest to `from`; its level distance from the mark's edge.
float FocusNearest(Guidance& g, const dVector& from) {
    float nearest = 1e30f;
    for (int i = 0; i < g.marks; ++i) {
        const float d = LevelDistance(from, g.mark[i].base);
        if (d < nearest) {
            nearest = d;
            g.focus = i;
        }
    }
    return g.focus < 0 ? nearest : std::max(0.0f, nearest - g.mark[g.focus].radius);
}

void GuideHoist(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    const ZAV_Actor* persons[GUIDE_MARKS_MAX] = {};
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        const game_missions_part_target_t& target = part.m_target[t];
        const ZAV_Actor* person = target.m_done ? nullptr : PersonToHoist(target);
        if (!person)
            continue;
        persons[g.marks] = person;
        // The ring is the zone the rescuer can start in, lying where the person is.
        AddMark(g, GUIDE_HOIST, dVector(target.m_point[0], person->m_pos.m_y, target.m_point[2], 1),
                target.m_point[3]);
    }
    const HullFrame frame = FrameOf(hull);
    HoistView view;
    const dVector winch = WinchOf(hull, frame, view.hasHoist);
    const float toEdge = FocusNearest(g, winch);
    if (g.focus < 0)
        return;
    const ZAV_Actor& person = *persons[g.focus];
    view.winch[0] = winch.m_x;
    view.winch[1] = winch.m_y;
    view.winch[2] = winch.m_z;
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    view.speed = frame.speed;
    view.feet[0] = person.m_pos.m_x;
    view.feet[1] = person.m_pos.m_y;
    view.feet[2] = person.m_pos.m_z;
    view.rope = g_rope_len;
    view.surface = SurfaceBelow(hull, winch, g_rope_len + kSurfaceRayExtra);
    view.rescuerOut = g_joint_rope_alt && g_helicopter.m_actor_hero.m_used;
    view.victimHooked = g_helicopter.m_actor_victim.m_used;
    g.advice = AdviseHoist(view);
    g.mark[g.focus].ready = g.advice.state == GUIDE_STATE_LOWERING || g.advice.state == GUIDE_STATE_WINCHING;
    if (toEdge <= kLineRange || view.rescuerOut || view.victimHooked)
        ComposeGuideLine(GUIDE_HOIST, g.advice, g.line, sizeof g.line);
}

// The body of the load a target names, or null.
btRigidBody* LoadBody(const game_missions_part_target_t& target) {
    if (target.m_index < 0 || target.m_index >= MAXBUILDINGS)
        return nullptr;
    const ZAV_PhysicRigid* load = g_physic_building[target.m_index].m_physic;
    return load ? load->m_body : nullptr;
}

// When the hook last let a load go, to say so on the line for a while.
struct ReleaseSeen {
    bool hooked = false;
    unsigned int at = 0;
    bool any = false;
};
ReleaseSeen g_release;

void WatchReleases() {
    const bool hooked = g_physic_target_rope_joint != nullptr;
    if (g_release.hooked && !hooked) {
        g_release.at = g_timer;
        g_release.any = true;
    }
    g_release.hooked = hooked;
}

bool RecentlyReleased() { return g_release.any && g_timer - g_release.at < kReleasedOutsideMs; }

void GuideSetDown(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        const game_missions_part_target_t& target = part.m_target[t];
        if (!target.m_done)
            AddMark(g, GUIDE_SET_DOWN, dVector(target.m_point[0], target.m_point[1], target.m_point[2], 1),
                    target.m_point[3]);
    }
    btRigidBody* load = g_mission_target_index >= 0 && g_mission_target_index < MULTITARGET_MAX
                            ? LoadBody(part.m_target[g_mission_target_index])
                            : nullptr;
    const bool hooked = g_physic_target_rope_joint != nullptr;
    if (!load || (!hooked && !RecentlyReleased()))
        return;
    const dVector at = ZAV_PhysicBodyGetMatrix(load).m_posit;
    const float toEdge = FocusNearest(g, at);
    if (g.focus < 0)
        return;
    const HullFrame frame = FrameOf(hull);
    const GuideMark& mark = g.mark[g.focus];
    SetDownView view;
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    view.load[0] = at.m_x;
    view.load[1] = at.m_y;
    view.load[2] = at.m_z;
    view.zone[0] = mark.base.m_x;
    view.zone[1] = mark.base.m_y;
    view.zone[2] = mark.base.m_z;
    view.zone[3] = mark.radius;
    view.hooked = hooked;
    // A load let go inside its zone is the check's to count: nothing to say.
    const bool inside = LevelDistance(at, mark.base) < mark.radius + kCheckedRadius;
    if (!hooked && inside)
        return;
    g.advice = AdviseSetDown(view);
    g.mark[g.focus].ready = g.advice.state == GUIDE_STATE_RELEASE;
    if (toEdge <= kLineRange || !hooked)
        ComposeGuideLine(GUIDE_SET_DOWN, g.advice, g.line, sizeof g.line);
}

void GuideSearch(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    const game_missions_part_target_t& target = part.m_target[0];
    if (part.m_target_max < 1 || target.m_done)
        return;
    AddMark(g, GUIDE_SEARCH, dVector(target.m_point[0], target.m_point[1], target.m_point[2], 1), target.m_point[3]);
    const HullFrame frame = FrameOf(hull);
    const float toEdge = FocusNearest(g, frame.matrix.m_posit);
    SearchView view;
    view.hull[0] = frame.matrix.m_posit.m_x;
    view.hull[1] = frame.matrix.m_posit.m_y;
    view.hull[2] = frame.matrix.m_posit.m_z;
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    std::copy(target.m_point, target.m_point + 4, view.centre);
    g.advice = AdviseSearch(view);
    g.mark[g.focus].ready = g.advice.state == GUIDE_STATE_SEARCHING;
    if (toEdge <= kSearchLineRange)
        ComposeGuideLine(GUIDE_SEARCH, g.advice, g.line, sizeof g.line);
}

}  // namespace

void UpdateGuidance() {
    WatchReleases();
    g_guidance = Guidance{};
    const game_missions_part_t* part = g_mission_in_progress && !g_mission_failed ? MissionCurrentPart() : nullptr;
    btRigidBody* hull = HullBody();
    if (!part || !hull || g_player_active)
        return;
    if (IsHoistPart(*part))
        GuideHoist(g_guidance, *part, hull);
    else if (part->m_type == 4)
        GuideSetDown(g_guidance, *part, hull);
    else if (part->m_search_point && part->m_actor && part->m_type == 1)
        GuideSearch(g_guidance, *part, hull);
}
