// The in-game keys without a window: keys are held by writing the engine's
// key-state array, actions come from the default keyboard bindings, and the
// pause menu is a stand-in that lets the clock run while it is "open".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "hud/instruments.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sys_clock.h"
#include "test_support.h"
#include "world/buildings.h"

namespace {

using koravel_test::BoxModel;

// Only the listed codes change and the others keep their state, so callers wanting an exact set of
// keys call ReleaseAll first.
void Hold(std::initializer_list<int> codes, bool down = true) {
    for (int code : codes)
        ZAV_global_state[code] = down;
}
void ReleaseAll() { memset(ZAV_global_state, 0, sizeof ZAV_global_state); }

// One frame of the keys with exactly these held.
InGameKeyRequests FrameWith(std::initializer_list<int> codes) {
    // Without this the keys of the previous frame would stay down, and a frame with an empty list
    // would release nothing.
    ReleaseAll();
    Hold(codes);
    return ReadInGameKeys();
}

// The keys work on global state, so SetUp puts the modes, camera, editor and selection back to
// known values. Globals that it does not list have to be restored by the test that changes them.
class InGameKeysTest : public testing::Test {
protected:
    void SetUp() override {
        PlayerInputInit();
        // The camera and help actions are looked up through bindings, so the defaults must be in
        // place before the first frame below is read.
        PlayerInitDefaultInputKeyboard();
        steeringtype = 0;
        devmode = editmode = false;
        g_heli_dlc = {};
        g_camera_mode = 0;
        g_camera_view = 0;
        hudposition = 0;
        helisoundin = false;
        cam = {};
        editor.numbuild = 0;
        editor.posx = editor.posz = 10;
        editor.stawianie = false;
        // -1 means that no building is selected, while 0 would be the first building.
        g_building_index = -1;
        // Releases every latch that an earlier test left held.
        FrameWith({});
        // The camera actions are read by a function of their own, so they need their own pass with
        // no keys down.
        CheckInputCameras();
    }
    // The keys are let go while the bindings still exist, and PlayerInputFree comes last because
    // reading a frame needs them.
    void TearDown() override {
        ReleaseAll();
        FrameWith({});
        devmode = editmode = false;
        PlayerInputFree();
    }
};

// Every key a developer or the editor uses.
const std::initializer_list<int> kDeveloperKeys = {
    ZAVK_o,   ZAVK_p,   ZAVK_LALT, ZAVK_s,   ZAVK_d,    ZAVK_b,      ZAVK_F12,   ZAVK_F11,  ZAVK_KP7,
    ZAVK_KP4, ZAVK_KP8, ZAVK_KP5,  ZAVK_KP9, ZAVK_KP6,  ZAVK_KP2,    ZAVK_u,     ZAVK_i,    ZAVK_l,
    ZAVK_k,   ZAVK_HOME, ZAVK_UP,  ZAVK_DOWN, ZAVK_LEFT, ZAVK_RIGHT, ZAVK_EQUALS, ZAVK_MINUS, ZAVK_SPACE,
    ZAVK_ENTER, ZAVK_DELETE, ZAVK_RSHIFT, ZAVK_RCTRL};

// All the developer keys are held at once for three frames with both devmode and editmode off. The
// values set first are then compared one by one, so a key that slips past the mode check shows up
// as a changed value.
TEST_F(InGameKeysTest, DeveloperKeysDoNothingWithoutDevmode) {
    ssao_enabled = ssao_debug = ssao_blur = guimode = showstats = false;
    ble1 = 1;
    ble2 = ble3 = 0;
    possx = 180;
    // 0.5 lies between the limits 0 and 1 of both values, so a step either way would show and not
    // be hidden by a limit.
    skyboxchange = raindensity = 0.5f;
    cam.x = cam.z = 1000;
    g_walker_debug = true;
    // Selects a building, so that Delete has something to act on if it gets through; the building
    // count is compared afterwards.
    g_building_index = 0;
    const int buildings = MAXBUILDINGS;

    for (int frame = 0; frame < 3; ++frame) {
        const InGameKeyRequests asked = FrameWith(kDeveloperKeys);
        EXPECT_FALSE(asked.rebuildTerrain);
        EXPECT_FALSE(asked.walkerDebug);
        EXPECT_FALSE(asked.pauseMenu);
    }
    EXPECT_FALSE(ssao_enabled || ssao_debug || ssao_blur || guimode || showstats || editmode);
    EXPECT_EQ(ble1, 1);
    EXPECT_EQ(ble2, 0);
    EXPECT_EQ(ble3, 0);
    EXPECT_EQ(possx, 180);
    EXPECT_EQ(skyboxchange, 0.5f);
    EXPECT_EQ(raindensity, 0.5f);
    EXPECT_EQ(cam.x, 1000);
    EXPECT_EQ(cam.z, 1000);
    EXPECT_EQ(editor.numbuild, 0);
    EXPECT_EQ(editor.posx, 10);
    EXPECT_FALSE(editor.stawianie);
    EXPECT_EQ(MAXBUILDINGS, buildings);
    // SetUp does not reset g_walker_debug, so it is put back here for the tests that follow.
    g_walker_debug = false;
    g_building_index = -1;
}

TEST_F(InGameKeysTest, EscOpensThePauseMenuOncePerPress) {
    // Placing is switched on first to show that the same Esc press that asks for the pause menu
    // also ends the placement.
    editor.stawianie = true;
    EXPECT_TRUE(FrameWith({ZAVK_ESCAPE}).pauseMenu);
    EXPECT_FALSE(editor.stawianie);
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_FALSE(FrameWith({ZAVK_ESCAPE}).pauseMenu) << "held, frame " << frame;
    // The release frame asks for nothing itself, but it arms the key again, so the next frame
    // counts as a new press.
    EXPECT_FALSE(FrameWith({}).pauseMenu);
    EXPECT_TRUE(FrameWith({ZAVK_ESCAPE}).pauseMenu);
}

TEST_F(InGameKeysTest, TheHelpActionTogglesOncePerPress) {
    ingame_help = false;
    // Two frames with F1 held make one press. If each frame toggled, the help would be off again
    // at the check.
    FrameWith({ZAVK_F1});
    FrameWith({ZAVK_F1});
    EXPECT_TRUE(ingame_help);
    FrameWith({});
    FrameWith({ZAVK_F1});
    EXPECT_FALSE(ingame_help);
}

// The help panel prints small: the searchlight's grave accent, a speck
// there, is named by where the key lies; other keys keep their names.
TEST_F(InGameKeysTest, TheKeyHelpNamesTheSearchlightKeyReadably) {
    // The action names are written into the text table here, so the expected lines do not depend
    // on a language file. The part after the dash comes from the default bindings.
    snprintf(text[KEY_SEARCHLIGHT].keyname, sizeof text[KEY_SEARCHLIGHT].keyname, "Searchlight");
    snprintf(text[KEY_HELP].keyname, sizeof text[KEY_HELP].keyname, "Help");
    EXPECT_EQ(KeyHelpLine(KEY_SEARCHLIGHT), "Searchlight - ` (left of 1)");
    EXPECT_EQ(KeyHelpLine(KEY_HELP), "Help - F1");
}

// One press of a camera action (default keyboard bindings), released afterwards.
bool PressCameraAction(int key) {
    // Makes a whole press out of two calls: the first sees the key go down and gives the result,
    // the second sees it released so that the next press counts. The result of the second call is
    // dropped.
    ReleaseAll();
    Hold({key});
    const bool changed = CheckInputCameras();
    ReleaseAll();
    CheckInputCameras();
    return changed;
}

TEST_F(InGameKeysTest, CameraActions) {
    const int kRear = ZAVK_F2, kInside = ZAVK_F4, kFree = ZAVK_F3;
    struct Case {
        const char* what;
        bool airplane;
        int modeBefore, viewBefore, key;
        int mode, view;
        bool changed;
    };
    // Without the airplane the keys choose the mode: 0 rear, 1 orbit, 2 cockpit, and true is
    // returned only if the mode differs from the one before. With the airplane the mode stays, the
    // rear key steps the view down and the free key steps it up within 0 to 6. So 0 down gives 6,
    // 6 up gives 0, and the result is false.
    const Case cases[] = {
        {"rear", false, 2, 0, kRear, 0, 0, true},
        {"rear again", false, 0, 0, kRear, 0, 0, false},
        {"orbit", false, 0, 0, kFree, 1, 0, true},
        {"cockpit", false, 1, 0, kInside, 2, 0, true},
        {"airplane: view down wraps", true, 0, 0, kRear, 0, 6, false},
        {"airplane: view up wraps", true, 0, 6, kFree, 0, 0, false},
        {"airplane: view down", true, 0, 4, kRear, 0, 3, false},
        {"airplane: cockpit keeps the mode", true, 0, 3, kInside, 0, 3, false},
    };
    for (const Case& c : cases) {
        g_heli_dlc.airplane1.enable = c.airplane;
        // Each row sets its own starting mode and view, so no row depends on the outcome of the
        // one before it.
        g_camera_mode = c.modeBefore;
        g_camera_view = c.viewBefore;
        EXPECT_EQ(PressCameraAction(c.key), c.changed) << c.what;
        EXPECT_EQ(g_camera_mode, c.mode) << c.what;
        EXPECT_EQ(g_camera_view, c.view) << c.what;
    }
}

TEST_F(InGameKeysTest, OrbitCameraStartsBesideTheViewAndCockpitSwitchesTheEngineSound) {
    cam.rotx = 30;
    cam.roty = 10;
    PressCameraAction(ZAVK_F3);
    // The orbit angles are taken from the camera at the moment of the press: 30 + 90 = 120 across
    // and 10 - 45 = -35 up and down.
    EXPECT_EQ(g_rot_x, 120);
    EXPECT_EQ(g_rot_y, -35);
    PressCameraAction(ZAVK_F4);
    // The inside engine sound follows the camera mode: on when the cockpit is chosen, off again
    // when the rear view is.
    EXPECT_TRUE(helisoundin);
    PressCameraAction(ZAVK_F2);
    EXPECT_FALSE(helisoundin);
}

TEST_F(InGameKeysTest, HudPositionStepsThroughThreeAndHoldingStepsOnce) {
    // Starting from the 0 of SetUp, four presses give 1, 2, 0, 1. The fourth shows that stepping
    // goes on normally after the wrap.
    const int expected[] = {1, 2, 0, 1};
    for (int want : expected) {
        PressCameraAction(ZAVK_F5);
        EXPECT_EQ(hudposition, want);
    }
    ReleaseAll();
    Hold({ZAVK_F5});
    // Ten frames with F5 down are one press, taking 1 to 2. A step per frame would make ten steps
    // and end at 2 as well, since 1 + 10 = 11 and 11 modulo 3 is 2.
    for (int frame = 0; frame < 10; ++frame)
        CheckInputCameras();
    EXPECT_EQ(hudposition, 2);
}

// One key changes two values that have different limits. The cell goes 2, 1 and stays at 1, while
// ble1 goes 5, 4, 3 with each press. The terrain rebuild is asked for on the frame of the press
// and not while the key is held.
TEST_F(InGameKeysTest, NumpadFourInEditModeMovesTheCellAndLowersBle1) {
    devmode = editmode = true;
    ble1 = 5;
    editor.posx = 2;
    EXPECT_TRUE(FrameWith({ZAVK_KP4}).rebuildTerrain);
    EXPECT_EQ(editor.posx, 1);
    EXPECT_EQ(ble1, 4);
    EXPECT_FALSE(FrameWith({ZAVK_KP4}).rebuildTerrain) << "held";
    FrameWith({});
    FrameWith({ZAVK_KP4});
    EXPECT_EQ(editor.posx, 1) << "not below the first cell";
    EXPECT_EQ(ble1, 3);
}

TEST_F(InGameKeysTest, HeldKeysActEveryFrameScaledByTheTimeScale) {
    devmode = editmode = true;
    // The time scale is 2 rather than 1, so a step that forgets to multiply by it gives a
    // different number.
    g_rt = 2;
    skyboxchange = 0.99f;
    raindensity = 0.01f;
    possx = 177.31;
    FrameWith({ZAVK_i, ZAVK_k, ZAVK_o});
    // 0.99 and 0.01 start so close to their limits that one step would pass them, so these checks
    // show the values stopping at exactly 1 and 0.
    EXPECT_EQ(skyboxchange, 1.0f);
    EXPECT_EQ(raindensity, 0.0f);
    // The time of day moves down 0.02 at time scale 2, from 177.31 to 177.29, and then 6.2831 is
    // added, giving 183.5731.
    EXPECT_NEAR(possx, 177.29 + 6.2831, 1e-9) << "the day wraps round";
    cam = {};
    FrameWith({ZAVK_UP, ZAVK_RCTRL});
    EXPECT_NEAR(cam.z, -20, 1e-4) << "heading 0 looks along -z; 10 a frame with Right Ctrl";
    // SetUp does not touch the time scale, so a 2 left here would double the steps in later tests.
    g_rt = 1;
    skyboxchange = raindensity = 0;
}

TEST_F(InGameKeysTest, F11TwiceReturnsToTheHelicopterAndKeepsTheEditorCamera) {
    devmode = true;
    // No editor camera has been kept yet, so the first F11 starts at the helicopter instead of at
    // an old position.
    g_editor_copy = false;
    vehicle[0].x = 100;
    vehicle[0].y = 20;
    vehicle[0].z = 300;
    vehicle[0].rotx = vehicle[0].roty = 0;
    cam.x = 1;
    cam.y = 2;
    cam.z = 3;
    cam.rotx = 45;

    FrameWith({ZAVK_F11});
    ASSERT_TRUE(editmode);
    EXPECT_FLOAT_EQ(cam.x, 100);
    // On entering edit mode the camera is put 0.4 above the helicopter and 0.7 ahead of it. At
    // heading 0 ahead is -z, so 300 becomes 299.3.
    EXPECT_FLOAT_EQ(cam.y, 20.4f);
    EXPECT_FLOAT_EQ(cam.z, 299.3f);
    // Fly the editor camera elsewhere, then leave edit mode.
    cam.x = 5000;
    cam.rotx = 90;
    FrameWith({});
    FrameWith({ZAVK_F11});
    ASSERT_FALSE(editmode);
    // Leaving edit mode puts the camera back at the helicopter, while the position 5000 and the
    // heading 90 are kept for the next time.
    EXPECT_FLOAT_EQ(cam.x, 100);
    EXPECT_FLOAT_EQ(cam.z, 299.3f);
    FrameWith({});
    FrameWith({ZAVK_F11});
    ASSERT_TRUE(editmode);
    EXPECT_FLOAT_EQ(cam.x, 5000) << "back where the editor camera was left";
    EXPECT_FLOAT_EQ(cam.rotx, 90);
    g_editor_copy = false;
}

// Loads two models only, slot 20 with mass 0 and slot 30 with mass 3. The other slots stay empty,
// so each step has a known target. A mass above 0 is what makes a model count as movable.
class ModelChoiceTest : public InGameKeysTest {
protected:
    void SetUp() override {
        InGameKeysTest::SetUp();
        koravel_test::ResetMs3dModule(false);
        for (int t : {kFixed, kMovable}) {
            ASSERT_TRUE(koravel_test::LoadMs3d(b_model[t], BoxModel({-1, 0, -1}, {1, 1, 1}), folder_.file("m.ms3d")));
            g_building_data[t].m_mass = 0;
        }
        g_building_data[kMovable].m_mass = 3;
        devmode = editmode = true;
    }
    void TearDown() override {
        for (int t : {kFixed, kMovable})
            b_model[t].Unload();
        g_building_data[kMovable].m_mass = 0;
        InGameKeysTest::TearDown();
    }
    // Makes one fresh press from a given model number. The empty frame first is needed because the
    // rows often repeat the same key, which would otherwise still count as held.
    int Step(int from, int key, bool shift) {
        editor.numbuild = from;
        FrameWith({});
        if (shift)
            FrameWith({key, ZAVK_RSHIFT});
        else
            FrameWith({key});
        return editor.numbuild;
    }

