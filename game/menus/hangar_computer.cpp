// The hangar's computer (mission, mail and helicopter pages) and its two
// boards (statistics, weather): their rules, their loops and their drawing.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "core/zav_keyboard.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sys_window.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/world.h"

// ---- computer -------------------------------------------------------------------------------

// The helicopters each mission of maps 1..5 allows, by mission 1..9, as digits.
// Mission 10 and map 6 allow none.
static const char* const kAllowed[5][9] = {
    {"1", "01", "24", "15", "15", "234", "24", "24", "15"},
    {"156", "156", "47", "247", "156", "34", "247", "015", "247"},
    {"47", "056", "05", "47", "05", "56", "47", "34", "467"},
    {"15", "015", "1257", "23", "015", "015", "23", "237", "27"},
    {"23467", "1256", "015", "156", "012567", "0156", "2347", "01567", "2347"},
};

// Looks `heli` up as a digit in the mission's string, which is why types stop at 9: on map 2,
// mission 8 holds "015", so types 0, 1 and 5 pass. The range check comes first because map and
// mission index the table directly; mission 10 and map 6 end there with false.
bool HeliAvailable(int map, int mission, int heli) {
    if (map < 1 || map > 5 || mission < 1 || mission > 9 || heli < 0 || heli > 9) return false;
    for (const char* c = kAllowed[map - 1][mission - 1]; *c; c++)
        if (*c - '0' == heli) return true;
    return false;
}

// `maxmission` is the last mission to be reached on map `maxlevel`. With maxlevel 3 and maxmission
// 4, a step from mission 3 of map 3 is allowed and one from mission 4 is not, while maps 1 and 2
// have no limit here.
bool NextMissionAllowed(bool developer, int map, int mission, int maxlevel, int maxmission) {
    return developer || map < maxlevel || (map == maxlevel && mission < maxmission);
}

bool PrevMissionButtonShown(int mission) { return mission > 1; }

// The cap at 8 holds for developers too: the arrow goes up to mission 9, the last one with a
// column in kAllowed.
bool NextMissionButtonShown(bool developer, int map, int mission, int maxlevel, int maxmission) {
    return mission <= 8 && NextMissionAllowed(developer, map, mission, maxlevel, maxmission);
}

bool PrevHeliButtonShown(int heli) { return heli >= 1; }
bool NextHeliButtonShown(int heli) { return heli <= 6; }

// Wraps round at both ends. The page hides its arrows at the ends of the list, but the wrap is
// still reached when StepToAvailableHelicopter passes over a type that is not there: with the
// highest type absent, a step up from the one below it goes on to 0.
int StepHelicopter(int heli, int step) {
    heli += step;
    if (heli < 0) return MAX_HELI_TYPE;
    if (heli > MAX_HELI_TYPE) return 0;
    return heli;
}

// Walks in the direction of `step` until `available` accepts a type. A full circle back to `heli`
// returns `heli` itself, untested, so the caller keeps its choice when no other type exists. The
// count of tries ends the walk even for a start outside 0..MAX_HELI_TYPE, which the circle would
// never meet again.
int StepToAvailableHelicopter(int heli, int step, bool (*available)(int heli)) {
    int next = heli;
    for (int tries = 0; tries < MAX_HELI_TYPE + 1; tries++) {
        next = StepHelicopter(next, step);
        if (next == heli) break;
        if (available(next)) return next;
    }
    return heli;
}

// `types` has bit n set when type n is installed, so a type must be both installed and allowed.
// Map 1, mission 3 allows "24": with type 2 not installed the answer is 4, and with neither
// installed it is -1.
int FirstAllowedHelicopter(int map, int mission, unsigned types) {
    for (int heli = 0; heli <= MAX_HELI_TYPE; heli++)
        if ((types >> heli & 1u) && HeliAvailable(map, mission, heli)) return heli;
    return -1;
}

// Brings models of different sizes to a similar size in the preview; a type outside the table is
// drawn unscaled.
float HeliPreviewScale(int heli) {
    static const float kScale[8] = {1.0f, 0.96f, 0.46f, 0.26f, 0.5f, 0.56f, 0.58f, 0.5f};
    return heli >= 0 && heli < 8 ? kScale[heli] : 1.0f;
}

// Turns a row of the computer's menu into its index in the language texts. A row out of range gets
// the first row's text, so the index stays inside the table.
int ComputerRowText(int row) {
    static const int kText[ROW_COUNT] = {59, 58, 60, 63};
    return kText[row >= 0 && row < ROW_COUNT ? row : 0];
}

// An estimate from the character count, not from the glyphs: 10 characters at size 0.6 in a window
// 1000 wide give 10 * 1000 * 31 * 0.00065 * 0.6 = 120.9 pixels. The rows are both drawn and
// hit-tested with it, so a change here moves the two together.
float ComputerTextWidth(int length, float size, int W) {
    return static_cast<float>(length) * static_cast<float>(W) * 31 * 0.00065f * size;
}

// The rows are right-aligned at 0.33 W, so a longer label reaches further left and `lengths` sets
// the left edge. The text size 0.6 has to match the one DrawComputerRows prints with. Returns -1
// when the pointer is on no row.
int ComputerRowUnderPointer(int mx, int my, int W, int H, const int lengths[ROW_COUNT]) {
    // Hit bands from the top of the window, fractions of H.
    static const float kBand[ROW_COUNT][2] = {{0.17f, 0.2f}, {0.21f, 0.24f}, {0.78f, 0.81f}, {0.82f, 0.85f}};
    const float right = 0.33f * W;
    int under = -1;
    for (int row = 0; row < ROW_COUNT; row++) {
        const float left = right - ComputerTextWidth(lengths[row], 0.6f, W);
        const bool inX = mx > left && mx < right;
        const bool inY = my > kBand[row][0] * H && my < kBand[row][1] * H;
        if (inX && inY) under = row;
    }
    return under;
}

std::string ComputerMissionTitle(const char* caption, int mission) { return caption + std::to_string(mission); }

// The boxes are fractions of the window with `bottom` measured upwards. Both the hit test and
// DrawArrows take them from here, so a moved arrow keeps its click area.
PageArrows ComputerPageArrows(int page) {
    constexpr float kSize = 0.04f;
    if (page == ROW_HELICOPTER) {
        // Under the model's skids, over the first data line.
        return {{0.44f, 0.3f, kSize, kSize}, {0.83f, 0.3f, kSize, kSize}};
    }
    return {{0.38f, 0.55f, kSize, kSize}, {0.9f, 0.55f, kSize, kSize}};
}

// The pointer's y runs down while the box's runs up, so the box is flipped first: bottom 0.3 and
// height 0.04 in a window 1000 high give the band from 660 to 700. Points exactly on the edge do
// not count.
bool ArrowButtonUnderPointer(const ArrowBox& box, int mx, int my, int W, int H) {
    const float left = box.left * W, right = left + box.width * W;
    const float top = (1 - box.bottom - box.height) * H, bottom = (1 - box.bottom) * H;
    return mx > left && mx < right && my > top && my < bottom;
}

