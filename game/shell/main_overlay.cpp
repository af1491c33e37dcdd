// The developer overlay and edit-mode keys. Stand-in until they are written.
#include "main.h"

void DrawDeveloperOverlay() {}
void FrameEditModeKeys() {}
