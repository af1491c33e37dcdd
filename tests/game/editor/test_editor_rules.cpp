// The editor's rules without a window: the placement matrix and keys, the
// fire toggle, the walker point operations and keys, the program removal and
// the window's number format. Keys and buttons are set in the engine's input
// state as the event pump leaves it, one frame at a time, at g_rt 1.
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/fire.h"
#include "flight/physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_arm.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "world/buildings.h"
#include "world/terrain.h"

namespace {

// Pi / 180. The editor's angles are in degrees, while the matrix builders used for the expected
// values take radians.
const float kDegrees = 0.017453292f;

// One frame of input: the listed keys (mouse buttons as their key codes) are
// held, the wheel turned as given; everything else is up.
void Input(std::initializer_list<int> keys, bool wheelUp = false, bool wheelDown = false) {
    // Clearing the whole state makes a call describe one complete frame: a key held in the
    // previous call is up unless it is listed again.
    std::memset(ZAV_global_state, 0, sizeof ZAV_global_state);
    std::memset(ZAV_global_mouse.button, 0, sizeof ZAV_global_mouse.button);
    for (int key : keys)
        ZAV_global_state[key] = 1;
    // The wheel goes into the mouse button array and not into the key state, so it cannot be
    // passed in the key list.
    ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_UP] = wheelUp;
    ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_DOWN] = wheelDown;
}

// A frame with nothing held, which clears every one-shot latch.
void ReleaseAll(void (*step)()) {
    // The step has to run after the keys are cleared: a latch opens when the step sees its key up,
    // not when the state array changes.
    Input({});
    step();
}

// Compares x, y and z; m_w is left out, so a test that depends on it checks it separately.
void ExpectVectorNear(const dVector& actual, const dVector& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.m_x, expected.m_x, tolerance) << what;
    EXPECT_NEAR(actual.m_y, expected.m_y, tolerance) << what;
    EXPECT_NEAR(actual.m_z, expected.m_z, tolerance) << what;
}

class EditorRules : public testing::Test {
protected:
    // Puts the shared editor globals into a known state: edit mode on, window hidden, full
    // alignment and ground options, no buildings, and a model slot whose underside is known.
    void SetUp() override {
        g_rt = 1;
        editmode = true;
        devmode = true;
        guimode = false;
        // The reset has to come first, as it would wipe the matrix, the flags and the slot number
        // assigned below it.
        editor = edytor{};
        editor.m_matrix = GetIdentityMatrix();
        editor.m_calc_normal = editor.m_model_ground = editor.m_force_ground = true;
        editor.m_force_rotation_x = editor.m_force_rotation_y = editor.m_force_rotation_z = true;
        editor.numbuild = kSlot;
        // b_model is global, so the slot's real lower bound is kept here and put back in TearDown
        // for the tests that follow.
        savedBottom_ = b_model[kSlot].m_boxMin[1];
        b_model[kSlot].m_boxMin[1] = kBottom;
        g_touch_point = dVector(0, 0, 0, 1);
        g_touch_normal = dVector(0, 0, 0, 0);
        g_building_index = -1;
        MAXBUILDINGS = 0;
        // One frame without keys at the end, so that a latch left shut by an earlier test cannot
        // swallow the first press of this one.
        ReleaseAll(GetEditorInput);
    }
    void TearDown() override {
        Input({});
        b_model[kSlot].m_boxMin[1] = savedBottom_;
        MAXBUILDINGS = 0;
        g_building_index = -1;
        editmode = false;
    }

    static const int kSlot = 5;
    // The underside lies 2 below the model's origin, so standing on a surface takes a lift of 2
    // before any height offset is added.
    static constexpr float kBottom = -2;
    float savedBottom_ = 0;
};

// ---- placement matrix --------------------------------------------------------------------

// Aligned to a tilted surface the model's up axis follows the normal at any
// yaw (pitch and roll 0), and the model stands the height offset and its
// underside away from the touch point along the normal.
TEST_F(EditorRules, AlignedPlacementStandsOnTheNormal) {
    // Two of the normals are clearly not of unit length: (0, 2, 0) must give the same placement as
    // (0, 1, 0). The expected values are therefore built from the normalised vector.
    const dVector normals[] = {{0, 1, 0, 0}, {0.3f, 0.9f, 0.1f, 0}, {-0.5f, 0.5f, 0.5f, 0}, {0, 2, 0, 0}};
    const float yaws[] = {0, 37, 90, 215};
    const dVector touch(100, 20, -40, 1);
    editor.m_force_ground_step = 0.5f;
    for (const dVector& normal : normals) {
        for (float yaw : yaws) {
            editor.m_rot_x = yaw;
            g_touch_point = touch;
            g_touch_normal = normal;
            Input({});
            const dMatrix m = PrepareEditorMatrix();
            const float length = std::sqrt(normal.m_x * normal.m_x + normal.m_y * normal.m_y + normal.m_z * normal.m_z);
            const dVector n(normal.m_x / length, normal.m_y / length, normal.m_z / length, 0);
            ExpectVectorNear(m.m_up, n, 1e-4f, "up axis");
            // 0.5 - (-2) = 2.5. For the normal (0, 1, 0) the touch point (100, 20, -40) gives the
            // position (100, 22.5, -40).
            const float lift = 0.5f - kBottom;
            ExpectVectorNear(m.m_posit, dVector(touch.m_x + n.m_x * lift, touch.m_y + n.m_y * lift,
                                                touch.m_z + n.m_z * lift, 1), 1e-3f, "position");
            EXPECT_FLOAT_EQ(m.m_posit.m_w, 1);
        }
    }
}

