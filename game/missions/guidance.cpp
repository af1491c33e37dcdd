// The running mission's places and the advice about the nearest, once a
// frame: what the world holds for each part type, handed to the rules of
// missions/guidance_rules.cpp.
#include "missions/guidance.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "flight/actor.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/models.h"
#include "world/buildings.h"
#include "world/terrain.h"

Guidance g_guidance;

float GuideSurfaceAt(float x, float z) { return std::max(GetLandHeight(x, z), 0.0f); }

namespace {

// The line shows this near a place (level distance from its edge), and this
// near a search area's or a zone's edge.
constexpr float kLineRange = 60;
constexpr float kAreaLineRange = 150;
// Under the winch the line is looked along this much farther than its length,
// to find the surface it would reach.
constexpr float kSurfaceRayExtra = 60;
constexpr int kRayMask = 0x404;  // passes over the helicopter's own bodies and the trees' trunks
// How far below the hull the sinking warning looks for what it would hit.
constexpr float kSinkLookDown = 400;
// How long after a release outside the zone the line says so, in ms of game time.
constexpr unsigned int kReleasedOutsideMs = 12000;
// The flames' heart is looked for this many cells round the fire part's middle,
// and found afresh this often (ms of game time).
constexpr int kFireReach = 20;
constexpr unsigned int kFireLookMs = 500;
// The bucket counts as over the flames' heart this near it.
constexpr float kOverTheFlames = 8;
// The water's marked spot lies in open water a few units deep all round; the
// part's zone round it may take in its shores, where the bucket finds none.
constexpr float kWaterReach = 12;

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

void Copy3(const dVector& v, float out[3]) {
    out[0] = v.m_x;
    out[1] = v.m_y;
    out[2] = v.m_z;
}

float LevelDistance(const dVector& a, const dVector& b) { return std::hypot(a.m_x - b.m_x, a.m_z - b.m_z); }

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

void AddMark(Guidance& g, GuideKind kind, const dVector& base, float radius) {
    if (g.marks >= GUIDE_MARKS_MAX)
        return;
    GuideMark& mark = g.mark[g.marks++];
    mark.kind = kind;
    mark.base = base;
    mark.radius = radius;
    mark.ready = false;
}

void AddZoneMarks(Guidance& g, GuideKind kind, const game_missions_part_t& part) {
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        const float* p = part.m_target[t].m_point;
        if (!part.m_target[t].m_done)
            AddMark(g, kind, dVector(p[0], p[1], p[2], 1), p[3]);
    }
}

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

// The advice becomes the line when the place is near enough.
void Advise(Guidance& g, const GuideAdvice& given, bool near) {
    GuideAdvice advice = given;
    if (btRigidBody* hull = HullBody()) {
        const dVector at = ZAV_PhysicBodyGetMatrix(hull).m_posit;
        const float below = at.m_y - SurfaceBelow(hull, at, kSinkLookDown);
        advice.sinking = SinkingTooFast(-ZAV_PhysicBodyGetLinearVelocity(hull).m_y, below);
    }
    g.advice = advice;
    if (g.focus < 0)
        return;
    const GuideState s = advice.state;
    g.mark[g.focus].ready = s == GUIDE_STATE_LOWERING || s == GUIDE_STATE_WINCHING || s == GUIDE_STATE_RELEASE ||
                            s == GUIDE_STATE_HOLD || s == GUIDE_STATE_LAND || s == GUIDE_STATE_HOOK ||
                            s == GUIDE_STATE_DROP;
    if (near)
        ComposeGuideLine(g.mark[g.focus].kind, advice, g.line, sizeof g.line);
}

// The body of the building a target names, or null.
btRigidBody* BuildingBody(int index) {
    if (index < 0 || index >= MAXBUILDINGS)
        return nullptr;
    const ZAV_PhysicRigid* body = g_physic_building[index].m_physic;
    return body ? body->m_body : nullptr;
}

