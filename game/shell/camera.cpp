// The view camera and the menu background's cinematic camera.
#include "main.h"

camera cam = {};
float g_rot_x = -90, g_rot_y = 10;
fake_camera fakecam = {};
