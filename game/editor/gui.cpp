// The developer editor: its shared state and the window for walker programs,
// built hidden at start-up and shown with F12 in developer mode.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "flight/actor.h"
#include "gui_controls.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "shell/texts.h"

namespace {
// Holds the editor's shared state, lays out the developer window through the Sys_Gui calls and
// keeps its three count labels current. ZAV_GUIInit drives the construction: it creates the
// window, attaches a procedure to each form, adds the controls, and only then fills lists and
// table columns, because those steps address controls by id. What the user does in the window goes
// to the form procedures, not to code here. The label functions read the selection in
// g_walker_edit and the walker records, and check an index before using it on a record.
edytor StartState() {
    edytor state{};
    state.m_matrix = GetIdentityMatrix();
    return state;
}

// One caption per page, in form order: entry 0 belongs to form 1, the Program page. The count 3
// passed to Sys_GuiCreate has to change with this list.
const char* const kTabCaptions[] = {"Program ", "Test2 ", "Test3 "};

enum Form { kMainForm = 0, kProgramForm = 1, kTestForm1 = 2, kTestForm2 = 3 };

void Add(int form, Sys_GuiKind kind, int id, const char* caption, int x, int y, int w, int h) {
    Sys_GuiAddControl(form, kind, id, caption, x, y, w, h);
}

// Stacks three bands, for programs, points and animation entries, whose labels start at y 37, 245
// and 453. Each band has its table at the left, 265 wide, and its controls in columns at x 275 and
// 385, so a control added to one band must end above the next band's label.
void BuildProgramPage() {
    using K = Sys_GuiKind;
    const int f = kProgramForm;
    Add(f, K::CheckBox, zav_editor_checkbox_program_debug, "Debug", 5, 5, 100, 21);
    Add(f, K::Label, zav_editor_label_program, "Program: 0", 5, 37, 265, 22);
    Add(f, K::Table, zav_editor_tableview_program, "", 0, 59, 265, 173);
    Add(f, K::SunkenLine, g_sunkline_1, "", 275, 45, 210, 2);
    Add(f, K::Button, zav_editor_button_program_add, "    Add     ", 275, 59, 100, 24);
    Add(f, K::Button, zav_editor_button_program_delete, "   Delete   ", 385, 59, 100, 24);
    Add(f, K::Label, zav_editor_label_program_actor_index, "Actor Index:", 275, 89, 265, 22);
    // The height of 200 reaches far past the next row, only 27 lower, so it is not the row spacing
    // to copy for other controls.
    Add(f, K::DropDown, zav_editor_combobox_program_actor_index, "", 385, 86, 100, 200);
    Add(f, K::Label, zav_editor_label_program_actor_run, "Actor Run:", 275, 116, 265, 22);
    Add(f, K::DropDown, zav_editor_combobox_program_actor_run, "", 385, 113, 100, 200);
    Add(f, K::Label, zav_editor_label_program_actor_walk, "Actor Walk:", 275, 143, 265, 22);
    Add(f, K::DropDown, zav_editor_combobox_program_actor_walk, "", 385, 140, 100, 200);
    Add(f, K::Label, zav_editor_label_program_force_y, "Default Y:", 275, 170, 100, 22);
    Add(f, K::TextBox, zav_editor_textbox_program_force_y, "0", 385, 167, 100, 22);
    Add(f, K::CheckBox, zav_editor_checkbox_program_raycast, "Raycast", 275, 194, 100, 21);
    Add(f, K::CheckBox, zav_editor_checkbox_program_collision, "Collision", 275, 221, 100, 21);
    Add(f, K::Button, zav_editor_button_program_free, "Free Selected", 385, 194, 100, 24);
    Add(f, K::Label, zav_editor_label_program_point, "Point: 0", 5, 245, 265, 22);
    Add(f, K::Table, zav_editor_tableview_program_point, "", 0, 267, 265, 173);
    Add(f, K::SunkenLine, g_sunkline_2, "", 275, 251, 210, 2);
    Add(f, K::Button, zav_editor_button_program_point_add, "    Add     ", 275, 265, 100, 24);
    Add(f, K::Button, zav_editor_button_program_point_delete, "   Delete   ", 385, 265, 100, 24);
    Add(f, K::Label, zav_editor_label_program_point_rad, "Rad:", 275, 295, 100, 22);
    Add(f, K::TextBox, zav_editor_textbox_program_point_rad, "0", 385, 292, 100, 22);
    Add(f, K::Label, zav_editor_label_program_point_idle, "Idle (0-100%):", 275, 322, 100, 22);
    Add(f, K::NumberBox, zav_editor_numberbox_program_point_idle, "0", 385, 319, 100, 22);
    Add(f, K::Label, zav_editor_label_program_point_reverse, "Reverse (0-100%):", 275, 349, 100, 22);
    Add(f, K::NumberBox, zav_editor_numberbox_program_point_reverse, "0", 385, 346, 100, 22);
    Add(f, K::CheckBox, zav_editor_checkbox_program_point_repeat, "Repeat", 275, 373, 100, 21);
    Add(f, K::Button, zav_editor_button_program_point_free, "Free Selected", 385, 400, 100, 24);
    Add(f, K::Label, zav_editor_label_anim_data, "Anim Data: 0", 5, 453, 265, 22);
    Add(f, K::Table, zav_editor_tableview_anim_data, "", 0, 475, 265, 173);
    Add(f, K::SunkenLine, g_sunkline_3, "", 275, 461, 210, 2);
    Add(f, K::Button, zav_editor_button_program_anim_data_add, "    Add     ", 275, 475, 100, 24);
    Add(f, K::Button, zav_editor_button_program_anim_data_delete, "   Delete   ", 385, 475, 100, 24);
    Add(f, K::CheckBox, zav_editor_checkbox_program_anim_loop, "Loop", 275, 502, 100, 21);
    Add(f, K::DropDown, zav_editor_combobox_program_anim_index, "", 385, 502, 100, 200);
    Add(f, K::Label, zav_editor_label_program_anim_delay, "Animation Delay:", 275, 532, 100, 22);
    Add(f, K::NumberBox, zav_editor_numberbox_program_anim_delay, "0", 385, 529, 100, 22);
    Add(f, K::Button, zav_editor_button_program_point_anim_free, "Free Selected", 385, 610, 100, 24);
}

// Repeated controls get the id of their first one plus the row number, so these loops depend on
// the enum keeping each run consecutive and long enough.
void BuildTestPages() {
    using K = Sys_GuiKind;
    const char* checks[] = {"Test1", "Test2", "Test3", "Test4"};
    const int checkX[] = {5, 165, 275, 385};
    for (int i = 0; i < 4; ++i)
        Add(kTestForm1, K::CheckBox, zav_editor_checkbox_test1 + i, checks[i], checkX[i], 5, 100, 21);

    const int f = kTestForm2;
    const char* floats[] = {"float1:", "float2:", "float3:"};
    const int floatLabelY[] = {8, 35, 62}, floatBoxY[] = {5, 32, 59};
    for (int i = 0; i < 3; ++i) {
        Add(f, K::Label, zav_editor_label_float1 + i, floats[i], 5, floatLabelY[i], 100, 22);
        Add(f, K::TextBox, zav_editor_textbox_float1 + i, "0.0", 110, floatBoxY[i], 45, 22);
    }
    Add(f, K::Label, g_gui_label_track, "Track Test:", 5, 453, 100, 22);
    const char* tests[] = {"Test1:", "Test2:", "Test3:", "Test4:", "Test5:"};
    // Each label sits 3 below the top of its row, as 481 does for 478. The first three rows leave
    // space for Min, Max and Mod boxes: their track ends at 55 + 200 = 255, before the box at 275.
    // The last two have no such boxes, so their track runs to 420, just short of the result box at
    // 440.
    const int rowY[] = {478, 506, 534, 590, 618}, labelY[] = {481, 509, 537, 593, 621};
    for (int i = 0; i < 5; ++i) {
        Add(f, K::Label, g_gui_label_test1 + i, tests[i], 5, labelY[i], i < 3 ? 40 : 100, 22);
        Add(f, K::TrackBar, zav_editor_track_test1 + i, "", 55, rowY[i], i < 3 ? 200 : 365, 30);
        Add(f, K::ReadOnlyBox, zav_editor_readonlybox_test1 + i, "", 440, rowY[i], 45, 22);
    }
    const char* heads[] = {"Min:", "Max:", "Mod:", "Result:"};
    const int headX[] = {275, 330, 385, 440};
    // The headings share their x positions with the boxes below and take ids 450 to 453, so the
    // enum must keep the order min, max, mod, result.
    for (int i = 0; i < 4; ++i)
        Add(f, K::Label, g_gui_label_tarck_min + i, heads[i], headX[i], 453, 100, 22);
    const char* mods[] = {"0.01", "0.1", "1.0"};
    for (int i = 0; i < 3; ++i) {
        Add(f, K::NumberBox, zav_editor_numberbox_test1_min + i, "0", 275, rowY[i], 45, 22);
        Add(f, K::NumberBox, zav_editor_numberbox_test1_max + i, "100", 330, rowY[i], 45, 22);
        Add(f, K::TextBox, zav_editor_textbox_test1_mod + i, mods[i], 385, rowY[i], 45, 22);
    }
    // The first three ranges repeat the "0" and "100" that the Min and Max boxes start with;
    // change them together or the boxes will show limits the track does not have.
    const int ranges[] = {100, 100, 100, 1000, 10000};
    for (int i = 0; i < 5; ++i) {
        Sys_GuiTrackSetRange(zav_editor_track_test1 + i, 0, ranges[i]);
        Sys_GuiTrackSetPosition(zav_editor_track_test1 + i, 0);
    }
}

void FillChoices() {
    // Names go in by ascending id, so a choice's position is its actor source number.
    // ZAV_GUI_ActorName has names for 0-26 only and gives null beyond that, so raising
    // ACTOR_SOURCE_MAX past 27 needs more names first.
    for (int i = 0; i < ACTOR_SOURCE_MAX; ++i)
        Sys_GuiAddChoice(zav_editor_combobox_program_actor_index, ZAV_GUI_ActorName(i));
    // All three lists receive the same names in the same order, so a position means the same
    // animation in each.
    const int animationLists[] = {zav_editor_combobox_program_actor_run, zav_editor_combobox_program_actor_walk,
                                  zav_editor_combobox_program_anim_index};
    for (int list : animationLists)
        for (int i = 0; i < ZAV_GUI_ANIMATION_NAMES; ++i)
            Sys_GuiAddChoice(list, ZAV_GUI_AnimationName(i));
    // The starting choices are set after the loops because they are positions in the filled lists.
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_index, 0);
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_run, 3);   // "run"
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_walk, 2);  // "walk"
    Sys_GuiSetChoice(zav_editor_combobox_program_anim_index, 0);  // "idle"
}

