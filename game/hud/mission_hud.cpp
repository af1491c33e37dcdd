// What the mission draws over the world: the target and door markers, the
// base zone, the landing ring, the point-time bar, the dialog box and the
// developer overlays, from what the frame's update found (missions/hud_state.h).
#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "world/buildings.h"
#include "world/render_targets.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "physics/zav_physic.h"
#include "physics/zav_physicragdoll.h"

namespace {

constexpr int kKeyY = 89;  // toggles the developer spheres
// gTexture slots: the older dialog box, the point-time bar's frame and fill,
// the developer spheres.
constexpr int kRowBoxTexture = 65;
constexpr int kBarFrameTexture = 34;
constexpr int kBarFillTexture = 38;
constexpr int kDebugSphereTexture = 21;

float ScreenWidth() { return static_cast<float>(scwidth); }
float ScreenHeight() { return static_cast<float>(scheight); }

bool g_debug_spheres = false;   // MissionDebug's overlay is on
bool g_debug_key_held = false;  // Y was down last frame

// A marker breathes by 1% of its size as its spin angle goes round.
float PulsedSize(float size, float angle) { return size + 0.01f * std::sin(angle * kDegToRad); }

// A door's marker fades in over this many units from the pilot.
constexpr float kDoorMarkerRange = 5;

// Null while the helicopter has no physics object, so callers test the result before they use it.
btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

// The pilot's capsule while on foot, else null.
btRigidBody* PilotBody() { return g_player_active && g_physic_player ? g_physic_player->m_body : nullptr; }

// The body must not be null here: the callers in this file check theirs first.
dVector BodyPosition(btRigidBody* body) { return ZAV_PhysicBodyGetMatrix(body).m_posit; }

// The textured square every marker is, turned to the camera.
void DrawMarkerQuad(const dVector& at, float size, float alpha, unsigned int texture) {
    // The corners run from -1 to 1, so the size handed to glScalef is half the marker's side: a
    // size of 0.2 gives a square 0.4 units wide.
    static const float kCorners[12] = {1, -1, 0, -1, -1, 0, -1, 1, 0, 1, 1, 0};
    static const float kTexcoords[8] = {1, 1, 0, 1, 0, 0, 1, 0};
    glPushMatrix();
    glTranslatef(at.m_x, at.m_y, at.m_z);
    // The camera's yaw and pitch are applied negated, yaw first, which turns the square's face
    // back to the viewer wherever the camera looks.
    glRotatef(-cam.rotx, 0, 1, 0);
    glRotatef(-cam.roty, 1, 0, 0);
    glScalef(size, size, size);
    // With a vertex buffer still bound, glVertexPointer would read the address of kCorners as an
    // offset into that buffer instead of as client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off while the square is blended, so that its transparent parts don't hide
    // what is drawn behind it later.
    glDepthMask(GL_FALSE);
    glColor4f(1, 1, 1, alpha);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kTexcoords);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // These are fixed values, not the state found on entry: a caller that had blending or the
    // alpha test on must enable it again after a marker.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
}

// The two door markers of a body, each where the use key boards at it.
void DrawDoorMarkers(btRigidBody* body, const int (&joints)[2], float doorRadius, float angle,
                     unsigned int texture) {
    // Door markers belong to a pilot on foot; once PilotBody gives null, or the craft has no body,
    // nothing is drawn.
    if (!PilotBody() || !body)
        return;
    const float size = PulsedSize(0.2f, angle);
    for (int joint : joints) {
        dVector door;
        // A negative index stands for a door without a joint, and a failed lookup leaves no
        // position to use; either one skips this door while the other is still drawn.
        if (joint < 0 || !ZAV_PhysicBodyGetJointPosition(body, joint, door))
            continue;
        const float alpha = DoorMarkerAlpha(door, doorRadius);
        if (alpha > 0)
            DrawMarkerQuad(door, size, alpha, texture);
    }
}

// The target designates a mission object that the last build placed.
bool TargetHasObject(const game_missions_part_target_t& target) {
    // The index is held under both the mission's own object count and the array's fixed size, so a
    // count larger than the array can't lead past its end.
    if (target.m_index < 0 || target.m_index >= std::min(g_mission.m_object_max, MISSION_OBJECT_MAX))
        return false;
    const int building = g_mission.m_object[target.m_index].m_building;
    return building >= 0 && building < MAXBUILDINGS;
}