// The load on the hook, the bucket or the object to sink: the building the
// target of the hooked load names.
btRigidBody* CarriedLoad(const game_missions_part_t& part) {
    if (g_mission_target_index < 0 || g_mission_target_index >= MULTITARGET_MAX)
        return nullptr;
    return BuildingBody(part.m_target[g_mission_target_index].m_index);
}

bool Hooked() { return g_physic_target_rope_joint != nullptr; }

// ---- a hoist ----------------------------------------------------------------------------------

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

void GuideHoist(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    const ZAV_Actor* persons[GUIDE_MARKS_MAX] = {};
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        const game_missions_part_target_t& target = part.m_target[t];
        const ZAV_Actor* person = target.m_done ? nullptr : PersonToHoist(target);
        if (!person || g.marks >= GUIDE_MARKS_MAX)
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
    Copy3(winch, view.winch);
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    view.speed = frame.speed;
    Copy3(person.m_pos, view.feet);
    view.rope = g_rope_len;
    view.surface = SurfaceBelow(hull, winch, g_rope_len + kSurfaceRayExtra);
    view.rescuerOut = g_joint_rope_alt && g_helicopter.m_actor_hero.m_used;
    view.victimHooked = g_helicopter.m_actor_victim.m_used;
    Advise(g, AdviseHoist(view), toEdge <= kLineRange || view.rescuerOut || view.victimHooked);
}

// ---- a load set down, or sunk ------------------------------------------------------------------

// When the hook last let a load go, to say so on the line for a while.
struct ReleaseSeen {
    bool hooked = false;
    unsigned int at = 0;
    bool any = false;
};
ReleaseSeen g_release;

void WatchReleases() {
    const bool hooked = Hooked();
    if (g_release.hooked && !hooked) {
        g_release.at = g_timer;
        g_release.any = true;
    }
    g_release.hooked = hooked;
}

bool RecentlyReleased() { return g_release.any && g_timer - g_release.at < kReleasedOutsideMs; }

SetDownView SetDownOf(const HullFrame& frame, const dVector& load, const GuideMark& mark) {
    SetDownView view;
    Copy3(frame.matrix.m_posit, view.hull);
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    Copy3(load, view.load);
    Copy3(mark.base, view.zone);
    view.zone[3] = mark.radius;
    view.surface = GuideSurfaceAt(view.hull[0], view.hull[2]);
    view.releaseHeight = g_rope_len + ROPE_MIN_DROP_DIST;
    view.hooked = Hooked();
    return view;
}

void GuideSetDown(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    AddZoneMarks(g, GUIDE_SET_DOWN, part);
    btRigidBody* load = CarriedLoad(part);
    if (!load || (!Hooked() && !RecentlyReleased()))
        return;
    const dVector at = ZAV_PhysicBodyGetMatrix(load).m_posit;
    const float toEdge = FocusNearest(g, at);
    if (g.focus < 0)
        return;
    const GuideMark& mark = g.mark[g.focus];
    // A load let go inside its zone is the check's to count: nothing to say.
    if (!Hooked() && LevelDistance(at, mark.base) < mark.radius + 5)
        return;
    Advise(g, AdviseSetDown(SetDownOf(FrameOf(hull), at, mark)), toEdge <= kLineRange || !Hooked());
}

void GuideSink(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    AddZoneMarks(g, GUIDE_SINK, part);
    btRigidBody* load = CarriedLoad(part);
    if (!load || !Hooked())
        return;
    const dVector at = ZAV_PhysicBodyGetMatrix(load).m_posit;
    const float toEdge = FocusNearest(g, at);
    if (g.focus >= 0)
        Advise(g, AdviseSetDown(SetDownOf(FrameOf(hull), at, g.mark[g.focus])), toEdge <= kLineRange);
}

// ---- zones: searched, reached and held, landed in -------------------------------------------

PlaceView PlaceOf(const HullFrame& frame, const dVector& point, const GuideMark& mark) {
    PlaceView view;
    Copy3(point, view.point);
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    Copy3(mark.base, view.place);
    view.place[3] = mark.radius;
    return view;
}

