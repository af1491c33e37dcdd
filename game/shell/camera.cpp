// The view camera and the menu background's cinematic camera.
#include "main.h"

camera cam = {};
fake_camera fakecam = {};
