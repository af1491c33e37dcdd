// The main menu's frame step: scripted frames of keys and pointer, checked
// against the page, the settings and what the loop is told to do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "in_folder.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "test_support.h"

namespace {

// The window size behind the fixed pointer positions below.
constexpr int kW = 1280, kH = 720;

// The pointer on a row's label, or on its value box's left or right arrow.
MenuInput OnLabel(int row) {
    MenuInput in;
    in.mx = 100;
    // Corner 0 is the top left one. The row is about 39 pixels high at this end and its top has
    // sunk only a little at x 100, so 25 pixels down is inside the row.
    in.my = MenuHitQuad(row, kW, kH).corner[0].y + 25;
    return in;
}
// Any zone other than kZoneLeftArrow gives the right arrow. 800 lies between the borders 774 and
// 836, and 860 between 836 and 894.
MenuInput OnArrow(int row, int zone) {
    MenuInput in;
    in.mx = zone == kZoneLeftArrow ? 800.0f : 860.0f;
    in.my = MenuHitQuad(row, kW, kH).corner[1].y + 10;
    return in;
}
MenuInput Nowhere() {
    MenuInput in;
    // Left of the panel, which begins at 66, and above its first row, so no row is pointed at.
    in.mx = 5, in.my = 5;
    return in;
}
// Takes its input by value and returns the changed copy, so calls can be nested. The member
// pointer lets a table or loop choose which key is down.
MenuInput With(MenuInput in, bool MenuInput::*key) {
    in.*key = true;
    return in;
}

class MenuStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The latches are globals that outlast a MenuState. One left set by an earlier test would
        // swallow the first press of the next.
        but_ent = but_esc = but_lf = but_rt = but_home = false;
        powrotzmisji_falsemenu = false;
        devmode = false;
        // The lowest smoothing value, from which the options test counts its steps upwards.
        antialias = -1;
        steeringtype = 0;
        // The last number is the first action of that controls page, 13 to a page: row 2 of the
        // second page is action 13 + 2 = 15.
        g_controls_wait[0] = {false, false, 0};
        g_controls_wait[1] = {false, false, 13};
        g_controls_wait[2] = {false, false, 26};
    }
    MenuState Fresh(bool gamewas, int page = kPageMain) {
        MenuState state;
        state.gamewas = gamewas;
        state.page = page;
        return state;
    }
    // A frame, then one with everything released.
    MenuStep Press(MenuState& state, const MenuInput& in) {
        // Returns the result of the frame with the key down. The released frame after it frees the
        // latches, so the next Press counts as a new one; its own result is dropped.
        const MenuStep step = MenuFrameStep(state, in, kW, kH);
        MenuInput released = in;
        released.enter = released.esc = released.left = released.right = released.mouse_left = false;
        // Ends the held input as well, which a waiting controls row needs before it binds.
        released.held_input = 0;
        MenuFrameStep(state, released, kW, kH);
        return step;
    }
};

TEST_F(MenuStepTest, MainPageRowsActOnEnterAndClick) {
    struct Case {
        const char* what;
        int row;
        bool gamewas;
        MenuAction action;
        int page;
    };
    // Rows that open a page change state.page and report no action; the others report an action
    // and stay on the main page. The resume row needs a running game, and the map row does nothing
    // on its label.
    const Case cases[] = {
        {"resume", 2, true, MenuAction::ResumeByRow, kPageMain},
        {"resume row without a game is not there", 2, false, MenuAction::None, kPageMain},
        {"play", 3, false, MenuAction::Play, kPageMain},
        {"options", 4, false, MenuAction::None, kPageOptions},
        {"the map row acts only by its arrows", 6, false, MenuAction::None, kPageMain},
        {"controls", 9, false, MenuAction::None, kPageControls1},
        {"profiles", 10, true, MenuAction::Profiles, kPageMain},
        {"credits", 12, false, MenuAction::Credits, kPageMain},
        {"exit", 14, false, MenuAction::Exit, kPageMain},
    };
    // Enter and a click must act alike, so the table runs once for each.
    for (bool MenuInput::*key : {&MenuInput::enter, &MenuInput::mouse_left}) {
        for (const Case& c : cases) {
            // Called by hand to clear the latches and settings between cases, as the framework
            // does so only once a test.
            SetUp();
            MenuState state = Fresh(c.gamewas);
            const MenuStep step = Press(state, With(OnLabel(c.row), key));
            EXPECT_EQ(step.action, c.action) << c.what;
            EXPECT_EQ(state.page, c.page) << c.what;
            // The turning sound belongs to a change of page alone, so the rows with an action must
            // not ask for it.
            EXPECT_EQ(step.sound_rotate, c.page != kPageMain) << c.what;
        }
    }
}

