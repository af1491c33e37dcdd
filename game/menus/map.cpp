// The hangar map and the minimap. Placements and marker lists are worked out
// first as plain numbers; the drawing only consumes them.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/compass.h"
#include "world/shaders.h"
#include "world/world.h"

bool g_map = false;
bool minimap_disk = true;
unsigned int gt_hangar_map = 0;

int g_bdata[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
int g_bdata_flag[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
bool g_bdata_remove_duplicate = true;

int active_target = 0;
float active_target_step = 0;

namespace {

constexpr float kBin = 1000.0f / 22;  // a bin's side in pixels
constexpr int kMinColumns = 29, kMinRows = 17;

// The minimap window's centre from the bottom-left corner and its map scale.
constexpr float kCentre = 125;
constexpr float kMapScale = 2;
// Half sizes in map pixels of the aircraft's arrow and of the point markers.
constexpr float kArrowHalf = 10, kTargetHalf = 10, kBaseZoneHalf = 5;
// Screen pixels from the window's centre: the ring's inner edge, past which a
// marker goes under the ring and the frame (and past 95 the window cuts it
// off), so its objective gets a marker on the rim; the search area's huge
// marker gets one already from 52.5 out; and where rim markers stand.
constexpr float kRingInner = 80, kSearchRimReach = 52.5f, kRimMarkerRadius = 112.625f;

enum Slot { kLocationIcons = 25, kMinimapFrame = 106, kStripes = 125, kMissionIcons = 130 };

float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

// A pixel coordinate's bin, as a truncation; -1 for what no grid holds.
int BinIndex(float pixels) {
    const float bin = pixels / kBin;
    if (!std::isfinite(bin))
        return -1;
    return static_cast<int>(std::clamp(bin, -1.0f, 1e6f));
}

bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < BinGridColumns() && y < BinGridRows(); }

}  // namespace

float WorldToMapX(float x) { return x / 25 * W() / 500; }
float WorldToMapY(float z) { return H() - (z / 25) * H() / 500; }

// ---- the hangar map's bins -------------------------------------------------------------------

int BinGridColumns() { return std::clamp(static_cast<int>(W() / kBin) + 1, kMinColumns, BDATA_COLUMNS_MAX); }
int BinGridRows() { return std::clamp(static_cast<int>(H() / kBin) + 1, kMinRows, BDATA_ROWS_MAX); }

void ResetBData() {
    for (int x = 0; x < BDATA_COLUMNS_MAX; ++x)
        for (int y = 0; y < BDATA_ROWS_MAX; ++y) {
            g_bdata[x][y] = -1;
            g_bdata_flag[x][y] = 0;
        }
}

bool FindEmptyBData(int tx, int ty, int flag) {
    if (!InGrid(tx, ty))
        return false;
    if (g_bdata_remove_duplicate) {
        if (ZAV_IsFlag(g_bdata_flag[tx][ty], flag))
            return false;
        ZAV_AddFlag(g_bdata_flag[tx][ty], flag);
    }
    // Only bins strictly nearer than bin (0, 0) qualify, and of equally near
    // ones the first met row by row.
    const dVector request(static_cast<float>(tx), 0, static_cast<float>(ty), 0);
    float nearest = ZAV_GetDist2d(request, dVector(0, 0, 0, 0));
    int bx = -1, by = -1;
    for (int y = 0; y < BinGridRows(); ++y)
        for (int x = 0; x < BinGridColumns(); ++x) {
            if (g_bdata[x][y] != -1)
                continue;
            const float d = ZAV_GetDist2d(dVector(static_cast<float>(x), 0, static_cast<float>(y), 0), request);
            if (d < nearest) {
                nearest = d;
                bx = x;
                by = y;
            }
        }
    if (bx < 0)
        return false;
    g_bdata[bx][by] = flag;
    return true;
}

namespace {

void PlaceList(const float* list, int count, int flag) {
    count = std::min(count, MAPDESC_VALUES);
    for (int q = 0; q + 1 < count; q += 2)
        FindEmptyBData(BinIndex(W() * list[q]), BinIndex(H() * list[q + 1]), flag);
}

// A world point's bin, kept clear of the picture's edges.
void PlaceWorldPoint(float x, float z, int flag) {
    const float px = std::clamp(WorldToMapX(x), 2 * kBin, W() - 2 * kBin);
    const float py = std::clamp(WorldToMapY(z), 2 * kBin, H() - kBin);
    FindEmptyBData(BinIndex(px), BinIndex(py), flag);
}

int TargetCount(const game_missions_part_t& part) { return std::clamp(part.m_target_max, 0, MULTITARGET_MAX); }

// Parts that end with the load set down: a delivery, and a sinking whose
// drop zone is marked as a search area in flight.
bool SetsTheLoadDown(const game_missions_part_t& part) { return part.m_type == 4 || part.m_type == 10; }

void PlacePart(const game_missions_part_t& part) {
    const int targets = TargetCount(part);
    // A drop zone reads as a place to set the load down, not as a search
    // for someone: the search area's icon is a person.
    if (SetsTheLoadDown(part)) {
        for (int t = 0; t < targets; ++t)
            PlaceWorldPoint(part.m_target[t].m_point[0], part.m_target[t].m_point[2], 64);
        return;
    }
    if (part.m_search_point) {
        PlaceWorldPoint(part.m_search_point_pos[0], part.m_search_point_pos[1], 16);
        return;
    }
    if (part.m_type == 3) {
        const int objects = std::clamp(g_mission.m_object_max, 0, MISSION_OBJECT_MAX);
        for (int i = 0; i < objects; ++i)
            for (int t = 0; t < targets; ++t)
                if (part.m_target[t].m_index == i)
                    PlaceWorldPoint(g_mission.m_object[i].m_posit.m_x, g_mission.m_object[i].m_posit.m_z, 32);
        return;
    }
    for (int t = 0; t < targets; ++t)
        PlaceWorldPoint(part.m_target[t].m_point[0], part.m_target[t].m_point[2], 128);
}

// An icon's picture: its strip, the cell's u range and its size in bins.
struct IconLook {
    int slot;
    float u;
    bool twoBins;
};

bool IconFor(int flag, IconLook& look) {
    switch (flag) {
        case 1: look = {kLocationIcons, 0.75f, false}; return true;
        case 2: look = {kLocationIcons, 0, false}; return true;
        case 4: look = {kLocationIcons, 0.25f, false}; return true;
        case 8: look = {kLocationIcons, 0.5f, false}; return true;
        case 16: look = {kMissionIcons, 0.25f, true}; return true;
        case 32: look = {kMissionIcons, 0.75f, true}; return true;
        case 64: look = {kMissionIcons, 0.5f, true}; return true;
        case 128: look = {kMissionIcons, 0, true}; return true;
        default: return false;
    }
}

void DrawIcons() {
    for (int y = 0; y < BinGridRows(); ++y)
        for (int x = 0; x < BinGridColumns(); ++x) {
            IconLook look{};
            if (!IconFor(g_bdata[x][y], look))
                continue;
            const float cx = kBin * static_cast<float>(x), cy = kBin * static_cast<float>(y);
            const int tex = static_cast<int>(gTexture[look.slot]);
            // A mission icon spans two bins and stands half a bin higher.
            if (look.twoBins)
                DrawBQuad(tex, look.u, look.u + 0.25f, 1, 0, cx - kBin, cx + kBin, cy + 1.5f * kBin, cy - kBin / 2);
            else
                DrawBQuad(tex, look.u, look.u + 0.25f, 1, 0, cx - kBin / 2, cx + kBin / 2, cy + kBin / 2,
                          cy - kBin / 2);
        }
}

}  // namespace

void PlaceMapLocations() {
    PlaceList(mapdesc.helipads, mapdesc.hpile, 1);
    PlaceList(mapdesc.hospitals, mapdesc.hsile, 2);
    PlaceList(mapdesc.ports, mapdesc.ptile, 4);
    PlaceList(mapdesc.airports, mapdesc.apile, 8);
}

void PlaceMissionObjectives() {
    if (!g_mission.m_part)
        return;
    for (int p = 0; p < g_mission.m_part_max; ++p)
        PlacePart(g_mission.m_part[p]);
}

void RenderMapToTexture() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_hangar_map, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);

    useAlphamap();
    DrawBQuad(static_cast<int>(topomap), 0, 1, 1, 0, 0, W(), H(), 0);
    glUseProgram(0);

    ResetBData();
    PlaceMapLocations();
    PlaceMissionObjectives();
    DrawIcons();

    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// ---- the minimap's objectives ----------------------------------------------------------------