// Whatever is not TARGET_MARKER_PUT gets the landing picture, TARGET_MARKER_NONE included, so the
// caller filters that one out first.
unsigned int MarkerTexture(TargetMarker marker) { return marker == TARGET_MARKER_PUT ? gt_put : gt_landing; }

void DrawLandingRing(const LandingRing& ring) {
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    if (ring.ground) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, gt_map_target);
        glColor4f(0.25f, 1, 0.5f, 0.5f * g_landy_len);
        glPushMatrix();
        // The disk is lifted half a unit over the landing point, clear of the surface it would
        // otherwise be buried in or flicker against, then tipped 90 degrees about x to lie flat.
        glTranslatef(ring.point.x(), ring.point.y() + 0.5f, ring.point.z());
        glRotatef(90, 1, 0, 0);
        RenderDisk(0.25f * g_rope_zone_size);
        glPopMatrix();
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
    }
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
}

// ---- dialog lines ----------------------------------------------------------------------------

void AddLine(DialogLines& lines, const char* begin, size_t length) {
    // Lines beyond DIALOG_LINE_MAX are dropped without a sign, so callers may add without counting
    // and lines.count stays a valid bound for the drawing loops.
    if (lines.count >= DIALOG_LINE_MAX)
        return;
    // The terminator goes in at index length, which can equal DIALOG_LINE_CHARS: a line's buffer
    // has to hold one character more than that constant.
    length = std::min<size_t>(length, DIALOG_LINE_CHARS);
    std::memcpy(lines.line[lines.count], begin, length);
    lines.line[lines.count][length] = '\0';
    ++lines.count;
}

// Wraps `rest` at blanks to `width`; a rest without a blank to cut at
// becomes the last line whole (cut to the line length).
void WrapAtBlanks(DialogLines& lines, const char* rest, size_t width) {
    size_t left = std::strlen(rest);
    // Since left is at least width, rest[width] is a character of the text or its terminator. With
    // width 5, "alpha beta" has its blank at index 5: "alpha" becomes a line, the blank is
    // swallowed and "beta" with left 4 ends the loop. A rest of exactly width characters is still
    // cut if it has a blank to cut at.
    while (left >= width && lines.count < DIALOG_LINE_MAX) {
        size_t cut = width;
        if (rest[cut] != ' ') {
            cut = width - 1;
            while (cut >= 1 && rest[cut] != ' ')
                --cut;
        }
        // No blank was found from index 1 on; going on would add an empty line, so the loop stops
        // and the rest is handed over in one piece below.
        if (cut == 0)
            break;
        AddLine(lines, rest, cut);
        rest += cut + 1;
        left -= cut + 1;
    }
    // If the loop ended because the lines ran out, AddLine discards this remainder.
    if (left > 0)
        AddLine(lines, rest, left);
}

// Characters of a line that are printed: the brackets only switch colour.
int PrintedLength(const char* line) {
    // The comparison adds 1 for a printed character and 0 for a bracket, which keeps the centring
    // in PrintDialogLines free of the colour marks.
    int n = 0;
    for (const char* c = line; *c; ++c)
        n += *c != '[' && *c != ']';
    return n;
}