// One picture serves four arrows. Its left half is the dark arrow and its right half the lit one,
// and the forward arrow swaps the two ends to mirror it: back and dark is 0 to 0.5, forward and
// lit is 1 to 0.5.
ArrowTexture ArrowButtonTexture(bool next, bool lit) {
    const float from = lit ? 0.5f : 0;
    return next ? ArrowTexture{from + 0.5f, from} : ArrowTexture{from, from + 0.5f};
}

// The arrows of the shown page that stand under the pointer; a missing arrow
// clears its flag.
static void FindArrowsUnderPointer(ComputerState& state, const ComputerContext& c, const ScreenInput& in) {
    bool prevShown, nextShown;
    if (state.option == ROW_HELICOPTER) {
        prevShown = PrevHeliButtonShown(c.numheli);
        nextShown = NextHeliButtonShown(c.numheli);
    } else {
        prevShown = PrevMissionButtonShown(c.mission);
        nextShown = NextMissionButtonShown(c.developer, c.map, c.mission, c.maxlevel, c.maxmission);
    }
    const PageArrows arrows = ComputerPageArrows(state.option);
    state.prevmiss = prevShown && ArrowButtonUnderPointer(arrows.prev, in.mx, in.my, c.W, c.H);
    state.nextmiss = nextShown && ArrowButtonUnderPointer(arrows.next, in.mx, in.my, c.W, c.H);
}

// Accept starts the chosen mission at once. On the helicopter page it takes
// the helicopter shown there, and a locked one starts nothing (the page shows
// the lock). From the other pages a helicopter the mission does not allow
// gives way to the first one it does; with none allowed the helicopter page
// says why. A mission without parts has nothing to start.
static void AcceptMission(ComputerState& state, const ComputerContext& c, int page, ComputerStepResult& result) {
    if (!c.missionHasParts) {
        state.option = ROW_MISSION;
        return;
    }
    // By now ActOnClick has set `option` to the accept row, so the page that was open comes in as
    // `page`. It is put back here, which keeps the helicopter page on screen when a locked
    // helicopter starts nothing.
    if (page == ROW_HELICOPTER) {
        state.option = ROW_HELICOPTER;
        if (state.allowtostart)
            result.outcome = ComputerOutcome::Accept;
        return;
    }
    if (!HeliAvailable(c.map, c.mission, c.numheli)) {
        const int allowed = FirstAllowedHelicopter(c.map, c.mission, c.heliTypes);
        if (allowed < 0) {
            state.option = ROW_HELICOPTER;
            return;
        }
        // The change of helicopter travels in the result: DrawMonitorBackground loads it before it
        // acts on Accept. `undiscov` was worked out for the old helicopter at the start of the
        // step, so it is cleared here, because the caller copies it to the global one.
        result.heliChoice = allowed;
        state.undiscov = false;
    }
    result.outcome = ComputerOutcome::Accept;
}

// A click on a row turns to that row; a click elsewhere keeps the page and can press one of its
// arrows. Rows end at 0.33 W and the arrows begin at 0.38 W, so one click cannot do both. When the
// outcome remains Stay, `option` ends on the mission or the helicopter page, never on Leave or
// Accept, which have no page to draw.
static void ActOnClick(ComputerState& state, const ComputerContext& c, ComputerStepResult& result) {
    const int page = state.option;
    if (state.mouseop != -1) state.option = state.mouseop;
    switch (state.option) {
    case ROW_MISSION:
        if (state.prevmiss && c.mission != 1) result.missionStep = -1;
        if (state.nextmiss && NextMissionAllowed(c.developer, c.map, c.mission, c.maxlevel, c.maxmission)) {
            result.missionStep = 1;
            state.helwait = 100;
        }
        break;
    case ROW_HELICOPTER:
        if (state.prevmiss) result.heliStep = -1;
        if (state.nextmiss) result.heliStep = 1;
        // A new helicopter restarts the wait before its model is loaded. Until then the flat
        // picture is shown, so leafing quickly through the types does not load a model for each
        // one. The turn starts again at 40 degrees.
        if (result.heliStep != 0) {
            state.helwait = 100;
            state.katx = 40;
            state.view3d = false;
        }
        break;
    case ROW_LEAVE:
        result.outcome = ComputerOutcome::Leave;
        break;
    case ROW_ACCEPT:
        AcceptMission(state, c, page, result);
        break;
    }
}

// The helicopter page opens on a helicopter the mission allows: a locked
// choice gives way to the first allowed one.
static void OpenOnAllowedHelicopter(ComputerState& state, const ComputerContext& c, ComputerStepResult& result) {
    if (HeliAvailable(c.map, c.mission, c.numheli)) return;
    const int allowed = FirstAllowedHelicopter(c.map, c.mission, c.heliTypes);
    // With none allowed the locked choice stays, and the page shows its lock.
    if (allowed < 0) return;
    result.heliChoice = allowed;
    state.helwait = 100;
    state.katx = 40;
    state.view3d = false;
}

// Works out one frame from the state, the context and the input. It loads and draws nothing
// itself: model loading, mission steps and helicopter changes go back in the result for
// DrawMonitorBackground to carry out, and their effect is seen through the context of the next
// frame.
ComputerStepResult ComputerStep(ComputerState& state, const ComputerContext& c, const ScreenInput& in,
                                bool& escbutton) {
    ComputerStepResult result;
    if (state.view3d) {
        state.katx += 0.2f * in.rt;
        if (state.katx > 360) state.katx -= 360;
    }
    // Worked out afresh on each call, since the mission or the helicopter may have changed after
    // the last one. The accept test uses `allowtostart`, which is refreshed just below and only
    // while the helicopter page is open.
    state.undiscov = !HeliAvailable(c.map, c.mission, c.numheli);
    state.mouseop = ComputerRowUnderPointer(in.mx, in.my, c.W, c.H, c.rowLengths);
    FindArrowsUnderPointer(state, c, in);
    if (state.option == ROW_HELICOPTER) {
        state.helwait -= in.rt;
        // The clamp matters: the model is loaded on an exact comparison with 0, which a countdown
        // by fractions would otherwise step past. The wait runs in time units, so 100 of them last
        // 100 frames at 60 frames a second.
        if (state.helwait < 0) state.helwait = 0;
        state.allowtostart = !state.undiscov;
    }

    // A press counts on the frame the button goes down; the latch keeps a held button from acting
    // again.
    const bool click = in.left && !state.mouseleftb;
    state.mouseleftb = in.left;
    // Setting `view3d` in the same step makes this a single request, as the condition fails from
    // the next frame until a change of helicopter clears the flag.
    if (state.helwait == 0 && !state.view3d) {
        result.loadModel = true;
        state.view3d = true;
    }
    if (click) {
        const int pageBefore = state.option;
        ActOnClick(state, c, result);
        // Done only on the change to this page. The arrows afterwards may stop on a locked
        // helicopter, so the player can still look at it.
        if (state.option == ROW_HELICOPTER && pageBefore != ROW_HELICOPTER) OpenOnAllowedHelicopter(state, c, result);
    }
    // A click that accepts or leaves wins over Esc pressed in the same frame, and the Esc latch is
    // left as it was.
    if (result.outcome != ComputerOutcome::Stay) return result;

    // The latch belongs to the caller and outlives this screen, so the press that closes the
    // computer is not taken a second time while the key is still held. It opens again once the key
    // is seen up.
    if (in.esc && !escbutton) {
        escbutton = true;
        result.outcome = ComputerOutcome::Escape;
    }
    if (!in.esc) escbutton = false;
    return result;
}

