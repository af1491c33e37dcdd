// The editor window on a real display: its layout, and the handlers driven
// through the real widgets (rows clicked, boxes typed, the close box, a file
// dialog answered).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "editor/gui_controls.h"
#include "flight/physics.h"
#include "math/dVector.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "shell/shell.h"
#include "sys_gui.h"
#include "test_support.h"

namespace {

enum {
    kLoad = zav_editor_menuitem_load_program_data,
    kSave = zav_editor_menuitem_save_program_data,
    kProgramLabel = zav_editor_label_program,
    kProgramTable = zav_editor_tableview_program,
    kActorIndex = zav_editor_combobox_program_actor_index,
    kActorRun = zav_editor_combobox_program_actor_run,
    kActorWalk = zav_editor_combobox_program_actor_walk,
    kDefaultY = zav_editor_textbox_program_force_y,
    kPointLabel = zav_editor_label_program_point,
    kPointTable = zav_editor_tableview_program_point,
    kIdle = zav_editor_numberbox_program_point_idle,
    kAnimLabel = zav_editor_label_anim_data,
    kAnimIndex = zav_editor_combobox_program_anim_index,
};

class EditorWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ZAV_GUIInit();
        ZAV_GUISetVisible(true);
        for (int i = 0; i < 20; ++i)
            ZAV_GUIPump();
    }
    static void TearDownTestSuite() { ZAV_GUIFree(); }

    void SetUp() override {
        g_walker_max = 3;
        g_walker_level_max = 3;
        for (int i = 0; i < 3; ++i) {
            t_actor_walker& w = g_walker[i];
            w.m_actor_source_index = i + 4;
            w.m_actor.m_anim_run_index = 3;
            w.m_actor.m_anim_walk_index = 2;
            w.m_actor.m_pos = dVector(0, 10.0f * i + 2.5f, 0, 1);
            w.m_target_point_max = 2 + i;
            for (int p = 0; p < w.m_target_point_max; ++p) {
                w.m_target_point[p] = t_actor_walker::t_actor_point{};
                w.m_target_point[p].m_x = 100.0f * i + p;
                w.m_target_point[p].m_rad = 1;
                w.m_target_point[p].m_idle = 20;
            }
        }
        g_walker_edit = {-1, -1, -1};
        ReBuildProgram();
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            ActorWalkerModelFree(&g_walker[i]);
            g_walker[i].m_target_point_max = 0;
        }
        g_walker_max = g_walker_level_max = 0;
        g_walker_edit = {0, 0, 0};
    }
};

TEST_F(EditorWindow, TheLayoutAsBuilt) {
    EXPECT_TRUE(ZAV_GUIGetVisible());
    EXPECT_EQ(Sys_GuiTabCaption(0), "Program ");
    EXPECT_EQ(Sys_GuiTabCaption(1), "Test2 ");
    EXPECT_EQ(Sys_GuiTabCaption(2), "Test3 ");
    EXPECT_EQ(Sys_GuiGetText(kPointLabel), "Point: 0");
    EXPECT_EQ(Sys_GuiGetText(kAnimLabel), "Anim Data: 0");
    EXPECT_EQ(Sys_GuiChoiceCount(kActorIndex), 27);
    const int lists[][2] = {{kActorIndex, 0}, {kActorRun, 3}, {kActorWalk, 2}, {kAnimIndex, 0}};
    for (const auto& list : lists) {
        if (list[0] != kActorIndex)
            EXPECT_EQ(Sys_GuiChoiceCount(list[0]), 26) << list[0];
        EXPECT_EQ(Sys_GuiGetChoice(list[0]), list[1]) << list[0];
    }
    EXPECT_EQ(Sys_GuiTableHeader(kProgramTable, 7), "Collision");
    EXPECT_EQ(Sys_GuiTableHeader(kPointTable, 8), "Repeat");
    EXPECT_EQ(Sys_GuiTableRows(kProgramTable), 3);
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 1, 1), "woman2");
}

