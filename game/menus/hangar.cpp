// The hangar. For now only the state other parts read.
#include "main.h"

int remlastheli = 0;
bool czyfreefly = false;

// Least body until the hangar is built: straight back to the menu.
int ShowHangar() { return 0; }
