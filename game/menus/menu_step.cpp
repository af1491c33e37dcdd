// One frame of the main menu's rules: the pointer, the click edge and each
// page's keys, turned into changed settings and what the loop is to do next.
// The loop draws, plays the sounds and calls the other screens.
#include <algorithm>
#include <cstdio>

#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

// Each controls page remembers its wait between calls, the first action of the
// page as its starting action.
ControlsWait g_controls_wait[kControlsPages] = {{false, false, 0}, {false, false, 13}, {false, false, 26}};

namespace {

// These are row ordinals as MenuRowOrdinal counts them, hidden rows included, so the numbers stay
// the same whether or not the resume row or the map row is shown.
constexpr int kMainResume = 0, kMainPlay = 1, kMainOptions = 2, kMainMap = 3, kMainSteering = 4,
              kMainControls = 5, kMainProfiles = 6, kMainCredits = 7, kMainExit = 8;
constexpr int kOptionsBack = 15;
constexpr int kControlsBackward = 13, kControlsForward = 14;
// The actions each controls page lists, first and count.
constexpr int kControlsFirst[kControlsPages] = {0, 13, 26};
// Each page's first action is the sum of the counts before it (0, 13, 13 + 13 = 26), so the two
// tables must change together, along with the starting actions in g_controls_wait.
constexpr int kControlsCount[kControlsPages] = {13, 13, 5};

// Scales a position on a 1280 wide layout to the window, in whole pixels: 774 becomes 1161 at a
// width of 1920.
int OfWidth(int n, int w) { return n * w / 1280; }


void ChangePage(MenuState& state, MenuStep& step, int page) {
    state.page = page;
    step.page_changed = true;
    step.sound_rotate = true;
    step.sound_hit = true;
}

// Steps 4 to 7 of a frame: the pointed row and zone, their sounds, the click edge.
void TrackPointer(MenuState& state, MenuStep& step, const MenuInput& in, int w, int h) {
    state.menupos = MenuPointedOrdinal(state.page, in.mx, in.my, w, h, state.gamewas);
    // Leaving the rows altogether (-1) is silent; moving onto another row is not.
    if (state.menupos != state.prev_menupos && state.menupos != -1)
        step.sound_option = true;

    const int row = MenuPointedQuad(in.mx, in.my, w, h);
    const int* kinds = MenuRowKinds(state.page);
    const bool value_row = row >= 0 && kinds[row] == 2;
    state.zone = MenuPointerZone(in.mx, w);
    // One sound a frame is enough: the zone's change is passed over when the row's change has
    // already asked for it.
    if (state.zone != state.prev_zone && state.menupos != -1 && value_row && !step.sound_option)
        step.sound_option = true;

    // mouseleftb still holds the previous frame's button here, so this must come before the latch
    // is updated; a button kept down gives a click for one frame.
    state.clickon = in.mouse_left && !state.mouseleftb;
    if (in.mouse_left)
        state.mouseleftb = true;
    else
        state.mouseleftb = false;
    // A click right of the labels picks an arrow whatever zone was found above. At a width of
    // 1280, x = 800 takes the left arrow and x = 836 or more the right.
    if (state.clickon && in.mx > static_cast<float>(OfWidth(774, w)))
        state.zone = in.mx < static_cast<float>(OfWidth(836, w)) ? kZoneLeftArrow : kZoneRightArrow;
}

// Left (-1) or Right (+1) this frame, by key edge or by a click on an arrow.
int ValueDirection(const MenuState& state, const MenuInput& in) {
    int dir = 0;
    // PressEdge stands first in both tests so that a click cannot short-circuit it and leave the
    // key's latch out of date.
    if (PressEdge(in.left, but_lf) || (state.clickon && state.zone == kZoneLeftArrow))
        dir = -1;
    // Left wins when both directions arrive in one frame, but Right's latch is still updated.
    if (PressEdge(in.right, but_rt) || (state.clickon && state.zone == kZoneRightArrow))
        dir = dir == 0 ? 1 : dir;
    return dir;
}

void StepMap(MenuStep& step, int dir) {
    const int limit = devmode ? maxlevels : stats.maxlevel;
    const MapRowStep moved = StepMapRow(level, dir, limit, MapFolderExists);
    // Taken over even when no map was found, since StepMapRow may have brought the level back into
    // range.
    level = moved.level;
    step.reload_map = true;
    // An arrow that finds no map says why: the next map is locked until this
    // one is finished, or there is none before this one.
    if (!moved.changed) {
        if (dir > 0 && !devmode && level < kLastMapOpened)
            step.map_note = kMapNoteLocked;
        else if (dir < 0)
            step.map_note = kMapNoteFirst;
        return;
    }
    step.sound_hit = true;
    // Outside developer mode a new map starts at its first mission; going
    // down does so in developer mode too.
    if (!devmode || dir < 0)
        g_mission.m_num = 1;
}

void MainPage(MenuState& state, MenuStep& step, const MenuInput& in, int w) {
    // PressEdge comes before the gamewas test, so Esc is latched even when there is no game to
    // resume.
    if (PressEdge(in.esc, but_esc) && state.gamewas) {
        step.action = MenuAction::ResumeByEsc;
        return;
    }
    const bool enter = in.enter && !but_ent;
    // powrotzmisji_falsemenu enters this branch without a key or click and then acts as the play
    // row, unless the resume row is pointed at while a game runs, which is tested first.
    if (enter || (state.clickon && in.mx < static_cast<float>(OfWidth(974, w))) || powrotzmisji_falsemenu) {
        but_ent = true;
        if (state.menupos == kMainResume && state.gamewas) {
            step.sound_hit = true;
            step.action = MenuAction::ResumeByRow;
            return;
        }
        if (state.menupos == kMainPlay || powrotzmisji_falsemenu) {
            step.sound_hit = true;
            step.action = MenuAction::Play;
            return;
        }
        // The map and steering rows fall to the default and go on to ValueDirection below. They
        // must, because an arrow click at x = 800 of 1280 is left of 974 and so passes through
        // this branch first.
        switch (state.menupos) {
            case kMainOptions: ChangePage(state, step, kPageOptions); return;
            case kMainControls: ChangePage(state, step, kPageControls1); return;
            case kMainProfiles: step.sound_hit = true, step.action = MenuAction::Profiles; return;
            case kMainCredits: step.sound_hit = true, step.action = MenuAction::Credits; return;
            case kMainExit: step.sound_hit = true, step.action = MenuAction::Exit; return;
            default: break;
        }
    }
    if (!in.enter)
        but_ent = false;

    const int dir = ValueDirection(state, in);
    if (dir == 0)
        return;
    // The map can't be changed under a running game; the steering type can.
    if (state.menupos == kMainMap && !state.gamewas) {
        StepMap(step, dir);
    } else if (state.menupos == kMainSteering && StepSteering(steeringtype, dir)) {
        step.sound_hit = true;
        step.save_keybinds = true;
    }
}

void OptionsPage(MenuState& state, MenuStep& step, const MenuInput& in, int w) {
    const bool esc = PressEdge(in.esc, but_esc);
    const bool enter = in.enter && !but_ent;
    if (esc || enter || (state.clickon && in.mx <= static_cast<float>(OfWidth(774, w)))) {
        // Both keys stay latched on the way back to the main page, where a key still held would
        // otherwise act again: Enter on the pointed row, Esc by resuming the game.
        but_ent = but_esc = true;
        if (state.menupos == kOptionsBack || in.esc) {
            ChangePage(state, step, kPageMain);
            step.save_options = true;
            return;
        }
    }
    if (!in.enter)
        but_ent = false;

    const int dir = ValueDirection(state, in);
    if (dir == 0 || state.menupos < 0 || state.menupos >= kOptionsBack)
        return;
    // Reported even when the setting is already at the end of its range; option_changed tells the
    // two cases apart.
    step.option_row = state.menupos;
    step.option_changed = StepOptionRow(state.menupos, dir);
    step.sound_hit = step.option_changed;
}

// Rebinding takes several frames. Enter or a click on an action row sets both flags of the page's
// wait, letting go of Enter and the button clears input_wait, and the next input held is then
// bound. While choose_new_input is set, the rows and the page buttons do nothing.
void ControlsPage(MenuState& state, MenuStep& step, const MenuInput& in, int w) {
    // Taken before any ChangePage below, so the rest of the frame keeps using the wait of the page
    // it began on.
    const int index = state.page - kPageControls1;
    ControlsWait& wait = g_controls_wait[index];
    if (PressEdge(in.esc, but_esc)) {
        ChangePage(state, step, kPageMain);
        step.save_options = true;
    }

    const bool click = state.clickon && in.mx <= static_cast<float>(OfWidth(774, w));
    if ((in.enter || click) && !but_ent && !wait.input_wait) {
        but_ent = true;
        if (!wait.choose_new_input && state.menupos == kControlsBackward) {
            // Backward from the first controls page and Forward from the last both lead to the
            // main page.
            ChangePage(state, step, index == 0 ? kPageMain : state.page - 1);
            step.save_options = true;
        } else if (!wait.choose_new_input && state.menupos == kControlsForward) {
            ChangePage(state, step, index == kControlsPages - 1 ? kPageMain : state.page + 1);
            step.save_options = true;
        } else if (!wait.choose_new_input && state.menupos >= 0 && state.menupos < kControlsCount[index]) {
            // Row 4 of the second page, for example, waits for action 13 + 4 = 17.
            wait.input_wait = true;
            wait.choose_new_input = true;
            wait.input_index = kControlsFirst[index] + state.menupos;
        }
    } else if (!in.enter && !in.mouse_left) {
        // Both Enter and the mouse button must be up, since either may have begun the wait.
        but_ent = false;
        wait.input_wait = false;
    }

    // Without the input_wait test, the very press that chose the row could be bound as its new
    // input.
    if (wait.choose_new_input && !wait.input_wait && in.held_input != 0) {
        step.rebind_action = wait.input_index;
        step.rebind_input = in.held_input;
        step.save_keybinds = true;
        wait.choose_new_input = false;
    }
}

}  // namespace

