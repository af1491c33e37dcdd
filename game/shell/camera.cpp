// The view camera and the menu background's cinematic camera.
#include <GL/glew.h>

#include "main.h"

camera cam = {};
float g_rot_x = -90, g_rot_y = 10;
fake_camera fakecam = {};

// The free view from `cam` (roll, pitch, then heading, then the eye), as the
// edit mode and camera mode 0 give it; the other camera modes come with the
// frame loop.
void SetCamera() {
    glRotatef(cam.rotz, 0, 0, 1);
    glRotatef(cam.roty, 1, 0, 0);
    glRotatef(cam.rotx, 0, 1, 0);
    glTranslatef(-cam.x, -cam.y, -cam.z);
}

int g_camera_mode = 0;
bool freecameraon = false;
