// What the mission draws over the world: target markers, the landing ring,
// the point-time bar and the dialog box.
#include "missions.h"

void DialogLabel(const char* /*text*/, float /*time*/, unsigned /*location*/) {}
void DialogLabel(int /*row*/, float /*time*/, int /*place*/) {}