TEST_F(EditorRules, ATinyNormalGivesTheIdentity) {
    // The touch point and the yaw are deliberately not zero: an identity result then shows that
    // neither the position nor the rotation got into the matrix. Row 3 is the position, so it is
    // compared with (0, 0, 0).
    g_touch_point = dVector(5, 6, 7, 1);
    g_touch_normal = dVector(0.1f, 0.15f, 0, 0);  // half of it is within 0.1
    editor.m_rot_x = 45;
    Input({});
    const dMatrix m = PrepareEditorMatrix();
    const dMatrix identity = GetIdentityMatrix();
    for (int row = 0; row < 4; ++row)
        ExpectVectorNear(m[row], identity[row], 1e-6f, "identity");
}

// Roll turns a model point first, then pitch, then yaw: with non-commuting
// angles the other order gives another matrix.
TEST_F(EditorRules, PlainPlacementRotatesRollThenPitchThenYaw) {
    // Without normal alignment the matrix comes from the three angles alone; the touch normal is
    // still the zero vector from SetUp and must play no part.
    editor.m_calc_normal = false;
    editor.m_rot_x = 30;
    editor.m_rot_y = 60;
    editor.m_rot_z = 90;
    editor.m_force_ground_step = 1.5f;
    g_touch_point = dVector(10, 4, 20, 1);
    Input({});
    const dMatrix m = PrepareEditorMatrix();
    // Points are row vectors here, so the leftmost factor acts first: roll, then pitch, then yaw.
    // The angle fields map as m_rot_x to yaw, m_rot_y to pitch and m_rot_z to roll.
    const dMatrix expected =
        dRollMatrix(90 * kDegrees) * dPitchMatrix(60 * kDegrees) * dYawMatrix(30 * kDegrees);
    const dMatrix reversed =
        dYawMatrix(30 * kDegrees) * dPitchMatrix(60 * kDegrees) * dRollMatrix(90 * kDegrees);
    for (int row = 0; row < 3; ++row)
        ExpectVectorNear(m[row], expected[row], 1e-5f, "rotation");
    // Checks the test itself: if both orders gave nearly the same up axis, the comparison above
    // could not tell them apart.
    EXPECT_GT(std::fabs(expected.m_up.m_x - reversed.m_up.m_x) + std::fabs(expected.m_up.m_z - reversed.m_up.m_z),
              0.1f);
    // The lift goes straight up here and not along a normal: 4 - (-2) + 1.5 = 7.5, with x and z
    // unchanged.
    ExpectVectorNear(m.m_posit, dVector(10, 4 - kBottom + 1.5f, 20, 1), 1e-5f, "position");
}

// ---- placement keys ---------------------------------------------------------------------

TEST_F(EditorRules, TheRotationStepFollowsCtrlAndShift) {
    struct Case {
        std::initializer_list<int> modifiers;
        float step;
    };
    // The modifiers multiply: Ctrl is 7.5 times the one-degree step, Shift a quarter of it, and
    // both together 7.5 * 0.25 = 1.875. The left and right keys are mixed across the cases because
    // either side counts.
    const Case cases[] = {{{}, 1}, {{ZAVK_LCTRL}, 7.5f}, {{ZAVK_RSHIFT}, 0.25f}, {{ZAVK_RCTRL, ZAVK_LSHIFT}, 1.875f}};
    for (const Case& c : cases) {
        editor.m_rot_x = 10;
        // The modifiers and the axis key are joined at run time, which Input's initializer list
        // cannot take, so the state is filled by hand below.
        std::vector<int> keys(c.modifiers);
        keys.push_back(ZAVK_x);
        std::memset(ZAV_global_state, 0, sizeof ZAV_global_state);
        for (int key : keys)
            ZAV_global_state[key] = 1;
        ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_UP] = 1;
        // No release between the cases: the wheel has no latch, and each call with it turned moves
        // the angle again.
        GetEditorInput();
        EXPECT_FLOAT_EQ(editor.m_rot_x, 10 + c.step);
    }
}

TEST_F(EditorRules, TheMiddleButtonSnapsToTheNextQuarterOncePerPress) {
    // The target is the next multiple of 90 strictly above the angle, so 90 goes on to 180.
    // Reaching 360 wraps to 0, as from 270 and 359, but an angle that is already 360 stays there.
    const float cases[][2] = {{0, 90}, {45, 90}, {90, 180}, {269, 270}, {270, 0}, {359, 0}, {360, 360}};
    for (const auto& c : cases) {
        editor.m_rot_y = c[0];
        Input({ZAVK_y, ZAVK_MOUSE3});
        GetEditorInput();
        EXPECT_FLOAT_EQ(editor.m_rot_y, c[1]) << "from " << c[0];
        GetEditorInput();  // still held: no second snap
        EXPECT_FLOAT_EQ(editor.m_rot_y, c[1]) << "held from " << c[0];
        // Without this release the latch would still be shut and the next case would not snap at
        // all.
        ReleaseAll(GetEditorInput);
    }
}

TEST_F(EditorRules, TheWheelTurnsTheHeldAxisOnly) {
    editor.m_rot_x = 359.5f;
    editor.m_rot_y = 0.5f;
    editor.m_rot_z = 0.5f;
    Input({ZAVK_x, ZAVK_y}, true, true);  // both wheel directions: only up counts
    GetEditorInput();
    // 359.5 + 1 = 360.5 wraps to 0.5. Y is held as well but keeps its 0.5, because X takes the
    // wheel first.
    EXPECT_FLOAT_EQ(editor.m_rot_x, 0.5f);
    EXPECT_FLOAT_EQ(editor.m_rot_y, 0.5f);
    Input({ZAVK_z}, false, true);
    GetEditorInput();
    // The wrap the other way: 0.5 - 1 = -0.5 becomes 359.5.
    EXPECT_FLOAT_EQ(editor.m_rot_z, 359.5f);
}