// TrackPointer runs first because the page functions read the row, zone and click it finds. The
// default case indexes g_controls_wait by page, so state.page must be one of the five page codes.
MenuStep MenuFrameStep(MenuState& state, const MenuInput& in, int w, int h) {
    MenuStep step;
    TrackPointer(state, step, in, w, h);
    switch (state.page) {
        case kPageMain: MainPage(state, step, in, w); break;
        case kPageOptions: OptionsPage(state, step, in, w); break;
        default: ControlsPage(state, step, in, w); break;
    }
    // Stored last, so that the next frame's TrackPointer compares against this frame's row and
    // zone.
    state.prev_menupos = state.menupos;
    state.prev_zone = state.zone;
    return step;
}

namespace {

// The developer keys' own latches, one per key.
struct DeveloperLatches {
    bool raise1 = false, lower1 = false, raise2 = false, lower2 = false, raise3 = false, lower3 = false;
};
DeveloperLatches g_developer_latches;

// Gives +1, -1 or 0. Both latches are updated on each call, and two presses in the same frame
// cancel out.
int Counter(bool raise, bool& raise_latch, bool lower, bool& lower_latch) {
    return (PressEdge(raise, raise_latch) ? 1 : 0) - (PressEdge(lower, lower_latch) ? 1 : 0);
}

}  // namespace

// The counters have no limits here; ble3 may leave the range of the mode table, which
// MenuOverlayLines allows for.
void MenuDeveloperKeysStep(const MenuDeveloperKeysHeld& held) {
    DeveloperLatches& latch = g_developer_latches;
    ble1 += Counter(held.raise1, latch.raise1, held.lower1, latch.lower1);
    ble2 += Counter(held.raise2, latch.raise2, held.lower2, latch.lower2);
    ble3 += Counter(held.raise3, latch.raise3, held.lower3, latch.lower3);
    if (PressEdge(held.stats, but_home))
        showstats = !showstats;
}

void MenuOverlayLines(char* fps_line, char* ble_line, size_t size) {
    snprintf(fps_line, size, "FPS: %.1f    %d", static_cast<double>(granica_fps), menures);
    // Checked against both the number of modes found and the table's capacity before ble3 is used
    // as an index.
    const bool listed = ble3 >= 0 && ble3 < std::min(maxresolutions, MAX_RESOLUTIONS);
    // The one size serves both buffers, so each must hold at least that many bytes; longer text is
    // cut off.
    snprintf(ble_line, size, "BLE: %d  %d  %d", ble1, ble2, listed ? resolutionsy[ble3] : 0);
}