// The dialog's box in screen units 0..1, borders outside the centre.
void DrawDialogBox(const DialogLines& lines, float alpha) {
    // Three lines with a longest of 40 characters give t = 0.024 * 40 * 0.35 = 0.336, so the
    // centre piece spans x 0.315 to 0.709, and a height of 0.096 spans y 0.464 to 0.56. The length
    // is taken with strlen, so colour brackets widen the box although they aren't printed.
    const float u = 0.024f;
    size_t longest = 0;
    for (int j = 0; j < lines.count; ++j)
        longest = std::max(longest, std::strlen(lines.line[j]));
    const float t = u * static_cast<float>(longest) * 0.35f;
    const float x0 = 0.5f - 0.55f * t, x1 = 0.5f + u + 0.55f * t;
    const float centre = 0.5f + 0.5f * u, height = u * static_cast<float>(lines.count + 1);
    const float top = centre + 0.5f * height, bottom = centre - 0.5f * height;
    // Units are fractions of the window, so equal numbers differ in pixels: at 1600 by 900 the
    // side border is 0.02 * 1600 = 32 pixels, and b becomes 0.0356, again 32 pixels of the height.
    // The fallback avoids a division by a zero window height.
    const float side = 0.02f;
    // The top and bottom borders keep their look square on a wide window.
    const float b = ZAV_WIN_H > 0 ? static_cast<float>(ZAV_WIN_W) / static_cast<float>(ZAV_WIN_H) * 0.02f : 0.02f;
    auto quad = [](unsigned int texture, float left, float right, float upper, float lower) {
        DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, left, right, upper, lower);
    };
    glColor4f(1, 1, 1, alpha);
    // The nine pieces share their edge coordinates exactly. An overlap would show as a darker
    // seam, because they are blended with the same alpha.
    quad(g_gui_border_c, x0, x1, top, bottom);
    quad(g_gui_border_l, x0 - side, x0, top, bottom);
    quad(g_gui_border_r, x1, x1 + side, top, bottom);
    quad(g_gui_border_u, x0, x1, top + b, top);
    quad(g_gui_border_d, x0, x1, bottom, bottom - b);
    quad(g_gui_border_lu, x0 - side, x0, top + b, top);
    quad(g_gui_border_ru, x1, x1 + side, top + b, top);
    quad(g_gui_border_ld, x0 - side, x0, bottom, bottom - b);
    quad(g_gui_border_rd, x1, x1 + side, bottom, bottom - b);
}

// Character by character, centred on the window; "[...]" in the highlight colour.
void PrintDialogLines(const DialogLines& lines, float alpha) {
    const float advance = ScreenWidth() * 0.010075f;
    const float gap = 0.025f * ScreenHeight();
    // The block is centred about the window's middle: with three lines and a gap of 25 pixels they
    // stand at +25, 0 and -25 from it.
    const float firstY = static_cast<float>(ZAV_WIN_H) / 2 + 0.5f * gap * static_cast<float>(lines.count - 1);
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, alpha);
    for (int j = 0; j < lines.count; ++j) {
        const float width = ScreenWidth() * 0.00912f * static_cast<float>(PrintedLength(lines.line[j]));
        const float x0 = static_cast<float>(ZAV_WIN_W) / 2 - 0.5f * width;
        const float y = firstY - gap * static_cast<float>(j);
        // Counts printed glyphs, not characters read, so a bracket leaves no hole in the line. The
        // colour is not reset at a line's start: a highlight opened on one line carries over a
        // wrap until its ']' comes.
        int i = 0;
        for (const char* c = lines.line[j]; *c; ++c) {
            if (*c == '[') {
                glColor4f(0.4f, 0.72f, 0.9f, alpha);
            } else if (*c == ']') {
                glColor4f(1, 1, 1, alpha);
            } else {
                const char glyph[2] = {*c, '\0'};
                glPrint(static_cast<int>(x0 + static_cast<float>(i) * advance), static_cast<int>(y), glyph, 1, 0.5f);
                ++i;
            }
        }
    }
}

// Saves both matrices and leaves the modelview one current; DialogLabel undoes this with
// PopScreenProjection, so the two have to push and pop the same stacks.
void PushUnitProjection() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PrintClock(int line, char kind, unsigned int ms) {
    unsigned long h = 0, m = 0, s = 0;
    ZAV_GetTimeHMS(ms, h, m, s);
    char text[48];
    std::snprintf(text, sizeof text, "%c %02lu:%02lu.%02lu", kind, h, m, s);
    const float y = 0.95f * ScreenHeight() - 0.025f * ScreenHeight() * static_cast<float>(line);
    glPrint2d(static_cast<int>(0.7f * ScreenWidth()), static_cast<int>(y), text, 0, 0.3f);
}

void DebugSphere(const dVector& at, float radius) {
    glPushMatrix();
    glTranslatef(at.m_x, at.m_y, at.m_z);
    RenderSphere(radius);
    glPopMatrix();
}

