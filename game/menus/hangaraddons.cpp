// The hangar's computer (mission, mail and helicopter pages) and its two
// boards (statistics, weather). For now their rules.
#include <cmath>

#include "main.h"
#include "menus/hangar_rules.h"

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

// Answers from the digit strings in kAllowed, so anything outside maps 1..5, missions 1..9 or a
// single digit is refused before the table is indexed. Map 1, mission 2 holds "01", which admits
// helicopters 0 and 1 only.
bool HeliAvailable(int map, int mission, int heli) {
    if (map < 1 || map > 5 || mission < 1 || mission > 9 || heli < 0 || heli > 9) return false;
    for (const char* c = kAllowed[map - 1][mission - 1]; *c; c++)
        if (*c - '0' == heli) return true;
    return false;
}

// Every mission of a map below maxlevel is open; on maxlevel itself the current mission must still
// be below maxmission. With maxlevel 2 and maxmission 4, map 2 mission 3 may step on to 4, but
// mission 4 may not.
bool NextMissionAllowed(bool developer, int map, int mission, int maxlevel, int maxmission) {
    return developer || map < maxlevel || (map == maxlevel && mission < maxmission);
}

bool PrevMissionButtonShown(int mission) { return mission > 1; }

bool NextMissionButtonShown(bool developer, int map, int mission, int maxlevel, int maxmission) {
    // The button goes at mission 9 even for a developer, so it can't lead to mission 10, for which
    // kAllowed has no entry.
    return mission <= 8 && NextMissionAllowed(developer, map, mission, maxlevel, maxmission);
}

bool PrevHeliButtonShown(int heli) { return heli >= 1; }
bool NextHeliButtonShown(int heli) { return heli <= 6; }

// Passing either end lands on the opposite end whatever the size of the step; the overshoot is not
// carried over.
int StepHelicopter(int heli, int step) {
    heli += step;
    if (heli < 0) return MAX_HELI_TYPE;
    if (heli > MAX_HELI_TYPE) return 0;
    return heli;
}

float HeliPreviewScale(int heli) {
    static const float kScale[8] = {1.0f, 0.96f, 0.46f, 0.26f, 0.5f, 0.56f, 0.58f, 0.5f};
    return heli >= 0 && heli < 8 ? kScale[heli] : 1.0f;
}

bool HeliAlternativeSkin(int map, int heli) {
    const bool oddMap = map == 1 || map == 3 || map == 5;
    // False only for an even helicopter on map 1, 3 or 5: map 1 with helicopter 2 gives false, map
    // 1 with 3 and map 2 with 2 give true.
    return !(oddMap && heli % 2 == 0);
}

int ComputerRowText(int row) {
    static const int kText[ROW_COUNT] = {59, 58, 60, 63};
    return kText[row >= 0 && row < ROW_COUNT ? row : 0];
}

float ComputerTextWidth(int length, float size, int W) {
    // Ten characters at size 0.6 in a window 1000 wide come to 10 * 1000 * 31 * 0.00065 * 0.6,
    // about 121 pixels.
    return static_cast<float>(length) * static_cast<float>(W) * 31 * 0.00065f * size;
}

int ComputerRowUnderPointer(int mx, int my, int W, int H, const int lengths[ROW_COUNT]) {
    // Hit bands from the top of the window, fractions of H.
    static const float kBand[ROW_COUNT][2] = {{0.17f, 0.2f}, {0.21f, 0.24f}, {0.78f, 0.81f}, {0.82f, 0.85f}};
    const float right = 0.33f * W;
    int under = -1;
    for (int row = 0; row < ROW_COUNT; row++) {
        // Rows end at the same right edge and grow leftwards with their text, so the hit box needs
        // the length of the text. At W = 1000 a ten-character row reaches from about 209 to 330.
        const float left = right - ComputerTextWidth(lengths[row], 0.6f, W);
        const bool inX = mx > left && mx < right;
        const bool inY = my > kBand[row][0] * H && my < kBand[row][1] * H;
        if (inX && inY) under = row;
    }
    return under;
}

