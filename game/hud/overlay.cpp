// The developer's statistics overlay of the in-play frame: the frame rate
// graph and the technical readouts.
#include <GL/glew.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "hud/hud.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/postprocess.h"
#include "world/terrain.h"

namespace {

// Also the number of entries read from wykres_fps, so that array must hold at least this many. The
// graph's texture step of 0.03333 is matched to it: the last point lands at 29 * 0.03333 = 0.967,
// still inside the gradient.
const int kGraphPoints = 30;
const int kTextureBlack = 43;     // "gfx/black.png": the graph's shadow
const int kTextureGradient = 38;  // "gfx/gradient.png": its colour by frame rate

// printf-style text as a string. A result longer than 255 characters is cut, never overrun. The
// arguments are not type-checked here, so each must match its format mark, and a std::string needs
// c_str().
std::string Format(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// The low and medium values by name; anything else is high.
const char* Level(int value, int low, int medium, const char* lowName, const char* mediumName, const char* highName) {
    // Exact matches only, so a value between or below the named steps reads as high: a DRAWRANGE
    // of 150 prints HIGH.
    if (value == low)
        return lowName;
    return value == medium ? mediumName : highName;
}

// Where the flown craft's physics body is: the add-on airplane while it is enabled, else the
// helicopter. With no physics object or no body yet it gives the origin, so the overlay can be
// drawn before a flight is set up.
dVector FlownPosition() {
    const ZAV_PhysicRigid* flown =
        g_heli_dlc.airplane1.enable ? g_plane_object.m_physic : g_helicopter.m_physic;
    if (!flown || !flown->m_body)
        return dVector(0, 0, 0, 1);
    return ZAV_PhysicBodyGetMatrix(flown->m_body).m_posit;
}

// Places are fractions of the screen, measured from the bottom left. The slots are shared by hand
// with other functions: 0.36 is taken by the details line, 0.3 and 0.28 by EditModeLines.
void ReadoutLines(std::vector<OverlayLine>& lines, float frameTime) {
    const dVector flown = FlownPosition();
    lines.push_back({0.7f, 0.5f,
                     Format("FPS: %.1f   %.2f  %.2f, %d", granica_fps, 1 - mnoznik, hdrbrightness, allbuildingcount)});
    lines.push_back({0.7f, 0.48f, Format("CAMPOS: X:%.1f  Y:%.1f  Z:%.1f", cam.x, cam.y, cam.z)});
    lines.push_back({0.7f, 0.46f, Format("CAMANGL: X:%.1f  Y:%.1f  Z:%.1f", cam.rotx, cam.roty, cam.rotz)});
    lines.push_back({0.7f, 0.44f, Format("LAND HEIGHT: %.1f", GetLandHeight(cam.x, cam.z))});
    lines.push_back({0.7f, 0.42f, Format("HELIPOS: X:%.1f  Y:%.1f  Z:%.1f", flown.m_x, flown.m_y, flown.m_z)});
    lines.push_back({0.7f, 0.4f, Format("BLE: %d  %d  %d", ble1, ble2, ble3)});
    lines.push_back({0.7f, 0.2f, Format("FRAME_TIME: %0.07f", frameTime)});
    lines.push_back({0.7f, 0.18f, Format("PHYSICS TIME: %0.7f", std::fabs(g_physic_time))});
    lines.push_back({0.7f, 0.34f, Format("FLARES:%d", ileflar)});
}

void EditModeLines(std::vector<OverlayLine>& lines) {
    int cx = -1, cz = -1;
    OverlayTouchCell(g_touch_point, cx, cz);
    lines.push_back({0.7f, 0.3f, Format("DYNAMIC INDEX: %d, POLE[%d][%d]", g_building_index, cx, cz)});
    lines.push_back(
        {0.7f, 0.28f, Format("TOUCH POINT: %.2f %.2f %.2f", g_touch_point.m_x, g_touch_point.m_y, g_touch_point.m_z)});
}

// The editor's key list while a building is being placed.
void PlacingLines(std::vector<OverlayLine>& lines) {
    // Rows step down by 0.025; the skipped rows at 0.8 and 0.725 part the groups of keys.
    const float x = 0.01f;
    lines.push_back({x, 0.875f, Format("Plus/Minus - CHANGE MODEL: %d/%d", editor.numbuild, MAXBUILDMODEL - 1)});
    lines.push_back({x, 0.85f, Format("Enter - ADD : %d/%d", MAXBUILDINGS, BUILDINGS_MAX - 1)});
    // A negative index means no building is selected.
    lines.push_back({x, 0.825f, g_building_index < 0 ? Format("Delete - REMOVE : %s", "NO SELECTED")
                                                      : Format("Delete - REMOVE : %d", g_building_index)});
    lines.push_back({x, 0.775f, "LSHIFT/LCTRL/WHEEL/WHEEL BUTTON"});
    lines.push_back(
        {x, 0.75f, Format("X,Y,Z - ROTATE (%.01f, %.01f, %.01f)", editor.m_rot_x, editor.m_rot_y, editor.m_rot_z)});
    lines.push_back({x, 0.7f, Format("F5 - CALC NORMAL (%s)", OnOff(editor.m_calc_normal))});
    lines.push_back({x, 0.675f, Format("F6 - AUTO GROUND (%s)", OnOff(editor.m_model_ground))});
    lines.push_back({x, 0.65f, Format("F7 - FORCE GROUND (%s)", OnOff(editor.m_force_ground))});
    // The row at 0.625 stays blank when force ground is off, so the F8 line below never moves.
    if (editor.m_force_ground)
        lines.push_back({x, 0.625f, Format("NUM8, NUM2 - POS Y (%.03f)", editor.m_force_ground_step)});
    lines.push_back({x, 0.6f, "F8 - ALL BUILDING TO LAND"});
}

}  // namespace

std::string OverlayDetailsLine() {
    std::string line = "DETAILS:";
    line += Level(GFXDETAILS, 0, 1, " GFX-LOW", " GFX-MEDIUM", " GFX-HIGH");
    line += Level(texturedetails, 0, 1, " TEX-LOW", " TEX-MEDIUM", " TEX-HIGH");
    // Built anew on each call so that it copies the current settings; a static table would keep
    // those of the first call. Each name brings its own leading blank.
    const struct {
        bool on;
        const char* name;
    } options[] = {{showmotionblur, " MOTIONBLUR"}, {showdof, " DOF"},      {anisotropy, " ANISO"},
                   {showbloom, " BLOOM"},           {ssao_enabled, " SSAO"}};
    for (const auto& option : options)
        if (option.on)
            line += option.name;
    line += Level(DRAWRANGE, 100, 200, " DRAWRANGE:LOW", " DRAWRANGE:MEDIUM", " DRAWRANGE:HIGH");
    return line;
}

// Cells are 25 units wide and the division truncates toward zero: x = 130 gives 5, x = -10 gives
// 0. If either axis falls outside, both become -1, so x = 12475 (cell 499) voids a valid z too.
void OverlayTouchCell(const dVector& point, int& cx, int& cz) {
    cx = static_cast<int>(point.m_x) / 25;
    cz = static_cast<int>(point.m_z) / 25;
    if (cx < -1 || cz < -1 || cx >= 499 || cz >= 499)
        cx = cz = -1;
}

// Only gathers the lines and draws nothing; DrawDeveloperOverlay scales them to pixels.
std::vector<OverlayLine> DeveloperOverlayLines(float frameTime) {
    std::vector<OverlayLine> lines;
    ReadoutLines(lines, frameTime);
    // Kept because its length sets x, at 1/120 of the width per character: 41 characters start at
    // about 0.66.
    const std::string details = OverlayDetailsLine();
    // Ends near the right edge whatever its length.
    lines.push_back({1 - 0.00833334f * static_cast<float>(details.size()), 0.36f, details});
    if (editmode)
        EditModeLines(lines);
    // The key list needs edit mode as well as a building being placed.
    if (editmode && editor.stawianie)
        PlacingLines(lines);
    return lines;
}

namespace {

// The graph twice: its shadow one pixel down, then coloured by the rate.
void DrawFrameRateGraph(float w, float h) {
    float vertices[kGraphPoints * 2], coords[kGraphPoints * 2];
    for (int j = 0; j < kGraphPoints; ++j) {
        // Entry 0 is the rightmost point and later ones run left, to 0.7275 of the width.
        vertices[2 * j] = 0.8f * w - 0.0025f * w * static_cast<float>(j);
        // 60 frames a second stands at 0.61 of the height.
        vertices[2 * j + 1] = 0.55f * h + wykres_fps[j] * 0.001f * h;
        coords[2 * j] = 0.03333f * static_cast<float>(j);
        // 30 frames a second gives 1 - 0.48 = 0.52. The clamp holds the lookup between 0.05 and
        // 0.95, off the gradient's ends.
        coords[2 * j + 1] = 1 - std::fmin(std::fmax(wykres_fps[j] * 0.016f, 0.05f), 0.95f);
    }
    // With a buffer bound, the pointers below would be read as offsets into it, not as these local
    // arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glBindTexture(GL_TEXTURE_2D, gTexture[kTextureBlack]);
    // The shift is undone before the coloured pass, which must come second to lie over the shadow.
    glPushMatrix();
    glTranslatef(0, -1, 0);
    glDrawArrays(GL_LINE_STRIP, 0, kGraphPoints);
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, gTexture[kTextureGradient]);
    glDrawArrays(GL_LINE_STRIP, 0, kGraphPoints);
    // The arrays end with this function, so no later draw may still read from them.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void DrawDeveloperOverlay() {
    if (!showstats)
        return;
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    RenderDebugMissionTime();
    // Read each frame, so the layout follows the current screen size.
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    DrawFrameRateGraph(w, h);
    // CheckPerf2 runs once, before the first line is printed.
    for (const OverlayLine& line : DeveloperOverlayLines(CheckPerf2()))
        glPrint2d(static_cast<int>(line.x * w), static_cast<int>(line.y * h), line.text.c_str(), 0, 0.3f);
}
