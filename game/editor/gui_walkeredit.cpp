// Walker point editing in the 3D view. Not built yet: least bodies.
#include "main.h"

float g_program_default_y = 0;

void WalkerEditKey() {}
int WalkerEditAddPoint() { return 0; }
void WalkerEditRemovePoint() {}
int WalkerEditFindPointIndex() { return 0; }
void WalkerEditUpdatePointNext() {}
void ZAV_GUI_UpdateProgramPointRad() {}
void ZAV_GUI_UpdateProgramPointPos() {}