bool ArrowButtonUnderPointer(float left, int mx, int my, int W, int H) {
    const float sizeX = 0.04f * W, sizeY = 0.04f * H;
    // The box hangs upwards from 0.45 H: at H = 1000 it takes my from 411 to 449, the edges
    // themselves not counting.
    return mx > left && mx < left + sizeX && my > 0.45f * H - sizeY && my < 0.45f * H;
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
    state.prevmiss = prevShown && ArrowButtonUnderPointer(kPrevArrowX * c.W, in.mx, in.my, c.W, c.H);
    state.nextmiss = nextShown && ArrowButtonUnderPointer(kNextArrowX * c.W, in.mx, in.my, c.W, c.H);
}

static void ActOnClick(ComputerState& state, const ComputerContext& c, ComputerStepResult& result) {
    // A click off the rows keeps the current page, which lets a click on an arrow act on it. The
    // row bands and the arrow boxes share no height, so a click that changes the page finds both
    // arrow flags clear.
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
        if (result.heliStep != 0) {
            // Each step restarts the wait and drops the shown model, so clicking quickly through
            // helicopters does not ask for a model at every step.
            state.helwait = 100;
            state.katx = 40;
            state.view3d = false;
        }
        break;
    case ROW_LEAVE:
        result.outcome = ComputerOutcome::Leave;
        break;
    case ROW_ACCEPT:
        // Accept before the helicopter page was seen shows that page first.
        if (state.allowtostart)
            result.outcome = ComputerOutcome::Accept;
        else
            state.option = ROW_HELICOPTER;
        break;
    }
}

// Runs once a frame. Pointer flags are worked out before the click that reads them, and the caller
// applies the steps and the outcome from the result.
ComputerStepResult ComputerStep(ComputerState& state, const ComputerContext& c, const ScreenInput& in,
                                bool& escbutton) {
    ComputerStepResult result;
    if (state.view3d) {
        state.katx += 0.2f * in.rt;
        if (state.katx > 360) state.katx -= 360;
    }
    state.undiscov = !HeliAvailable(c.map, c.mission, c.numheli);
    state.mouseop = ComputerRowUnderPointer(in.mx, in.my, c.W, c.H, c.rowLengths);
    FindArrowsUnderPointer(state, c, in);
    if (state.option == ROW_HELICOPTER) {
        // The wait runs down only on the helicopter page, by rt a frame: from 100 it takes 50
        // frames at rt = 2. The clamp matters because the load test below compares with exactly 0.
        state.helwait -= in.rt;
        if (state.helwait < 0) state.helwait = 0;
        state.allowtostart = !state.undiscov;
    }

    const bool click = in.left && !state.mouseleftb;
    state.mouseleftb = in.left;
    // Setting view3d makes this a single request; the next one needs a helicopter step to clear it
    // and the wait to run out again.
    if (state.helwait == 0 && !state.view3d) {
        result.loadModel = true;
        state.view3d = true;
    }
    if (click) ActOnClick(state, c, result);
    // A click that leaves or accepts wins over Esc in the same frame, and the Esc latch stays as
    // it was.
    if (result.outcome != ComputerOutcome::Stay) return result;

    // The caller's latch turns a held key into one press: it blocks further escapes until a frame
    // arrives with Esc up.
    if (in.esc && !escbutton) {
        escbutton = true;
        result.outcome = ComputerOutcome::Escape;
    }
    if (!in.esc) escbutton = false;
    return result;
}

// ---- statistics board -----------------------------------------------------------------------

int StarRating(int missions_done, int crashes) {
    if (missions_done < 0) missions_done = 0;
    // From -5 crashes down the divisor would reach 0.
    if (crashes < 0) crashes = 0;
    // Every full five crashes raise the divisor by one, in whole numbers. Six missions with seven
    // crashes give 6 / 2 - 1 = 2; the result is then held to 0..3.
    const int rating = missions_done / (crashes / 5 + 1) - 1;
    return rating < 0 ? 0 : (rating > 3 ? 3 : rating);
}