void DebugTargetObjectJoints(const game_missions_part_t& part) {
    const int targets = std::min(part.m_target_max, MULTITARGET_MAX);
    for (int i = 0; i < targets; ++i) {
        // This check comes before the object lookup below, as it is what proves both the object
        // index and the building index to be in range.
        if (!TargetHasObject(part.m_target[i]))
            continue;
        const int b = g_mission.m_object[part.m_target[i].m_index].m_building;
        const ZAV_DynamicObject& object = g_physic_building[b];
        const int type = building[b].typ;
        // The model type is range-checked before it indexes b_model, and a model without joints is
        // passed over because joint 0 is asked for next.
        if (object.m_mass <= 0 || !object.m_physic || type < 0 || type >= MAXBUILDMODEL ||
            b_model[type].GetNumJoints() == 0)
            continue;
        dVector joint;
        if (ZAV_PhysicBodyGetJointPosition(object.m_physic->m_body, 0, joint))
            DebugSphere(joint, g_rope_zone_size);
    }
}

void DrawDebugSpheres() {
    const game_missions_part_t* part = MissionCurrentPart();
    if (part) {
        const int targets = std::min(part->m_target_max, MULTITARGET_MAX);
        for (int i = 0; i < targets; ++i) {
            const game_missions_part_target_t& t = part->m_target[i];
            glColor4f(1, 1, 0.1f, 0.65f);
            // The first three numbers of a point are its centre and the fourth its radius; the
            // explosion point is laid out the same way and drawn in the second colour.
            DebugSphere(dVector(t.m_point[0], t.m_point[1], t.m_point[2], 1), t.m_point[3]);
            glColor4f(0.1f, 1, 1, 0.65f);
            DebugSphere(dVector(t.m_explosion_point[0], t.m_explosion_point[1], t.m_explosion_point[2], 1),
                        t.m_explosion_point[3]);
        }
    }
    glColor4f(1, 1, 1, 0.65f);
    if (btRigidBody* pilot = PilotBody())
        DebugSphere(BodyPosition(pilot), 0.6f);
    if (btRigidBody* hull = HullBody())
        DebugSphere(BodyPosition(hull), 0.25f * vehicle[0].camodl);
    glColor4f(1, 0.2f, 0.2f, 0.65f);
    // The last bone is the rope's free end; its sphere has the radius of the rope's zone, so it
    // can be compared by eye with the joint spheres of the targets.
    if (g_rope.m_ragdoll && g_rope.m_ragdoll->GetBoneCount() > 0) {
        if (btRigidBody* bone = g_rope.m_ragdoll->GetBone(g_rope.m_ragdoll->GetBoneCount() - 1))
            DebugSphere(BodyPosition(bone), g_rope_zone_size);
    }
    // g_joint_position_b is given in the body's own frame, so it goes through the body's matrix to
    // reach world coordinates.
    if (g_physic_rope_alt && g_physic_rope_alt->m_body)
        DebugSphere(ZAV_PhysicBodyGetMatrix(g_physic_rope_alt->m_body).TransformVector(g_joint_position_b),
                    g_rope_zone_size);
    if (part)
        DebugTargetObjectJoints(*part);
}

}  // namespace

// ---- pure parts --------------------------------------------------------------------------------

float MarkerAlpha(float distance, float range) {
    // A quarter is taken off before scaling, so a converted value of 0.25 or less is invisible:
    // 0.65 gives 0.75 * 0.4 = 0.3, and 1 gives 0.5625.
    return 0.75f * std::max(0.0f, ZAV_ConversionBackward(0, range, distance) - 0.25f);
}

float DoorMarkerAlpha(const dVector& door, float doorRadius) {
    const float atDoor = 0.75f;
    // Within the door's reach the strength is constant, whatever the distance, so the marker jumps
    // to 0.75 at the moment PilotAtDoor holds.
    if (PilotAtDoor(door, doorRadius))
        return atDoor;
    btRigidBody* pilot = PilotBody();
    if (!pilot)
        return 0;
    // Half the strength every other marker has there, at most three eighths:
    // plainly fainter than the marker at the door's reach.
    return 0.5f * MarkerAlpha(ZAV_GetDist(BodyPosition(pilot), door), kDoorMarkerRange);
}