    static const int kFixed = 20, kMovable = 30;
    koravel_test::TempDir folder_;
};

TEST_F(ModelChoiceTest, PlusAndMinusStepThroughLoadedModels) {
    struct Case {
        int from, key;
        bool shift;
        int to;
    };
    // From 10, plus finds the loaded 20, but with shift it passes 20, whose mass is 0, and takes
    // 30. From 29, minus with shift finds no movable model below, since 20 does not count, and
    // goes just one down to 28.
    const Case cases[] = {
        {10, ZAVK_EQUALS, false, 20}, {10, ZAVK_EQUALS, true, 30},    // movable models only with Right Shift
        {30, ZAVK_EQUALS, false, 31}, {299, ZAVK_EQUALS, false, 299},  // none above: one up; the last stays
        {40, ZAVK_MINUS, false, 30},  {29, ZAVK_MINUS, true, 28},      // none movable below: one down
        {25, ZAVK_MINUS, false, 20},  {0, ZAVK_MINUS, false, 299},     // the first wraps to the last
        {1, ZAVK_MINUS, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Step(c.from, c.key, c.shift), c.to)
            << c.from << (c.key == ZAVK_EQUALS ? " +" : " -") << (c.shift ? " with shift" : "");
}

TEST_F(InGameKeysTest, DeleteWithAStaleSelectionDeletesNothing) {
    devmode = editmode = true;
    // Two buildings left by a level build; the selection still names a third
    // of a larger level, or was cleared by the build.
    MAXBUILDINGS = 2;
    building[0].jest = building[1].jest = true;
    // 2 is the first index past the two buildings, 7 lies well past them, and -1 means nothing is
    // selected. Each must be refused before it is used as an index.
    for (int stale : {2, 7, -1}) {
        g_building_index = stale;
        // Releases Delete from the round before, so each stale index meets a real press.
        FrameWith({});
        FrameWith({ZAVK_DELETE});
        EXPECT_EQ(MAXBUILDINGS, 2) << "selection " << stale;
        EXPECT_TRUE(building[1].jest);
    }
    // The building table is global and the fixture does not clear it, so the two buildings are
    // taken out again.
    MAXBUILDINGS = 0;
    building[0].jest = building[1].jest = false;
    g_building_index = -1;
}

TEST_F(InGameKeysTest, SpaceStartsPlacingAtTheCellUnderTheCamera) {
    devmode = editmode = true;
    cam.x = 1260;
    cam.z = 99;
    FrameWith({ZAVK_SPACE});
    EXPECT_TRUE(editor.stawianie);
    // The cell is the camera position divided by 25 with the fraction dropped: 1260 / 25 = 50.4
    // gives 50, and 99 / 25 = 3.96 gives 3.
    EXPECT_EQ(editor.posx, 50);
    EXPECT_EQ(editor.posz, 3);
    FrameWith({});
    FrameWith({ZAVK_SPACE});
    EXPECT_FALSE(editor.stawianie);
}

// ---- the pause menu's clock ------------------------------------------------------------

int64_t g_nanoseconds = 0;
int64_t TestClock() { return g_nanoseconds; }
// The cast comes before the multiplication because 40000 ms is 40000000000 ns, which does not fit
// in 32 bits.
void SetClockMs(unsigned ms) { g_nanoseconds = static_cast<int64_t>(ms) * 1000000; }

// What the menu does while open: the player waits 30 s, perhaps starts a level.
bool g_menuStartsALevel = false;
// Runs inside ShowPauseMenu through the g_pause_menu pointer, so its checks see the state while
// the menu is open. It moves the clock on by 30000 ms instead of waiting.
int MenuThatTakesThirtySeconds(bool gamewas) {
    EXPECT_TRUE(gamewas);
    EXPECT_TRUE(g_pause) << "paused while the menu is open";
    SetClockMs(ZAV_GetTime() + 30000);
    if (g_menuStartsALevel) {
        // As the level reset restarts the clocks.
        g_pause = false;
        // Both times start at the current clock with no pause to subtract, so play time equals
        // clock time from here on.
        g_timer = g_time_real = ZAV_GetTime();
        g_time_pause = g_time_pause_start = 0;
    }
    return 0;
}

// A frame at wall time `ms` as the frame measures it.
void Frame(unsigned ms) {
    SetClockMs(ms);
    g_time_real = ZAV_GetTime();
    // While paused, g_timer keeps its last value. Otherwise play time is the clock less all the
    // pauses so far.
    if (!g_pause)
        g_timer = g_time_real - g_time_pause;
}

// Puts a test clock and a test menu in place of the real ones, and gives both back in TearDown,
// since they are global and other tests would otherwise run with them.
class PauseMenuTest : public testing::Test {
protected:
    void SetUp() override {
        Sys_SetClockForTesting(TestClock);
        g_pause_menu = MenuThatTakesThirtySeconds;
        g_pause = false;
        g_time_pause = g_time_pause_start = 0;
        g_menuStartsALevel = false;
        // Tells the pause key code that End is up, so the first press in a test is seen as new.
        UpdatePauseKey(false);
    }
    void TearDown() override {
        g_pause_menu = ShowMenu;
        Sys_SetClockForTesting(nullptr);
        g_pause = false;
        g_time_pause = 0;
    }
};

TEST_F(PauseMenuTest, TheMenuSpanIsLeftOutOfPlayTime) {
    Frame(10000);
    const unsigned before = g_timer;
    ShowPauseMenu();
    EXPECT_FALSE(g_pause);
    // The menu moved the clock from 10000 to 40000, so 30000 is left out and this frame gives
    // 40016 - 30000 = 10016.
    Frame(40000 + 16);
    EXPECT_EQ(g_timer, before + 16) << "only the frame after the menu counts";
}

// The pause runs from 10000 to 50000 and the menu takes 15000 to 45000 of it. Only the 40000 of
// the whole pause may be subtracted, so 50016 - 40000 = 10016. Adding the menu's 30000 as well
// would subtract too much.
TEST_F(PauseMenuTest, AGamePausedByEndStaysPausedAndItsPauseCountsOnce) {
    Frame(10000);
    UpdatePauseKey(true);  // End
    UpdatePauseKey(false);
    Frame(15000);
    ShowPauseMenu();
    EXPECT_TRUE(g_pause);
    Frame(50000);
    UpdatePauseKey(true);  // End again
    Frame(50016);
    EXPECT_EQ(g_timer, 10016u) << "the whole pause, menu included, is left out once";
}

TEST_F(PauseMenuTest, ALevelStartedFromTheMenuRunsFromItsOwnStart) {
    g_menuStartsALevel = true;
    Frame(10000);
    ShowPauseMenu();
    EXPECT_FALSE(g_pause);
    // The menu restarted the clocks at 40000, so its 30 s must not be added to the new level's
    // pause time. The next frame then gives 40016 - 0.
    EXPECT_EQ(g_time_pause, 0u);
    Frame(40000 + 16);
    EXPECT_EQ(g_timer, 40016u);
}

// ---- Esc once the flight is over ------------------------------------------------------

// How the menu was asked to open, and whether it was headed for the hangar.
struct menu_call {
    int calls = 0;
    bool gamewas = false;
    bool toTheHangar = false;
};
menu_call g_menu_call;
int RecordingMenu(bool gamewas) {
    ++g_menu_call.calls;
    g_menu_call.gamewas = gamewas;
    // The flag has to be copied before the next line clears it. Clearing it keeps one row's choice
    // from reaching the next.
    g_menu_call.toTheHangar = powrotzmisji_falsemenu;
    powrotzmisji_falsemenu = false;  // as the menu does when it goes there
    return 0;
}

// The crash and failure texts say Esc returns to the hangar: after them its
// menu goes there; in flight it is the pause menu.
TEST_F(InGameKeysTest, EscGoesToTheHangarOnceTheFlightIsOverElseItPauses) {
    struct row {
        const char* name;
        bool freeFlight;
        bool rotor;
        bool missionRuns;
        bool missionFailed;
        bool toTheHangar;
    };
    // In a mission the failed flag decides, with or without the rotor. In free flight there is no
    // mission to fail, so the missing rotor decides.
    const row rows[] = {
        {"a mission in flight", false, true, true, false, false},
        {"a failed mission", false, true, true, true, true},
        {"a failed mission after a crash", false, false, true, true, true},
        {"free flight in flight", true, true, false, false, false},
        {"free flight after a crash", true, false, false, false, true},
    };
    // Only whether the joint is null matters to OpenMenuForEsc, so any address that is not null
    // serves as an attached rotor.
    btHingeConstraint* const intact = reinterpret_cast<btHingeConstraint*>(&g_menu_call);  // never followed
    g_pause_menu = RecordingMenu;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        czyfreefly = r.freeFlight;
        g_helicopter.m_joint = r.rotor ? intact : nullptr;
        g_mission_in_progress = r.missionRuns;
        g_mission_failed = r.missionFailed;
        // Starts the count again for each row, so the check for one call covers this row alone.
        g_menu_call = {};
        OpenMenuForEsc();
        EXPECT_EQ(g_menu_call.calls, 1);
        EXPECT_EQ(g_menu_call.gamewas, !r.toTheHangar) << "a flight that is over cannot be resumed";
        EXPECT_EQ(g_menu_call.toTheHangar, r.toTheHangar);
    }
    g_pause_menu = ShowMenu;
    // The address set above is no real constraint, so it must not stay in the global for other
    // code to use.
    g_helicopter.m_joint = nullptr;
    czyfreefly = g_mission_in_progress = g_mission_failed = false;
    g_pause = false;
}

}  // namespace
