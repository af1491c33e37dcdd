// What the editor window does: its form procedures, adding and removing
// programs and animation entries, the window's number format, and the
// changes its boxes make. The tables and boxes themselves are the window's
// (gui.cpp); until the window exists its refills show nothing.
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <filesystem>
#include <string>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "gui_controls.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "shell/font.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/texts.h"

// Turns what the developer does in the editor window into changes of the g_walker records, and
// writes those records back into the window's tables and boxes. The form procedures sort events by
// kind and control id and pass them to small handlers, which read a box, store its value in the
// selected walker, point or animation entry, and rewrite the one table cell that shows it. What is
// selected is held in g_walker_edit as three indices, program, point and entry, each meaningful
// only while the one before it is valid, so handlers check them before they touch a record.
// Structural changes, such as adding or removing, go through the Walker and AnimData functions,
// after which the callers refill the tables that depend on them. Text and numbers cross between
// boxes and records through one format and one parser that ignore the user's locale.
bool g_walker_debug = false;
zav_gui_test g_gui = {};

namespace {

// Made once on the first call and kept for the life of the program. Number text goes through it so
// that the decimal point is a dot even where the user's locale writes a comma.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The length of the decimal number at the start of text (sign, digits, point,
// digits, exponent); 0 when it starts with none. Hex, "inf" and "nan" are no numbers here.
size_t LeadingNumberLength(const char* text) {
    // No leading blanks are skipped, so " 5" counts as no number. "-.5x" gives 3, "0x10" gives 1
    // (just the zero), and "-." gives 0 because it has no digit.
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    size_t digits = 0;
    while (text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (text[i] == '.') {
        ++i;
        while (text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when at least one digit follows it, so j runs ahead and i moves up
    // only then. "1.5e+2" is taken whole with length 6, while "1.5e+" stops after "1.5" with
    // length 3.
    if (text[i] == 'e' || text[i] == 'E') {
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        if (text[j] >= '0' && text[j] <= '9') {
            while (text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    return i;
}

bool ProgramIsValid() { return g_walker_edit.m_program >= 0 && g_walker_edit.m_program < g_walker_max; }

// Asks for a valid program first, because the point count is read from that program's record. A
// point index left over from an earlier program therefore does no harm once m_program is -1.
bool PointIsSelected() {
    return ProgramIsValid() && g_walker_edit.m_program_point >= 0 &&
           g_walker_edit.m_program_point < g_walker[g_walker_edit.m_program].m_target_point_max;
}

// Everything of a walker record but its model, which cannot be copied.
void CopyActorState(ZAV_Actor& to, const ZAV_Actor& from) {
    to.m_used = from.m_used;
    to.m_dead = from.m_dead;
    to.m_show = from.m_show;
    to.m_trash = from.m_trash;
    to.m_req = from.m_req;
    to.m_stop_move = from.m_stop_move;
    to.m_flare_help = from.m_flare_help;
    to.m_zombie = from.m_zombie;
    to.m_move = from.m_move;
    to.m_look_at = from.m_look_at;
    to.m_rescue_type = from.m_rescue_type;
    to.m_anim_index = from.m_anim_index;
    to.m_anim_run_index = from.m_anim_run_index;
    to.m_anim_walk_index = from.m_anim_walk_index;
    to.m_default_anim_index = from.m_default_anim_index;
    to.m_pos = from.m_pos;
    to.m_rot = from.m_rot;
    to.m_flare_pos = from.m_flare_pos;
    to.m_flare_time = from.m_flare_time;
    to.m_flare_time_delay = from.m_flare_time_delay;
    to.m_flare_used = from.m_flare_used;
}

// Copies neither the model nor m_rigid: the body may have just one holder, so each caller decides
// whether to hand it over or set it to null. A default-made walker as the source serves to reset a
// slot. New fields of t_actor_walker must be listed here as well.
void CopyWalkerState(t_actor_walker& to, const t_actor_walker& from) {
    to.m_vehicle = from.m_vehicle;
    to.m_vehicle_speed = from.m_vehicle_speed;
    to.m_vehicle_move = from.m_vehicle_move;
    to.m_vehicle_accelerate = from.m_vehicle_accelerate;
    to.m_collision = from.m_collision;
    to.m_visible = from.m_visible;
    to.m_force_idle = from.m_force_idle;
    to.m_anim_loop = from.m_anim_loop;
    to.m_raycast = from.m_raycast;
    to.m_force_y = from.m_force_y;
    to.m_anim_index = from.m_anim_index;
    to.m_anim_delay = from.m_anim_delay;
    to.m_target_point_max = from.m_target_point_max;
    for (int i = 0; i < WALKER_POINT_MAX; ++i)
        to.m_target_point[i] = from.m_target_point[i];
    CopyActorState(to.m_actor, from.m_actor);
    to.m_matrix = from.m_matrix;
    to.m_actor_target_posit = from.m_actor_target_posit;
    to.m_actor_source_index = from.m_actor_source_index;
    to.m_actor_point_index = from.m_actor_point_index;
    to.m_actor_target_point_index = from.m_actor_target_point_index;
    to.m_actor_target_angle = from.m_actor_target_angle;
    to.m_actor_walk = from.m_actor_walk;
    to.m_actor_direction = from.m_actor_direction;
    to.m_actor_last_direction = from.m_actor_last_direction;
    to.m_actor_walk_speed = from.m_actor_walk_speed;
    to.m_actor_stay_time = from.m_actor_stay_time;
    to.m_actor_stay_delay = from.m_actor_stay_delay;
    to.m_joint_flare = from.m_joint_flare;
}

// Moves walker `from` into the empty slot `to`: its state, a copy of its model
// playing the same animation, and its body; `from` is left empty.
void MoveWalker(int to, int from) {
    t_actor_walker& target = g_walker[to];
    t_actor_walker& source = g_walker[from];
    CopyWalkerState(target, source);
    target.m_actor.m_model.Unload();
    // A source without vertices has no model loaded, so there is nothing to clone and the target
    // stays without one.
    if (source.m_actor.m_model.GetNumVertices() > 0)
        target.m_actor.m_model.Clone(&source.m_actor.m_model);
    const int animation = source.m_actor.m_anim_index;
    target.m_actor.m_anim_index = -1;  // so the same animation starts on the copy
    if (animation >= 0)
        ActorSetAnimation(&target.m_actor, animation, true);
    target.m_rigid = source.m_rigid;
    // Cleared so that two walkers never point to the same body.
    source.m_rigid = nullptr;
    // Comes after the clone, which needs the source's model, and before the reset, which does not
    // touch the model.
    source.m_actor.m_model.Unload();
    CopyWalkerState(source, t_actor_walker{});
}

}  // namespace

// ---- the window's numbers ------------------------------------------------------------------

std::string ZAV_GUI_FormatNumber(float value) {
    // Large enough for the longest float: the greatest one has 39 digits before the point.
    char text[64];
    // Whole values are written without decimals and others with two, so 3 gives "3" and 2.5 gives
    // "2.50". The finite test keeps infinities and NaN out of the whole-number format.
    const bool whole = std::isfinite(value) && value == std::floor(value);
    // uselocale changes the locale of the calling thread only, and the old one is put back right
    // after the print, so other text output keeps the user's settings.
    const locale_t old = uselocale(CLocale());
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.2f", static_cast<double>(value));
    uselocale(old);
    return text;
}

// Reads the number at the start of the text and ignores what follows, so "12abc" gives 12. A null
// pointer, an empty box, text without a number and a value too large for a double all give 0;
// handlers can use the result without a check of their own.
float ZAV_GUI_ParseNumber(const char* text) {
    if (!text)
        return 0;
    const size_t length = LeadingNumberLength(text);
    if (length == 0)
        return 0;
    // The number is cut out first, so strtod_l sees just the characters accepted above and cannot
    // read on into forms such as "0x10", which gives 0 here.
    const std::string number(text, length);
    const double value = strtod_l(number.c_str(), nullptr, CLocale());
    if (!std::isfinite(value))
        return 0;
    return static_cast<float>(value);
}

// Drops the fraction toward zero, so "2.9" gives 2 and "-2.9" gives -2. Values beyond the int
// range are clamped before the cast, because converting an out-of-range double to int is
// undefined.
int ZAV_GUI_ParseWholeNumber(const char* text) {
    const double value = ZAV_GUI_ParseNumber(text);
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

const char* ZAV_GUI_ActorName(int index) {
    // The position in this list is the actor's index in g_actor_source and the value stored in
    // m_actor_source_index, so names must keep that order. Should ACTOR_SOURCE_MAX grow without a
    // new name, the last entries are null and ZAV_GUI_ActorLabel shows the number.
    static const char* const kNames[ACTOR_SOURCE_MAX] = {
        "lifeguard", "fireman",       "policeman",   "doctor",     "woman1",       "woman2",      "woman3",
        "man1",      "man2",          "man3",        "mechanic",   "lifeguard2",   "fireman2",    "policeman2",
        "woman1_blood", "woman1_winter", "man1_blood", "man2_blood", "man1_winter", "man2_winter", "transport",
        "transport_e", "dcar",         "veh1",        "veh2",       "veh3",         "veh4"};
    return index >= 0 && index < ACTOR_SOURCE_MAX ? kNames[index] : nullptr;
}

const char* ZAV_GUI_AnimationName(int index) {
    // The position is the animation index stored in walkers and entries. WalkerAddProgram relies
    // on it as well: its fallbacks 2 and 3 are "walk" and "run" here.
    static const char* const kNames[ZAV_GUI_ANIMATION_NAMES] = {
        "idle",         "help",      "walk",        "run",          "rope",     "cure",        "swim",
        "work",         "down",      "down-up",     "help2",        "help-flare", "idle2",     "phone crouch",
        "phone talk",   "rescue2",   "walk2",       "walk to heli", "walk-b",   "walk-b to heli", "run2",
        "run to heli",  "idle_heli", "signal start", "signal stop", "signal done"};
    return index >= 0 && index < ZAV_GUI_ANIMATION_NAMES ? kNames[index] : nullptr;
}

// An index without a name is shown as its number, so a cell still tells which animation is stored:
// 0 gives "idle" and -1 gives "-1".
std::string ZAV_GUI_AnimationLabel(int index) {
    const char* name = ZAV_GUI_AnimationName(index);
    return name ? name : std::to_string(index);
}

std::string ZAV_GUI_ActorLabel(int index) {
    const char* name = ZAV_GUI_ActorName(index);
    return name ? name : std::to_string(index);
}

// ---- the window's cells and boxes ------------------------------------------------------------

namespace {

// The last link of the selection chain: the program and point are checked first, then the entry
// index against the number of entries that point really uses, not against the size of its array.
bool EntryIsSelected() {
    if (!PointIsSelected())
        return false;
    const int entry = g_walker_edit.m_program_point_anim;
    const t_actor_walker::t_actor_point& point =
        g_walker[g_walker_edit.m_program].m_target_point[g_walker_edit.m_program_point];
    return entry >= 0 && entry < point.m_anim_data_max;
}

// Walker, Point and Entry index the arrays without a check. Call them only after ProgramIsValid,
// PointIsSelected or EntryIsSelected respectively has answered true.
t_actor_walker& Walker() { return g_walker[g_walker_edit.m_program]; }
t_actor_walker::t_actor_point& Point() { return Walker().m_target_point[g_walker_edit.m_program_point]; }
t_actor_walker::t_actor_anim_data& Entry() { return Point().m_anim_data[g_walker_edit.m_program_point_anim]; }

const char* YesNo(bool value) { return value ? "yes" : "no"; }

void SetCell(int table, int row, int column, const std::string& text) {
    Sys_GuiTableSetCell(table, row, column, text.c_str());
}
void SetNumberCell(int table, int row, int column, float value) {
    SetCell(table, row, column, ZAV_GUI_FormatNumber(value));
}
void SetNumberBox(int id, float value) { Sys_GuiSetText(id, ZAV_GUI_FormatNumber(value).c_str()); }

float BoxValue(int id) { return ZAV_GUI_ParseNumber(Sys_GuiGetText(id).c_str()); }

// The folder the program started in, where its data lies.
std::string& ApplicationFolder() {
    static std::string folder;
    return folder;
}

// ---- program refresh -----------------------------------------------------------------------------

void ProgramRefresh() {
    ReBuildProgram();
    UpdateProgramName();
    g_walker_edit.m_program_point = -1;
    ReBuildProgramPoint();
    UpdateProgramPointName();
    GUI_UpdateProgram();
    g_walker_edit.m_program_point_anim = -1;
    Sys_GuiTableClear(zav_editor_tableview_anim_data);
    ZAV_GUI_DefaultProgramPointAnimName();
}

// ---- main window ----------------------------------------------------------------------------------

std::string ProgramFileStart() {
    char relative[64];
    // The map number is padded to two digits: with level 3 the path ends in
    // /data/program/map03/program.txt. The leading slash joins it to the remembered folder.
    std::snprintf(relative, sizeof relative, "/data/program/map%02d/program.txt", level);
    return ApplicationFolder() + relative;
}

// The dialogs may wander through folders; the game's files are read relative
// to the program folder, so it is always restored.
void RestoreWorkingDirectory() {
    std::error_code error;
    // The error_code form does not throw; if the folder can no longer be entered, the working
    // directory simply stays as it is.
    if (!ApplicationFolder().empty())
        std::filesystem::current_path(ApplicationFolder(), error);
}

void LoadProgram() {
    if (!ProgramIsValid())
        return;
    std::string path;
    const bool chosen = Sys_GuiFileDialog(false, "Load Program Data", ProgramFileStart().c_str(), path);
    // Done before the test for a cancelled dialog, because the developer may have changed folders
    // and then cancelled.
    RestoreWorkingDirectory();
    if (!chosen)
        return;
    t_actor_walker& walker = Walker();
    // Read into a copy first: a file that cannot be read leaves the walker as it was.
    static t_actor_walker loaded;
    // The static copy still holds the previous load, so it first takes over the walker's present
    // state, then the defaults, then what the file says.
    CopyWalkerState(loaded, walker);
    ActorWalkerInitDefault(&loaded);
    if (!ActorWalkerLoadProgram(&loaded, path.c_str())) {
        AddToLog(("editor: cannot load walker program " + path).c_str());
        Sys_GuiMessage("Load Program Data", ("Cannot read " + path).c_str());
        return;
    }
    ActorWalkerModelFree(&walker);  // the model and the body of the old program
    CopyWalkerState(walker, loaded);
    // CopyWalkerState leaves m_rigid alone, so it is cleared here: the body it pointed to went
    // with the old program.
    walker.m_rigid = nullptr;
    // The index comes from the loaded program, so it is checked before it is used on
    // g_actor_source.
    if (walker.m_actor_source_index >= 0 && walker.m_actor_source_index < ACTOR_SOURCE_MAX)
        ActorClone(&walker.m_actor, &g_actor_source[walker.m_actor_source_index]);
    ActorSetAnimation(&walker.m_actor, walker.m_actor.m_anim_walk_index);
    ActorWalkerSetStartPosition(&walker, 0, walker.m_force_y);
}

void SaveProgram() {
    if (!ProgramIsValid())
        return;
    std::string path;
    const bool chosen = Sys_GuiFileDialog(true, "Save Program Data", ProgramFileStart().c_str(), path);
    RestoreWorkingDirectory();
    // A failure is logged and put on the console by the save itself; the box
    // answers the dialog the developer just closed.
    if (chosen && !ActorWalkerSaveProgram(&Walker(), path.c_str()))
        Sys_GuiMessage("Save Program Data", ("Cannot write " + path).c_str());
}

// Both closing the window and the Exit menu item end here. The window is hidden, not destroyed, so
// its tables and boxes remain for the next time it is shown.
void HideWindow() {
    Sys_GuiShow(false);
    guimode = false;
    ZAV_DisplayMouse(false);
}

// ---- program page: the boxes' changes ------------------------------------------------------------

void ActorIndexChanged() {
    const int choice = Sys_GuiGetChoice(zav_editor_combobox_program_actor_index);
    // Choosing the actor the walker already has changes nothing, which spares it a needless new
    // model and a jump back to its last point.
    if (!ProgramIsValid() || choice < 0 || choice >= ACTOR_SOURCE_MAX || choice == Walker().m_actor_source_index)
        return;
    t_actor_walker& walker = Walker();
    // The running animation is remembered and m_anim_index set to -1, as in MoveWalker, so that
    // the same animation is started again on the new model.
    const int animation = walker.m_actor.m_anim_index;
    walker.m_actor.m_anim_index = -1;
    walker.m_actor_source_index = choice;
    walker.m_actor.m_model.Unload();
    ActorClone(&walker.m_actor, &g_actor_source[choice]);
    if (animation >= 0)
        ActorSetAnimation(&walker.m_actor, animation, true);
    // A person and a vehicle move differently: set the walker up anew for its
    // kind at the point it last reached (a person keeps no vehicle state or lights).
    walker.m_vehicle = false;
    walker.m_joint_flare = user_joint_flare{};
    // The present height is passed on, so the exchange does not lower or raise the walker to its
    // default height.
    ActorWalkerSetStartPosition(&walker, walker.m_actor_point_index, walker.m_actor.m_pos.m_y);
    SetCell(zav_editor_tableview_program, g_walker_edit.m_program, 1, ZAV_GUI_ActorLabel(choice));
}

// One handler for three boxes. The entry box changes the selected animation entry; the other two
// change the walker's run or walk animation, shown in columns 3 and 4 of the program table. These
// columns must match those ReBuildProgram fills.
void AnimationChoiceChanged(int id) {
    const int choice = Sys_GuiGetChoice(id);
    if (id == zav_editor_combobox_program_anim_index) {
        if (!EntryIsSelected())
            return;
        Entry().m_index = choice;
        SetCell(zav_editor_tableview_anim_data, g_walker_edit.m_program_point_anim, 1, ZAV_GUI_AnimationLabel(choice));
        return;
    }
    if (!ProgramIsValid())
        return;
    const bool run = id == zav_editor_combobox_program_actor_run;
    (run ? Walker().m_actor.m_anim_run_index : Walker().m_actor.m_anim_walk_index) = choice;
    SetCell(zav_editor_tableview_program, g_walker_edit.m_program, run ? 3 : 4, ZAV_GUI_AnimationLabel(choice));
}

void DefaultYChanged() {
    const float value = BoxValue(zav_editor_textbox_program_force_y);
    if (ProgramIsValid()) {
        Walker().m_force_y = value;
        SetNumberCell(zav_editor_tableview_program, g_walker_edit.m_program, 5, value);
    }
    // Stored even without a selected program, as are the radius and the percentages below: the
    // g_program values hold what the boxes say, whether or not a record takes it too.
    g_program_default_y = value;
}

void RadChanged() {
    const float value = BoxValue(zav_editor_textbox_program_point_rad);
    g_program_point_rad = value;
    if (PointIsSelected()) {
        Point().m_rad = value;
        SetNumberCell(zav_editor_tableview_program_point, g_walker_edit.m_program_point, 1, value);
    }
}

// Idle and Reverse are percentages: above 100 the box is rewritten, which
// runs this once more with 100.
void PercentChanged(int id) {
    // An empty box counts as 0. With "250" typed, value becomes 100 and the box is rewritten; both
    // runs then store 100, so the order in which they finish does not matter.
    int value = ZAV_GUI_ParseWholeNumber(Sys_GuiGetText(id).c_str());
    if (value > 100) {
        value = 100;
        Sys_GuiSetText(id, "100");
    }
    const bool idle = id == zav_editor_numberbox_program_point_idle;
    (idle ? g_program_point_idle : g_program_point_reverse) = value;
    if (PointIsSelected()) {
        (idle ? Point().m_idle : Point().m_reverse) = value;
        SetNumberCell(zav_editor_tableview_program_point, g_walker_edit.m_program_point, idle ? 2 : 3,
                      static_cast<float>(value));
    }
}

void DelayChanged() {
    if (!EntryIsSelected())
        return;
    Entry().m_delay = ZAV_GUI_ParseWholeNumber(Sys_GuiGetText(zav_editor_numberbox_program_anim_delay).c_str());
    SetNumberCell(zav_editor_tableview_anim_data, g_walker_edit.m_program_point_anim, 2,
                  static_cast<float>(Entry().m_delay));
}

// The debug switch is global and needs no selection. The others change a record and are ignored
// when their program, point or entry is not selected. Each updates its own cell instead of
// refilling the table.
void CheckClicked(int id) {
    const bool on = Sys_GuiGetCheck(id);
    switch (id) {
    case zav_editor_checkbox_program_debug: g_walker_debug = on; return;
    case zav_editor_checkbox_program_raycast:
    case zav_editor_checkbox_program_collision:
        if (!ProgramIsValid())
            return;
        if (id == zav_editor_checkbox_program_raycast)
            Walker().m_raycast = on;
        else
            Walker().m_collision = on;
        SetCell(zav_editor_tableview_program, g_walker_edit.m_program,
                id == zav_editor_checkbox_program_raycast ? 6 : 7, YesNo(on));
        return;
    case zav_editor_checkbox_program_point_repeat:
        if (!PointIsSelected())
            return;
        Point().m_repeat = on;
        SetCell(zav_editor_tableview_program_point, g_walker_edit.m_program_point, 8, YesNo(on));
        return;
    case zav_editor_checkbox_program_anim_loop:
        if (!EntryIsSelected())
            return;
        Entry().m_loop = on;
        SetCell(zav_editor_tableview_anim_data, g_walker_edit.m_program_point_anim, 3, YesNo(on));
        return;
    default: return;
    }
}

void ButtonClicked(int id) {
    switch (id) {
    case zav_editor_button_program_add:
        WalkerAddProgram();
        ProgramRefresh();
        return;
    case zav_editor_button_program_delete:
        if (ProgramIsValid())
            WalkerRemoveProgram();
        ProgramRefresh();
        return;
    case zav_editor_button_program_free:
        // Only the program index is dropped. That is enough to unselect the point and entry too,
        // because PointIsSelected and EntryIsSelected both ask for a valid program first.
        g_walker_edit.m_program = -1;
        UpdateProgramName();
        Sys_GuiTableClear(zav_editor_tableview_program_point);
        ZAV_GUI_DefaultProgramPointName();
        Sys_GuiTableClear(zav_editor_tableview_anim_data);
        ZAV_GUI_DefaultProgramPointAnimName();
        return;
    case zav_editor_button_program_point_free:
        g_walker_edit.m_program_point = -1;
        UpdateProgramPointName();
        ZAV_GUI_DefaultProgramPointAnimName();
        Sys_GuiTableClear(zav_editor_tableview_anim_data);
        return;
    case zav_editor_button_program_point_anim_free:
        g_walker_edit.m_program_point_anim = -1;
        UpdateAnimDataName();
        return;
    case zav_editor_button_program_point_add: WalkerEditAddPoint(); return;
    case zav_editor_button_program_point_delete: WalkerEditRemovePoint(); return;
    case zav_editor_button_program_anim_data_delete:
        // Deleting shifts the later entries, so the entry table is refilled to renumber its rows.
        // The point table follows because its column 4 shows the number of entries.
        DeleteAnimData();
        ReBuildAnimData();
        UpdateAnimDataName();
        ReBuildProgramPoint();
        return;
    case zav_editor_button_program_anim_data_add:
        // AddAnimData appends its own table row, so no refill of the entry table is needed here,
        // just that of the point table for its count.
        AddAnimData();
        UpdateAnimDataName();
        ReBuildProgramPoint();
        return;
    default: return;
    }
}

// A row number is used directly as an array index. This holds because the refills add one row per
// record in array order, so a table must not be sorted or filtered without changing this.
void RowSelected(int table, int row) {
    switch (table) {
    case zav_editor_tableview_program:
        g_walker_edit.m_program = row;
        ProgramRefresh();
        return;
    case zav_editor_tableview_program_point:
        g_walker_edit.m_program_point = row;
        UpdateProgramPointName();
        // Dropped before ReBuildAnimData, which selects the row of this index: the old number
        // belonged to another point's list.
        g_walker_edit.m_program_point_anim = -1;
        ReBuildAnimData();
        UpdateAnimDataName();
        GUI_UpdateProgramPoint();
        return;
    case zav_editor_tableview_anim_data:
        g_walker_edit.m_program_point_anim = row;
        UpdateAnimDataName();
        GUI_UpdateProgramPointAnim();
        return;
    default: return;
    }
}

// ---- the test page -------------------------------------------------------------------------------

void TestTextChanged(int id) {
    const float value = BoxValue(id);
    // The ids of each group of three boxes must be consecutive, since the distance from the first
    // one picks the field or the track. The second minimum box, for example, sets the range of the
    // second track and reads the second maximum box as its other end.
    if (id >= zav_editor_textbox_float1 && id < zav_editor_textbox_float1 + 3) {
        float* floats[] = {&g_gui.m_float1, &g_gui.m_float2, &g_gui.m_float3};
        *floats[id - zav_editor_textbox_float1] = value;
    } else if (id >= zav_editor_numberbox_test1_min && id < zav_editor_numberbox_test1_min + 3) {
        const int track = zav_editor_track_test1 + id - zav_editor_numberbox_test1_min;
        Sys_GuiTrackSetRange(track, static_cast<int>(value), static_cast<int>(BoxValue(
            zav_editor_numberbox_test1_max + id - zav_editor_numberbox_test1_min)));
    } else if (id >= zav_editor_numberbox_test1_max && id < zav_editor_numberbox_test1_max + 3) {
        const int row = id - zav_editor_numberbox_test1_max;
        Sys_GuiTrackSetRange(zav_editor_track_test1 + row, static_cast<int>(BoxValue(zav_editor_numberbox_test1_min + row)),
                             static_cast<int>(value));
    }
}

void TrackScrolled(int id, int position) {
    const int row = id - zav_editor_track_test1;
    if (row < 0 || row > 4)
        return;
    float* tracks[] = {&g_gui.m_track1, &g_gui.m_track2, &g_gui.m_track3, &g_gui.m_track4, &g_gui.m_track5};
    float value = static_cast<float>(position);
    // The first three tracks are scaled by their modifier box and the last two give the plain
    // position. Position 7 with a modifier of 0.5 stores 3.5 and shows "3.50"; an empty modifier
    // box gives 0.
    if (row < 3)
        value *= BoxValue(zav_editor_textbox_test1_mod + row);
    *tracks[row] = value;
    Sys_GuiSetText(zav_editor_readonlybox_test1 + row, ZAV_GUI_FormatNumber(value).c_str());
}

}  // namespace

// ---- form procedures ---------------------------------------------------------------------------------

void zav_editor_proc_form1(int, const Sys_GuiEvent& event) {
    switch (event.kind) {
    case Sys_GuiEventKind::Close: HideWindow(); return;
    case Sys_GuiEventKind::Menu:
        switch (event.id) {
        case zav_editor_menuitem_load_program_data: LoadProgram(); return;
        case zav_editor_menuitem_save_program_data: SaveProgram(); return;
        case zav_editor_menuitem_exit: HideWindow(); return;
        case zav_editor_menuitem_about: Sys_GuiMessage("About", "ZAV Test Panel: the walker program editor"); return;
        default: return;
        }
    default: return;  // the tabs show and hide their own pages
    }
}

void zav_editor_proc_form2(int, const Sys_GuiEvent& event) {
    if (event.kind == Sys_GuiEventKind::RowSelected) {
        RowSelected(event.id, event.row);
        return;
    }
    if (event.kind != Sys_GuiEventKind::Command)
        return;
    switch (event.id) {
    case zav_editor_combobox_program_actor_index: ActorIndexChanged(); return;
    case zav_editor_combobox_program_actor_run:
    case zav_editor_combobox_program_actor_walk:
    case zav_editor_combobox_program_anim_index: AnimationChoiceChanged(event.id); return;
    case zav_editor_textbox_program_force_y: DefaultYChanged(); return;
    case zav_editor_textbox_program_point_rad: RadChanged(); return;
    case zav_editor_numberbox_program_point_idle:
    case zav_editor_numberbox_program_point_reverse: PercentChanged(event.id); return;
    case zav_editor_numberbox_program_anim_delay: DelayChanged(); return;
    case zav_editor_checkbox_program_debug:
    case zav_editor_checkbox_program_raycast:
    case zav_editor_checkbox_program_collision:
    case zav_editor_checkbox_program_point_repeat:
    case zav_editor_checkbox_program_anim_loop: CheckClicked(event.id); return;
    // Every other command of this page is taken for a button; ButtonClicked ignores ids it does
    // not know.
    default: ButtonClicked(event.id); return;
    }
}

void zav_editor_proc_form3(int, const Sys_GuiEvent&) {}

void zav_editor_proc_form4(int, const Sys_GuiEvent& event) {
    if (event.kind == Sys_GuiEventKind::Command && event.code == SYS_GUI_TEXT_CHANGED)
        TestTextChanged(event.id);
    else if (event.kind == Sys_GuiEventKind::Scroll && event.row != 0)  // not the jump to the minimum
        TrackScrolled(event.id, event.row);
}

// ---- box writes from the 3D view -----------------------------------------------------------------

void ZAV_GUI_WriteProgramPointRad(const char* text) {
    if (Sys_GuiExists()) {
        Sys_GuiSetText(zav_editor_textbox_program_point_rad, text);  // its change runs RadChanged
        return;
    }
    // No window: what the box's change would do.
    const float value = ZAV_GUI_ParseNumber(text);
    g_program_point_rad = value;
    if (PointIsSelected())
        Point().m_rad = value;
}

// The columns are those ReBuildProgramPoint gives to x, y and z, so a moved point updates three
// cells without a refill and without losing the selection.
void ZAV_GUI_ShowProgramPointPosition(int row, float x, float y, float z) {
    SetNumberCell(zav_editor_tableview_program_point, row, 5, x);
    SetNumberCell(zav_editor_tableview_program_point, row, 6, y);
    SetNumberCell(zav_editor_tableview_program_point, row, 7, z);
}

// Has to run while the working directory is still the program's own, before a file dialog can
// change it. If the folder cannot be read, an empty path is stored.
void ZAV_GUI_RememberApplicationFolder() {
    std::error_code error;
    ApplicationFolder() = std::filesystem::current_path(error).string();
}

// ---- programs and animation entries ------------------------------------------------------------------

void WalkerAddProgram() {
    if (g_walker_max >= WALKER_MAX)
        return;
    const int index = g_walker_max;
    g_walker_edit.m_program = index;
    ++g_walker_max;
    t_actor_walker& walker = g_walker[index];
    ActorWalkerInitDefault(&walker);
    const int actor = Sys_GuiGetChoice(zav_editor_combobox_program_actor_index);
    // A box without a choice gives a negative index, so the actor falls back to the first one, and
    // the animations below to 3 and 2.
    walker.m_actor_source_index = actor >= 0 && actor < ACTOR_SOURCE_MAX ? actor : 0;
    const int run = Sys_GuiGetChoice(zav_editor_combobox_program_actor_run);
    const int walk = Sys_GuiGetChoice(zav_editor_combobox_program_actor_walk);
    walker.m_actor.m_anim_run_index = run >= 0 ? run : 3;
    walker.m_actor.m_anim_walk_index = walk >= 0 ? walk : 2;
    // The count is 0 although slot 0 is filled below: the touched place serves as the start
    // position, not as a point of the program.
    walker.m_target_point_max = 0;
    walker.m_actor_walk = false;
    t_actor_walker::t_actor_point first;
    first.m_x = g_touch_point.m_x;
    first.m_y = g_touch_point.m_y;
    first.m_z = g_touch_point.m_z;
    walker.m_target_point[0] = first;
    ActorWalkerModelInit(&walker, walker.m_actor.m_anim_walk_index);
    walker.m_raycast = Sys_GuiGetCheck(zav_editor_checkbox_program_raycast);
    walker.m_collision = Sys_GuiGetCheck(zav_editor_checkbox_program_collision);
    // With raycast on, the walker starts at the height of the touched place; otherwise at the
    // height typed in the box.
    ActorWalkerSetStartPosition(&walker, 0,
                                walker.m_raycast ? g_touch_point.m_y : BoxValue(zav_editor_textbox_program_force_y));
}

// The selected program goes, with its model and body; the programs after it
// move down one place (each model copied down with its animation, each body
// handed over), and the map's count follows when a map walker goes.
void WalkerRemoveProgram() {
    if (!ProgramIsValid())
        return;
    const int removed = g_walker_edit.m_program;
    // Must come before the moves, because MoveWalker writes over the slot's body pointer without
    // freeing it.
    ActorWalkerModelFree(&g_walker[removed]);
    CopyWalkerState(g_walker[removed], t_actor_walker{});
    // With five programs and number 1 removed, 2 goes to 1, 3 to 2 and 4 to 3, and slot 4 is left
    // empty. Going upwards matters: each source is emptied just before it becomes the next target.
    for (int i = removed; i + 1 < g_walker_max; ++i)
        MoveWalker(i, i + 1);
    --g_walker_max;
    // Walkers below g_walker_level_max belong to the map. With three map walkers, removing number
    // 1 leaves two, while removing number 3 leaves all three.
    if (removed < g_walker_level_max)
        --g_walker_level_max;
    // Selects the program before the removed one; removing the first gives -1, which means no
    // selection.
    g_walker_edit.m_program = removed - 1;
}

void AddAnimData() {
    if (!PointIsSelected())
        return;
    t_actor_walker::t_actor_point& point = Point();
    if (point.m_anim_data_max >= WALKER_ANIM_DATA_MAX)
        return;
    // The old count is the index of the new entry, which is selected at once, so later changes in
    // the boxes go to it.
    const int index = point.m_anim_data_max++;
    g_walker_edit.m_program_point_anim = index;
    t_actor_walker::t_actor_anim_data& entry = point.m_anim_data[index];
    entry.m_delay = ZAV_GUI_ParseWholeNumber(Sys_GuiGetText(zav_editor_numberbox_program_anim_delay).c_str());
    const int animation = Sys_GuiGetChoice(zav_editor_combobox_program_anim_index);
    entry.m_index = animation >= 0 ? animation : 0;
    entry.m_loop = Sys_GuiGetCheck(zav_editor_checkbox_program_anim_loop);
    const int row = Sys_GuiTableAddRow(zav_editor_tableview_anim_data);
    SetCell(zav_editor_tableview_anim_data, row, 0, std::to_string(index));
    SetCell(zav_editor_tableview_anim_data, row, 1, ZAV_GUI_AnimationLabel(entry.m_index));
    SetNumberCell(zav_editor_tableview_anim_data, row, 2, static_cast<float>(entry.m_delay));
    SetCell(zav_editor_tableview_anim_data, row, 3, YesNo(entry.m_loop));
}

void DeleteAnimData() {
    if (!EntryIsSelected())
        return;
    t_actor_walker::t_actor_point& point = Point();
    const int removed = g_walker_edit.m_program_point_anim;
    // Closes the gap from the front. With four entries and number 1 removed, 2 goes to 1 and 3 to
    // 2; then the count drops to 3, slot 3 is reset and entry 0 is selected. Removing the first
    // entry leaves none selected.
    for (int i = removed; i + 1 < point.m_anim_data_max; ++i)
        point.m_anim_data[i] = point.m_anim_data[i + 1];
    --point.m_anim_data_max;
    point.m_anim_data[point.m_anim_data_max] = t_actor_walker::t_actor_anim_data{};
    g_walker_edit.m_program_point_anim = removed - 1;
}

// ---- refills ---------------------------------------------------------------------------------------------

void ReBuildProgram() {
    const int table = zav_editor_tableview_program;
    Sys_GuiTableClear(table);
    // Column order is a contract with the handlers above, which write single cells by number:
    // actor 1, run 3, walk 4, height 5, raycast 6, collision 7.
    for (int i = 0; i < g_walker_max && i < WALKER_MAX; ++i) {
        const t_actor_walker& walker = g_walker[i];
        const int row = Sys_GuiTableAddRow(table);
        SetCell(table, row, 0, std::to_string(i));
        SetCell(table, row, 1, ZAV_GUI_ActorLabel(walker.m_actor_source_index));
        SetNumberCell(table, row, 2, static_cast<float>(walker.m_target_point_max));
        SetCell(table, row, 3, ZAV_GUI_AnimationLabel(walker.m_actor.m_anim_run_index));
        SetCell(table, row, 4, ZAV_GUI_AnimationLabel(walker.m_actor.m_anim_walk_index));
        // Shows the walker's present height, which may differ from its m_force_y.
        SetNumberCell(table, row, 5, walker.m_actor.m_pos.m_y);
        SetCell(table, row, 6, YesNo(walker.m_raycast));
        SetCell(table, row, 7, YesNo(walker.m_collision));
    }
    // A refill starts the table afresh: the selection the label names shows again.
    Sys_GuiTableSelectRow(table, g_walker_edit.m_program);
    UpdateProgramName();
}

void ReBuildProgramPoint() {
    if (!ProgramIsValid())
        return;
    const int table = zav_editor_tableview_program_point;
    Sys_GuiTableClear(table);
    const t_actor_walker& walker = Walker();
    for (int i = 0; i < walker.m_target_point_max; ++i) {
        const t_actor_walker::t_actor_point& point = walker.m_target_point[i];
        const int row = Sys_GuiTableAddRow(table);
        SetCell(table, row, 0, std::to_string(i));
        SetNumberCell(table, row, 1, point.m_rad);
        SetNumberCell(table, row, 2, static_cast<float>(point.m_idle));
        SetNumberCell(table, row, 3, static_cast<float>(point.m_reverse));
        SetNumberCell(table, row, 4, static_cast<float>(point.m_anim_data_max));
        SetNumberCell(table, row, 5, point.m_x);
        SetNumberCell(table, row, 6, point.m_y);
        SetNumberCell(table, row, 7, point.m_z);
        SetCell(table, row, 8, YesNo(point.m_repeat));
    }
    Sys_GuiTableSelectRow(table, g_walker_edit.m_program_point);
    UpdateProgramPointName();
}

void ReBuildAnimData() {
    // Without a selected point the old rows stay, which is why the handlers that drop the point or
    // program clear this table themselves.
    if (!PointIsSelected())
        return;
    const int table = zav_editor_tableview_anim_data;
    Sys_GuiTableClear(table);
    const t_actor_walker::t_actor_point& point = Point();
    for (int i = 0; i < point.m_anim_data_max; ++i) {
        const t_actor_walker::t_actor_anim_data& entry = point.m_anim_data[i];
        const int row = Sys_GuiTableAddRow(table);
        SetCell(table, row, 0, std::to_string(i));
        SetCell(table, row, 1, ZAV_GUI_AnimationLabel(entry.m_index));
        SetNumberCell(table, row, 2, static_cast<float>(entry.m_delay));
        SetCell(table, row, 3, YesNo(entry.m_loop));
    }
    Sys_GuiTableSelectRow(table, g_walker_edit.m_program_point_anim);
    UpdateAnimDataName();  // as the other two refills name their count and selection
}

// Carries the selected walker's values into the boxes, the opposite way to the change handlers. It
// leaves the boxes as they are when no program is selected, so their values can still serve for
// the next added program.
void GUI_UpdateProgram() {
    if (!ProgramIsValid())
        return;
    const t_actor_walker& walker = Walker();
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_index, walker.m_actor_source_index);
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_run, walker.m_actor.m_anim_run_index);
    Sys_GuiSetChoice(zav_editor_combobox_program_actor_walk, walker.m_actor.m_anim_walk_index);
    SetNumberBox(zav_editor_textbox_program_force_y, walker.m_actor.m_pos.m_y);
    Sys_GuiSetCheck(zav_editor_checkbox_program_raycast, walker.m_raycast);
    Sys_GuiSetCheck(zav_editor_checkbox_program_collision, walker.m_collision);
}

void GUI_UpdateProgramPoint() {
    if (!PointIsSelected())
        return;
    const t_actor_walker::t_actor_point point = Point();  // the writes below change the point
    SetNumberBox(zav_editor_textbox_program_point_rad, point.m_rad);
    SetNumberBox(zav_editor_numberbox_program_point_idle, static_cast<float>(point.m_idle));
    SetNumberBox(zav_editor_numberbox_program_point_reverse, static_cast<float>(point.m_reverse));
    Sys_GuiSetCheck(zav_editor_checkbox_program_point_repeat, point.m_repeat);
}

void GUI_UpdateProgramPointAnim() {
    if (!EntryIsSelected())
        return;
    // A copy, as in GUI_UpdateProgramPoint: a write to a box can run its change handler, which
    // stores into this same entry while the remaining values are still to be shown.
    const t_actor_walker::t_actor_anim_data entry = Entry();
    Sys_GuiSetCheck(zav_editor_checkbox_program_anim_loop, entry.m_loop);
    Sys_GuiSetChoice(zav_editor_combobox_program_anim_index, entry.m_index);
    SetNumberBox(zav_editor_numberbox_program_anim_delay, static_cast<float>(entry.m_delay));
}