unsigned int RemainingTime(unsigned int limit, unsigned int start, unsigned int now) {
    // Both differences are guarded because unsigned values would wrap to huge times. With limit
    // 60000, start 1000 and now 31000 the result is 30000; a start later than now leaves the full
    // limit, and a spent limit gives 0.
    const unsigned int gone = now > start ? now - start : 0;
    return limit > gone ? limit - gone : 0;
}

float PointTimeProgress(unsigned int point_time, unsigned int start, unsigned int now) {
    // Without a point time there is nothing to wait for, so it counts as complete, and the
    // division below is spared a zero. With 20000 to wait and 5000 gone the result is 1 - 15000 /
    // 20000 = 0.25.
    if (point_time == 0)
        return 1;
    return 1 - static_cast<float>(RemainingTime(point_time, start, now)) / static_cast<float>(point_time);
}

TargetMarker TargetMarkerKind(const game_missions_part_t& part, const game_missions_part_target_t& target,
                              bool load_hooked) {
    // The order of the tests matters for type 0: a hooked load in a type 4 part is decided first,
    // then a target with its own object, and what remains is marked just when the part's rope type
    // is -1. For type 1 a hooked load brings the marker back even if the target has an object.
    switch (target.m_point_type) {
    case 0:
        if (load_hooked && part.m_type == 4)
            return TARGET_MARKER_PUT;
        if (!load_hooked && TargetHasObject(target))
            return TARGET_MARKER_NONE;  // the object itself is what to fly to
        return part.m_rope_type == -1 ? TARGET_MARKER_LANDING : TARGET_MARKER_NONE;
    case 1:
        return part.m_type == 2 && (load_hooked || !TargetHasObject(target)) ? TARGET_MARKER_LANDING
                                                                              : TARGET_MARKER_NONE;
    default:
        return TARGET_MARKER_NONE;
    }
}

DialogLines DialogLabelLines(const char* text) {
    DialogLines lines;
    if (!text)
        return lines;
    const size_t length = std::strlen(text);
    // A text this short is one line as it stands, with any '|' left in it. An empty text still
    // makes one empty line, while a null one makes none.
    if (length <= 25) {
        AddLine(lines, text, length);
        return lines;
    }
    // Every '|' ends a line kept whole; the widest of them sets the wrap width.
    size_t width = 26;
    const char* rest = text;
    // Segments of 10 and 32 characters raise the width from 26 to 32, and the text after the last
    // '|' is wrapped to that. Two bars in a row give an empty line; a bar at the very end adds
    // nothing, as no rest is left.
    for (const char* bar = std::strchr(rest, '|'); bar; bar = std::strchr(rest, '|')) {
        const size_t segment = static_cast<size_t>(bar - rest);
        AddLine(lines, rest, segment);
        width = std::max(width, segment);
        rest = bar + 1;
    }
    WrapAtBlanks(lines, rest, width);
    return lines;
}

DialogLines DialogRowLines(const char* row) {
    const size_t kColumn = 30;
    DialogLines lines;
    if (!row)
        return lines;
    const char* rest = row;
    // The row counts up to its first line end, so a trailing return or newline is not printed.
    size_t left = std::strcspn(row, "\r\n");
    // Here a rest of exactly 30 characters stays whole, and rest[30] is readable in the loop. With
    // 40 characters and the last usable blank at index 27, the first line takes 27, the blank is
    // dropped and 12 are left.
    while (left > kColumn && lines.count < DIALOG_LINE_MAX) {
        size_t cut = kColumn;
        while (cut > 0 && rest[cut] != ' ')
            --cut;
        if (cut == 0) {  // a word longer than the column: break it there
            AddLine(lines, rest, kColumn);
            rest += kColumn;
            left -= kColumn;
            continue;
        }
        AddLine(lines, rest, cut);
        rest += cut + 1;
        left -= cut + 1;
    }
    if (left > 0)
        AddLine(lines, rest, left);
    return lines;
}

DialogFade DialogLabelFade(float time) {
    // The fade reaches full strength at time 20. At time 10 it is 0.5, which gives the box 0.375
    // and the text 0.5; the box stays at 0.75 at most so that the scene shows through, and a
    // negative time is invisible.
    const float fade = std::max(0.0f, 0.05f * time);
    return {0.75f * std::min(1.0f, fade), time < 100 ? std::min(1.0f, fade) : 1.0f};
}

