// The free-flight tutorial's frame. Stand-in until it is written.
#include "main.h"

void UpdateFreeFlightTutorial() {}