namespace {

bool BodyPoint(const ZAV_PhysicRigid* body, float& x, float& z) {
    if (!body || !body->m_body)
        return false;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body->m_body);
    x = m[3].m_x;
    z = m[3].m_z;
    return true;
}

// A target's building, when its index names one that has a body.
const ZAV_PhysicRigid* TargetBuilding(int index) {
    if (index < 0 || index >= MAXBUILDINGS || index >= BUILDINGS_MAX)
        return nullptr;
    return g_physic_building[index].m_physic;
}

bool BuildingPoint(int index, float& x, float& z) { return BodyPoint(TargetBuilding(index), x, z); }

MinimapMarker Marker(float worldX, float worldZ, float halfWidth, float halfHeight, float r, float g, float b,
                     float a) {
    return {WorldToMapX(worldX), WorldToMapY(worldZ), halfWidth, halfHeight, {r, g, b, a}};
}

using Colour4 = std::array<float, 4>;

MinimapMarker Marker(float worldX, float worldZ, float halfWidth, float halfHeight, const Colour4& c) {
    return Marker(worldX, worldZ, halfWidth, halfHeight, c[0], c[1], c[2], c[3]);
}

// The base zone's green, for its marker, its pointer on the rim and its
// distance alike: in red and white they read, after a mission, as the
// finished mission's target still waiting.
constexpr Colour4 kBaseZoneColour = {0.2f, 1, 0.3f, 1};