void FlightHoursMinutes(int32_t seconds, int& hours, int& minutes) {
    hours = seconds / 3600;
    // Leftover seconds are dropped: 3725 gives 1 hour and 2 minutes.
    minutes = (seconds % 3600) / 60;
}

float DistanceKm(float distance) { return distance * 0.01f; }

bool StatsCloseUnderPointer(int mx, int my, int W, int H) {
    return mx > 0.91f * W && mx < 0.955f * W && my > 0.88f * H && my < 0.94f * H;
}

bool StatsBoardStep(const ScreenInput& in, int W, int H, bool& leftLatch, bool& escbutton) {
    // Only the frame in which the button goes down counts, so a button held while the pointer
    // moves onto the close box does nothing.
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
// Differs from the summer row only at choices 3 and 4, matching the 2 that MissionWeatherIcon adds
// for winter rain.
static const int kWeatherWinter[6] = {0, 1, 2, 5, 6, 7};

void WeatherClock(double possx, int& hours, int& minutes) {
    // The clock falls as the angle grows, one turn being 24 hours. An angle of 177.3 gives about
    // 27.5, brought back to 3:30; 183.5831 gives 3:30 directly, so the wrap in RunWeatherClock
    // causes no jump.
    float h = static_cast<float>((184.5 - possx) * 24 / 6.2831);
    if (h > 24) h -= 24;
    hours = static_cast<int>(h);
    minutes = static_cast<int>((h - static_cast<float>(hours)) * 60);
}

// Both angles move by the same amount, each wrapping by a full turn on its own. One unit of rt
// shifts the clock by about 2.3 minutes, back for left and on for right; left wins if both are
// held.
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

int WeatherIconOfChoice(int choice, int map) {
    if (choice < 0 || choice >= kWeatherChoices) choice = 0;
    return map == 4 ? kWeatherWinter[choice] : kWeatherSummer[choice];
}

int StepWeatherChoice(int choice, bool forward) {
    // Out-of-range choices come back into the list too: too high steps to 0, negative steps to the
    // last.
    if (forward) return choice >= kWeatherChoices - 1 ? 0 : choice + 1;
    return choice <= 0 ? kWeatherChoices - 1 : choice - 1;
}

int MissionWeatherIcon(float clouds, float rain, bool winter, double possx) {
    int icon = static_cast<int>(clouds);
    int r = static_cast<int>(rain);
    // Cloud and rain levels add up to the icon, and winter rain skips two further: clouds 2 with
    // rain 1 give 3, or 5 in winter.
    if (winter && r > 0) r += 2;
    icon += r;
    const float t = static_cast<float>((possx - 177.3) / 6.283185307179586);
    // The outer quarters of the turn override the weather; on WeatherClock's dial they run from
    // about 21:30 to 9:30.
    if (t < 0.25f || t > 0.75f) icon = 7;
    return icon;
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
    // A fresh press steps the icon or closes the board; the clock runs only in later frames while
    // a button stays down. The icon therefore moves one step per press and the clock continuously.
    if (leftClick || rightClick) {
        if (state.onIcon) {
            // Both at once count as a right click.
            weather.choice = StepWeatherChoice(weather.choice, rightClick);
            weather.icon = static_cast<float>(WeatherIconOfChoice(weather.choice, map));
        }
        close = state.onClose;
    } else if (state.onClock && (in.left || in.right)) {
        RunWeatherClock(weather.possx, weather.posmx, in.rt, in.left, in.right);
        // The float copies must follow the angles whenever the clock runs, or the two pairs would
        // disagree.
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
        weather.mainscale += 0.05f * in.rt;
        if (weather.mainscale > 6.2831f) weather.mainscale -= 6.2831f;
    }
    return close;
}
