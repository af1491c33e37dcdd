// The main menu. For now only the state other parts read.
#include "main.h"

bool misjaczynie = false;