TEST_F(MenuStepTest, EscResumesOnlyARunningGameAndOncePerPress) {
    MenuState idle = Fresh(false);
    EXPECT_EQ(Press(idle, With(Nowhere(), &MenuInput::esc)).action, MenuAction::None);

    MenuState running = Fresh(true);
    // A bare step and not Press: Esc has to stay down for the second half of this test.
    const MenuStep step = MenuFrameStep(running, With(Nowhere(), &MenuInput::esc), kW, kH);
    EXPECT_EQ(step.action, MenuAction::ResumeByEsc);
    EXPECT_FALSE(step.sound_hit) << "Esc resumes without the hit sound";
    // Held on into the next menu call it does nothing until released.
    MenuState next = Fresh(true);
    // The new state knows nothing of the key; the global but_esc still does, and so Esc is
    // ignored.
    EXPECT_EQ(MenuFrameStep(next, With(Nowhere(), &MenuInput::esc), kW, kH).action, MenuAction::None);
}

TEST_F(MenuStepTest, ReturningFromTheBaseGoesStraightToTheHangar) {
    powrotzmisji_falsemenu = true;
    MenuState state = Fresh(false);
    // No key is down and no row pointed at, so the flag alone brings the Play action.
    EXPECT_EQ(MenuFrameStep(state, Nowhere(), kW, kH).action, MenuAction::Play);
}

TEST_F(MenuStepTest, EnterHeldIntoANewPageActsOnce) {
    MenuState state = Fresh(false);
    MenuFrameStep(state, With(OnLabel(4), &MenuInput::enter), kW, kH);
    // Stops here if the page did not open, because the checks below mean nothing on another page.
    ASSERT_EQ(state.page, kPageOptions);
    // Still held over the options' back row: the page stays until a new press.
    EXPECT_FALSE(MenuFrameStep(state, With(OnLabel(16), &MenuInput::enter), kW, kH).save_options);
    // A frame with Enter up frees the latch, so that the next one is a new press.
    MenuFrameStep(state, OnLabel(16), kW, kH);
    EXPECT_TRUE(MenuFrameStep(state, With(OnLabel(16), &MenuInput::enter), kW, kH).save_options);
    EXPECT_EQ(state.page, kPageMain);
}

class MenuMapRow : public MenuStepTest {
protected:
    void SetUp() override {
        // This SetUp replaces the base one, which has to be called by name to reset the latches
        // and settings.
        MenuStepTest::SetUp();
        // Maps 1, 3 and 4 exist; 2 has no "map.ini".
        for (const char* folder : {"gfx", "gfx/maps", "gfx/maps/map01", "gfx/maps/map02", "gfx/maps/map03",
                                   "gfx/maps/map04"})
            ASSERT_EQ(mkdir(dir_.file(folder).c_str(), 0755), 0);
        koravel_test::WriteBytes(dir_.file("gfx/maps/map01/map.ini"), "Koravel Island\n");
        // The one file with a carriage return, to show that it does not end up in the name on the
        // row.
        koravel_test::WriteBytes(dir_.file("gfx/maps/map03/map.ini"), "Frostholm\r\n");
        koravel_test::WriteBytes(dir_.file("gfx/maps/map04/map.ini"), "Seven Isles\n");
    }
    koravel_test::TempDir dir_;
};