// ---- markers -----------------------------------------------------------------------------------

void RenderTargetPoint(dVector posit, unsigned int texture) {
    // In a mission the marker fades by the pilot's or the helicopter's distance, else the camera's.
    dVector viewer(cam.x, cam.y, cam.z, 1);
    if (g_mission.m_part_max > 0) {
        if (btRigidBody* pilot = PilotBody())
            viewer = BodyPosition(pilot);
        else if (btRigidBody* hull = HullBody())
            viewer = BodyPosition(hull);
    }
    const float alpha = MarkerAlpha(ZAV_GetDist(viewer, posit), 10);
    const float size = PulsedSize(1, g_zone_spin);
    // The square reaches one size below its centre, so lifting it by half its size plus 1 keeps
    // its lower edge about half a unit over the point when seen level.
    DrawMarkerQuad(dVector(posit.m_x, posit.m_y + 0.5f * size + 1, posit.m_z, 1), size, alpha, texture);
}

void RenderTargetHeliDoor(unsigned int texture) {
    DrawDoorMarkers(HullBody(), g_helicopter.m_door_joint_index, g_helicopter.m_door_rad, g_heli_door_spin, texture);
}

void RenderTargetAirplaneDoor(unsigned int texture) {
    btRigidBody* body = g_plane_object.m_physic ? g_plane_object.m_physic->m_body : nullptr;
    DrawDoorMarkers(body, g_plane_object.m_door_joint_index, g_plane_object.m_door_rad, g_plane_door_spin, texture);
}

// The unnamed argument is not read; it only sets this overload apart from the one without
// parameters, which calls it.
void RenderCheckpoint(float) {
    if (g_heli_dlc.airplane1.enable)
        RenderTargetAirplaneDoor(gt_flight);
    else
        RenderTargetHeliDoor(gt_flight);
    // Outside a mission the workstation is the one place to point at; the return keeps the target
    // loop to a running mission.
    if (!g_mission_in_progress) {
        RenderTargetPoint(g_workstation, gt_door);
        return;
    }
    const game_missions_part_t* part = MissionCurrentPart();
    if (!part)
        return;
    // An existing rope joint is what counts as a hooked load; it is read once, so all targets of
    // the frame are judged alike.
    const bool hooked = g_physic_target_rope_joint != nullptr;
    const int targets = std::min(part->m_target_max, MULTITARGET_MAX);
    for (int i = 0; i < targets; ++i) {
        const game_missions_part_target_t& target = part->m_target[i];
        if (target.m_done)
            continue;
        const TargetMarker marker = TargetMarkerKind(*part, target, hooked);
        const dVector zone(target.m_point[0], target.m_point[1], target.m_point[2], 1);
        if (marker != TARGET_MARKER_NONE)
            RenderTargetPoint(zone, MarkerTexture(marker));
    }
}

void RenderCheckpoint() {
    // Guide marks are drawn whether or not the markers are shown. The ring has its own flag and
    // comes last, setting the blending it needs itself because a marker leaves blending off.
    RenderGuideMarks();
    if (g_markers_shown)
        RenderCheckpoint(0.0f);
    if (g_landing_ring.shown)
        DrawLandingRing(g_landing_ring);
}

// ---- point-time bar ----------------------------------------------------------------------------