TEST_F(EditorRules, TheHeightOffsetKeys) {
    editor.m_force_ground_step = 1;
    // Home is held together with the numpad key and gives way to it: the offset goes from 1 to 1.1
    // and is not zeroed. Home acts when neither numpad key is down, as the third step shows.
    Input({ZAVK_KP8, ZAVK_HOME});
    GetEditorInput();
    EXPECT_FLOAT_EQ(editor.m_force_ground_step, 1.1f);
    Input({ZAVK_KP2, ZAVK_HOME});
    GetEditorInput();
    EXPECT_FLOAT_EQ(editor.m_force_ground_step, 1.0f);
    Input({ZAVK_HOME});
    GetEditorInput();
    EXPECT_FLOAT_EQ(editor.m_force_ground_step, 0);
    // With force ground off neither key may touch the offset: a step up would show as 2.1 and a
    // reset as 0.
    editor.m_force_ground = false;
    editor.m_force_ground_step = 2;
    Input({ZAVK_KP8});
    GetEditorInput();
    Input({ZAVK_HOME});
    GetEditorInput();
    EXPECT_FLOAT_EQ(editor.m_force_ground_step, 2) << "only while force ground is on";
}

// numpad + and - step through the placed buildings; with none there is
// nothing to select, and an index left over from a bigger level counts as none.
TEST_F(EditorRules, BuildingSelectionKeys) {
    struct Case {
        int count, start, key, expected;
    };
    // Both directions wrap: with 3 buildings, plus from 2 gives 0 and minus from 0 gives 2. From
    // no selection, plus starts at the first and minus at the last. The stale index 7 gives the
    // same results as -1, and with no buildings the stale 4 becomes -1.
    const Case cases[] = {
        {0, -1, ZAVK_KP_PLUS, -1}, {0, -1, ZAVK_KP_MINUS, -1}, {1, -1, ZAVK_KP_PLUS, 0}, {1, 0, ZAVK_KP_PLUS, 0},
        {1, 0, ZAVK_KP_MINUS, 0},  {3, 1, ZAVK_KP_PLUS, 2},    {3, 2, ZAVK_KP_PLUS, 0},  {3, -1, ZAVK_KP_MINUS, 2},
        {3, 0, ZAVK_KP_MINUS, 2},  {3, 7, ZAVK_KP_PLUS, 0},    {3, 7, ZAVK_KP_MINUS, 2}, {0, 4, ZAVK_KP_PLUS, -1},
    };
    for (const Case& c : cases) {
        MAXBUILDINGS = c.count;
        g_building_index = c.start;
        Input({c.key});
        GetEditorInput();
        EXPECT_EQ(g_building_index, c.expected) << c.count << " buildings, from " << c.start;
        GetEditorInput();  // held: acts once
        EXPECT_EQ(g_building_index, c.expected) << "held";
        // Opens the latch, so that the next case counts as a new press even when it uses the same
        // key.
        ReleaseAll(GetEditorInput);
    }
}

// ---- fire toggle ---------------------------------------------------------------------------------

class FireToggle : public EditorRules {
protected:
    void SetUp() override {
        EditorRules::SetUp();
        // Two trees in separate cells, so that one can go out while the other still burns and the
        // global fire flag can be checked in between.
        pole[0][3].tree = pole[4][4].tree = true;
        g_terrain_fire = false;
    }
    void TearDown() override {
        // Resets the whole cell, which drops the fire along with the tree.
        pole[0][3] = pole[4][4] = poletko{};
        g_terrain_fire = false;
        EditorRules::TearDown();
    }
    // One frame of the editor's picking step, which also stores the touched cell and handles the
    // toggle. The left button is not among the keys used here, so the touch point the test has set
    // is not replaced by a pick.
    void Frame(std::initializer_list<int> keys) {
        Input(keys);
        UpdatePickedBody();
    }
};

TEST_F(FireToggle, ACellBurnsAndGoesOutOncePerPress) {
    g_touch_point = dVector(-10, 0, 80, 1);  // truncated toward zero: column 0
    Frame({ZAVK_f});
    EXPECT_EQ(g_touch_pole_x, 0);
    EXPECT_EQ(g_touch_pole_z, 3);
    EXPECT_TRUE(pole[0][3].fire);
    EXPECT_TRUE(g_terrain_fire);
    Frame({ZAVK_f});
    // F and the fourth mouse button share one latch: pressing the button while F is still down is
    // not a new press, or the cell would go out here.
    Frame({ZAVK_f, ZAVK_MOUSE4});
    EXPECT_TRUE(pole[0][3].fire) << "held: toggled once";

    g_touch_point = dVector(110, 0, 110, 1);
    // A frame with both keys up is needed before the next toggle; the same holds for the empty
    // frames further down.
    Frame({});
    Frame({ZAVK_MOUSE4});
    EXPECT_TRUE(pole[4][4].fire);
    Frame({});
    Frame({ZAVK_f});
    EXPECT_FALSE(pole[4][4].fire);
    EXPECT_TRUE(g_terrain_fire) << "another cell still burns";

    // A different point of the same cell: x 5 and x -10 both fall in column 0, z 90 and z 80 both
    // in row 3. The toggle works by cell, not by exact position.
    g_touch_point = dVector(5, 0, 90, 1);
    Frame({});
    Frame({ZAVK_f});
    EXPECT_FALSE(pole[0][3].fire);
    EXPECT_FALSE(g_terrain_fire) << "the last burning cell went out";
}