// A map point's distance from the centre object in screen pixels and its
// bearing on the map in degrees, clockwise from up.
struct Bearing {
    float screenPixels;
    float degrees;
};

Bearing BearingTo(const MinimapView& view, float tx, float ty) {
    const float dx = (view.mx - tx) / view.aspect, dy = view.my - ty;
    return {kMapScale * std::hypot(dx, dy), fast_atan2f(dx, dy) / kDegToRad + 180};
}

// The map point that many screen pixels out from the centre on a bearing.
void PointOut(const MinimapView& view, float degrees, float screenPixels, float& x, float& y) {
    x = view.mx + screenPixels / kMapScale * view.aspect * std::sin(degrees * kDegToRad);
    y = view.my + screenPixels / kMapScale * std::cos(degrees * kDegToRad);
}

// Close in, a marker lay under the aircraft's arrow at the window's centre (a
// hundred units are some 11 pixels, the arrow's half width at 720 pixels
// high). Such a marker moves out along its bearing until the two pictures no
// longer meet, so it still shows which way the objective lies; its label says
// how far.
MinimapMarker ClearOfTheArrow(const MinimapView& view, MinimapMarker m) {
    const float clear = kMapScale / view.aspect * (kArrowHalf + m.halfWidth);
    const Bearing b = BearingTo(view, m.x, m.y);
    if (b.screenPixels < clear)
        PointOut(view, b.degrees, clear, m.x, m.y);
    return m;
}

// The load on the rope hangs under the arrow; where it goes is marked instead.
bool HangsOnTheRope(const ZAV_PhysicRigid* body) {
    return g_physic_target_rope_joint && body && &g_physic_target_rope_joint->getRigidBodyA() == body->m_body;
}

// The current part of a running mission, or null: without one the minimap
// shows the base zone as it does between missions.
const game_missions_part_t* RunningPart() {
    return g_mission_in_progress ? MissionCurrentPart() : nullptr;
}

// Where a pending target stands: its building for a hook part (type 3), its
// point for every other type. The parts after a hook name the same building,
// which then hangs under the helicopter: pointing at it, the rim showed the
// way to nowhere while the load was carried to its drop zone. False for a
// type-3 target without a building.
bool PendingTargetPoint(const game_missions_part_t& part, const game_missions_part_target_t& target, float& x,
                        float& z) {
    if (part.m_type == 3)
        return BuildingPoint(target.m_index, x, z);
    x = target.m_point[0];
    z = target.m_point[2];
    return true;
}

