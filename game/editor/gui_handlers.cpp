// The editor window's handlers. Not built yet: least bodies.
#include "main.h"

bool g_walker_debug = false;
zav_gui_test g_gui = {};

void WalkerAddProgram() {}
void WalkerRemoveProgram() {}
void AddAnimData() {}
void DeleteAnimData() {}
void ReBuildProgram() {}
void ReBuildProgramPoint() {}
void ReBuildAnimData() {}
void GUI_UpdateProgram() {}
void GUI_UpdateProgramPoint() {}
void GUI_UpdateProgramPointAnim() {}