TEST_F(MenuMapRow, ArrowsAndKeysStepTheMapWithinTheUnlockedOnes) {
    // before and after are map numbers, and mission is the number expected afterwards: each case
    // starts with 7, so 1 shows that the mission was set back and 7 that it was left alone.
    struct Case {
        const char* what;
        bool developer;
        int maxlevel, before;
        MenuInput in;
        int after, mission;
        bool hit;
        int note;  // what the row says of a map the arrow did not find
    };
    // A pilot steps up to maxlevel: from 1 with 4 open, map 2 is passed over and 3 chosen, and the
    // mission goes back to 1. At 3 of 3 nothing moves and the note says the next map is locked; at
    // 5 there is no note, as 5 is the last a pilot can open. Developer mode ignores maxlevel, goes
    // up to maxlevels and keeps the mission.
    const Case cases[] = {
        {"Right key over the missing map", false, 4, 1, With(OnLabel(6), &MenuInput::right), 3, 1, true,
         kMapNoteNone},
        {"right arrow click", false, 4, 3, With(OnArrow(6, kZoneRightArrow), &MenuInput::mouse_left), 4, 1, true,
         kMapNoteNone},
        {"Right at the unlocked limit", false, 3, 3, With(OnLabel(6), &MenuInput::right), 3, 7, false,
         kMapNoteLocked},
        {"right arrow click at a new pilot's only map", false, 1, 1,
         With(OnArrow(6, kZoneRightArrow), &MenuInput::mouse_left), 1, 7, false, kMapNoteLocked},
        {"Right at the last map a pilot can open", false, 5, 5, With(OnLabel(6), &MenuInput::right), 5, 7, false,
         kMapNoteNone},
        {"left arrow click over the missing map", false, 4, 3, With(OnArrow(6, kZoneLeftArrow),
                                                                    &MenuInput::mouse_left), 1, 1, true,
         kMapNoteNone},
        {"Left at the first map", false, 4, 1, With(OnLabel(6), &MenuInput::left), 1, 7, false, kMapNoteFirst},
        {"left arrow click at the first map", false, 1, 1, With(OnArrow(6, kZoneLeftArrow), &MenuInput::mouse_left),
         1, 7, false, kMapNoteFirst},
        {"developer Right keeps the mission", true, 1, 3, With(OnLabel(6), &MenuInput::right), 4, 7, true,
         kMapNoteNone},
        {"developer Right at the last map", true, 1, 6, With(OnLabel(6), &MenuInput::right), 6, 7, false,
         kMapNoteNone},
    };
    for (const Case& c : cases) {
        // The latches are cleared for each case, as SetUp is not run again inside the loop.
        but_lf = but_rt = but_ent = false;
        devmode = c.developer;
        maxlevels = 6;
        stats.maxlevel = c.maxlevel;
        level = c.before;
        g_mission.m_num = 7;
        MenuState state = Fresh(false);
        MenuStep step;
        // The step looks for each "map.ini" below the working folder, so it runs inside the test
        // folder.
        koravel_test::InFolder(dir_.path(), [&] { step = Press(state, c.in); });
        EXPECT_EQ(level, c.after) << c.what;
        EXPECT_EQ(g_mission.m_num, c.mission) << c.what;
        EXPECT_EQ(step.sound_hit, c.hit) << c.what;
        // Expected in each case, even where the map stays the same.
        EXPECT_TRUE(step.reload_map) << c.what;
        EXPECT_EQ(step.map_note, c.note) << c.what;
    }
}