TEST_F(FireToggle, CellsWithoutATreeOrOutsideTheGridStayAsTheyAre) {
    // In turn: a cell inside the grid without a tree, a point beyond the grid in x, and one before
    // it in z. The last must stay last, because the check after the loop reads the row it stored.
    const dVector points[] = {{50, 0, 50, 1}, {12600, 0, 10, 1}, {10, 0, -30, 1}};
    for (const dVector& p : points) {
        g_touch_point = p;
        Frame({});
        Frame({ZAVK_f});
        EXPECT_FALSE(g_terrain_fire) << p.m_x << ", " << p.m_z;
    }
    EXPECT_EQ(g_touch_pole_z, -1) << "the cell is still stored";
}

TEST_F(FireToggle, NothingOutsideEditMode) {
    editmode = false;
    // This point lies in the tree cell [0][3], so nothing but the edit mode flag can keep it from
    // burning.
    g_touch_point = dVector(0, 0, 80, 1);
    Frame({ZAVK_f});
    EXPECT_FALSE(pole[0][3].fire);
}

// ---- walker points -------------------------------------------------------------------------------

class WalkerPoints : public testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        // The radius keys write the point's new radius back into this default, so the value from
        // before the test is kept and restored in TearDown.
        savedRad_ = g_program_point_rad;
        g_walker_max = 1;
        // Both counts are 1: walker 0 is the one existing program, and it belongs to the map.
        g_walker_level_max = 1;
        g_walker[0].m_target_point_max = 0;
        g_walker[0].m_raycast = false;
        g_walker_edit = {0, -1, -1};
        g_program_point_rad = 1.5f;
        g_program_point_idle = 30;
        g_program_point_reverse = 40;
        g_program_default_y = 7;
        g_touch_point = dVector(0, 0, 0, 1);
        // Runs the key handler once with nothing held, after the state is set, to open latches
        // left shut by an earlier test.
        Input({});
        WalkerEditKey();
    }
    void TearDown() override {
        Input({});
        for (t_actor_walker& w : g_walker)
            w.m_target_point_max = 0;
        g_walker_max = g_walker_level_max = 0;
        g_program_point_rad = savedRad_;
        g_walker_edit = {0, 0, 0};
    }

    // Points whose x names them: 0, 1, 2, ...
    void MakePoints(int count) {
        // Writes the points straight into the walker instead of adding them one by one, so a case
        // can start from any count without relying on the add it is about to test.
        t_actor_walker& w = g_walker[0];
        w.m_target_point_max = count;
        for (int i = 0; i < count; ++i) {
            // A fresh point, so that links, flags and radius from the previous case do not survive
            // in the slot.
            w.m_target_point[i] = t_actor_walker::t_actor_point{};
            w.m_target_point[i].m_x = static_cast<float>(i);
        }
        g_walker_edit.m_program_point = -1;
        // The raw points have no links yet; this call builds the ring that ExpectRing checks.
        WalkerEditUpdatePointNext();
    }
    std::vector<int> PointNames() const {
        std::vector<int> names;
        for (int i = 0; i < g_walker[0].m_target_point_max; ++i)
            names.push_back(static_cast<int>(g_walker[0].m_target_point[i].m_x));
        return names;
    }
    // m_random_next[0] must hold the following point and [1] the preceding one, both wrapping.
    // With 3 points, the previous of 0 is (0 + 3 - 1) % 3 = 2; adding n keeps the remainder from
    // going negative. A single point links to itself, and an empty program has nothing to check.
    void ExpectRing() const {
        const t_actor_walker& w = g_walker[0];
        const int n = w.m_target_point_max;
        for (int q = 0; q < n; ++q) {
            EXPECT_EQ(w.m_target_point[q].m_random_next[0], (q + 1) % n) << "next of " << q;
            EXPECT_EQ(w.m_target_point[q].m_random_next[1], (q + n - 1) % n) << "previous of " << q;
        }
    }

    float savedRad_ = 0;
};

// A new point is named 99 (the touch point's x).
TEST_F(WalkerPoints, AddAndRemoveKeepTheRingAndTheSelection) {
    enum Op { kAdd, kRemove };
    struct Case {
        int points, selection;
        Op op;
        std::vector<int> after;
        int selectionAfter;
    };
    // Adding puts the point behind the selected one and selects it; with no selection it goes to
    // the front. Removing selects the point before the removed one, so removing 2 leaves 1
    // selected and removing 0 leaves -1.
    const Case cases[] = {
        {3, -1, kAdd, {99, 0, 1, 2}, 0},
        {3, 0, kAdd, {0, 99, 1, 2}, 1},
        {3, 2, kAdd, {0, 1, 2, 99}, 3},
        {3, 7, kAdd, {0, 1, 2, 99}, 3},  // a stale selection appends
        {0, -1, kAdd, {99}, 0},
        {3, 0, kRemove, {1, 2}, -1},
        {3, 2, kRemove, {0, 1}, 1},
        {3, 1, kRemove, {0, 2}, 0},
        {3, 7, kRemove, {0, 1, 2}, 7},  // nothing selected within the program
        {3, -1, kRemove, {0, 1, 2}, -1},
        {1, 0, kRemove, {}, -1},
    };
    for (const Case& c : cases) {
        MakePoints(c.points);
        // Has to follow MakePoints, which resets the selection to -1.
        g_walker_edit.m_program_point = c.selection;
        g_touch_point = dVector(99, 3, 5, 1);
        if (c.op == kAdd)
            EXPECT_EQ(WalkerEditAddPoint(), c.selectionAfter);
        else
            WalkerEditRemovePoint();
        EXPECT_EQ(PointNames(), c.after) << c.points << " points, selection " << c.selection << ", op " << c.op;
        EXPECT_EQ(g_walker_edit.m_program_point, c.selectionAfter);
        ExpectRing();
    }
}