// The labels beside the boxes (x 275, boxes at 385) are read whole: none
// runs under its box.
TEST_F(EditorWindow, LabelsFitBeforeTheirBoxes) {
    const int labels[] = {zav_editor_label_program_actor_index, zav_editor_label_program_actor_run,
                          zav_editor_label_program_actor_walk,  zav_editor_label_program_force_y,
                          zav_editor_label_program_point_rad,   zav_editor_label_program_point_idle,
                          zav_editor_label_program_point_reverse, zav_editor_label_program_anim_delay};
    const int kInset = 3, kRoom = 385 - 275;
    for (int id : labels)
        EXPECT_LE(Sys_GuiLabelWidthForTesting(id) + kInset, kRoom) << Sys_GuiGetText(id);
}

// Selecting a program fills the point table and the boxes; the Default Y box
// is written as typing would write it, the drop-downs are set silently.
TEST_F(EditorWindow, SelectingAProgramFillsThePage) {
    Sys_GuiSelectRowForTesting(kProgramTable, 1);
    EXPECT_EQ(g_walker_edit.m_program, 1);
    EXPECT_EQ(Sys_GuiGetText(kProgramLabel), "Program: 3 / 100 / selected: (1)");
    EXPECT_EQ(Sys_GuiTableRows(kPointTable), 3);
    EXPECT_EQ(Sys_GuiTableGetCell(kPointTable, 2, 5), "102");
    EXPECT_EQ(Sys_GuiGetChoice(kActorIndex), 5);
    EXPECT_EQ(Sys_GuiGetText(kDefaultY), "12.50");
    EXPECT_FLOAT_EQ(g_program_default_y, 12.5f);
    EXPECT_FLOAT_EQ(g_walker[1].m_force_y, 12.5f);
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 1, 5), "12.50");
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 1, 1), "woman2") << "setting the drop-down fired nothing";
    EXPECT_EQ(g_walker[1].m_actor_source_index, 5);
}

// Every refill starts its table afresh; the row the label names as selected
// stays marked, and the animation label counts what its table shows.
TEST_F(EditorWindow, RefilledTablesKeepTheSelectionShown) {
    Sys_GuiSelectRowForTesting(kProgramTable, 1);
    EXPECT_EQ(Sys_GuiTableSelectedRow(kProgramTable), 1);
    Sys_GuiSelectRowForTesting(kPointTable, 0);
    Sys_GuiClickForTesting(zav_editor_button_program_point_add);  // a point after point 0
    EXPECT_EQ(g_walker_edit.m_program_point, 1);
    EXPECT_EQ(Sys_GuiTableSelectedRow(kPointTable), 1);
    EXPECT_EQ(Sys_GuiTableSelectedRow(kProgramTable), 1);

    g_walker[1].m_target_point[1].m_anim_data_max = 2;
    ZAV_GUI_DefaultProgramPointAnimName();
    ReBuildAnimData();  // as F12 refills it
    EXPECT_EQ(Sys_GuiTableRows(zav_editor_tableview_anim_data), 2);
    EXPECT_EQ(Sys_GuiGetText(kAnimLabel), "Anim Data: 2 / 10 / selected: (-1)");
    EXPECT_EQ(Sys_GuiTableSelectedRow(zav_editor_tableview_anim_data), -1);
    g_walker[1].m_target_point[1].m_anim_data_max = 0;
}

TEST_F(EditorWindow, IdleAbove100Reads100) {
    Sys_GuiSelectRowForTesting(kProgramTable, 0);
    Sys_GuiSelectRowForTesting(kPointTable, 1);
    ASSERT_EQ(g_walker_edit.m_program_point, 1);
    Sys_GuiTypeForTesting(kIdle, "150");
    EXPECT_EQ(Sys_GuiGetText(kIdle), "100");
    EXPECT_EQ(g_program_point_idle, 100);
    EXPECT_EQ(g_walker[0].m_target_point[1].m_idle, 100);
    EXPECT_EQ(Sys_GuiTableGetCell(kPointTable, 1, 2), "100");
}