void AdvanceActiveTarget(int pending) {
    active_target_step += 0.01f * g_rt;
    if (active_target_step > 1) {
        active_target_step = 0;
        ++active_target;
    }
    if (active_target >= pending)
        active_target = 0;
}

}  // namespace

std::vector<MinimapMarker> MinimapObjectiveMarkers(const MinimapView& view) {
    const float a = view.aspect;
    const game_missions_part_t* part = RunningPart();
    if (!part)
        return {ClearOfTheArrow(
            view, Marker(g_workstation.m_x, g_workstation.m_z, kBaseZoneHalf, kBaseZoneHalf / a, kBaseZoneColour))};
    // The search area's marker is six half sizes wide and see-through: no arrow hides it.
    if (part->m_search_point)
        return {Marker(part->m_search_point_pos[0], part->m_search_point_pos[1], 3 * view.pulseWidth,
                       3 * view.pulseHeight, 1, 0.5f, 0.1f, 0.3f)};
    std::vector<MinimapMarker> markers;
    const int targets = TargetCount(*part);
    auto add = [&](float x, float z, bool done) {
        const Colour4 yellow = {1, 1, 0.1f, done ? 0.25f : 1};
        markers.push_back(ClearOfTheArrow(view, Marker(x, z, kTargetHalf, kTargetHalf / a, yellow)));
    };
    if (part->m_type >= 3)
        for (int t = 0; t < targets; ++t) {
            const ZAV_PhysicRigid* building = TargetBuilding(part->m_target[t].m_index);
            float x = 0, z = 0;
            if (!HangsOnTheRope(building) && BodyPoint(building, x, z))
                add(x, z, part->m_target[t].m_done);
        }
    if (part->m_type != 3)
        for (int t = 0; t < targets; ++t)
            add(part->m_target[t].m_point[0], part->m_target[t].m_point[2], part->m_target[t].m_done);
    return markers;
}

namespace {

// How an objective shows at the rim: its marker's half sizes and colour, the
// label's colour, and from how far out (screen pixels) the marker shows. A
// label-only objective has its label at every distance.
struct RimLook {
    float halfWidth, halfHeight;
    Colour4 marker, label;
    float markerBeyond;
    bool labelAlways;
};

// The rim entry of an objective at world (x, z); false when it has neither a
// marker nor a label.
bool RimObjective(const MinimapView& view, float x, float z, const RimLook& look, MinimapRimObjective& out) {
    const Bearing b = BearingTo(view, WorldToMapX(x), WorldToMapY(z));
    out.markerShown = b.screenPixels > look.markerBeyond;
    if (!out.markerShown && !look.labelAlways)
        return false;
    out.marker = {0, 0, look.halfWidth, look.halfHeight, {}};
    PointOut(view, b.degrees, kRimMarkerRadius, out.marker.x, out.marker.y);
    std::copy(look.marker.begin(), look.marker.end(), out.marker.colour);
    out.distance = std::hypot(x - view.worldX, z - view.worldZ);
    out.directionDegrees = b.degrees;
    std::copy(look.label.begin(), look.label.end(), out.labelColour);
    return true;
}

}  // namespace