TEST_F(WalkerPoints, AFullProgramOrNoProgramTakesNoPoint) {
    MakePoints(WALKER_POINT_MAX);
    g_walker_edit.m_program_point = 5;
    // 0 is also what a successful add at the front returns, so the return value alone does not
    // show the refusal; the unchanged count does.
    EXPECT_EQ(WalkerEditAddPoint(), 0);
    EXPECT_EQ(g_walker[0].m_target_point_max, WALKER_POINT_MAX);
    // A selection past the end normally appends, so the full program is tried on that path too.
    g_walker_edit.m_program_point = WALKER_POINT_MAX + 3;
    EXPECT_EQ(WalkerEditAddPoint(), 0);
    EXPECT_EQ(g_walker[0].m_target_point_max, WALKER_POINT_MAX);

    MakePoints(2);
    // -1 is no program, and 1 lies past the single walker. Point 0 is selected in both rounds, so
    // it is the program index that stops the add and the removal.
    for (int program : {-1, 1}) {
        g_walker_edit.m_program = program;
        g_walker_edit.m_program_point = 0;
        EXPECT_EQ(WalkerEditAddPoint(), 0);
        WalkerEditRemovePoint();
        EXPECT_EQ(g_walker[0].m_target_point_max, 2);
    }
}

// The new point takes the defaults and is fresh: the slot it lands in (here
// the one whose point moved up) held a repeat flag and animations.
TEST_F(WalkerPoints, ANewPointTakesTheDefaults) {
    MakePoints(2);
    g_walker[0].m_target_point[1].m_repeat = true;
    g_walker[0].m_target_point[1].m_anim_data_max = 3;
    // Slot 2 is dirtied as well, because the insert behind point 0 shifts point 1 into it. After
    // the removal the shifted point is back in slot 1, and slot 2 must not keep its flag.
    g_walker[0].m_target_point[2].m_repeat = true;  // a slot beyond the count
    for (bool raycast : {false, true}) {
        g_walker[0].m_raycast = raycast;
        g_walker_edit.m_program_point = 0;
        g_touch_point = dVector(11, 3, 12, 1);
        // An assert, because the checks below read slot 1 as the new point.
        ASSERT_EQ(WalkerEditAddPoint(), 1);
        const t_actor_walker::t_actor_point& p = g_walker[0].m_target_point[1];
        EXPECT_FLOAT_EQ(p.m_rad, 1.5f);
        EXPECT_EQ(p.m_idle, 30);
        EXPECT_EQ(p.m_reverse, 40);
        EXPECT_FLOAT_EQ(p.m_x, 11);
        EXPECT_FLOAT_EQ(p.m_z, 12);
        // A raycast walker takes the height of the touch point, 3; the others get the program's
        // default height, 7.
        EXPECT_FLOAT_EQ(p.m_y, raycast ? 3 : 7);
        EXPECT_FALSE(p.m_repeat);
        EXPECT_EQ(p.m_anim_data_max, 0);
        WalkerEditRemovePoint();
        EXPECT_FALSE(g_walker[0].m_target_point[2].m_repeat) << "a removed slot is left clean";
        g_walker[0].m_target_point[1].m_repeat = true;
    }
}

TEST_F(WalkerPoints, TheRingHoldsAfterARandomRun) {
    MakePoints(5);
    // A fixed seed, so that a failing step number can be reached again with the same C library.
    std::srand(2024);
    for (int step = 0; step < 400; ++step) {
        const int count = g_walker[0].m_target_point_max;
        // Gives -1 to count - 1: with 5 points, rand() % 6 - 1 lies between -1 and 4. The run so
        // includes adds at the front and removals with nothing selected.
        g_walker_edit.m_program_point = count > 0 ? std::rand() % (count + 1) - 1 : -1;
        if (std::rand() % 3 != 0)
            WalkerEditAddPoint();
        else
            WalkerEditRemovePoint();
        const t_actor_walker& w = g_walker[0];
        // Going back one point and then forward one must return to q. The check runs after every
        // step and stops at the first break; ExpectRing compares the exact order once at the end.
        for (int q = 0; q < w.m_target_point_max; ++q)
            ASSERT_EQ(w.m_target_point[w.m_target_point[q].m_random_next[1]].m_random_next[0], q) << "step " << step;
    }
    ExpectRing();
}

TEST_F(WalkerPoints, TheNearestPointWinsAndTheLowerIndexOnATie) {
    // With no points the answer is still 0, so a caller has to look at the count before using it
    // as an index.
    EXPECT_EQ(WalkerEditFindPointIndex(), 0) << "no points";
    MakePoints(4);
    g_walker[0].m_target_point[1].m_z = 5;
    // Points 1 and 3 now both lie at (1, 5), a distance of 1 from the touch point (1, 4), while
    // points 0 and 2 are about 4.1 away.
    g_walker[0].m_target_point[3] = g_walker[0].m_target_point[1];
    g_touch_point = dVector(1, 0, 4, 1);
    EXPECT_EQ(WalkerEditFindPointIndex(), 1);
    g_touch_point = dVector(2.2f, 0, 0, 1);
    EXPECT_EQ(WalkerEditFindPointIndex(), 2);
}

