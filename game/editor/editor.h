// The in-game map editor: picking and placement, walker point editing, and the editor window.
#pragma once

#include <string>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

// ==== in-game editor (editor/gui.cpp) ====================================================

// The map editor's state: the placement of the building about to be placed
// and the edit-mode keys' latches.
struct edytor {
    dMatrix m_matrix;  // placement of the next building
    bool m_ground;
    bool m_calc_normal;
    bool m_model_ground;
    bool m_force_ground;
    bool m_force_rotation_x, m_force_rotation_y, m_force_rotation_z;
    bool m_building_exclusive;
    float m_rot_x, m_rot_y, m_rot_z;  // degrees
    float m_step_x, m_step_y, m_step_z;
    float m_target_size;
    float m_ground_distance;
    float m_force_ground_step;
    int m_num_x, m_num_y, m_num_z;
    bool opl, omi, spac, left, right, up, down, staw, del, rotate;  // one-shot key latches
    int numbuild;    // building model slot to place
    int posx, posz;  // the keyboard cursor's cell
    int rot;
    float posy;
    bool stawianie;  // placing mode
};
extern edytor editor;
extern dVector g_touch_point, g_touch_normal;  // the last pick
extern int g_building_index;  // the selected placed building, -1 none
// The editor's copy flag and placing position; the level reset clears the
// flag and, in developer mode, puts the position at the camera.
extern bool g_editor_copy;
extern dVector g_editor_pos;

// The walker program, point and point animation selected in the editor.
struct t_walker_edit {
    int m_program;
    int m_program_point;
    int m_program_point_anim;
};
extern t_walker_edit g_walker_edit;

// ---- edit-mode picking and placement (editor/gui_editor.cpp) ----
extern int g_touch_pole_x, g_touch_pole_z;  // the grid cell of the last fire toggle

// Once a frame: in edit mode picks (and drags) the body under the cursor,
// takes the touch point on a left press, toggles fire with X1 or F and selects
// a building with the right button. Nothing outside edit mode.
void UpdatePickedBody();
// Lets go of a body the picking holds; called on leaving edit mode and before
// bodies are deleted, so the drag never outlives its body.
void EditorReleasePickedBody();
// The placement keys (F5-F9, numpad, X/Y/Z with the wheel); run by
// PrepareEditorMatrix while placing.
void GetEditorInput();
// The placement matrix of the building about to be placed at the touch point.
dMatrix PrepareEditorMatrix();
// The placement preview and the selection boxes; stores the matrix in editor.m_matrix.
void RenderEditorModel();
// A model's bounding box as 12 lines under the matrix.
void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model* model, dMatrix matrix);

// ---- walker point editing (editor/gui_walkeredit.cpp) ----
extern float g_program_default_y;  // height of a new point of a walker that does not follow the ground

// Once a frame in developer edit mode: the walker point keys.
void WalkerEditKey();
// Inserts a point after the selected one at the touch point; its index, or 0
// when none was added.
int WalkerEditAddPoint();
void WalkerEditRemovePoint();
// The selected program's point nearest the touch point (x, z); 0 when none.
int WalkerEditFindPointIndex();
// Relinks the selected program's points into a ring.
void WalkerEditUpdatePointNext();
// Show an edited radius or position in the editor window.
void ZAV_GUI_UpdateProgramPointRad();
void ZAV_GUI_UpdateProgramPointPos();

// ---- editor window (editor/gui.cpp) ----
// Builds the editor window once; it stays hidden until developer mode shows it.
void ZAV_GUIInit();
void ZAV_GUISetVisible(bool visible);
bool ZAV_GUIGetVisible();
// Lets the editor window handle its pending events; a no-op before ZAV_GUIInit.
// Called by every event pump, so it runs on the game's one thread.
void ZAV_GUIPump();
// Deletes the window at exit.
void ZAV_GUIFree();
void UpdateProgramName();
void UpdateProgramPointName();
void UpdateAnimDataName();
void ZAV_GUI_DefaultProgramPointName();
void ZAV_GUI_DefaultProgramPointAnimName();

// ---- editor window handlers (editor/gui_handlers.cpp) ----
extern bool g_walker_debug;  // draw every walker's program (the "Debug" box)
// The test page's values; nothing else reads them.
struct zav_gui_test {
    float m_float1, m_float2, m_float3;
    float m_track1, m_track2, m_track3, m_track4, m_track5;
};
extern zav_gui_test g_gui;
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
// Refill the program, point and animation tables from the walker records.
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
// Fill the edit controls from the selected program, point and entry.
void GUI_UpdateProgram();
void GUI_UpdateProgramPoint();
void GUI_UpdateProgramPointAnim();
// The window's numbers, in the C locale whatever the user's: a whole value
// plain ("3"), any other with two decimals ("1.25"); a text reads as its
// leading decimal number, 0 when it has none.
std::string ZAV_GUI_FormatNumber(float value);
float ZAV_GUI_ParseNumber(const char* text);
int ZAV_GUI_ParseWholeNumber(const char* text);  // truncated, clamped to int
// Names of actor sources 0-26 and animations 0-25; null for any other id.
#define ZAV_GUI_ANIMATION_NAMES 26
const char* ZAV_GUI_ActorName(int index);
const char* ZAV_GUI_AnimationName(int index);
// The name, or the number for an id without one.
std::string ZAV_GUI_ActorLabel(int index);
std::string ZAV_GUI_AnimationLabel(int index);
// A write of the "Rad:" box and what its change does: the value becomes the
// radius of new points and of the selected point.
void ZAV_GUI_WriteProgramPointRad(const char* text);
// The X, Y and Z cells of a row of the point table.
void ZAV_GUI_ShowProgramPointPosition(int row, float x, float y, float z);
// The folder the file dialogs start from and return to; ZAV_GUIInit takes the working directory.
void ZAV_GUI_RememberApplicationFolder();
