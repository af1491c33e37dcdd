// The hangar. For now only the state other parts read.
#include "main.h"

int remlastheli = 0;
bool czyfreefly = false;

// Until the hangar's scene and hub are built, it hands straight back to the menu.
int ShowHangar() { return 0; }