TEST_F(WalkerPoints, EqualsAndMinusStepThroughThePoints) {
    MakePoints(3);
    struct Case {
        int key, from, to;
    };
    // Both keys wrap at the ends. From no selection, equals goes to the first point and minus to
    // the last, index 2.
    const Case cases[] = {{ZAVK_EQUALS, -1, 0}, {ZAVK_EQUALS, 2, 0}, {ZAVK_EQUALS, 0, 1},
                          {ZAVK_MINUS, -1, 2},  {ZAVK_MINUS, 0, 2},  {ZAVK_MINUS, 2, 1}};
    for (const Case& c : cases) {
        g_walker_edit.m_program_point = c.from;
        Input({c.key});
        WalkerEditKey();
        WalkerEditKey();  // held: once
        EXPECT_EQ(g_walker_edit.m_program_point, c.to) << c.key << " from " << c.from;
        ReleaseAll(WalkerEditKey);
    }
}

// The radius goes through the window's two-decimal box every frame; the fine
// step at a slow frame rate would round away, so a frame moves it at least 0.01.
TEST_F(WalkerPoints, TheRadiusKeys) {
    struct Case {
        float rt;
        bool fine;
        int key;
        float after;  // from 1 after 20 frames
    };
    // At g_rt 1 the plain step is 0.05 a frame, so 20 frames give 1, and the fine step is 0.01,
    // which gives 0.2. At g_rt 0.25 the plain step shrinks to 0.0125, of which two decimals keep
    // 0.01, hence 1.2 again.
    const Case cases[] = {{1, false, ZAVK_KP_PLUS, 2.0f},   {1, true, ZAVK_KP_PLUS, 1.2f},
                          {0.25f, false, ZAVK_KP_PLUS, 1.2f}, {0.25f, true, ZAVK_KP_PLUS, 1.2f},
                          {1, false, ZAVK_KP_MINUS, 0.0f},  {1, true, ZAVK_KP_MINUS, 0.8f}};
    for (const Case& c : cases) {
        MakePoints(1);
        g_walker[0].m_target_point[0].m_rad = 1;
        g_walker_edit.m_program_point = 0;
        g_rt = c.rt;
        // No release between the frames: unlike the selection keys, the radius keys act on each
        // frame they are held.
        for (int frame = 0; frame < 20; ++frame) {
            // Two calls, because a braced key list cannot be an operand of the conditional
            // operator.
            if (c.fine)
                Input({c.key, ZAVK_RSHIFT});
            else
                Input({c.key});
            WalkerEditKey();
        }
        EXPECT_NEAR(g_walker[0].m_target_point[0].m_rad, c.after, 1e-4f) << "g_rt " << c.rt << " fine " << c.fine;
        EXPECT_FLOAT_EQ(g_program_point_rad, g_walker[0].m_target_point[0].m_rad) << "the default follows";
    }
}

TEST_F(WalkerPoints, MoveAddAndRightButtonWithTheMouse) {
    MakePoints(3);
    g_walker_edit.m_program_point = 1;
    g_touch_point = dVector(10, 50, 20, 1);
    // M with the left button puts the selected point at the touch point. It has no latch, so the
    // second move below needs no release first.
    Input({ZAVK_m, ZAVK_MOUSE1});
    WalkerEditKey();
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_x, 10);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_z, 20);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_y, 0) << "heights stay";

    g_touch_point = dVector(12, 0, 25, 1);
    Input({ZAVK_m, ZAVK_MOUSE1, ZAVK_RSHIFT});
    WalkerEditKey();
    // With Shift the whole program moves by the selected point's offset: from (10, 20) to (12, 25)
    // is (+2, +5), which takes point 0 from (0, 0) to (2, 5).
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[0].m_x, 2);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[0].m_z, 5);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_x, 12);

    // A with the left button adds once until A comes up (the point goes in
    // at the call after the press, once the frame's picking has been).
    Input({ZAVK_a, ZAVK_MOUSE1});
    // Of the three calls the first notes the press, the second inserts the point, and the third
    // must add nothing more.
    WalkerEditKey();
    WalkerEditKey();
    WalkerEditKey();
    // A comes up while the left button stays down, which is enough to allow the next add.
    Input({ZAVK_MOUSE1});
    WalkerEditKey();
    EXPECT_EQ(g_walker[0].m_target_point_max, 4);
    EXPECT_EQ(g_walker_edit.m_program_point, 2);
    Input({ZAVK_a, ZAVK_MOUSE1});
    WalkerEditKey();
    WalkerEditKey();
    EXPECT_EQ(g_walker[0].m_target_point_max, 5);

    // The right button selects the nearest point. Point 0 at (2, 5) is about 5.3 away; the former
    // point 2, moved to (4, 5), is about 6.3 away, and the rest lie near (12, 25).
    g_touch_point = dVector(0.1f, 0, 0, 1);
    Input({ZAVK_MOUSE2});
    WalkerEditKey();
    EXPECT_EQ(g_walker_edit.m_program_point, 0) << "the nearest point, " << g_walker[0].m_target_point[0].m_x;
}

