// The computer's and the boards' frame steps, driven frame by frame at 800 x 600
// as their loops drive them, without a window.
#include <gtest/gtest.h>

#include "menus/hangar_rules.h"
#include "shell/profiles.h"

namespace {

constexpr int W = 800, H = 600;

// Pointer spots at 800 x 600. The four row texts are ten characters long, so
// they span x 167.28..264; the rows' bands are y 102..120, 126..144, 468..486
// and 492..510 from the top. The mission page's arrows span y 246..270, the
// helicopter page's y 396..420.
struct Spot {
    int x, y;
};
constexpr Spot kMissionRow{200, 110}, kHeliRow{200, 135}, kLeaveRow{200, 477}, kAcceptRow{200, 500};
constexpr Spot kPrevArrow{320, 260}, kNextArrow{736, 260}, kNowhere{600, 400};
constexpr Spot kPrevHeliArrow{368, 408}, kNextHeliArrow{680, 408};

ScreenInput At(Spot spot, bool left = false, bool esc = false) {
    ScreenInput in;
    in.mx = spot.x;
    in.my = spot.y;
    in.left = left;
    in.esc = esc;
    return in;
}

ComputerContext MapOneMissionOne(int numheli) {
    ComputerContext c;
    c.map = 1;
    c.mission = 1;
    c.numheli = numheli;
    c.maxlevel = 1;
    c.maxmission = 3;
    c.W = W;
    c.H = H;
    for (int& n : c.rowLengths) n = 10;
    return c;
}

// One frame with the button up, one with it pressed: a click at `spot`.
ComputerStepResult ClickAt(ComputerState& state, const ComputerContext& c, Spot spot, bool& esc) {
    ComputerStep(state, c, At(spot), esc);
    return ComputerStep(state, c, At(spot, true), esc);
}

TEST(ComputerScreen, OneAcceptStartsTheMissionWithAHelicopterItAllows) {
    // Map 1, mission 1 allows helicopter 1 only, mission 2 helicopters 0 and 1.
    struct Case {
        const char* what;
        int map, mission, numheli;
        bool onHeliPage;  // accept from the helicopter page, seen a frame before
        ComputerOutcome outcome;
        int choice;  // the helicopter taken instead; -1: the choice stays
        int page;    // the page shown after a click that starts nothing
    };
    const Case cases[] = {
        {"mission 2 with an allowed helicopter", 1, 2, 1, false, ComputerOutcome::Accept, -1, ROW_ACCEPT},
        {"a locked one gives way to the first allowed", 1, 1, 0, false, ComputerOutcome::Accept, 1, ROW_ACCEPT},
        {"allowed, on its page", 1, 1, 1, true, ComputerOutcome::Accept, -1, ROW_HELICOPTER},
        {"a locked one on its page stays locked", 1, 1, 0, true, ComputerOutcome::Stay, -1, ROW_HELICOPTER},
        {"none allowed in mission 10: the page says why", 1, 10, 0, false, ComputerOutcome::Stay, -1,
         ROW_HELICOPTER},
        {"none allowed on map 6", 6, 1, 0, false, ComputerOutcome::Stay, -1, ROW_HELICOPTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComputerState state;
        bool esc = false;
        ComputerContext context = MapOneMissionOne(c.numheli);
        context.map = context.maxlevel = c.map;
        context.mission = c.mission;
        if (c.onHeliPage) {
            state.option = ROW_HELICOPTER;
            ComputerStep(state, context, At(kNowhere), esc);
        }
        const ComputerStepResult r = ClickAt(state, context, kAcceptRow, esc);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.heliChoice, c.choice);
        EXPECT_EQ(state.undiscov, c.outcome != ComputerOutcome::Accept) << "the hangar starts only an unlocked one";
        if (c.outcome == ComputerOutcome::Stay)
            EXPECT_EQ(state.option, c.page);
    }
}

TEST(ComputerScreen, TheHelicopterPageOpensOnTheFirstHelicopterTheMissionAllows) {
    struct Case {
        const char* what;
        int map, mission, numheli;
        unsigned types;
        Spot opener;
        int choice;  // -1: the choice stays
    };
    const Case cases[] = {
        {"locked, by the row", 1, 1, 0, 0xFF, kHeliRow, 1},
        {"the first allowed type is missing", 1, 3, 0, 0xFF & ~(1u << 2), kHeliRow, 4},  // 2 and 4
        {"allowed already", 1, 3, 4, 0xFF, kHeliRow, -1},
        {"nothing allowed on map 6", 6, 1, 0, 0xFF, kHeliRow, -1},
        {"nothing allowed in mission 10, by accept", 1, 10, 0, 0xFF, kAcceptRow, -1},
    };
    for (const Case& c : cases) {
        ComputerState state;
        bool esc = false;
        ComputerContext context = MapOneMissionOne(c.numheli);
        context.map = c.map;
        context.maxlevel = c.map;
        context.mission = c.mission;
        context.heliTypes = c.types;
        const ComputerStepResult r = ClickAt(state, context, c.opener, esc);
        EXPECT_EQ(state.option, ROW_HELICOPTER) << c.what;
        EXPECT_EQ(r.heliChoice, c.choice) << c.what;
        if (c.choice >= 0) {
            EXPECT_FALSE(state.view3d) << c.what;
            EXPECT_EQ(state.helwait, 100) << c.what;
        }
        // Once open, the page keeps what the player browses to.
        context.numheli = 0;
        EXPECT_EQ(ClickAt(state, context, kNowhere, esc).heliChoice, -1) << c.what;
        EXPECT_EQ(ClickAt(state, context, kHeliRow, esc).heliChoice, -1) << c.what;
    }
}

TEST(ComputerScreen, AMissionWithoutPartsIsNeverAccepted) {
    ComputerState state;
    bool esc = false;
    ComputerContext context = MapOneMissionOne(1);
    context.missionHasParts = false;
    ClickAt(state, context, kHeliRow, esc);
    ComputerStep(state, context, At(kNowhere), esc);  // the page is seen
    ASSERT_EQ(state.option, ROW_HELICOPTER);
    ASSERT_TRUE(state.allowtostart) << "the helicopter itself is allowed";
    EXPECT_EQ(ClickAt(state, context, kAcceptRow, esc).outcome, ComputerOutcome::Stay);
    EXPECT_EQ(state.option, ROW_MISSION) << "accept shows the empty mission page";
}

TEST(ComputerScreen, LeaveEndsAtOnceAndAButtonHeldFromTheHangarIsNoClick) {
    ComputerState state;
    bool esc = false;
    const ComputerContext context = MapOneMissionOne(1);
    EXPECT_EQ(ComputerStep(state, context, At(kLeaveRow, true), esc).outcome, ComputerOutcome::Stay);
    EXPECT_EQ(ClickAt(state, context, kLeaveRow, esc).outcome, ComputerOutcome::Leave);
}

TEST(ComputerScreen, AClickOnARowOnlyChangesThePage) {
    ComputerState state;
    bool esc = false;
    const ComputerContext context = MapOneMissionOne(1);
    for (Spot row : {kHeliRow, kMissionRow}) {
        const ComputerStepResult r = ClickAt(state, context, row, esc);
        EXPECT_EQ(r.outcome, ComputerOutcome::Stay);
        EXPECT_EQ(r.missionStep, 0);
        EXPECT_EQ(r.heliStep, 0);
        EXPECT_EQ(state.option, row.y == kHeliRow.y ? ROW_HELICOPTER : ROW_MISSION);
    }
}

TEST(ComputerScreen, ArrowsStepTheChoiceOnlyWhereTheyAreShown) {
    struct Case {
        int option, mission, numheli;
        Spot arrow;
        int missionStep, heliStep;
    };
    const Case cases[] = {
        {ROW_MISSION, 1, 1, kPrevArrow, 0, 0},     // no previous mission 0
        {ROW_MISSION, 2, 1, kPrevArrow, -1, 0},
        {ROW_MISSION, 2, 1, kNextArrow, 1, 0},     // below the highest mission reached (3)
        {ROW_MISSION, 3, 1, kNextArrow, 0, 0},     // at it
        {ROW_HELICOPTER, 1, 0, kPrevHeliArrow, 0, 0},  // no helicopter before 0
        {ROW_HELICOPTER, 1, 3, kPrevHeliArrow, 0, -1},
        {ROW_HELICOPTER, 1, 7, kNextHeliArrow, 0, 0},  // none after 7
        {ROW_HELICOPTER, 1, 6, kNextHeliArrow, 0, 1},
        {ROW_HELICOPTER, 1, 3, kPrevArrow, 0, 0},  // where the mission page has its arrows
        {ROW_HELICOPTER, 1, 3, kNextArrow, 0, 0},
    };
    for (const Case& c : cases) {
        ComputerState state;
        state.option = c.option;
        bool esc = false;
        ComputerContext context = MapOneMissionOne(c.numheli);
        context.mission = c.mission;
        const ComputerStepResult r = ClickAt(state, context, c.arrow, esc);
        EXPECT_EQ(r.missionStep, c.missionStep) << "page " << c.option << " mission " << c.mission;
        EXPECT_EQ(r.heliStep, c.heliStep) << "page " << c.option << " helicopter " << c.numheli;
        if (r.missionStep > 0 || r.heliStep != 0) EXPECT_EQ(state.helwait, 100);
    }
}

TEST(ComputerScreen, TheModelLoadsOnceTheWaitRunsOutAndThenTurns) {
    ComputerState state;
    bool esc = false;
    const ComputerContext context = MapOneMissionOne(1);
    ClickAt(state, context, kHeliRow, esc);  // the page shows from the next frame
    int loads = 0;
    for (int frame = 0; frame < 10; frame++) loads += ComputerStep(state, context, At(kNowhere), esc).loadModel;
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(state.view3d);
    EXPECT_EQ(state.katx, 40);
    ComputerStep(state, context, At(kNowhere), esc);
    EXPECT_NEAR(state.katx, 40.2f, 1e-4f);
    // A new helicopter hides the model and waits 100 again.
    ClickAt(state, context, kNextHeliArrow, esc);
    EXPECT_FALSE(state.view3d);
    EXPECT_EQ(state.katx, 40);
}

TEST(ComputerScreen, EscLeavesOncePerPress) {
    ComputerState state;
    const ComputerContext context = MapOneMissionOne(1);
    bool esc = true;  // still held from the screen before
    EXPECT_EQ(ComputerStep(state, context, At(kNowhere, false, true), esc).outcome, ComputerOutcome::Stay);
    EXPECT_EQ(ComputerStep(state, context, At(kNowhere), esc).outcome, ComputerOutcome::Stay);
    EXPECT_EQ(ComputerStep(state, context, At(kNowhere, false, true), esc).outcome, ComputerOutcome::Escape);
    EXPECT_TRUE(esc) << "the hangar must not leave on the same press";
}

TEST(StatsScreen, ClosesOnAClickOnItsButtonOrOnEsc) {
    const Spot close{740, 550}, elsewhere{400, 300};  // the button: x 728..764, y 528..564
    struct Frame {
        Spot at;
        bool left, esc, closes;
    };
    const Frame frames[] = {
        {close, true, false, false},  // held from the hangar
        {close, false, false, false}, {elsewhere, true, false, false}, {elsewhere, false, false, false},
        {close, true, false, true},   {close, false, true, true},       {close, false, true, false},
    };
    bool left = true, esc = false;
    int n = 0;
    for (const Frame& f : frames) {
        EXPECT_EQ(StatsBoardStep(At(f.at, f.left, f.esc), W, H, left, esc), f.closes) << "frame " << n;
        n++;
    }
}

// Weather board spots at 800 x 600: the icon spans x 112..352, y 234..354; the
// clock x 424..744, y 216..390; the close button x 371.2..411.2, y 538.8..580.8.
constexpr Spot kIcon{200, 300}, kClock{600, 300}, kClose{391, 560};

ScreenInput Buttons(Spot spot, bool left, bool right) {
    ScreenInput in = At(spot, left);
    in.right = right;
    return in;
}

TEST(WeatherScreen, ClicksOnTheIconStepTheChoice) {
    struct Case {
        int map, choice;
        bool left, right;
        int choiceAfter, icon;
    };
    const Case cases[] = {
        {1, 0, true, false, 4, 4}, {4, 0, true, false, 4, 6}, {1, 0, false, true, 1, 1},
        {4, 2, false, true, 3, 5}, {1, 4, false, true, 0, 0},
        {1, 2, true, true, 3, 3},  // both at once: a right click
    };
    for (const Case& c : cases) {
        WeatherBoardState state;
        WeatherSettings weather;
        weather.choice = c.choice;
        bool esc = false;
        EXPECT_FALSE(WeatherBoardStep(state, weather, Buttons(kIcon, c.left, c.right), c.map, W, H, esc));
        EXPECT_EQ(weather.choice, c.choiceAfter) << "map " << c.map << " from " << c.choice;
        EXPECT_EQ(weather.icon, c.icon);
        // Held: no second step.
        WeatherBoardStep(state, weather, Buttons(kIcon, c.left, c.right), c.map, W, H, esc);
        EXPECT_EQ(weather.choice, c.choiceAfter);
    }
}

TEST(WeatherScreen, HoldingOverTheClockRunsTheTimeAfterThePressFrame) {
    WeatherBoardState state;
    WeatherSettings weather;
    weather.possx = 183.58;
    bool esc = false;
    for (int frame = 0; frame < 3; frame++) WeatherBoardStep(state, weather, Buttons(kClock, true, false), 1, W, H, esc);
    // The press frame is a click; the two held frames run the clock and wrap it.
    EXPECT_NEAR(weather.possx, 183.60 - 6.2831, 1e-9);
    EXPECT_NEAR(weather.possxhack, 183.60 - 6.2831, 1e-4);
    EXPECT_NEAR(weather.posmx, 182.62, 1e-9);
    // Away from the clock a held button changes nothing.
    const double before = weather.possx;
    WeatherBoardStep(state, weather, Buttons(kIcon, true, false), 1, W, H, esc);
    EXPECT_EQ(weather.possx, before);
}

TEST(WeatherScreen, ClosesOnItsButtonOrEscAndPulsesOnlyOnTheIcon) {
    WeatherBoardState state;
    WeatherSettings weather;
    bool esc = false;
    EXPECT_FALSE(WeatherBoardStep(state, weather, Buttons(kClock, false, false), 1, W, H, esc));
    EXPECT_EQ(weather.mainscale, 0);
    EXPECT_FALSE(WeatherBoardStep(state, weather, Buttons(kIcon, false, false), 1, W, H, esc));
    EXPECT_NEAR(weather.mainscale, 0.05f, 1e-6f);
    EXPECT_TRUE(WeatherBoardStep(state, weather, Buttons(kClose, false, true), 1, W, H, esc));

    WeatherBoardState again;
    ScreenInput escape = At(kNowhere, false, true);
    EXPECT_TRUE(WeatherBoardStep(again, weather, escape, 1, W, H, esc));
    EXPECT_FALSE(WeatherBoardStep(again, weather, escape, 1, W, H, esc)) << "Esc held closes once";
}

}  // namespace