// The hull into a zone (or a search area), or for a part that brings a hooked
// load somewhere, the load.
void GuideSphere(Guidance& g, GuideKind kind, const game_missions_part_t& part, btRigidBody* hull,
                 btRigidBody* tested) {
    AddZoneMarks(g, kind, part);
    const dVector at = ZAV_PhysicBodyGetMatrix(tested).m_posit;
    const float toEdge = FocusNearest(g, at);
    if (g.focus < 0)
        return;
    Advise(g, AdviseSphere(PlaceOf(FrameOf(hull), at, g.mark[g.focus])), toEdge <= kAreaLineRange);
}

// The skids' height over what lies under the hull: a roof, a deck or the
// ground. The hull stands on them this high over its middle.
float SkidsClearance(btRigidBody* hull, const dVector& at) {
    const float standing = g_helicopter.m_model ? std::fabs(g_helicopter.m_model->m_boxMin[1]) : 0;
    return at.m_y - standing - SurfaceBelow(hull, at, kSinkLookDown);
}

void GuideLanding(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    AddZoneMarks(g, GUIDE_LANDING, part);
    const HullFrame frame = FrameOf(hull);
    const float toEdge = FocusNearest(g, frame.matrix.m_posit);
    if (g.focus < 0)
        return;
    PlaceView view = PlaceOf(frame, frame.matrix.m_posit, g.mark[g.focus]);
    view.clearance = SkidsClearance(hull, frame.matrix.m_posit);
    Advise(g, AdviseLanding(view), toEdge <= kLineRange);
}

// ---- a load to hook -----------------------------------------------------------------------------

void GuideHook(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    if (Hooked() || g_helicopter.m_joint_line_index < 0)
        return;
    int targetOf[GUIDE_MARKS_MAX] = {};
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        btRigidBody* load = part.m_target[t].m_done ? nullptr : BuildingBody(part.m_target[t].m_index);
        dVector apex;
        if (!load || !ZAV_PhysicBodyGetJointPosition(load, 0, apex) || g.marks >= GUIDE_MARKS_MAX)
            continue;
        targetOf[g.marks] = t;
        AddMark(g, GUIDE_HOOK, apex, 0);
    }
    const HullFrame frame = FrameOf(hull);
    dVector top = frame.matrix.m_posit;
    ZAV_PhysicBodyGetJointPosition(hull, g_helicopter.m_joint_line_index, top);
    const float toEdge = FocusNearest(g, top);
    if (g.focus < 0)
        return;
    HookView view;
    Copy3(top, view.top);
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    Copy3(g.mark[g.focus].base, view.apex);
    view.rope = g_rope_len;
    view.reach = 2 * g_rope_zone_size;
    view.inReach = g_heli_rope_connect_zone == targetOf[g.focus];
    Advise(g, AdviseHook(view), toEdge <= kLineRange);
}

// ---- the bucket: water and flames ------------------------------------------------------------

BucketView BucketOf(const HullFrame& frame, btRigidBody* bucket, const GuideMark& mark) {
    BucketView view;
    Copy3(ZAV_PhysicBodyGetMatrix(bucket).m_posit, view.bucket);
    view.noseX = frame.noseX;
    view.noseZ = frame.noseZ;
    Copy3(mark.base, view.place);
    view.place[3] = mark.radius;
    view.ground = GuideSurfaceAt(mark.base.m_x, mark.base.m_z);
    view.full = g_heli_water_full;
    return view;
}

void GuideWater(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    for (int t = 0; t < std::min(part.m_target_max, MULTITARGET_MAX); ++t) {
        const float* p = part.m_target[t].m_point;
        AddMark(g, GUIDE_WATER, dVector(p[0], 0, p[2], 1), kWaterReach);
    }
    btRigidBody* bucket = CarriedLoad(part);
    if (!bucket || !Hooked())
        return;
    const float toEdge = FocusNearest(g, ZAV_PhysicBodyGetMatrix(bucket).m_posit);
    if (g.focus >= 0)
        Advise(g, AdviseFill(BucketOf(FrameOf(hull), bucket, g.mark[g.focus])), toEdge <= kLineRange);
}