// Menu text 16 reads "Map", 76 "opens when you finish", 77 "No map before".
TEST_F(MenuMapRow, TheRowNamesTheLockedMapAndHowItOpensAndSaysWhenNoneIsBefore) {
    snprintf(text[16].menu, sizeof text[16].menu, "Map");
    snprintf(text[76].menu, sizeof text[76].menu, "opens when you finish");
    snprintf(text[77].menu, sizeof text[77].menu, "No map before");
    struct Case {
        int note, map;
        const char* name;  // as the current map's "map.ini" gives it
        const char* row;
    };
    // A locked note names the map after the current one, read from its own file, and then the
    // current one: at map 3 that is map 4, "Seven Isles". Without a file the number stands in, as
    // in "Map 2". Line ends are taken off both names.
    const Case cases[] = {
        {kMapNoteNone, 1, "Koravel Island\n", "Map Koravel Island"},
        {kMapNoteLocked, 3, "Frostholm\n", "Seven Isles opens when you finish Frostholm"},
        {kMapNoteLocked, 2, "Highwater Valley\n", "Frostholm opens when you finish Highwater Valley"},
        {kMapNoteLocked, 1, "Koravel Island\n", "Map 2 opens when you finish Koravel Island"},  // no map.ini
        {kMapNoteFirst, 1, "Koravel Island\r\n", "No map before Koravel Island"},
    };
    for (const Case& c : cases) {
        char row[256];
        koravel_test::InFolder(dir_.path(), [&] { MapRowText(c.note, c.map, c.name, row, sizeof row); });
        EXPECT_STREQ(row, c.row);
    }
    // The longest a player meets fits the row's bar, at a smaller print when need be.
    scwidth = kW;
    const int longest = static_cast<int>(strlen("Highwater Valley opens when you finish Koravel Island"));
    // The text has 53 characters and may take 0.6 * 1280 = 768 pixels.
    EXPECT_LE(PrintWidth(longest, MenuRowTextSize(longest, kW), kW), 0.6f * kW);
    // 18 characters is the length of "Map Koravel Island".
    EXPECT_EQ(MenuRowTextSize(18, kW), menufontsize) << "a short row keeps the menu's size";
}

TEST_F(MenuStepTest, SteeringRowSavesTheBindingsOnAChange) {
    MenuState state = Fresh(true);
    // The type is 0 here, its lower end, so Left changes nothing and there is nothing to save.
    EXPECT_FALSE(Press(state, With(OnLabel(8), &MenuInput::left)).save_keybinds);
    const MenuStep step = Press(state, With(OnArrow(8, kZoneRightArrow), &MenuInput::mouse_left));
    EXPECT_TRUE(step.save_keybinds);
    EXPECT_EQ(steeringtype, 1);
}

TEST_F(MenuStepTest, OptionsStepByKeysAndArrowsAndSaveOnlyWhenLeft) {
    MenuState state = Fresh(false, kPageOptions);
    std::vector<bool> changed;
    // From -1 the presses give 0, then 8, and the third finds the top and changes nothing. No
    // press asks for a save, since that waits until the page is left.
    for (int press = 0; press < 3; ++press) {
        const MenuStep step = Press(state, With(OnLabel(9), &MenuInput::right));
        EXPECT_FALSE(step.save_options);
        EXPECT_EQ(step.option_row, 9);
        changed.push_back(step.option_changed);
    }
    EXPECT_EQ(antialias, 8);
    EXPECT_EQ(changed, (std::vector<bool>{true, true, false}));
    // A click on the left arrow takes the same step down as the Left key would, from 8 to 0.
    EXPECT_TRUE(Press(state, With(OnArrow(9, kZoneLeftArrow), &MenuInput::mouse_left)).option_changed);
    EXPECT_EQ(antialias, 0);

    // Enter on a value row stays; the back row and Esc both leave and save.
    EXPECT_FALSE(Press(state, With(OnLabel(9), &MenuInput::enter)).save_options);
    EXPECT_EQ(state.page, kPageOptions);
    EXPECT_TRUE(Press(state, With(OnLabel(16), &MenuInput::mouse_left)).save_options);
    EXPECT_EQ(state.page, kPageMain);
    // The click above left the options page, so Esc needs a state that is on it again.
    state = Fresh(false, kPageOptions);
    // Esc leaves whichever row is pointed at, here a value row.
    EXPECT_TRUE(Press(state, With(OnLabel(3), &MenuInput::esc)).save_options);
    EXPECT_EQ(state.page, kPageMain);
}

