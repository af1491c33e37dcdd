// The flight instruments and the minimap. For now the minimap switch and the
// instruments' entry, which draws nothing yet.
#include "main.h"

bool g_map = false;

void DrawCockpitCircles(bool /*inside*/, int /*hour*/, int /*min*/, int /*sec*/) {}
