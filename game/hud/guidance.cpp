// The pilot's guidance on the screen: in the world, a ring on the surface as
// big as each place counts and a beam of light over a person to hoist; over
// the picture, a frame round each place with its name and distance (drawn
// after the picture's effects, so it reads through the canopy and at night),
// and the hint line.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "flight/actor.h"
#include "flight/flight.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "missions/guidance.h"
#include "physics/zav_physic.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"

namespace {

constexpr int kRingSegments = 72;
constexpr float kRingLift = 0.3f;          // over the surface, clear of its waves and dents
constexpr float kRingStripWidth = 2;       // a ring's strips, narrow beside the ground's 25-unit cells
constexpr float kOnGroundSlack = 1;        // a mark this near the ground under it lies on the ground
constexpr float kBeamHeight = 90;          // seen over trees and from afar
constexpr float kBeamRadius = 1.2f;
constexpr float kFramePixels = 0.022f;     // the frame's half size, of the screen's height
constexpr float kMarkAbovePerson = ACTOR_H;  // the frame sits round the person's head
constexpr float kLineHeight = 0.74f;       // the hint line's middle, of the screen's height
constexpr float kLineTextSize = 0.5f;
constexpr float kLabelTextSize = 0.4f;
constexpr float kEdgeMargin = 6;          // pixels between a frame's label and the picture's edge

// What the scene's camera was when the world was drawn, to find the places on the picture.
struct SceneCamera {
    GLdouble modelview[16] = {};
    GLdouble projection[16] = {};
    GLint viewport[4] = {};
    bool valid = false;
};
SceneCamera g_scene_camera;

void MarkColour(const GuideMark& mark, float alpha) {
    if (mark.ready)
        glColor4f(0.3f, 1, 0.35f, alpha);
    else if (mark.kind == GUIDE_SEARCH || mark.kind == GUIDE_FIRE)
        glColor4f(1, 0.5f, 0.1f, alpha);
    else
        glColor4f(1, 0.62f, 0.08f, alpha);
}

// A ring lies on what is under it. One on the ground follows the ground, so
// the rises inside a zone tens of units wide do not come through it in
// wedges; one on a deck or a roof lies flat there, lifted only where the
// ground stands higher.
struct RingSurface {
    dVector base;
    bool onGround;
};

RingSurface SurfaceUnder(const dVector& base) {
    return {base, base.m_y <= GuideSurfaceAt(base.m_x, base.m_z) + kOnGroundSlack};
}

float RingHeightAt(const RingSurface& under, float x, float z) {
    const float surface = GuideSurfaceAt(x, z);
    return (under.onGround ? surface : std::max(static_cast<float>(under.base.m_y), surface)) + kRingLift;
}

// A band round the mark from `inner` to `outer`, in strips narrow enough to
// follow the surface between the ground's points.
void DrawSurfaceRing(const RingSurface& under, float inner, float outer) {
    const int strips = std::max(1, static_cast<int>(std::ceil((outer - inner) / kRingStripWidth)));
    for (int strip = 0; strip < strips; ++strip) {
        const float r0 = inner + (outer - inner) * static_cast<float>(strip) / static_cast<float>(strips);
        const float r1 = inner + (outer - inner) * static_cast<float>(strip + 1) / static_cast<float>(strips);
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i <= kRingSegments; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / kRingSegments;
            const float s = std::sin(a), c = std::cos(a);
            for (const float r : {r0, r1}) {
                const float x = static_cast<float>(under.base.m_x) + r * s;
                const float z = static_cast<float>(under.base.m_z) + r * c;
                glVertex3f(x, RingHeightAt(under, x, z), z);
            }
        }
        glEnd();
    }
}

// A column of light, strongest at its foot.
void DrawBeam(const GuideMark& mark) {
    const dVector& b = mark.base;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= 12; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / 12;
        const float x = b.m_x + kBeamRadius * std::sin(a), z = b.m_z + kBeamRadius * std::cos(a);
        MarkColour(mark, 0.55f);
        glVertex3f(x, b.m_y, z);
        MarkColour(mark, 0);
        glVertex3f(x, b.m_y + kBeamHeight, z);
    }
    glEnd();
}

