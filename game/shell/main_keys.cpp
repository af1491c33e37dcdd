// The in-game keys of the frame. Stand-in until they are written.
#include "main.h"

bool ssao_blur = true;

bool CheckInputCameras() { return false; }
void CheckInput() {}