void RenderMissionProgressTime() {
    const game_missions_part_t* part = g_mission_in_progress ? MissionCurrentPart() : nullptr;
    // The bar needs a part with a point time and m_tmp_zone set; without a point time
    // PointTimeProgress would give a full bar.
    if (!part || part->m_point_time == 0 || !g_mission.m_tmp_zone)
        return;
    // A hoist counts only once the rescuer is fully down.
    if (g_helicopter.m_actor_victim_index >= 0 && g_helicopter.m_rescue_rope_len < g_rope_len - 2)
        return;
    const float f = PointTimeProgress(part->m_point_time, g_mission.m_tmp_point_time, g_timer);
    const float cx = 0.5f * ScreenWidth(), cy = 0.61f * ScreenHeight();
    const float w = 0.2f * ScreenHeight(), h = 0.025f * ScreenHeight();
    // The rest of the heads-up layer follows: blending and the depth test are
    // given back as found, else every instrument after the bar would lose its
    // transparency and be cut by the scene's depth.
    const ScopedCapability noDepthTest(GL_DEPTH_TEST, false), blending(GL_BLEND, true);
    PushScreenProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    DrawBQuad(static_cast<int>(gTexture[kBarFrameTexture]), 0, 1, 0, 1, cx - w, cx + w, cy + h, cy - h);
    // The fill samples one texel row of its texture, so its colour follows the progress.
    const float left = cx - 0.95f * w;
    // With f = 0.25 the fill is 2 * 0.25 * 0.945 w = 0.4725 w wide; at f = 1 it ends at cx + 0.94
    // w, just inside the frame.
    DrawBQuad(static_cast<int>(gTexture[kBarFillTexture]), 0.5f, 0.5f, f, f, left, left + 2 * f * 0.945f * w,
              cy + 0.63f * h, cy - 0.62f * h);
    PopScreenProjection();
}

// ---- the mission's time left ----------------------------------------------------------------

namespace {
constexpr int kRowTimeLeft = 56;                 // the in-game text of the words
constexpr unsigned int kTimeRunningOutMs = 120000;  // red from here on
constexpr float kTimeLeftHeight = 0.865f;       // under the clock, of the screen's height
constexpr float kTimeLeftSize = 0.45f;
}  // namespace

std::string MissionTimeLeftText(unsigned int remainingMs) {
    // Seconds are rounded up, so 1 ms left still reads 0:01 and 0:00 appears when the time is
    // really spent.
    const unsigned int seconds = (remainingMs + 999) / 1000;
    const char* words = text[kRowTimeLeft].ingame;
    char line[128];
    // 3725 seconds read 1:02:05, and 125 read 2:05. The precision given to %.*s stops the words
    // before the row's line end, and snprintf cuts what the buffer can't hold.
    if (seconds >= 3600)
        std::snprintf(line, sizeof line, "%.*s %u:%02u:%02u", static_cast<int>(std::strcspn(words, "\r\n")), words,
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(line, sizeof line, "%.*s %u:%02u", static_cast<int>(std::strcspn(words, "\r\n")), words,
                      seconds / 60, seconds % 60);
    return line;
}

void RenderMissionTimeLeft() {
    // A mission time of 0 means no limit, and before the mission's clock has started m_tmp_time is
    // no start to count from.
    if (!g_mission_in_progress || g_mission_failed || g_mission.m_time == 0 || !g_mission.m_clock_started ||
        !MissionCurrentPart())
        return;
    const unsigned int left = RemainingTime(g_mission.m_time, g_mission.m_tmp_time, g_timer);
    const std::string line = MissionTimeLeftText(left);
    const float width = PrintWidth(static_cast<int>(line.size()), kTimeLeftSize, scwidth);
    const float height = PrintHeight(kTimeLeftSize, scwidth, scheight);
    const float x = 0.5f * (ScreenWidth() - width), y = kTimeLeftHeight * ScreenHeight();
    const ScopedCapability noDepthTest(GL_DEPTH_TEST, false), blending(GL_BLEND, true),
        noAlphaTest(GL_ALPHA_TEST, false), noCulling(GL_CULL_FACE, false);
    PushScreenProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The band is plain colour: with texturing on, glRectf would tint it with whatever texture is
    // bound. Texturing has to be back on before the text, whose glyphs need it.
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.45f);
    glRectf(x - 0.6f * height, y - 0.3f * height, x + width + 0.6f * height, y + 1.3f * height);
    glEnable(GL_TEXTURE_2D);
    // The colour goes by milliseconds and the text by rounded-up seconds, so at 119999 ms the line
    // still reads 2:00 but is already red.
    if (left < kTimeRunningOutMs)
        glColor4f(1, 0.35f, 0.25f, 1);
    else
        glColor4f(1, 1, 1, 1);
    UseFont(font_mini, 2);
    glPrint2d(static_cast<int>(x), static_cast<int>(y), line.c_str(), 0, kTimeLeftSize);
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, 1);
    PopScreenProjection();
}

// ---- dialog box --------------------------------------------------------------------------------