std::vector<MinimapRimObjective> MinimapRimObjectives(const MinimapView& view) {
    std::vector<MinimapRimObjective> rim;
    MinimapRimObjective one{};
    const game_missions_part_t* part = RunningPart();
    if (!part) {
        const RimLook base{view.pulseWidth / 2, view.pulseHeight / 2, kBaseZoneColour, kBaseZoneColour, kRingInner,
                           true};
        if (RimObjective(view, g_workstation.m_x, g_workstation.m_z, base, one))
            rim.push_back(one);
        return rim;
    }
    if (part->m_search_point) {
        const RimLook search{view.pulseWidth, view.pulseHeight, {1, 0, 0, 1}, {1, 1, 1, 1}, kSearchRimReach, false};
        if (RimObjective(view, part->m_search_point_pos[0], part->m_search_point_pos[1], search, one))
            rim.push_back(one);
        return rim;
    }
    const int targets = TargetCount(*part);
    int pending = 0;
    for (int t = 0; t < targets; ++t)
        pending += part->m_target[t].m_done ? 0 : 1;
    AdvanceActiveTarget(pending);
    int k = 0;
    for (int t = 0; t < targets; ++t) {
        const game_missions_part_target_t& target = part->m_target[t];
        if (target.m_done)
            continue;
        float x = 0, z = 0;
        const float alpha = k == active_target ? 1 : 0.2f;
        ++k;
        const RimLook pending{view.pulseWidth, view.pulseHeight, {1, 0, 0, alpha}, {1, 1, 1, alpha}, kRingInner, true};
        if (PendingTargetPoint(*part, target, x, z) && RimObjective(view, x, z, pending, one))
            rim.push_back(one);
    }
    return rim;
}

std::string MinimapDistanceText(float distance) {
    char text[48];
    if (!std::isfinite(distance))
        distance = 0;
    distance = std::clamp(distance, -1e9f, 1e9f);
    if (distance <= 1000)
        std::snprintf(text, sizeof text, " %03.0f m", static_cast<double>(distance));
    else
        std::snprintf(text, sizeof text, " %.3f km", static_cast<double>(distance / 1000));
    return text;
}

void MinimapLabelPosition(float directionDegrees, float cameraHeading, int& x, int& y) {
    const float phi = (directionDegrees - cameraHeading) * kDegToRad;
    x = static_cast<int>(kCentre + 110 * std::sin(phi));
    y = static_cast<int>(kCentre + 110 * std::cos(phi));
}

// ---- the minimap's drawing -------------------------------------------------------------------

namespace {

float scale_size_angle = 0;  // the markers' pulse, degrees fed to sin as radians
float minimap_aspect = 0;    // W / H, fixed by the first minimap frame

void Colour(const float* c) { glColor4f(c[0], c[1], c[2], c[3]); }

void DrawMarker(const MinimapMarker& m) {
    Colour(m.colour);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 1, 0, m.x - m.halfWidth, m.x + m.halfWidth,
              m.y + m.halfHeight, m.y - m.halfHeight);
}

// The half size of the window's backdrop, the largest thing drawn around its centre.
constexpr float kBackdropHalf = 105;