TEST_F(EditorWindow, TheCloseBoxHidesTheWindowAndLeavesGuiMode) {
    guimode = true;
    Sys_GuiCloseForTesting();
    EXPECT_FALSE(guimode);
    EXPECT_FALSE(ZAV_GUIGetVisible());
    ZAV_GUISetVisible(true);
    EXPECT_TRUE(ZAV_GUIGetVisible());
}

TEST_F(EditorWindow, SaveThenLoadRoundTrips) {
    koravel_test::TempDir dir;
    const std::string path = (std::filesystem::path(dir.path()) / "program.txt").string();
    const std::string before = std::filesystem::current_path().string();
    Sys_GuiSelectRowForTesting(kProgramTable, 2);
    Sys_GuiSetDialogAnswerForTesting(path.c_str());
    Sys_GuiMenuForTesting(kSave);
    ASSERT_TRUE(std::filesystem::exists(path));

    g_walker[2].m_target_point_max = 1;
    g_walker[2].m_target_point[0].m_x = -5;
    Sys_GuiSetDialogAnswerForTesting(path.c_str());
    Sys_GuiMenuForTesting(kLoad);
    ASSERT_EQ(g_walker[2].m_target_point_max, 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_FLOAT_EQ(g_walker[2].m_target_point[p].m_x, 200.0f + p) << p;
    EXPECT_EQ(std::filesystem::current_path().string(), before);

    // An unreadable file leaves the walker as it was.
    Sys_GuiSetDialogAnswerForTesting((path + ".missing").c_str());
    Sys_GuiMenuForTesting(kLoad);
    EXPECT_EQ(g_walker[2].m_target_point_max, 4);
}

// Choosing another actor swaps the model, keeps the animation, and sets the
// walker up for its kind: a vehicle drives, a person afterwards walks again.
TEST_F(EditorWindow, AnotherActorKindSetsTheWalkerUpAnew) {
    Sys_GuiSelectRowForTesting(kProgramTable, 0);
    ASSERT_FALSE(g_walker[0].m_vehicle);
    g_walker[0].m_actor.m_anim_index = 2;
    Sys_GuiChooseForTesting(kActorIndex, 23);
    EXPECT_EQ(g_walker[0].m_actor_source_index, 23);
    EXPECT_TRUE(g_walker[0].m_vehicle);
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 0, 1), "veh1");
    Sys_GuiChooseForTesting(kActorIndex, 3);
    EXPECT_FALSE(g_walker[0].m_vehicle);
    EXPECT_EQ(g_walker[0].m_joint_flare.max, 0);
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 0, 1), "doctor");

    // Another animation shows at once in the table; ids without a name as numbers.
    Sys_GuiChooseForTesting(kActorRun, 20);
    EXPECT_EQ(g_walker[0].m_actor.m_anim_run_index, 20);
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 0, 3), "run2");
    g_walker[0].m_actor.m_anim_walk_index = 28;
    ReBuildProgram();
    EXPECT_EQ(Sys_GuiTableGetCell(kProgramTable, 0, 4), "28");
}

// The test page keeps what its boxes and tracks say: tracks 1-3 scaled by
// their row's Mod box, tracks 4 and 5 as they are.
TEST_F(EditorWindow, TheTestPageKeepsItsValues) {
    Sys_GuiTypeForTesting(zav_editor_textbox_float1 + 1, "2.5");
    EXPECT_FLOAT_EQ(g_gui.m_float2, 2.5f);
    Sys_GuiTrackSetPosition(zav_editor_track_test1, 40);
    Sys_GuiClickForTesting(zav_editor_track_test1);
    EXPECT_FLOAT_EQ(g_gui.m_track1, 0.4f);
    EXPECT_EQ(Sys_GuiGetText(zav_editor_readonlybox_test1), "0.40");
    Sys_GuiTrackSetPosition(zav_editor_track_test1 + 4, 7000);
    Sys_GuiClickForTesting(zav_editor_track_test1 + 4);
    EXPECT_FLOAT_EQ(g_gui.m_track5, 7000);
    EXPECT_EQ(Sys_GuiGetText(zav_editor_readonlybox_test1 + 4), "7000");
}

}  // namespace