// The burning cells in the 5 by 5 block round cell (i, j).
int BurningAround(int i, int j) {
    int burning = 0;
    for (int a = std::max(i - 2, 0); a <= std::min(i + 2, TERRAIN_CELLS - 1); ++a)
        for (int b = std::max(j - 2, 0); b <= std::min(j + 2, TERRAIN_CELLS - 1); ++b)
            burning += pole[a][b].fire ? 1 : 0;
    return burning;
}

// Where the flames are thickest round (x, z): the middle of the burning cell
// with the most burning round it. False when nothing burns there.
bool FlamesHeart(float x, float z, float& hx, float& hz) {
    static unsigned int lookedAt = 0;
    static float lastX = 0, lastZ = 0, keptX = 0, keptZ = 0;
    static bool kept = false;
    if (kept && lastX == x && lastZ == z && g_timer - lookedAt < kFireLookMs) {
        hx = keptX;
        hz = keptZ;
        return true;
    }
    const int ci = static_cast<int>(x / TERRAIN_CELL_SIZE), cj = static_cast<int>(z / TERRAIN_CELL_SIZE);
    int best = 0;
    for (int i = std::max(ci - kFireReach, 0); i <= std::min(ci + kFireReach, TERRAIN_CELLS - 1); ++i)
        for (int j = std::max(cj - kFireReach, 0); j <= std::min(cj + kFireReach, TERRAIN_CELLS - 1); ++j) {
            if (!pole[i][j].fire)
                continue;
            const int around = BurningAround(i, j);
            if (around > best) {
                best = around;
                keptX = (static_cast<float>(i) + 0.5f) * TERRAIN_CELL_SIZE;
                keptZ = (static_cast<float>(j) + 0.5f) * TERRAIN_CELL_SIZE;
            }
        }
    kept = best > 0;
    lookedAt = g_timer;
    lastX = x;
    lastZ = z;
    hx = keptX;
    hz = keptZ;
    return kept;
}

void GuideFire(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    if (part.m_target_max < 1)
        return;
    const float* p = part.m_target[0].m_point;
    float x = 0, z = 0;
    if (!FlamesHeart(p[0], p[2], x, z))
        return;
    AddMark(g, GUIDE_FIRE, dVector(x, GuideSurfaceAt(x, z), z, 1), kOverTheFlames);
    btRigidBody* bucket = CarriedLoad(part);
    if (!bucket || !Hooked())
        return;
    const float toEdge = FocusNearest(g, ZAV_PhysicBodyGetMatrix(bucket).m_posit);
    if (g.focus >= 0)
        Advise(g, AdviseDrop(BucketOf(FrameOf(hull), bucket, g.mark[g.focus])), toEdge <= kAreaLineRange);
}

void GuidePart(Guidance& g, const game_missions_part_t& part, btRigidBody* hull) {
    if (IsHoistPart(part)) {
        GuideHoist(g, part, hull);
        return;
    }
    switch (part.m_type) {
    case 1:
        if (part.m_actor)
            GuideSphere(g, part.m_search_point ? GUIDE_SEARCH : GUIDE_ZONE, part, hull, hull);
        break;
    case 2:
        if (part.m_actor)
            GuideLanding(g, part, hull);
        break;
    case 3: GuideHook(g, part, hull); break;
    case 4: GuideSetDown(g, part, hull); break;
    case 5: GuideWater(g, part, hull); break;
    case 6: GuideFire(g, part, hull); break;
    case 9:
        if (btRigidBody* load = Hooked() ? CarriedLoad(part) : nullptr)
            GuideSphere(g, GUIDE_ZONE, part, hull, load);
        break;
    case 10: GuideSink(g, part, hull); break;
    default: break;
    }
}

}  // namespace

void UpdateGuidance() {
    WatchReleases();
    g_guidance = Guidance{};
    const game_missions_part_t* part = g_mission_in_progress && !g_mission_failed ? MissionCurrentPart() : nullptr;
    btRigidBody* hull = HullBody();
    if (part && hull && !g_player_active)
        GuidePart(g_guidance, *part, hull);
}
