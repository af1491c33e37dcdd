// The view camera and the menu background's cinematic camera.
#include "main.h"

camera cam = {};
fake_camera fakecam = {};
int g_camera_mode = 0;
float g_rot_x = 0, g_rot_y = 0;
bool freecameraon = false;
