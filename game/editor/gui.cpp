// The developer editor. For now only the editor's state that the placed
// buildings read: the placement matrix starts as the identity and nothing is
// selected.
#include "main.h"

namespace {
edytor StartState() {
    edytor state{};
    state.m_matrix = GetIdentityMatrix();
    return state;
}
}  // namespace

edytor editor = StartState();
dVector g_touch_point(0, 0, 0, 1);
dVector g_touch_normal(0, 0, 0, 0);
int g_building_index = -1;
bool g_editor_copy = false;
dVector g_editor_pos(0, 0, 0, 1);
t_walker_edit g_walker_edit = {0, 0, 0};

// The editor window is not built yet: nothing to make.
void ZAV_GUIInit() {}
void ZAV_GUISetVisible(bool) {}
bool ZAV_GUIGetVisible() { return false; }
void ZAV_GUIPump() {}
void ZAV_GUIFree() {}
void UpdateProgramName() {}
void UpdateProgramPointName() {}
void UpdateAnimDataName() {}
void ZAV_GUI_DefaultProgramPointName() {}
void ZAV_GUI_DefaultProgramPointAnimName() {}