// The frame runs the people update (and with it the walker keys) before the
// scene passes, whose picking sets the touch point under a held left button.
// A point asked for by A and a click lands where that click was, not where
// the click before it was, however short the click.
TEST_F(WalkerPoints, APointLandsAtItsOwnClick) {
    MakePoints(1);
    g_walker_edit.m_program_point = 0;
    // Plays one frame in the order described above: keys first, then the pick. cursorHits takes
    // the place of the ray's hit and reaches the touch point after the key handler has run, so the
    // handler sees it one frame late.
    auto frame = [](std::initializer_list<int> keys, const dVector& cursorHits) {
        Input(keys);
        WalkerEditKey();
        if (ZAV_GetKeyboardState(ZAVK_MOUSE1))
            g_touch_point = cursorHits;
    };
    const dVector first(10, 1, 20, 1), second(30, 2, 40, 1), third(50, 3, 60, 1);
    frame({ZAVK_MOUSE1}, first);  // a plain click: the touch point only
    frame({}, first);
    frame({ZAVK_a}, second);
    // When the press is seen the touch point is still first; the pick then sets second, and the
    // next frame inserts the point there.
    frame({ZAVK_a, ZAVK_MOUSE1}, second);  // held over two frames
    frame({ZAVK_a, ZAVK_MOUSE1}, second);
    frame({}, second);
    frame({ZAVK_a, ZAVK_MOUSE1}, third);  // a click of one frame
    // The left button is already up, but the add noted in the frame before must still go through,
    // now with third as the touch point.
    frame({ZAVK_a}, third);
    frame({}, third);
    ASSERT_EQ(g_walker[0].m_target_point_max, 3);
    EXPECT_EQ(g_walker_edit.m_program_point, 2);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_x, second.m_x);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[1].m_z, second.m_z);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[2].m_x, third.m_x);
    EXPECT_FLOAT_EQ(g_walker[0].m_target_point[2].m_z, third.m_z);
}

// ---- program removal ---------------------------------------------------------------------------------

// Two map walkers and a mission walker; removing the first map walker moves
// the others down with their state and bodies, and the map's count follows.
TEST(WalkerPrograms, RemovingAMapWalkerMovesTheRestDown) {
    g_walker_max = 3;
    g_walker_level_max = 2;
    // The point count (1, 2, 3) and source index (10, 11, 12) differ for each walker, so the
    // checks can tell who ended up in which slot.
    for (int i = 0; i < 3; ++i) {
        g_walker[i].m_target_point_max = i + 1;
        g_walker[i].m_actor_source_index = 10 + i;
        g_walker[i].m_actor.m_anim_index = -1;
        g_walker[i].m_rigid = nullptr;
    }
    // An address that is no real body serves as a marker. The first removal may move the pointer
    // but must not use it; only the removed walker's body, null here, may be freed.
    ZAV_PhysicRigid* const body = reinterpret_cast<ZAV_PhysicRigid*>(&g_walker[2]);  // only compared
    g_walker[2].m_rigid = body;
    g_walker_edit.m_program = 0;
    WalkerRemoveProgram();
    EXPECT_EQ(g_walker_max, 2);
    EXPECT_EQ(g_walker_level_max, 1);
    EXPECT_EQ(g_walker[0].m_actor_source_index, 11);
    EXPECT_EQ(g_walker[1].m_actor_source_index, 12);
    EXPECT_EQ(g_walker[1].m_target_point_max, 3);
    EXPECT_EQ(g_walker[1].m_rigid, body) << "the body moves with its walker";
    EXPECT_EQ(g_walker[2].m_rigid, nullptr) << "the vacated slot owns nothing";
    EXPECT_EQ(g_walker[2].m_target_point_max, 0);
    EXPECT_EQ(g_walker_edit.m_program, -1);
    // Slot 1 is removed next, and its marker must not be freed as if it were a body.
    g_walker[1].m_rigid = nullptr;

    // The former walker 2 now sits at index 1, which is not below the map's count of 1, so only
    // the total drops. The selection moves down by one again, to 0.
    g_walker_edit.m_program = 1;  // the mission walker: the map's count stays
    WalkerRemoveProgram();
    EXPECT_EQ(g_walker_max, 1);
    EXPECT_EQ(g_walker_level_max, 1);
    EXPECT_EQ(g_walker_edit.m_program, 0);
    g_walker_max = g_walker_level_max = 0;
    g_walker[0].m_target_point_max = 0;
    g_walker_edit = {0, 0, 0};
}

// The same with real models and bodies: each moved walker keeps a model of
// its own playing its animation, bodies are neither lost nor doubled, and
// a later add and the final free leave nothing behind (ASan checks the rest).
TEST(WalkerPrograms, RemovalMovesModelsAnimationsAndBodies) {
    koravel_test::TempDir dir;
    koravel_test::ResetMs3dModule();
    const std::string arm = dir.file("arm.ms3d");
    ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SkinnedArmMs3d(), arm));
    // One source model for each of the three source indices used below, all read from the same
    // file.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(g_actor_source[i].m_model.Load(arm.c_str()));
    for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
        ASSERT_TRUE(source.m_model.Load(arm.c_str()));
    ASSERT_TRUE(InitPhysic());
    // Bodies are counted against this baseline, so the test does not depend on what the physics
    // world holds after its start.
    const int bodiesBefore = m_dynamicsWorld->getNumCollisionObjects();

    // Three different animations, so that a walker which took over its neighbour's animation would
    // show.
    const int animations[] = {2, 3, 12};
    g_walker_max = 3;
    g_walker_level_max = 2;
    for (int i = 0; i < 3; ++i) {
        t_actor_walker& w = g_walker[i];
        // The defaults go in first, because the lines below replace some of them.
        ActorWalkerInitDefault(&w);
        w.m_actor_source_index = i;
        w.m_target_point_max = i + 1;
        ActorWalkerModelInit(&w, animations[i]);
        ASSERT_EQ(w.m_actor.m_anim_index, animations[i]);
        // Mass 0 makes the box static, and the boxes stand 10 apart. From here on the body belongs
        // to the walker: removal and the final free have to take it out of the world.
        w.m_rigid = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.5f, 1, 0.5f)), 0,
                                        koravel_test::At(10.0f * i, 1, 0));
    }
    ASSERT_EQ(m_dynamicsWorld->getNumCollisionObjects(), bodiesBefore + 3);
    ZAV_PhysicRigid* const lastBody = g_walker[2].m_rigid;

    g_walker_edit.m_program = 0;
    WalkerRemoveProgram();
    EXPECT_EQ(g_walker_max, 2);
    EXPECT_EQ(g_walker_level_max, 1);
    EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), bodiesBefore + 2) << "only the removed walker's body went";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g_walker[i].m_actor_source_index, i + 1);
        EXPECT_EQ(g_walker[i].m_actor.m_anim_index, animations[i + 1]);
        EXPECT_GT(g_walker[i].m_actor.m_model.GetNumVertices(), 0) << "walker " << i << " has a model";
    }
    // The same pointer as before: the body itself is handed down, not built anew for the lower
    // slot.
    EXPECT_EQ(g_walker[1].m_rigid, lastBody);
    EXPECT_EQ(g_walker[2].m_rigid, nullptr);
    EXPECT_EQ(g_walker[2].m_actor.m_model.GetNumVertices(), 0);

    // The new program lands in slot 2, which the removal has just emptied, and must get a model of
    // its own there.
    g_touch_point = dVector(5, 0, 5, 1);
    WalkerAddProgram();
    EXPECT_EQ(g_walker_max, 3);
    EXPECT_GT(g_walker[2].m_actor.m_model.GetNumVertices(), 0);
    // Has to come before FreePhysic, while the world that holds the walkers' bodies still exists.
    WalkerModelFree();
    EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), bodiesBefore);
    FreePhysic();
    for (ZAV_ActorSource& source : g_actor_source)
        source.m_model.Unload();
    for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
        source.m_model.Unload();
    g_walker_max = g_walker_level_max = 0;
    g_walker_edit = {0, 0, 0};
}

