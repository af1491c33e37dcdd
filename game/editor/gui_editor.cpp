// Edit-mode picking and building placement. Not built yet: least bodies.
#include "main.h"

int g_touch_pole_x = 0, g_touch_pole_z = 0;

void UpdatePickedBody() {}
void EditorReleasePickedBody() {}
void GetEditorInput() {}
dMatrix PrepareEditorMatrix() { return GetIdentityMatrix(); }
void RenderEditorModel() {}
void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model*, dMatrix) {}