// The window's backdrop, then its shape into stencil bit 1 that clips the map.
void StencilWindow() {
    glClear(GL_STENCIL_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(kCentre, kCentre, 0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.25f);
    if (minimap_disk)
        RenderDisk(95);
    else
        DrawBQuad(-1, 0, 1, 0, 1, -kBackdropHalf, kBackdropHalf, -kBackdropHalf, kBackdropHalf);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    if (minimap_disk)
        RenderDisk(95);
    else
        DrawBQuad(-1, 0, 1, 0, 1, -100, 100, -100, 100);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

// The map turned with the camera, the centre object at the window's centre.
void EnterMapFrame(const MinimapView& view) {
    const float a = view.aspect;
    glTranslatef(kCentre, kCentre, 0);
    glRotatef(cam.rotx, 0, 0, 1);
    glTranslatef(-(kMapScale / a) * view.mx, -kMapScale * view.my, 0);
    glScalef(kMapScale / a, kMapScale, 1);
}

// An arrow turned by the nose's first angle: its picture points down, south,
// the way a first angle of 0 points, so it shows the nose's bearing on the
// north-up map.
void DrawArrow(const ZAV_PhysicRigid* body, float extraTurn, float half, float aspect) {
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body->m_body);
    const float heading = ZAV_PhysicBodyGetAngleXYZ(body->m_body).m_x;
    glPushMatrix();
    glTranslatef(WorldToMapX(m[3].m_x), WorldToMapY(m[3].m_z), 0);
    glScalef(aspect, 1, 1);
    glRotatef(heading + extraTurn, 0, 0, 1);
    glScalef(1 / aspect, 1, 1);
    DrawBQuad(static_cast<int>(gt_map_arrow), 0, 1, 1, 0, -half, half, half / aspect, -half / aspect);
    glPopMatrix();
}

void DrawMap(const MinimapView& view) {
    glColor4f(1, 1, 1, 1);
    glEnable(GL_ALPHA_TEST);
    // The surroundings take the picture's corner colour.
    DrawBQuad(static_cast<int>(minimaptex), 0, 0, 0, 0, -W(), 2 * W(), 2 * H(), -H());
    DrawBQuad(static_cast<int>(minimaptex), 0, 1, 1, 0, 0, W(), H(), 0);
    DrawBQuad(static_cast<int>(gTexture[kStripes]), 0, 1, 1, 0, 0, W(), H(), 0);
    glDisable(GL_ALPHA_TEST);
    for (const MinimapMarker& m : MinimapObjectiveMarkers(view))
        DrawMarker(m);
}

void DrawRing() {
    glPushMatrix();
    glTranslatef(kCentre, kCentre, 0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.25f);
    glCullFace(GL_BACK);
    if (g_quadratic)
        gluPartialDisk(g_quadratic, 80, 85, 30, 30, 0, 360);
    glCullFace(GL_FRONT);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
}

void DrawFrame() {
    glPushMatrix();
    glTranslatef(kCentre, kCentre, 0);
    DrawBQuad(static_cast<int>(gTexture[kMinimapFrame]), 0, 1, 0, 1, -105, 105, 105, -105);
    glPopMatrix();
}

void DrawLabels(const std::vector<MinimapRimObjective>& rim) {
    for (const MinimapRimObjective& o : rim) {
        int x = 0, y = 0;
        MinimapLabelPosition(o.directionDegrees, cam.rotx, x, y);
        Colour(o.labelColour);
        glPrint2d(x, y, MinimapDistanceText(o.distance).c_str(), 0, 0.37f);
    }
}

// The body the minimap centres on: the pilot on foot, else the flown aircraft.
const ZAV_PhysicRigid* CentreBody(const ZAV_PhysicRigid* aircraft) {
    return g_player_active ? g_physic_player : aircraft;
}

bool Live(const ZAV_PhysicRigid* body) { return body && body->m_body; }

}  // namespace

void RenderMap() {
    if (!g_map)
        return;
    if (minimap_aspect == 0)
        minimap_aspect = W() / H();
    const ZAV_PhysicRigid* aircraft = g_heli_dlc.airplane1.enable ? g_plane_object.m_physic : g_helicopter.m_physic;
    const ZAV_PhysicRigid* centre = CentreBody(aircraft);
    if (!Live(aircraft) || !Live(centre))
        return;

    scale_size_angle += 0.075f * g_rt;
    if (scale_size_angle > 360)
        scale_size_angle -= 360;
    const float s = 0.25f * std::sin(scale_size_angle);
    MinimapView view{};
    view.aspect = minimap_aspect;
    view.pulseWidth = 10 + 10 * s;
    view.pulseHeight = (10 + 10 * s) / view.aspect;
    BodyPoint(centre, view.worldX, view.worldZ);
    view.mx = WorldToMapX(view.worldX);
    view.my = WorldToMapY(view.worldZ);

    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    // The stencil clear and the map's quads, which reach far past the window, touch only its box.
    ScissorAroundSquare(kCentre, kCentre, kBackdropHalf);
    StencilWindow();
    EnterMapFrame(view);
    DrawMap(view);
    glColor4f(0.2f, 0.2f, 1.1f, 1);
    DrawArrow(aircraft, g_heli_dlc.airplane1.enable ? compass::kAirplaneNoseTurn : 0, kArrowHalf, view.aspect);
    if (g_player_active) {
        glColor4f(0.1f, 1, 0.1f, 1);
        DrawArrow(g_physic_player, compass::kPilotViewTurn, 8.5f, view.aspect);
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();

    DrawRing();
    const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(view);
    glPushMatrix();
    EnterMapFrame(view);
    for (const MinimapRimObjective& o : rim)
        if (o.markerShown)
            DrawMarker(o.marker);
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
    DrawFrame();
    DrawLabels(rim);
    glColor4f(1, 1, 1, 1);
}