void DrawMarkInWorld(const GuideMark& mark) {
    // An area hundreds of units across, the flames and a load show themselves:
    // the minimap and the frame lead there.
    if (mark.kind == GUIDE_SEARCH || mark.kind == GUIDE_FIRE || mark.kind == GUIDE_HOOK || mark.radius <= 0)
        return;
    const RingSurface under = SurfaceUnder(mark.base);
    // A band that stays a few pixels wide from afar, and a thin edge inside it
    // where the place ends.
    const float band = std::max(0.6f, 0.08f * mark.radius);
    MarkColour(mark, 0.7f);
    DrawSurfaceRing(under, mark.radius - band, mark.radius);
    MarkColour(mark, 0.25f);
    DrawSurfaceRing(under, 0, mark.radius - band);
    if (mark.kind == GUIDE_HOIST) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawBeam(mark);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void KeepSceneCamera() {
    glGetDoublev(GL_MODELVIEW_MATRIX, g_scene_camera.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, g_scene_camera.projection);
    glGetIntegerv(GL_VIEWPORT, g_scene_camera.viewport);
    g_scene_camera.valid = true;
}

// Where a world point lies on the picture, in pixels of the screen; false
// behind the camera or off the picture, with (dx, dy) the way it lies from
// the picture's middle (y up).
bool OnPicture(const dVector& p, float& x, float& y, float& dx, float& dy) {
    if (!g_scene_camera.valid)
        return false;
    const GLdouble* m = g_scene_camera.modelview;
    const GLint* vp = g_scene_camera.viewport;
    if (vp[2] <= 0 || vp[3] <= 0)
        return false;
    // In the camera's own frame: x to the right, y up, looking down -z.
    const double ex = m[0] * p.m_x + m[4] * p.m_y + m[8] * p.m_z + m[12];
    const double ey = m[1] * p.m_x + m[5] * p.m_y + m[9] * p.m_z + m[13];
    const double ez = m[2] * p.m_x + m[6] * p.m_y + m[10] * p.m_z + m[14];
    dx = static_cast<float>(ex);
    dy = static_cast<float>(ey);
    GLdouble sx = 0, sy = 0, sz = 0;
    if (ez >= 0 || gluProject(p.m_x, p.m_y, p.m_z, m, g_scene_camera.projection, vp, &sx, &sy, &sz) != GL_TRUE)
        return false;
    x = static_cast<float>((sx - vp[0]) / vp[2]) * static_cast<float>(scwidth);
    y = static_cast<float>((sy - vp[1]) / vp[3]) * static_cast<float>(scheight);
    dx = x - 0.5f * static_cast<float>(scwidth);
    dy = y - 0.5f * static_cast<float>(scheight);
    return sz > 0 && sz < 1 && x >= 0 && y >= 0 && x <= static_cast<float>(scwidth) &&
           y <= static_cast<float>(scheight);
}

// Four corners of a frame round (x, y).
void DrawFrame(float x, float y, float half) {
    const float arm = 0.45f * half;
    glBegin(GL_LINES);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const float cx = x + static_cast<float>(sx) * half, cy = y + static_cast<float>(sy) * half;
            glVertex2f(cx, cy);
            glVertex2f(cx - static_cast<float>(sx) * arm, cy);
            glVertex2f(cx, cy);
            glVertex2f(cx, cy - static_cast<float>(sy) * arm);
        }
    glEnd();
}

// Text at (x, y) in the guidance's colour over a dark band that keeps it
// readable on snow, sea and sky.
void PrintOnBand(const char* line, float x, float y, float size, unsigned int font, int fontMode) {
    UseFont(font, fontMode);
    glColor4f(1, 0.93f, 0.75f, 1);
    glPrint2dOnBand(x, y, line, size);
}

float HullDistance(const GuideMark& mark) {
    if (!g_helicopter.m_physic || !g_helicopter.m_physic->m_body)
        return 0;
    const dVector h = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_posit;
    return std::hypot(h.m_x - mark.base.m_x, h.m_z - mark.base.m_z);
}

// The place's frame with its name and distance; a place beyond the picture's
// edge or behind the camera (right below the helicopter, or behind it) keeps
// its frame on the edge the way it lies, so the way there always shows.
void DrawMarkOnPicture(const GuideMark& mark) {
    const float distance = HullDistance(mark);
    if (distance > kGuideFrameRange + mark.radius)
        return;
    const float lift = mark.kind == GUIDE_HOIST ? kMarkAbovePerson : 0;
    const float half = kFramePixels * static_cast<float>(scheight);
    const float height = PrintHeight(kLabelTextSize, scwidth, scheight);
    float x = 0, y = 0, dx = 0, dy = 0;
    if (!OnPicture(dVector(mark.base.m_x, mark.base.m_y + lift, mark.base.m_z, 1), x, y, dx, dy)) {
        if (!g_scene_camera.valid)
            return;
        PictureEdgeToward(dx, dy, static_cast<float>(scwidth), static_cast<float>(scheight),
                          half + 2 * height + kEdgeMargin, x, y);
    }
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    MarkColour(mark, 0.95f);
    DrawFrame(x, y, half);
    glLineWidth(1);
    char label[128];
    ComposeGuideLabel(mark.kind, distance, label, sizeof label);
    const float width = PrintWidth(static_cast<int>(std::strlen(label)), kLabelTextSize, scwidth);
    const float left = std::clamp(x - 0.5f * width, kEdgeMargin,
                                  std::max(kEdgeMargin, static_cast<float>(scwidth) - width - kEdgeMargin));
    PrintOnBand(label, left, y - half - 1.4f * height, kLabelTextSize, font_mini, 2);
}

// The hint line, centred.
void DrawHintLine(const char* line) {
    const float width = PrintWidth(static_cast<int>(std::strlen(line)), kLineTextSize, scwidth);
    PrintOnBand(line, 0.5f * (static_cast<float>(scwidth) - width), kLineHeight * static_cast<float>(scheight),
                kLineTextSize, font_script, 1);
}

}  // namespace

void RenderGuideMarks() {
    KeepSceneCamera();
    if (g_guidance.marks == 0)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < g_guidance.marks; ++i)
        DrawMarkInWorld(g_guidance.mark[i]);
    glPopAttrib();
    glColor4f(1, 1, 1, 1);
}

void DrawGuidance() {
    if (g_guidance.marks == 0 && g_guidance.line[0] == 0)
        return;
    // Whatever the world's drawing left on: the faint band must not fall to an
    // alpha test, nor to the world's culling of front faces, which the drawing
    // of the rescuer on the rope leaves on.
    const ScopedCapability noDepth(GL_DEPTH_TEST, false), blending(GL_BLEND, true), noAlphaTest(GL_ALPHA_TEST, false),
        noCulling(GL_CULL_FACE, false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PushScreenProjection();
    for (int i = 0; i < g_guidance.marks; ++i)
        DrawMarkOnPicture(g_guidance.mark[i]);
    if (g_guidance.line[0])
        DrawHintLine(g_guidance.line);
    glColor4f(1, 1, 1, 1);
    UseFont(font_script, 1);
    PopScreenProjection();
}