// Both arrays must hold at least count entries; the pointers carry no length, so a count that is
// too large reads past their end.
void AddColumns(int table, const char* const* headers, const int* widths, int count) {
    for (int i = 0; i < count; ++i)
        Sys_GuiTableAddColumn(table, headers[i], widths[i]);
}

// The column order is a contract with the code that fills the rows: X, Y and Z of a point, for
// example, are columns 5 to 7 counted from 0. The counts 8, 9 and 4 are written by hand and must
// follow the arrays.
void AddTableColumns() {
    const char* program[] = {"Num", "Actor", "Points", "Anim Run", "Anim Walk", "Y", "Raycast", "Collision"};
    const int programWidths[] = {40, 100, 50, 120, 120, 60, 60, 60};
    AddColumns(zav_editor_tableview_program, program, programWidths, 8);
    const char* point[] = {"Num", "Rad", "Idle", "Reverse", "Animation", "X", "Y", "Z", "Repeat"};
    const int pointWidths[] = {40, 50, 50, 60, 60, 60, 60, 60, 60};
    AddColumns(zav_editor_tableview_program_point, point, pointWidths, 9);
    const char* anim[] = {"Num", "Animation", "Delay", "Loop"};
    const int animWidths[] = {40, 120, 60, 40};
    AddColumns(zav_editor_tableview_anim_data, anim, animWidths, 4);
}