TEST_F(MenuStepTest, ControlsRowWaitsForTheReleaseThenBindsTheNextInput) {
    MenuState state = Fresh(false, kPageControls2);
    MenuInput enter = With(OnLabel(2), &MenuInput::enter);
    enter.held_input = 13;  // Enter itself is held: no binding yet
    // The first frame begins the wait, the second still has the same key down, and the third lets
    // it go. None of them may bind anything.
    EXPECT_EQ(MenuFrameStep(state, enter, kW, kH).rebind_action, -1);
    EXPECT_EQ(MenuFrameStep(state, enter, kW, kH).rebind_action, -1);
    EXPECT_EQ(MenuFrameStep(state, OnLabel(2), kW, kH).rebind_action, -1);

    // The pointer has moved to row 5 by now, yet the binding goes to action 15, that is 13 + 2:
    // the row is kept from when Enter was pressed.
    MenuInput key = OnLabel(5);
    key.held_input = 65;
    const MenuStep step = MenuFrameStep(state, key, kW, kH);
    EXPECT_EQ(step.rebind_action, 15);
    EXPECT_EQ(step.rebind_input, 65);
    EXPECT_TRUE(step.save_keybinds);
    // One input ends the wait, so the key after it is not bound too.
    EXPECT_FALSE(g_controls_wait[1].choose_new_input);
}

TEST_F(MenuStepTest, EnterThenEscBindsEscAndLeavesThePage) {
    MenuState state = Fresh(false, kPageControls1);
    // Press adds the frame with Enter released, so the wait is ready to take the next input.
    Press(state, With(OnLabel(0), &MenuInput::enter));
    MenuInput esc = With(OnLabel(0), &MenuInput::esc);
    esc.held_input = 27;
    // One frame does both: 27 is bound to action 0, and the same Esc leaves for the main page with
    // a save.
    const MenuStep step = MenuFrameStep(state, esc, kW, kH);
    EXPECT_EQ(step.rebind_action, 0);
    EXPECT_EQ(step.rebind_input, 27);
    EXPECT_TRUE(step.save_options);
    EXPECT_EQ(state.page, kPageMain);
}

TEST_F(MenuStepTest, ControlsPageRowsTurnThePages) {
    struct Case {
        int page, row, next;
    };
    // Row 14 goes back a page and row 15 goes on. Both ends lead to the main page: back from the
    // first and on from the third. Each turn asks for a save, also between two controls pages.
    const Case cases[] = {
        {kPageControls1, 14, kPageMain},      {kPageControls1, 15, kPageControls2},
        {kPageControls2, 14, kPageControls1}, {kPageControls2, 15, kPageControls3},
        {kPageControls3, 14, kPageControls2}, {kPageControls3, 15, kPageMain},
    };
    for (const Case& c : cases) {
        SetUp();
        MenuState state = Fresh(false, c.page);
        const MenuStep step = Press(state, With(OnLabel(c.row), &MenuInput::enter));
        EXPECT_EQ(state.page, c.next) << "page " << c.page << " row " << c.row;
        EXPECT_TRUE(step.save_options) << "page " << c.page << " row " << c.row;
    }
    // Nothing pointed: no wait begins.
    MenuState state = Fresh(false, kPageControls3);
    // Enter with no row under the pointer has no action to bind, so the page must not start to
    // wait.
    Press(state, With(Nowhere(), &MenuInput::enter));
    EXPECT_FALSE(g_controls_wait[2].choose_new_input);
}