// `captions` has to be in the order of the lines, from ceiling down to height, as each is paired
// with its value and unit by position. Lengths and heights keep one decimal, the other values are
// rounded to whole numbers.
void FormatHeliDataLines(const HeliSheet& sheet, const char* const captions[kHeliDataLines],
                         char lines[kHeliDataLines][kHeliDataLineSize]) {
    // Captions are language rows of up to 99 characters: each line is cut to its buffer.
    snprintf(lines[0], kHeliDataLineSize, "%s: %.0f ft", captions[0], sheet.ceiling);
    snprintf(lines[1], kHeliDataLineSize, "%s: %.0f km", captions[1], sheet.range);
    snprintf(lines[2], kHeliDataLineSize, "%s: %.0f kn", captions[2], sheet.speed);
    snprintf(lines[3], kHeliDataLineSize, "%s: %.0f kg", captions[3], sheet.weight);
    snprintf(lines[4], kHeliDataLineSize, "%s: %.1f ft", captions[4], sheet.length);
    snprintf(lines[5], kHeliDataLineSize, "%s: %.1f ft", captions[5], sheet.height);
}

char helinamem[100] = "";
float heliheight = 0, helilength = 0, heliweight = 0, helispeed = 0, helirange = 0, heliceiling = 0;

// Has to run while record 0 still holds the browsed helicopter: ChooseHelicopter reads the running
// one back into that record right after, and the page goes on drawing from these copies.
void TakeHeliDisplayCopies() {
    const vehicles& v = vehicle[0];
    snprintf(helinamem, sizeof helinamem, "%s", v.name);
    heliheight = v.d_height;
    helilength = v.d_length;
    heliweight = v.d_weight;
    helispeed = v.d_speed;
    helirange = v.d_range;
    heliceiling = v.d_ceiling;
}

// ---- statistics board -----------------------------------------------------------------------

int StarRating(int missions_done, int crashes) {
    if (missions_done < 0) missions_done = 0;
    // From -5 crashes down the divisor would reach 0.
    if (crashes < 0) crashes = 0;
    // Five crashes raise the divisor by one. 9 missions with 12 crashes give 9 / (2 + 1) - 1 = 2
    // stars; 1 mission without a crash gives 0. The result is then held to 0..3, the number of
    // stars drawn.
    const int rating = missions_done / (crashes / 5 + 1) - 1;
    return rating < 0 ? 0 : (rating > 3 ? 3 : rating);
}

// Seconds left over are dropped, not rounded: 7384 seconds are 2 hours and 3 minutes.
void FlightHoursMinutes(int32_t seconds, int& hours, int& minutes) {
    hours = seconds / 3600;
    minutes = (seconds % 3600) / 60;
}

// A hundred units of the stored distance make a kilometre: 1250 becomes 12.5.
float DistanceKm(float distance) { return distance * 0.01f; }

// The same box in which the button is drawn, measured from the top: drawn from 0.06 to 0.12 of the
// height above the bottom, it is hit from 0.88 to 0.94. Both have to be moved together.
bool StatsCloseUnderPointer(int mx, int my, int W, int H) {
    return mx > 0.91f * W && mx < 0.955f * W && my > 0.88f * H && my < 0.94f * H;
}

// True when the board should close, by a fresh click on its button or a fresh press of Esc. Both
// latches are the caller's and are updated on each call, so a button held from before the board
// opened does nothing.
bool StatsBoardStep(const ScreenInput& in, int W, int H, bool& leftLatch, bool& escbutton) {
    const bool click = in.left && !leftLatch;
    leftLatch = in.left;
    bool close = click && StatsCloseUnderPointer(in.mx, in.my, W, H);
    if (in.esc && !escbutton) {
        escbutton = true;
        close = true;
    }
    if (!in.esc) escbutton = false;
    return close;
}

// ---- weather board --------------------------------------------------------------------------

static const int kWeatherSummer[6] = {0, 1, 2, 3, 4, 7};
// Choices 3 and 4 are snow here where the summer list has rain; clouds and night are the same in
// both.
static const int kWeatherWinter[6] = {0, 1, 2, 5, 6, 7};

// A day is one turn, 6.2831, and the hour falls as the angle grows: 181.3584 lies 3.1416 below
// 184.5 and reads 12:00. Angles near the low end give more than 24 and are brought back once, so
// 177.3 and 183.5831 both read about 3:30.
void WeatherClock(double possx, int& hours, int& minutes) {
    float h = static_cast<float>((184.5 - possx) * 24 / 6.2831);
    if (h > 24) h -= 24;
    // To the nearest minute: a script's hour, written to four decimals of the
    // sun angle, lies a few seconds either side of it.
    const int total = static_cast<int>(std::lround(h * 60)) % (24 * 60);
    hours = total / 60;
    minutes = total % 60;
}

// Left raises the angles, which turns the shown time back, and right lowers them and runs it on,
// by about 2.3 minutes per time unit. With both held, left wins. Sun and moon move by the same
// amount and each wraps by a whole turn at 177.3 and 183.5831, so their distance on the circle is
// kept.
void RunWeatherClock(double& possx, double& posmx, float rt, bool left, bool right) {
    const auto forward = [rt](double& angle) {
        angle += 0.01 * rt;
        if (angle > 183.5831) angle -= 6.2831;
    };
    const auto back = [rt](double& angle) {
        angle -= 0.01 * rt;
        if (angle < 177.3) angle += 6.2831;
    };
    if (left) {
        forward(possx);
        forward(posmx);
    } else if (right) {
        back(possx);
        back(posmx);
    }
}

// Map 4 takes the winter list: choice 3 is icon 5 there and icon 3 elsewhere. A choice out of
// range counts as the first.
int WeatherIconOfChoice(int choice, int map) {
    if (choice < 0 || choice >= kWeatherChoices) choice = 0;
    return map == 4 ? kWeatherWinter[choice] : kWeatherSummer[choice];
}

// Goes round at both ends, and a choice beyond either end is brought back into the list by the
// same comparisons.
int StepWeatherChoice(int choice, bool forward) {
    if (forward) return choice >= kWeatherChoices - 1 ? 0 : choice + 1;
    return choice <= 0 ? kWeatherChoices - 1 : choice - 1;
}