// The format must consume three ints. The buffer is ample: the longest format used has 29 fixed
// characters, and three ints of 11 characters make 62; anything longer would be cut, not overrun.
void SetLabel(int id, const char* format, int a, int b, int c) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    Sys_GuiSetText(id, text);
}

// Guards indexing of g_walker. With no programs g_walker_max is 0, so even the initial selection 0
// is rejected.
bool ProgramIsValid() { return g_walker_edit.m_program >= 0 && g_walker_edit.m_program < g_walker_max; }

}  // namespace

edytor editor = StartState();
dVector g_touch_point(0, 0, 0, 1);
// The zero normal means nothing has been picked yet; PrepareEditorMatrix answers it with the
// identity matrix while m_calc_normal is on.
dVector g_touch_normal(0, 0, 0, 0);
int g_building_index = -1;
bool g_editor_copy = false;
dVector g_editor_pos(0, 0, 0, 1);
t_walker_edit g_walker_edit = {0, 0, 0};

void ZAV_GUIInit() {
    // When creation fails nothing else is set up, and no exit handler is registered.
    if (!Sys_GuiCreate("VOV Udad Ireze", 0, 0, 510, 750, kTabCaptions, 3))
        return;
    Sys_GuiSetProc(kMainForm, zav_editor_proc_form1);
    Sys_GuiSetProc(kProgramForm, zav_editor_proc_form2);
    Sys_GuiSetProc(kTestForm1, zav_editor_proc_form3);
    Sys_GuiSetProc(kTestForm2, zav_editor_proc_form4);
    Sys_GuiAddMenuItem("&File/Load Program Data", zav_editor_menuitem_load_program_data);
    Sys_GuiAddMenuItem("&File/Save Program Data", zav_editor_menuitem_save_program_data, true);
    Sys_GuiAddMenuItem("&File/E&xit", zav_editor_menuitem_exit);
    Sys_GuiAddMenuItem("&Help/&About", zav_editor_menuitem_about);
    BuildProgramPage();
    BuildTestPages();
    FillChoices();
    AddTableColumns();
    ZAV_GUI_RememberApplicationFolder();
    // Registered only once the window exists. It runs on a return from main or std::exit, but not
    // on abort.
    std::atexit(ZAV_GUIFree);
}

