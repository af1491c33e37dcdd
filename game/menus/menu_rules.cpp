// The main menu's rules, apart from its window: where the tilted panel's rows
// are on the screen, which row and which part of it the pointer is on, and how
// the option, map and steering rows step. The menu loop feeds them its input
// and acts on what they return.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "menus/menus.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "sys_files.h"
#include "world/world.h"

namespace {

// The row kinds of each page, indexed by the page code: 0 no row, 1 a button,
// 2 a button with a value box.
constexpr int kRowKinds[kMenuPages][kMenuRows] = {
    // options: 0 to 14 values, 16 back
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 0, 0},
    // main page: resume, play, options, map, steering, controls, profiles, credits, exit
    {0, 0, 1, 1, 1, 0, 2, 0, 2, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    // controls pages 1 and 2: thirteen actions, then the two page rows
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0},
    // controls page 3: five actions
    {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
};

constexpr int kResumeRow = 2;
constexpr int kMapRow = 6;
constexpr int kControlsPageRow = 14;  // the first of a controls page's two page rows
// Menu texts of the main page's play row.
constexpr int kTextPlay = 1, kTextAbandonMission = 27, kTextBackToTheHangar = 34;

// n/1280 of the width and n/720 of the height, in whole pixels.
int OfWidth(int n, int w) { return n * w / 1280; }
int OfHeight(int n, int h) { return n * h / 720; }

bool ValidPage(int page) { return page >= 0 && page < kMenuPages; }
bool ValidRow(int row) { return row >= 0 && row < kMenuRows; }

// One tenth up or down, kept on the tenths so that ten steps reach 1 exactly.
bool StepVolume(float& volume, int dir) {
    const float before = volume;
    volume = std::clamp(std::round((volume + 0.1f * static_cast<float>(dir)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    return volume != before;
}

bool StepInt(int& value, int dir, int low, int high) {
    const int before = value;
    value = std::clamp(value + dir, low, high);
    return value != before;
}

// Right switches on, Left off.
bool StepSwitch(bool& value, int dir) {
    const bool before = value;
    value = dir > 0;
    return value != before;
}

// Only among the listed modes: with none listed the choice stays as it is.
bool StepVideoMode(int dir) {
    const int listed = std::min(maxresolutions, MAX_RESOLUTIONS);
    if (listed <= 0)
        return false;
    return StepInt(menures, dir, 0, listed - 1);
}

// -1 (off), 0 (the smoothing pass), 8 (both passes): one step per press.
bool StepAntialias(int dir) {
    const int before = antialias;
    if (dir > 0)
        antialias = antialias < 0 ? 0 : 8;
    else
        antialias = antialias > 0 ? 0 : -1;
    return antialias != before;
}

// 100, 200 or 300, the trees' range following at half of it.
bool StepDrawRange(int dir) {
    const int before = DRAWRANGE;
    const int step = std::clamp(DRAWRANGE / 100 + dir, 1, 3);
    DRAWRANGE = 100 * step;
    MAXTREESRANGE = 50 * step;
    return DRAWRANGE != before;
}

const char* MenuText(int row) { return text[row].menu; }
const char* ValueText(int row) { return text[row].script; }

// The map row's words: "Map", and what it says when an arrow finds no map.
constexpr int kTextMap = 16, kTextOpensWhenFinished = 76, kTextNoMapBefore = 77;

// A switch row: off shows the way on, on the way off.
void SwitchText(char* out, size_t size, const char* label, bool on, const char* on_text, const char* off_text) {
    if (on)
        snprintf(out, size, "%s < %s", label, on_text);
    else
        snprintf(out, size, "%s %s >", label, off_text);
}

// A three-step row: the lowest shows only the way up, the highest only the way down.
void ThreeStepText(char* out, size_t size, const char* label, int step, const char* low, const char* mid,
                   const char* high) {
    if (step <= 0)
        snprintf(out, size, "%s %s>", label, low);
    else if (step == 1)
        snprintf(out, size, "%s < %s >", label, mid);
    else
        snprintf(out, size, "%s < %s", label, high);
}

void VolumeText(char* out, size_t size, const char* label, float volume) {
    const double tenths = static_cast<double>(volume) * 10.0;
    if (volume <= 0.05f)
        snprintf(out, size, "%s %.0f >", label, 0.0);
    else if (volume >= 1.0f)
        snprintf(out, size, "%s < %.0f", label, tenths);
    else
        snprintf(out, size, "%s < %.0f >", label, tenths);
}

}  // namespace

const int* MenuRowKinds(int page) { return ValidPage(page) ? kRowKinds[page] : nullptr; }

MenuQuad MenuHitQuad(int row, int w, int h) {
    const float xl = static_cast<float>(OfWidth(66, w));
    const float xr = static_cast<float>(OfWidth(894, w));
    const float q = static_cast<float>(row);
    const float y0 = static_cast<float>(OfHeight(54, h) - 1) + q * static_cast<float>(OfHeight(38, h));
    const float y3 = y0 + static_cast<float>(OfHeight(93, h) - OfHeight(54, h));
    const float y1 = static_cast<float>(OfHeight(151, h)) + q * 26.5f * static_cast<float>(h) / 720.0f;
    const float y2 = static_cast<float>(OfHeight(177, h)) + q * 26.5f * static_cast<float>(h) / 720.0f;
    return {{{xl, y0}, {xr, y1}, {xr, y2}, {xl, y3}}};
}

MenuHighlight MenuPointedHighlight(int page, int row, int zone) {
    MenuHighlight lit;
    if (row < 0 || row >= kMenuRows)
        return lit;
    const bool value_row = MenuRowKinds(page)[row] == 2;
    lit.bar = zone == kZoneLabel || value_row;
    if (value_row && (zone == kZoneLeftArrow || zone == kZoneRightArrow))
        lit.arrow = zone;
    return lit;
}

int MenuPointedQuad(float mx, float my, int w, int h) {
    if (!(mx > static_cast<float>(OfWidth(66, w)) && mx < static_cast<float>(OfWidth(894, w))))
        return -1;
    int pointed = -1;
    for (int row = 0; row < kMenuRows; ++row) {  // the last one containing it wins
        const MenuQuad quad = MenuHitQuad(row, w, h);
        if (MousePointCollisionQuad2d(mx, my, quad.corner[0].x, quad.corner[0].y, quad.corner[1].x,
                                      quad.corner[1].y, quad.corner[2].x, quad.corner[2].y, quad.corner[3].x,
                                      quad.corner[3].y))
            pointed = row;
    }
    return pointed;
}

MenuBarSpan MenuRowBarSpan(int row, bool enlarged) {
    constexpr float kPitch = 0.05f, kTop = 0.89f, kBottom = 0.846f;
    constexpr float kGrowth = 0.5f * (kPitch - (kTop - kBottom));  // half the gap between two bars
    const float i = static_cast<float>(row);
    const float grow = enlarged ? kGrowth : 0;
    return {kBottom - kPitch * i - grow, kTop - kPitch * i + grow};
}

int MenuPointerZone(float mx, int w) {
    if (mx <= static_cast<float>(OfWidth(774, w)))
        return kZoneLabel;
    if (mx < static_cast<float>(OfWidth(836, w)))
        return kZoneLeftArrow;
    if (mx < static_cast<float>(OfWidth(894, w)))
        return kZoneRightArrow;
    return kZoneBeyond;
}

bool MenuRowShown(int page, int row, bool gamewas) {
    if (!ValidPage(page) || !ValidRow(row) || kRowKinds[page][row] <= 0)
        return false;
    if (page == kPageMain && row == kResumeRow)
        return gamewas;
    if (page == kPageMain && row == kMapRow)
        return !gamewas;
    return true;
}

int MenuPlayRowText(bool gamewas, bool missionFlown, bool missionUnderWay) {
    if (!gamewas)
        return kTextPlay;
    return missionFlown && missionUnderWay ? kTextAbandonMission : kTextBackToTheHangar;
}

int MenuRowOrdinal(int page, int row) {
    if (!ValidPage(page) || !ValidRow(row) || kRowKinds[page][row] <= 0)
        return -1;
    // A controls page's actions sit on their rows and its two page rows keep
    // ordinals 13 and 14, also on the third page with its five actions.
    if (page >= kPageControls1)
        return row < kControlsPageRow ? row : row - 1;
    int ordinal = 0;
    for (int before = 0; before < row; ++before)
        ordinal += kRowKinds[page][before] > 0 ? 1 : 0;
    return ordinal;
}

int MenuPointedOrdinal(int page, float mx, float my, int w, int h, bool gamewas) {
    const int row = MenuPointedQuad(mx, my, w, h);
    if (row < 0 || !MenuRowShown(page, row, gamewas))
        return -1;
    // Right of the label a button has nothing to point at.
    if (kRowKinds[page][row] == 1 && MenuPointerZone(mx, w) != kZoneLabel)
        return -1;
    return MenuRowOrdinal(page, row);
}

bool StepOptionRow(int row, int dir) {
    switch (row) {
        case 0: return StepVolume(soundvolume, dir);
        case 1: return StepVolume(musicvolume, dir);
        case 2: return StepInt(texturedetails, dir, 0, 2);
        case 3: return StepSwitch(showdof, dir);
        case 4: return StepSwitch(showmotionblur, dir);
        case 5: return StepVideoMode(dir);
        case 6: return StepInt(GFXDETAILS, dir, 0, 2);
        case 7: return StepSwitch(anisotropy, dir);
        case 8: return StepSwitch(fullscreen, -dir);  // Left is full screen, Right a window
        case 9: return StepAntialias(dir);
        case 10: return StepSwitch(showbloom, dir);
        case 11: return StepDrawRange(dir);
        case 12: return StepInt(mousesens, dir, 0, 10);
        case 13: return StepSwitch(invertyaxis, dir);
        case 14: return StepSwitch(g_heli_control_easy, dir);
        default: return false;
    }
}

void OptionRowText(int row, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    out[0] = '\0';
    switch (row) {
        case 0: VolumeText(out, size, MenuText(17), soundvolume); break;
        case 1: VolumeText(out, size, MenuText(20), musicvolume); break;
        case 2:
            ThreeStepText(out, size, MenuText(19), texturedetails, ValueText(1), ValueText(5), ValueText(6));
            break;
        case 3: SwitchText(out, size, MenuText(21), showdof, ValueText(0), ValueText(1)); break;
        case 4: SwitchText(out, size, MenuText(18), showmotionblur, ValueText(0), ValueText(1)); break;
        case 5: {
            const bool listed = menures >= 0 && menures < std::min(maxresolutions, MAX_RESOLUTIONS);
            snprintf(out, size, "%s %d/%d", MenuText(5), listed ? resolutionsx[menures] : 0,
                     listed ? resolutionsy[menures] : 0);
            break;
        }
        case 6: ThreeStepText(out, size, MenuText(6), GFXDETAILS, ValueText(4), ValueText(5), ValueText(6)); break;
        case 7: SwitchText(out, size, MenuText(7), anisotropy, ValueText(0), ValueText(1)); break;
        case 8:
            // Named like every switch; Left is full screen, so on shows the way right.
            if (fullscreen)
                snprintf(out, size, "%s %s >", MenuText(8), ValueText(0));
            else
                snprintf(out, size, "%s < %s", MenuText(8), ValueText(1));
            break;
        case 9: {
            const int step = antialias < 0 ? 0 : antialias == 0 ? 1 : 2;
            if (step == 0)
                snprintf(out, size, "%s %s >", MenuText(10), ValueText(1));
            else
                ThreeStepText(out, size, MenuText(10), step, "", ValueText(5), ValueText(6));
            break;
        }
        case 10: SwitchText(out, size, MenuText(11), showbloom, ValueText(0), ValueText(1)); break;
        case 11: {
            const int step = DRAWRANGE >= 300 ? 2 : DRAWRANGE >= 200 ? 1 : 0;
            if (step == 0)
                snprintf(out, size, "%s %s >", MenuText(12), ValueText(4));
            else
                ThreeStepText(out, size, MenuText(12), step, "", ValueText(5), ValueText(6));
            break;
        }
        case 12:
            if (mousesens <= 0)
                snprintf(out, size, "%s %d >", MenuText(14), mousesens);
            else if (mousesens >= 10)
                snprintf(out, size, "%s < %d", MenuText(14), mousesens);
            else
                snprintf(out, size, "%s < %d >", MenuText(14), mousesens);
            break;
        case 13: SwitchText(out, size, MenuText(15), invertyaxis, ValueText(0), ValueText(1)); break;
        case 14: SwitchText(out, size, MenuText(70), g_heli_control_easy, MenuText(71), MenuText(72)); break;
        case 16: snprintf(out, size, "%s", MenuText(13)); break;
        default: break;
    }
}

void MapRowText(int note, int map, const char* name, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    // The name as the map's file gives it, without its line end.
    const char* shown = name ? name : "";
    const int length = static_cast<int>(strcspn(shown, "\r\n"));
    if (note == kMapNoteLocked) {
        char next[sizeof text[0].menu + 16];  // a map's name, or "Map" and its number
        if (!MapDisplayName(map + 1, next, sizeof next) || next[0] == '\0')
            snprintf(next, sizeof next, "%s %d", MenuText(kTextMap), map + 1);
        snprintf(out, size, "%s %s %.*s", next, MenuText(kTextOpensWhenFinished), length, shown);
    } else if (note == kMapNoteFirst) {
        snprintf(out, size, "%s %.*s", MenuText(kTextNoMapBefore), length, shown);
    } else {
        snprintf(out, size, "%s %.*s", MenuText(kTextMap), length, shown);
    }
}

float MenuRowTextSize(int length, int w) {
    const float room = 0.6f * static_cast<float>(w);
    const float wide = PrintWidth(length, menufontsize, w);
    return wide > room ? menufontsize * room / wide : menufontsize;
}

MapRowStep StepMapRow(int current, int dir, int limit, bool (*map_exists)(int)) {
    limit = std::max(1, limit);
    for (int candidate = current + dir; candidate >= 1 && candidate <= limit; candidate += dir) {
        if (map_exists == nullptr || map_exists(candidate))
            return {candidate, true};
    }
    // Nothing further that way: the map stays, kept within the allowed range.
    return {std::clamp(current, 1, limit), false};
}

bool MapFolderExists(int map) {
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/map.ini", map);
    const Sys_PathInfo info = Sys_StatPath(path);
    return info.exists && !info.isDirectory;
}

bool StepSteering(int& type, int dir) { return StepInt(type, dir, 0, 1); }
