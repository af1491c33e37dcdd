// The free-flight tutorial. For now only the state other parts read and write.
#include "main.h"

int tutorialtext = 0;
int remtutorialtext = -1;
float remmouseangle = 0;

void TutorialDataZero() { remmouseangle = 0; }