TEST_F(MenuStepTest, PointerChangesSoundOnce) {
    MenuState state = Fresh(false, kPageOptions);
    // The sound marks a change of row or zone: the first frame on a row sounds, a second one in
    // the same place does not, and moving between label and arrows on one row does. Leaving the
    // rows is silent.
    EXPECT_TRUE(MenuFrameStep(state, OnLabel(1), kW, kH).sound_option);
    EXPECT_FALSE(MenuFrameStep(state, OnLabel(1), kW, kH).sound_option);
    EXPECT_TRUE(MenuFrameStep(state, OnArrow(1, kZoneLeftArrow), kW, kH).sound_option) << "onto the value box";
    EXPECT_TRUE(MenuFrameStep(state, OnArrow(1, kZoneRightArrow), kW, kH).sound_option) << "arrow to arrow";
    EXPECT_FALSE(MenuFrameStep(state, Nowhere(), kW, kH).sound_option) << "off the rows";
}

}  // namespace

namespace {

TEST(MenuDeveloperKeys, EachCounterMovesOncePerPressAndHomeTogglesTheOverlay) {
    // The first counter starts at 1, so the presses below add to a value that is not 0.
    ble1 = 1, ble2 = 0, ble3 = 0;
    showstats = false;
    but_home = false;
    MenuDeveloperKeysHeld raise1;
    raise1.raise1 = true;
    MenuDeveloperKeysHeld lower3;
    lower3.lower3 = true;
    MenuDeveloperKeysHeld home;
    home.stats = true;
    MenuDeveloperKeysHeld both2;
    both2.raise2 = both2.lower2 = true;
    const MenuDeveloperKeysHeld none;

    // The first raise1 is held for three frames and counts once, 1 to 2. After the empty frame the
    // next one counts again, to 3. The closing empty frame lets go of the keys before the overlay
    // is tried.
    for (const MenuDeveloperKeysHeld& frame : {raise1, raise1, raise1, none, raise1, none, lower3, both2, none})
        MenuDeveloperKeysStep(frame);
    EXPECT_EQ(ble1, 3) << "held over three frames it counts once";
    EXPECT_EQ(ble2, 0) << "up and down together cancel";
    EXPECT_EQ(ble3, -1);

    // Home held for two frames switches the overlay once. Without the empty frame after it, the
    // next press would not count as new.
    for (const MenuDeveloperKeysHeld& frame : {home, home, none})
        MenuDeveloperKeysStep(frame);
    EXPECT_TRUE(showstats);
    for (const MenuDeveloperKeysHeld& frame : {home, none})
        MenuDeveloperKeysStep(frame);
    EXPECT_FALSE(showstats);
}

TEST(MenuDeveloperOverlay, TheThirdCounterShowsAListedModeOrNothing) {
    maxresolutions = 2;
    resolutionsy[0] = 600, resolutionsy[1] = 720;
    // Shown with one decimal, 59.96 rounds to 60.0.
    granica_fps = 59.96f;
    menures = 1;
    ble1 = 4, ble2 = -2;
    struct Case {
        int ble3;
        const char* line;
    };
    // The third number is the height of mode ble3, or 0 when the list has no such mode. With two
    // modes listed, 1 gives 720 and 2 already gives 0, though the table has room for more; -1 and
    // MAX_RESOLUTIONS lie outside the table itself.
    const Case cases[] = {{1, "BLE: 4  -2  720"}, {0, "BLE: 4  -2  600"}, {2, "BLE: 4  -2  0"},
                          {-1, "BLE: 4  -2  0"},  {MAX_RESOLUTIONS, "BLE: 4  -2  0"}};
    for (const Case& c : cases) {
        ble3 = c.ble3;
        char fps_line[64], ble_line[64];
        // One size is passed for both buffers, so they must be equally long.
        MenuOverlayLines(fps_line, ble_line, sizeof fps_line);
        EXPECT_STREQ(fps_line, "FPS: 60.0    1");
        EXPECT_STREQ(ble_line, c.line) << "ble3 " << c.ble3;
    }
}

}  // namespace