void DrawPostedDialogLabels() {
    for (const PostedDialog& dialog : PostedDialogLabels())
        DialogLabel(dialog.text.c_str(), dialog.time, 0);
}

void DialogLabel(const char* text, float time, unsigned /*location*/) {
    if (!text)
        return;
    const DialogLines lines = DialogLabelLines(text);
    const DialogFade fade = DialogLabelFade(time);
    PushUnitProjection();
    // With the depth test off the drawing order decides, hence the box before its text. The end of
    // the function sets fixed values, not those found: depth test and writes on, blending and
    // alpha test off.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    DrawDialogBox(lines, fade.box);
    PrintDialogLines(lines, fade.text);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}

void DialogLabel(int row, float time, int place) {
    // Only place 1 draws a box, and the row is checked here because it indexes the text table
    // directly.
    if (place != 1 || row < 0 || row >= MAXTEXTS)
        return;
    const DialogLines lines = DialogRowLines(text[row].ingame);
    const float lineHeight = 0.02f * ScreenHeight();
    const float half = 0.5f * ScreenWidth();
    const float top = 0.8f * ScreenHeight();
    PushScreenProjection();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The fade takes 20 units of time: at 10 the alpha is 0.5. From 20 to 100 the product exceeds
    // 1 and OpenGL clamps it.
    glColor4f(1, 1, 1, time < 100 ? 0.05f * time : 1);
    // On a screen 1000 high, three lines stand at 780, 760 and 740 and the box ends at 730, ten
    // pixels under the last one.
    const float bottom = top - lineHeight * static_cast<float>(lines.count) - 10;
    DrawBQuad(static_cast<int>(gTexture[kRowBoxTexture]), 0, 1, 0, 1, half - 10, half + 0.42f * ScreenWidth(), top + 10,
              bottom);
    UseFont(font_script, 1);
    for (int j = 0; j < lines.count; ++j) {
        const float y = top - static_cast<float>(j + 1) * lineHeight;
        glPrint(static_cast<int>(half), static_cast<int>(y), lines.line[j], 1, 0.5f);
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    PopScreenProjection();
}

// ---- developer overlays ------------------------------------------------------------------------

void RenderDebugMissionTime() {
    const game_missions_part_t* part = g_mission_in_progress ? MissionCurrentPart() : nullptr;
    if (!part || !showstats)
        return;
    // One reading of the timer serves all the clocks, so they agree with each other within the
    // frame.
    const unsigned int now = g_timer;
    PushScreenProjection();
    UseFont(font_menu, 0);
    glColor4f(0.3f, 0.8f, 0.95f, 0.5f);
    int line = 0;
    // A mission with a limit shows what is left of it, one without shows the time gone. The row
    // number advances only for clocks that are printed, so no gap opens when the part has no time
    // of its own.
    if (g_mission.m_time)
        PrintClock(line++, 'M', RemainingTime(g_mission.m_time, g_mission.m_tmp_time, now));
    else
        PrintClock(line++, 'G', now > g_mission.m_tmp_time ? now - g_mission.m_tmp_time : 0);
    if (part->m_time)
        PrintClock(line++, 'T', RemainingTime(part->m_time, g_mission.m_tmp_part_time, now));
    if (g_mission.m_tmp_zone)
        PrintClock(line++, 'P', RemainingTime(part->m_point_time, g_mission.m_tmp_point_time, now));
    glColor4f(1, 1, 1, 1);
    PopScreenProjection();
}

void MissionDebug() {
    if (!devmode)
        return;
    const bool down = ZAV_GetKeyboardState(kKeyY);
    // The switch flips on the press, not while the key is held, which would toggle it once a
    // frame. The held state is recorded before the mission check, so the key works between
    // missions too.
    if (down && !g_debug_key_held)
        g_debug_spheres = !g_debug_spheres;
    g_debug_key_held = down;
    if (!g_debug_spheres || !g_mission_in_progress)
        return;
    // The saved groups bring back the enables, depth mask, colour and lighting at glPopAttrib. The
    // blend function and the bound texture belong to other groups and stay as set here.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    LightSetupBack();
    glBindTexture(GL_TEXTURE_2D, gTexture[kDebugSphereTexture]);
    DrawDebugSpheres();
    glPopAttrib();
}