// Night is tested first and hides the rest: `t` is the place in the turn that starts at 177.3, and
// its first and last quarters, below about 178.87 and above about 182.01, give icon 7 whatever the
// sky.
int MissionWeatherIcon(float clouds, float rain, bool winter, double possx) {
    const float t = static_cast<float>((possx - 177.3) / 6.283185307179586);
    if (t < 0.25f || t > 0.75f) return 7;
    // The icon whose free flight weather lies nearest: rain or snow from 0.15
    // (light at 0.3), heavy from 0.55 (0.8); clouds from 0.25 (0.5), heavy
    // from 0.75 (1).
    if (rain >= 0.15f) {
        // Rain or snow hides the clouds. Rain of 0.6 in winter gives 5 + 1 = 6; the same in summer
        // gives 4.
        const int heavy = rain >= 0.55f ? 1 : 0;
        return (winter ? 5 : 3) + heavy;
    }
    return clouds >= 0.75f ? 2 : clouds >= 0.25f ? 1 : 0;
}

bool WeatherClockUnderPointer(int mx, int my, int W, int H) {
    return mx > 0.53f * W && mx < 0.93f * W && my > 0.36f * H && my < 0.65f * H;
}

bool WeatherIconUnderPointer(int mx, int my, int W, int H) {
    return mx > 0.14f * W && mx < 0.44f * W && my > 0.39f * H && my < 0.59f * H;
}

bool WeatherCloseUnderPointer(int mx, int my, int W, int H) {
    const float cx = 0.489f * W, cy = 0.933f * H;
    return mx > cx - 0.025f * W && mx < cx + 0.025f * W && my > cy - 0.035f * H && my < cy + 0.035f * H;
}

// Works on the copy in `weather` alone; DrawWeather fills it from the globals and writes it back.
// The icon and the close button act on a fresh press of either button, while the clock runs for as
// long as one is held.
bool WeatherBoardStep(WeatherBoardState& state, WeatherSettings& weather, const ScreenInput& in, int map, int W,
                      int H, bool& escbutton) {
    state.onClock = WeatherClockUnderPointer(in.mx, in.my, W, H);
    state.onIcon = WeatherIconUnderPointer(in.mx, in.my, W, H);
    state.onClose = WeatherCloseUnderPointer(in.mx, in.my, W, H);

    const bool leftClick = in.left && !state.leftLatch;
    const bool rightClick = in.right && !state.rightLatch;
    state.leftLatch = in.left;
    state.rightLatch = in.right;

    bool close = false;
    // The frame of a press goes to the icon and the close button, so the clock starts moving on
    // the frame after it.
    if (leftClick || rightClick) {
        if (state.onIcon) {
            // Both at once count as a right click.
            weather.choice = StepWeatherChoice(weather.choice, rightClick);
            weather.icon = static_cast<float>(WeatherIconOfChoice(weather.choice, map));
        }
        close = state.onClose;
    } else if (state.onClock && (in.left || in.right)) {
        // The copies for the level start are written only when the clock is run.
        // CheckMissionWeather moves the sun and moon angles without touching them.
        RunWeatherClock(weather.possx, weather.posmx, in.rt, in.left, in.right);
        weather.possxhack = static_cast<float>(weather.possx);
        weather.posmxhack = static_cast<float>(weather.posmx);
    }

    if (in.esc && !escbutton) {
        escbutton = true;
        close = true;
    }
    if (!in.esc) escbutton = false;

    // The icon pulses only while the pointer is on it.
    if (state.onIcon) {
        // The phase of the sine in DrawWeatherIcon. Wrapping it by one full turn keeps the pulse
        // smooth, and it stands still where it was when the pointer leaves.
        weather.mainscale += 0.05f * in.rt;
        if (weather.mainscale > 6.2831f) weather.mainscale -= 6.2831f;
    }
    return close;
}

// ---- the boards on screen -------------------------------------------------------------------

float pogodapos = 0;
// The same values as kWeatherSummer and kWeatherWinter, which are the lists the board's step
// reads; a change to the choices has to be made in both pairs.
int g_weather_summer[6] = {0, 1, 2, 3, 4, 7};
int g_weather_winter[6] = {0, 1, 2, 5, 6, 7};
int g_weather_max = kWeatherChoices;
int g_weather_num = 0;
float possxhack = 0, posmxhack = 0;
unsigned int weathertvtexture = 0;
int ble_4 = 10;

