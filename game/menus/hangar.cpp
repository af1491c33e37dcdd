// The hangar. For now only the state other parts read.
#include "main.h"

int remlastheli = 0;
bool czyfreefly = false;