// ---- the window's numbers and names ----------------------------------------------------------------

void ExpectNumberRules() {
    struct Case {
        float value;
        const char* text;
    };
    // Whole values are written without decimals, others with two. 1e12f shows as 999999995904, the
    // nearest value a float can hold; it is far beyond the int range, so formatting cannot go
    // through an int.
    const Case formats[] = {{3, "3"}, {1.5f, "1.50"}, {0.25f, "0.25"}, {-2, "-2"}, {1e12f, "999999995904"}};
    for (const Case& c : formats)
        EXPECT_EQ(ZAV_GUI_FormatNumber(c.value), c.text) << c.value;
    // The longest leading decimal number counts and the rest is ignored: "2.5.1" gives 2.5 and
    // "3e" gives 3. Text without one gives 0. "0x1A" and "inf" must give 0 too, although strtod
    // would read them as 26 and infinity.
    const Case parses[] = {{3, "3"},   {1.5f, "1.5"}, {0.25f, "0.25"}, {-2, "-2"},     {1e12f, "1e12"},
                           {0, "abc"}, {12, "12abc"}, {0, ""},         {0, "0x1A"},    {0, "inf"},
                           {2.5f, "2.5.1"}, {0, "-"},  {3, "3e"},      {1, "1,5"}};
    for (const Case& c : parses)
        EXPECT_FLOAT_EQ(ZAV_GUI_ParseNumber(c.text), c.value) << '"' << c.text << '"';
    // Values outside the int range are held at its limits, and fractions are cut off, not rounded:
    // 150.9 gives 150. The lowest int is written as a subtraction because 2147483648 itself does
    // not fit an int.
    EXPECT_EQ(ZAV_GUI_ParseWholeNumber("1e12"), 2147483647);
    EXPECT_EQ(ZAV_GUI_ParseWholeNumber("-1e12"), -2147483647 - 1);
    EXPECT_EQ(ZAV_GUI_ParseWholeNumber("150.9"), 150);
}

TEST(EditorNumbers, FormatAndParse) { ExpectNumberRules(); }

// The user's locale may write decimals with a comma; the window never does.
// Without such a locale installed the test makes one of its own.
TEST(EditorNumbers, FormatAndParseUnderACommaLocale) {
    koravel_test::TempDir dir;
    // setlocale returns null and changes nothing when the locale is not installed.
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!comma) {
        // A name with a slash makes localedef write the compiled locale to that path, here in the
        // temporary directory, so no system directory is touched.
        const std::string make = "localedef -i de_DE -f UTF-8 '" + dir.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            // Must be set before the second setlocale call, as glibc looks up locale files under
            // LOCPATH.
            setenv("LOCPATH", dir.path().c_str(), 1);
            comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale could be had";
    // Confirms that the comma is really in force; otherwise the rules below would pass without
    // testing anything.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    ExpectNumberRules();
    // The locale belongs to the whole process, so it is set back to "C" for later tests, and
    // LOCPATH must not go on naming the temporary directory.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

TEST(EditorNames, IdsWithoutANameShowTheirNumber) {
    EXPECT_STREQ(ZAV_GUI_ActorName(0), "lifeguard");
    EXPECT_STREQ(ZAV_GUI_ActorName(26), "veh4");
    EXPECT_STREQ(ZAV_GUI_AnimationName(25), "signal done");
    // Ids after the last named animation, and -1. The name lookup returns null for them, and the
    // label falls back to the decimal number, so a list entry still has text.
    const int ids[] = {26, 27, 28, 29, -1};
    for (int id : ids) {
        EXPECT_EQ(ZAV_GUI_AnimationName(id), nullptr) << id;
        EXPECT_EQ(ZAV_GUI_AnimationLabel(id), std::to_string(id));
    }
    // 27 follows the last named actor checked above; a known id such as 3 keeps its name as the
    // label.
    EXPECT_EQ(ZAV_GUI_ActorLabel(27), "27");
    EXPECT_EQ(ZAV_GUI_ActorLabel(-1), "-1");
    EXPECT_EQ(ZAV_GUI_ActorLabel(3), "doctor");
}

}  // namespace