namespace {

// Slots of gTexture the boards draw with.
enum BoardTexture {
    kTexPointer = 2,
    kTexWeatherIcons = 16,
    kTexWeatherFrame = 17,
    kTexDigits = 112,
    kTexWeatherClose = 113,
    kTexStatsClose = 116,
    kTexStatsBack = 118,
    kTexStar = 119,
    kTexWeatherFrameIdle = 122,
};

enum BoardText { kTextStatsTitle = 64, kTextRating = 65 };

float Wf() { return static_cast<float>(scwidth); }
float Hf() { return static_cast<float>(scheight); }
int Tex(int slot) { return static_cast<int>(gTexture[slot]); }

// A picture between x1..x2 and bottom..top (y up), its texture's top row at the top.
void Picture(int texture, float u1, float u2, float x1, float x2, float bottom, float top) {
    // DrawBQuad is handed the top edge before the bottom one, so that v 0 falls on the top.
    DrawBQuad(texture, u1, u2, 0, 1, x1, x2, top, bottom);
}

// Expects the screen projection to be pushed already. Depth testing is off so that the order of
// drawing decides what lies on top; EndBoard turns it back on and blending off, and a later pass
// over the board must set both again.
void BeginBoard() {
    glViewport(0, 0, scwidth, scheight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
}

void EndBoard() {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

void Print(float x, float y, const char* line, int set, float size) {
    glPrint2d(static_cast<int>(x), static_cast<int>(y), line, set, size);
}

// The pointer: a square a fortieth of the width wide, its top left at the pointer.
void DrawPointer(int mx, int my) {
    // The mouse counts from the top of the window and the drawing from the bottom, hence the flip.
    const float size = 0.025f * Wf(), x = static_cast<float>(mx), top = Hf() - static_cast<float>(my);
    glColor4f(1, 1, 1, 1);
    Picture(Tex(kTexPointer), 0, 1, x, x + size, top - size, top);
}

// The boards' time step: the averaged frame rate, unclamped.
void BoardTimeStep() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    UpdateTimeScale(fps);
    g_rt = renum_fps;
}

// Run after the frame's time step and PlayerInputUpdate in both board loops and in the computer:
// `rt` is copied from g_rt, which the time step has just set.
ScreenInput ReadBoardInput() {
    ScreenInput in;
    ZAV_GetMouseState(in.mx, in.my);
    in.left = ZAV_GetMouseButton(ZAV_MOUSE1);
    in.right = ZAV_GetMouseButton(ZAV_MOUSE3);
    in.esc = ZAV_GetKeyboardState(ZAVK_ESCAPE);
    in.rt = g_rt;
    return in;
}

void PrintBoardDebugLines(const ScreenInput& in, bool withBle4) {
    if (!showstats) return;
    char line[96];
    // The position is in fractions of the window with y from the top, the form the hit tests use.
    // For a drawing coordinate, take 1 minus the Y shown.
    snprintf(line, sizeof line, "POS: X %.3f  Y %.3f", in.mx / Wf(), in.my / Hf());
    Print(0.7f * Wf(), 0.65f * Hf(), line, 0, 0.35f);
    snprintf(line, sizeof line, "FPS: %.1f", granica_fps);
    Print(0.7f * Wf(), 0.55f * Hf(), line, 0, 0.3f);
    if (withBle4)
        snprintf(line, sizeof line, "BLE: %d  %d  %d  %d", ble1, ble2, ble3, ble_4);
    else
        snprintf(line, sizeof line, "BLE: %d  %d  %d", ble1, ble2, ble3);
    Print(0.7f * Wf(), 0.51f * Hf(), line, 0, 0.3f);
}

// One digit cell of the digits strip: 0..9, or 10 for the colon.
void DrawClockDigit(int digit, float x, float alpha) {
    // Ten equal cells of 0.091 and a narrower one for the colon: digit 4 is cut from 0.364 to
    // 0.455.
    const float u1 = digit < 10 ? 0.091f * digit : 0.91f;
    const float u2 = digit < 10 ? 0.091f * (digit + 1) : 0.99281f;
    const float y = -0.01f * Hf();
    glColor4f(1, 1, 1, alpha);
    Picture(Tex(kTexDigits), u1, u2, x, x + 0.09f * Wf(), y + 0.4f * Hf(), y + 0.6f * Hf());
}

// The cells are 0.09 W wide but stand 0.076 W apart, so neighbours overlap a little, and the colon
// takes half a step. The five start at 0.56, 0.636, 0.712, 0.75 and 0.826 of the width, inside the
// area WeatherClockUnderPointer tests.
void DrawWeatherClock(bool dimmed) {
    int hours = 0, minutes = 0;
    WeatherClock(possx, hours, minutes);
    const float alpha = dimmed ? 0.5f : 1.0f, x = 0.56f * Wf(), step = 0.076f * Wf();
    DrawClockDigit(hours / 10, x, alpha);
    DrawClockDigit(hours % 10, x + step, alpha);
    DrawClockDigit(10, x + 2 * step, alpha);
    DrawClockDigit(minutes / 10, x + 2 * step + 0.038f * Wf(), alpha);
    DrawClockDigit(minutes % 10, x + 3 * step + 0.038f * Wf(), alpha);
    glColor4f(1, 1, 1, 1);
}

void DrawWeatherIcon() {
    // All four edges move outwards by `o`, up to a fiftieth of the width, and inwards when the
    // sine is negative, so the icon swells and shrinks about its centre. The strip has eight
    // cells: icon 7 is cut from 7/8 to 1.
    const float o = std::sin(mainscale) * Wf() * 0.02f;
    const float cell = static_cast<float>(static_cast<int>(pogodapos));
    Picture(Tex(kTexWeatherIcons), cell / 8, (cell + 1) / 8, 0.16f * Wf() - o, 0.42f * Wf() + o, 0.35f * Hf() - o,
            0.7f * Hf() + o);
}

// The television's picture: a screen-sized texture of its own, so no pass that
// renders into the shared screen textures can overwrite it.
void KeepForTelevision() {
    static int madeW = 0, madeH = 0;
    // The copy below cannot enlarge a texture, so the storage is made anew whenever the window
    // size differs from the one it was made for. The name is generated once and stays the same.
    if (weathertvtexture == 0 || madeW != scwidth || madeH != scheight) {
        if (weathertvtexture == 0) glGenTextures(1, &weathertvtexture);
        glBindTexture(GL_TEXTURE_2D, weathertvtexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, scwidth, scheight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        madeW = scwidth;
        madeH = scheight;
    }
    glBindTexture(GL_TEXTURE_2D, weathertvtexture);
    // Takes what has been drawn so far. DrawWeatherTable calls this before DrawWeatherBoard adds
    // the close button and the pointer, which keeps both out of the television's picture.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
}

// The counterpart of KeepWeather. A setting added to one has to be added to the other, or the
// board's change to it is lost at the end of the frame.
WeatherSettings CurrentWeather() {
    WeatherSettings w;
    w.choice = g_weather_num;
    w.icon = pogodapos;
    w.possx = possx;
    w.posmx = posmx;
    w.possxhack = possxhack;
    w.posmxhack = posmxhack;
    w.mainscale = mainscale;
    return w;
}

void KeepWeather(const WeatherSettings& w) {
    g_weather_num = w.choice;
    pogodapos = w.icon;
    possx = w.possx;
    posmx = w.posmx;
    possxhack = w.possxhack;
    posmxhack = w.posmxhack;
    mainscale = w.mainscale;
}

// A board's loop ends on its close, and also when the program is told to quit.
bool ShouldStop() { return done || ZAV_GetWindowCloseRequest(); }

}  // namespace

// ---- statistics board -----

void StatsBoardLines(const statistics& s, char (&lines)[STATS_BOARD_LINES][200]) {
    int hours = 0, minutes = 0;
    FlightHoursMinutes(s.time, hours, minutes);
    // The labels' language rows are not in the order of the board: row 2 comes first, then 0, 1, 3
    // and 4.
    snprintf(lines[0], sizeof lines[0], "%s %d/45", text[2].stats, s.missions_done);
    snprintf(lines[1], sizeof lines[1], "%s %dh %dm", text[0].stats, hours, minutes);
    snprintf(lines[2], sizeof lines[2], "%s %.1f km", text[1].stats, DistanceKm(s.distance));
    snprintf(lines[3], sizeof lines[3], "%s %d", text[3].stats, s.crashes);
    snprintf(lines[4], sizeof lines[4], "%s %d", text[4].stats, s.reputation);
}

void DrawStatsTable() {
    PushScreenProjection();
    BeginBoard();
    Picture(Tex(kTexStatsBack), 0, 1, 0, Wf(), 0, Hf());
    Picture(Tex(kTexStatsClose), 0, 0.5f, 0.91f * Wf(), 0.955f * Wf(), 0.06f * Hf(), 0.12f * Hf());
    Print(0.22f * Wf(), 0.81f * Hf(), text[kTextStatsTitle].menu, 0, 1.04f);

    // The title above is printed in the font that was set on entry; the lines and the rating use
    // the menu font. The script font is set again at the end for whatever prints next.
    UseFont(font_menu, 0);
    char lines[STATS_BOARD_LINES][200];
    StatsBoardLines(stats, lines);
    for (int i = 0; i < STATS_BOARD_LINES; i++) Print(0.24f * Wf(), 0.75f * Hf() - i * 0.04f * Hf(), lines[i], 0, 0.66f);
    Print(0.24f * Wf(), 0.4f * Hf(), text[kTextRating].menu, 0, 0.66f);

    const int stars = StarRating(stats.missions_done, stats.crashes);
    const float starW = 0.1125f * Wf();
    // All three places are drawn, the unearned ones faintly. They start at about 0.274, 0.398 and
    // 0.521 of the width.
    for (int place = 1; place <= 3; place++) {
        const float x = 0.15f * Wf() + place * 1.1f * starW;
        glColor4f(1, 1, 1, place <= stars ? 1.0f : 0.4f);
        Picture(Tex(kTexStar), 0, 1, x, x + starW, 0.22f * Hf(), 0.37f * Hf());
    }
    glColor4f(1, 1, 1, 1);
    UseFont(font_script, 1);
    EndBoard();
    PopScreenProjection();
}

namespace {

// The board with its close button lit under the pointer, and the pointer.
void DrawStatsBoard(const ScreenInput& in) {
    // The table ends by switching blending off and dropping its projection, so both are set up
    // again for what goes on top. The button is drawn a second time over the plain one, from the
    // lit half of its picture when the pointer is on it.
    DrawStatsTable();
    PushScreenProjection();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    const bool onClose = StatsCloseUnderPointer(in.mx, in.my, scwidth, scheight);
    Picture(Tex(kTexStatsClose), onClose ? 0.5f : 0, onClose ? 1 : 0.5f, 0.91f * Wf(), 0.955f * Wf(), 0.06f * Hf(),
            0.12f * Hf());
    DrawPointer(in.mx, in.my);
    EndBoard();
    PopScreenProjection();
    ZAV_SwapBuffers();
}

}  // namespace

void DrawStats() {
    // Starts as held: the click that opened the board may still be down and must not close it.
    bool leftLatch = true;
    while (!ShouldStop()) {
        BoardTimeStep();
        PlayerInputUpdate();
        const ScreenInput in = ReadBoardInput();
        if (FrameDrawn())
            DrawStatsBoard(in);
        else
            Sys_EndFrameUndrawn();
        // Runs on passes that draw nothing as well, so a short click is not lost between two drawn
        // frames.
        if (StatsBoardStep(in, scwidth, scheight, leftLatch, escbutton)) return;
    }
}

// ---- weather board -----

void DrawWeatherTable(bool vis, bool active) {
    // The frame picture lies over the loading picture, and the clock and icon over both. Time and
    // icon are read from the globals, so a caller that changes the weather has to store it before
    // drawing.
    PushScreenProjection();
    BeginBoard();
    Picture(static_cast<int>(loadingTexture), 0, 1, 0, Wf(), 0, Hf());
    Picture(Tex(active ? kTexWeatherFrame : kTexWeatherFrameIdle), 0, 1, 0, Wf(), 0, Hf());
    DrawWeatherClock(!vis);
    DrawWeatherIcon();
    KeepForTelevision();
    EndBoard();
    PopScreenProjection();
}

namespace {

// The board with the clock lit under the pointer and its close button, and
// the pointer; the board's picture is kept for the hangar's television.
void DrawWeatherBoard(const ScreenInput& in) {
    const bool onClock = WeatherClockUnderPointer(in.mx, in.my, scwidth, scheight);
    DrawWeatherTable(onClock, true);

    PushScreenProjection();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    const bool onClose = WeatherCloseUnderPointer(in.mx, in.my, scwidth, scheight);
    Picture(Tex(kTexWeatherClose), onClose ? 0.5f : 0, onClose ? 1 : 0.5f, 0.465f * Wf(), 0.515f * Wf(),
            0.03f * Hf(), 0.1f * Hf());
    DrawPointer(in.mx, in.my);
    PrintBoardDebugLines(in, true);
    EndBoard();
    PopScreenProjection();
    ZAV_SwapBuffers();
}

}  // namespace

bool DrawWeather() {
    // The board opens on the weather the television shows: the chosen
    // mission's, or the choice made on the board before.
    WeatherBoardState board;
    while (!ShouldStop()) {
        BoardTimeStep();
        PlayerInputUpdate();
        const ScreenInput in = ReadBoardInput();
        // The globals are copied in, stepped and written back on each pass, ahead of the drawing,
        // which reads them. A click on the icon is therefore seen in the same frame.
        WeatherSettings weather = CurrentWeather();
        const bool close = WeatherBoardStep(board, weather, in, level, scwidth, scheight, escbutton);
        KeepWeather(weather);
        // The closing frame is drawn: the television keeps the chosen weather.
        if (close || FrameDrawn())
            DrawWeatherBoard(in);
        else
            Sys_EndFrameUndrawn();
        if (close) break;
    }
    return true;
}

// Needs the mission loaded, so the computer calls it after SetupHangarMissionData. The moon is set
// 3 radians on from the sun, and winter is decided by `atmtype` here, not by the map number.
void CheckMissionWeather() {
    // The board's clock shows the hour the mission starts at, the moon where
    // the day's draw puts it.
    possx = MissionTimeOfDay();
    posmx = possx + 3;
    pogodapos = static_cast<float>(
        MissionWeatherIcon(MissionGetClouds(0, 1), MissionGetRain(0, 1), atmtype == 1, possx));
}

// ---- the hangar map and the mission it shows -----------------------------------------------

bool SetupHangarMissionData(int map, int mission) {
    // The script goes first, so a failure returns before the map or its height picture is touched
    // and the mission shown before stays.
    if (!SetupHangarMissionScript(mission)) return false;
    RenderHangarMap(map);
    return true;
}

void RenderHangarMap(int map) {
    // What is on the screen now is drawn back over the map's rendering at the end.
    glBindTexture(GL_TEXTURE_2D, mblur);
    // Rendering the map draws over the screen, so the picture is put aside in `mblur` first. The
    // order matters: once the map is rendered there is nothing left to save.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
    if (map >= 0) {
        char path[64];
        snprintf(path, sizeof path, "gfx/maps/map%02d/heightmap.png", map);
        // The old height picture is released before its variable is overwritten, or its texture
        // could no longer be freed. With `map` below 0 the one in use is kept.
        ZAV_RemoveTexture(gt_heightmap);
        gt_heightmap = ZAV_LoadTexture(path);
    }
    LoadMapData(level);
    RenderMapToTexture();
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, 1);
    // The saved screen has its first row at the bottom, so v runs from 1 to 0 to put it back
    // upright.
    DrawBQuad(static_cast<int>(mblur), 0, 1, 1, 0, 0, Wf(), Hf(), 0);
}

// Also passed as the test to StepToAvailableHelicopter and used to build the context's `heliTypes`
// bits, so stepping and the choice of an allowed helicopter agree on which types exist.
bool HelicopterTypeAvailable(int num) {
    if (num < 0 || num > MAX_HELI_TYPE) return false;
    char path[64];
    snprintf(path, sizeof path, "models/vehicles/vehicle%02d/vehicle.ini", num);
    return ZAV_ExistFile(path);
}

// ---- the computer on screen -----------------------------------------------------------------

namespace {

// Slots of gTexture the computer draws with.
enum ComputerTexture {
    kTexEnv = 35,
    kTexEnv2 = 71,
    kTexLock = 108,
    kTexComputerBack = 114,
    kTexArrow = 115,
    kTexStripes = 125,
    kTexUnderline = 126,
};
enum ComputerText { kTextMissionTitle = 61, kTextLocked1 = 73, kTextLocked2 = 74 };

// Heights from the bottom. One minus each is the lower edge of that row's band in
// ComputerRowUnderPointer: 0.8 here, 0.2 there. Move both together.
const float kRowY[ROW_COUNT] = {0.8f, 0.76f, 0.19f, 0.15f};
const float kPageColour[4] = {0.7f, 0.83f, 0.23f, 0.8f};

float menutime = 0;  // the stripes' scroll, kept from call to call

// A render target's picture, upright: its first row is the bottom.
void TargetPicture(unsigned int texture, float x1, float x2, float bottom, float top) {
    DrawBQuad(static_cast<int>(texture), 0, 1, 1, 0, x1, x2, top, bottom);
}

void PrintCentred(float centre, float y, const char* line, float size) {
    const float width = ComputerTextWidth(static_cast<int>(strlen(line)), size, scwidth);
    Print(centre - width / 2, y, line, 0, size);
}

// The computer's own time step: this frame's rate alone, unclamped.
void ComputerTimeStep() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    UpdateTimeScale(fps);
    // Set after UpdateTimeScale, to replace the averaged value the boards use. At 30 frames a
    // second a step is 2 time units; a rate of 0 gives 60 instead of a division by zero.
    renum_fps = fps > 0 ? 60 / fps : 60;
    g_rt = renum_fps;
}

void DrawComputerBackground() {
    Picture(Tex(kTexComputerBack), 0, 1, 0, Wf(), 0, Hf());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Two layers of stripes cross each other, the second moving the other way at twice the speed.
    // When `menutime` drops by 1 they shift by one and two whole texture widths, so the wrap shows
    // no jump.
    Picture(Tex(kTexStripes), menutime, 1 + menutime, 0, Wf(), 0, Hf());
    Picture(Tex(kTexStripes), -2 * menutime, 1 - 2 * menutime, 0, Wf(), 0, Hf());
    menutime += 0.0003f * g_rt;
    if (menutime > 1) menutime -= 1;
}

void DrawComputerRows(const ComputerState& state) {
    for (int row = 0; row < ROW_COUNT; row++) {
        const char* line = text[ComputerRowText(row)].menu;
        // The same width at the same size as in the hit test, so the clickable part of a row is
        // the part its text is taken to cover.
        const float width = ComputerTextWidth(static_cast<int>(strlen(line)), 0.6f, scwidth);
        const float y = kRowY[row] * Hf();
        if (row == state.option) {
            glColor4f(1, 1, 1, 1);
            Picture(Tex(kTexUnderline), 0, 1, 0.08f * Wf(), 0.33f * Wf(), y, y + 0.003f * Hf());
            glColor4fv(kPageColour);
        } else {
            glColor4f(1, 1, 1, row == state.mouseop ? 0.8f : 0.3f);
        }
        Print(0.33f * Wf() - width, y, line, 0, 0.6f);
    }
    glColor4f(1, 1, 1, 1);
}

void DrawArrow(const ArrowBox& box, bool next, bool lit) {
    const ArrowTexture u = ArrowButtonTexture(next, lit);
    Picture(Tex(kTexArrow), u.u1, u.u2, box.left * Wf(), (box.left + box.width) * Wf(), box.bottom * Hf(),
            (box.bottom + box.height) * Hf());
}

// The page's two arrows; a lit one is under the pointer.
void DrawArrows(const ComputerState& state, bool prevShown, bool nextShown) {
    const PageArrows arrows = ComputerPageArrows(state.option);
    if (prevShown) DrawArrow(arrows.prev, false, state.prevmiss);
    if (nextShown) DrawArrow(arrows.next, true, state.nextmiss);
}

// Guards each use of the first part: the mail on the mission page and, through the context, the
// Accept row.
bool MissionHasParts() { return g_mission.m_part != nullptr && g_mission.m_part_max > 0; }

void DrawMissionPage(const ComputerState& state) {
    glColor4f(1, 1, 1, 1);
    TargetPicture(gt_hangar_map, 0.44f * Wf(), 0.88f * Wf(), 0.37f * Hf(), 0.84f * Hf());
    const std::string title = ComputerMissionTitle(text[kTextMissionTitle].menu, g_mission.m_num);
    glColor4fv(kPageColour);
    PrintCentred(0.655f * Wf(), 0.29f * Hf(), title.c_str(), 0.6f);
    // The mail comes from the mission's first part; without parts there is none.
    if (MissionHasParts()) {
        const game_missions_part_t& first = g_mission.m_part[0];
        // The text meant for the monitor wins, and the mission text stands in when there is none.
        // With neither, no mail is drawn.
        const char* mail = first.m_text_monitor ? first.m_text_monitor : first.m_text;
        glColor4f(1, 1, 1, 0.3f);
        if (mail) MailDialogLabel(mail);
    }
    glColor4f(1, 1, 1, 1);
    DrawArrows(state, PrevMissionButtonShown(g_mission.m_num),
               NextMissionButtonShown(devmode, level, g_mission.m_num, stats.maxlevel, stats.maxmission));
}

// Ends with unit 0 active, as the plain picture and font drawing expects; a texture bound for
// another unit would otherwise follow later calls.
void BindUnit(int unit, unsigned int texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

// Leaves units 1 to 3 empty and switched off, so the 2D drawing after the model is not mixed with
// its textures, and ends on unit 0.
void ReleaseUnits() {
    for (int unit : {3, 2, 1}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void DrawTurningHelicopter(const ComputerState& state) {
    glRotatef(state.katx, 0, 1, 0);
    const float scale = HeliPreviewScale(numheli);
    glScalef(scale, scale, scale);
    BindUnit(3, gTexture[kTexEnv2]);
    BindUnit(2, gTexture[kTexEnv]);
    useHelimenu(1);
    // Unit 1 is changed between the two RenderMs3d calls, because part 3 and part 0 use different
    // textures there; units 2 and 3 serve both.
    BindUnit(1, vehnormalint);
    RenderMs3d(3);
    BindUnit(1, vehnormal);
    RenderMs3d(0);
    DrawHeliAddOnMeshes();
    ReleaseUnits();
    glUseProgram(0);
}

// The helicopter in the hangar's perspective with an identity view: the turning
// model once it is loaded, its picture before.
void DrawHelicopterPreview(const ComputerState& state) {
    // Entered and left with the screen projection pushed. It is dropped here, the perspective
    // takes its place, and the second pop undoes the two pushes made below, so the matrix stacks
    // are level when the caller's projection is pushed again.
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(50, Wf() / Hf(), 0.1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(2.6f, 0.5f, -11);
    glColor4f(1, 1, 1, 1);
    if (state.view3d)
        DrawTurningHelicopter(state);
    else
        DrawBQuad(static_cast<int>(helipreviewtexture), 0, 1, 0, 1, -5, 5, 2.5f, -2.5f);
    PopScreenProjection();
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
}

void DrawHelicopterPage(const ComputerState& state) {
    DrawHelicopterPreview(state);
    // Blending is set again after the preview, since the lock, the texts and the arrows rely on
    // it.
    glEnable(GL_BLEND);
    if (state.undiscov) {
        Picture(Tex(kTexLock), 0, 1, 0.84f * Wf(), 0.9075f * Wf(), 0.17f * Hf(), 0.26f * Hf());
        PrintCentred(0.875f * Wf(), 0.14f * Hf(), text[kTextLocked1].menu, 0.4f);
        PrintCentred(0.875f * Wf(), 0.11f * Hf(), text[kTextLocked2].menu, 0.4f);
    }
    glColor4fv(kPageColour);
    PrintCentred(0.655f * Wf(), 0.84f * Hf(), helinamem, 0.6f);

    const char* captions[kHeliDataLines];
    // The language rows run the other way round from the lines, so the last row is the caption of
    // the first line, the ceiling.
    for (int i = 0; i < kHeliDataLines; i++) captions[i] = text[kHeliDataLines - 1 - i].helidata;
    char lines[kHeliDataLines][kHeliDataLineSize];
    FormatHeliDataLines({heliheight, helilength, heliweight, helispeed, helirange, heliceiling}, captions, lines);
    glColor4f(1, 1, 1, 0.3f);
    for (int i = 0; i < kHeliDataLines; i++)
        Print(0.41f * Wf(), 0.27f * Hf() - static_cast<float>(i + 1) * 0.025f * Hf(), lines[i], 0, 0.45f);
    glColor4f(1, 1, 1, 1);
    DrawArrows(state, PrevHeliButtonShown(numheli), NextHeliButtonShown(numheli));
}

void DrawComputerFrame(const ComputerState& state, const ScreenInput& in) {
    glViewport(0, 0, scwidth, scheight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    DrawComputerBackground();
    DrawComputerRows(state);
    if (state.option == ROW_HELICOPTER)
        DrawHelicopterPage(state);
    else
        DrawMissionPage(state);
    DrawPointer(in.mx, in.my);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}

void CopyScreenToComputer() {
    // Copies the frame just drawn, so it has to come before a swap, after which the back buffer's
    // contents are no longer defined.
    glBindTexture(GL_TEXTURE_2D, textureshadow);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
}

// The developer counters, in every mode; K held makes a step of 100.
void ComputerCounters() {
    // Remembered from call to call, one entry per key, so a held key counts once.
    static bool latch[8] = {};
    const int step = ZAV_GetKeyboardState(ZAVK_k) ? 100 : 1;
    struct Key {
        int key;
        int* counter;
        int sign;
    };
    const Key keys[8] = {{ZAVK_KP7, &ble1, 1}, {ZAVK_KP4, &ble1, -1}, {ZAVK_KP8, &ble2, 1}, {ZAVK_KP5, &ble2, -1},
                         {ZAVK_KP9, &ble3, 1}, {ZAVK_KP6, &ble3, -1}, {ZAVK_KP3, &ble_4, 1}, {ZAVK_KP2, &ble_4, -1}};
    for (int i = 0; i < 8; i++) {
        const bool down = ZAV_GetKeyboardState(keys[i].key);
        if (down && !latch[i]) *keys[i].counter += keys[i].sign * step;
        latch[i] = down;
    }
}

ComputerContext CurrentComputerContext() {
    ComputerContext c;
    c.developer = devmode;
    c.map = level;
    c.mission = g_mission.m_num;
    c.numheli = numheli;
    c.maxlevel = stats.maxlevel;
    c.maxmission = stats.maxmission;
    c.W = scwidth;
    c.H = scheight;
    for (int row = 0; row < ROW_COUNT; row++)
        c.rowLengths[row] = static_cast<int>(strlen(text[ComputerRowText(row)].menu));
    c.missionHasParts = MissionHasParts();
    // Bit n stands for type n, the form FirstAllowedHelicopter reads.
    c.heliTypes = 0;
    for (int heli = 0; heli <= MAX_HELI_TYPE; heli++)
        if (HelicopterTypeAvailable(heli)) c.heliTypes |= 1u << heli;
    return c;
}

// Slot 0 of the vehicles holds the running game's helicopter; a browsed type
// is read into it for its data sheet, then the running one is read back.
void ChooseHelicopter(int heli) {
    // The type is changed even when its data file is absent; the name and data sheet then stay
    // those of the helicopter shown before.
    numheli = heli;
    LoadHeliPreviewTexture(numheli);
    if (HelicopterTypeAvailable(numheli)) {
        LoadVehicleData(0, numheli, false);
        TakeHeliDisplayCopies();
    }
    if (HelicopterTypeAvailable(remlastheli)) LoadVehicleData(0, remlastheli, false);
}

// Reads the chosen type into record 0 and, unlike ChooseHelicopter, leaves it there, since the
// model is loaded for that record.
void LoadPreviewModel() {
    if (!HelicopterTypeAvailable(numheli)) return;
    LoadVehicleData(0, numheli, true);
    LoadVehicleModelForMenu(numheli, true, 0);
}

}  // namespace

// Each pass steps the rules, carries out what they ask for, then draws. The state is made new on
// each call, so the open page and the wait for the model do not survive leaving the computer. A
// passive call has no input and ends after one pass.
bool DrawMonitorBackground(bool active) {
    LoadHeliPreviewTexture(numheli);
    ComputerState state;
    ScreenInput in;  // the pointer starts at the top left
    bool passiveEsc = false;  // the one passive frame leaves the shared Esc latch alone

    for (;;) {
        if (active) {
            if (ShouldStop()) return false;
            ComputerTimeStep();
            PlayerInputUpdate();
            in = ReadBoardInput();
        }
        const ComputerStepResult step = ComputerStep(state, CurrentComputerContext(), in,
                                                     active ? escbutton : passiveEsc);
        undiscov = state.undiscov;
        // Comes before the helicopter changes below: the request was made for the type in
        // `numheli` at the start of the step.
        if (step.loadModel) LoadPreviewModel();
        if (step.missionStep != 0) {
            // The hangar map is rendered in the screen's 2D projection.
            glDisable(GL_DEPTH_TEST);
            PushScreenProjection();
            // -1 keeps the height picture, as the map stays the same. If the script is not there
            // the old mission remains loaded, and the weather below is simply set from it again.
            SetupHangarMissionData(-1, g_mission.m_num + step.missionStep);
            PopScreenProjection();
            glEnable(GL_DEPTH_TEST);
            CheckMissionWeather();
        }
        if (step.heliStep != 0)
            ChooseHelicopter(StepToAvailableHelicopter(numheli, step.heliStep, HelicopterTypeAvailable));
        if (step.heliChoice >= 0) ChooseHelicopter(step.heliChoice);

        // A way out copies the screen for the hangar's monitor: that frame is drawn.
        const bool drawn = step.outcome == ComputerOutcome::Leave || step.outcome == ComputerOutcome::Escape ||
                           !active || FrameDrawn();
        if (drawn)
            DrawComputerFrame(state, in);
        // Accept returns without copying or swapping. Leave copies the frame but does not swap,
        // while Escape also shows it.
        switch (step.outcome) {
            case ComputerOutcome::Accept:
                return true;
            case ComputerOutcome::Leave:
                // The hangar parks the chosen helicopter on its return.
                CopyScreenToComputer();
                return false;
            case ComputerOutcome::Escape:
                CopyScreenToComputer();
                ZAV_SwapBuffers();
                return false;
            case ComputerOutcome::Stay:
                break;
        }
        ComputerCounters();
        // The hangar needs this frame as a texture, so it is copied and never swapped to the
        // window.
        if (!active) {
            CopyScreenToComputer();
            return false;
        }
        if (drawn)
            ZAV_SwapBuffers();
        else
            Sys_EndFrameUndrawn();
    }
}