void ZAV_GUISetVisible(bool visible) { Sys_GuiShow(visible); }
bool ZAV_GUIGetVisible() { return Sys_GuiVisible(); }
void ZAV_GUIPump() { Sys_GuiPump(); }
void ZAV_GUIFree() { Sys_GuiDestroy(); }

// Needs no validity check, since the selection is only printed and never used as an index.
void UpdateProgramName() {
    SetLabel(zav_editor_label_program, "Program: %d / %d / selected: (%d)", g_walker_max, WALKER_MAX,
             g_walker_edit.m_program);
}

// With no valid program the label keeps its old text; ZAV_GUI_DefaultProgramPointName is what
// resets it.
void UpdateProgramPointName() {
    if (!ProgramIsValid())
        return;
    SetLabel(zav_editor_label_program_point, "Point: %d / %d / selected: (%d)",
             g_walker[g_walker_edit.m_program].m_target_point_max, WALKER_POINT_MAX, g_walker_edit.m_program_point);
}

void UpdateAnimDataName() {
    if (!ProgramIsValid())
        return;
    const t_actor_walker& walker = g_walker[g_walker_edit.m_program];
    const int point = g_walker_edit.m_program_point;
    // A deselected point is -1 and stops here, before it could index m_target_point.
    if (point < 0 || point >= walker.m_target_point_max)
        return;
    SetLabel(zav_editor_label_anim_data, "Anim Data: %d / %d / selected: (%d)",
             walker.m_target_point[point].m_anim_data_max, WALKER_ANIM_DATA_MAX, g_walker_edit.m_program_point_anim);
}

// Changes the selection as well as the text: the point becomes -1, and UpdateAnimDataName then
// does nothing until a point is selected again. The animation selection is left alone.
void ZAV_GUI_DefaultProgramPointName() {
    g_walker_edit.m_program_point = -1;
    SetLabel(zav_editor_label_program_point, "Point: %d / %d / selected: (%d)", 0, WALKER_POINT_MAX, -1);
}

// Deselects the animation entry too, and works without a valid program or point because it reads
// no walker record.
void ZAV_GUI_DefaultProgramPointAnimName() {
    g_walker_edit.m_program_point_anim = -1;
    SetLabel(zav_editor_label_anim_data, "Anim Data: %d / %d / selected: (%d)", 0, WALKER_ANIM_DATA_MAX, -1);
}
