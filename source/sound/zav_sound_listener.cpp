// The listener that follows the camera. This is the one place where sound looks
// at GL: it reads the camera's direction from the model-view matrix and hands it
// to the orientation form.
#include <GL/gl.h>

#include "sound/zav_sound_openal.h"

void ZAV_UpdateListener(const float position[3], const float velocity[3]) {
    // Identity when no GL context answers, which faces the initial way.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Turned about the vertical axis only, this is the camera's view direction.
    const float orientation[6] = {m[8], 0, -m[10], 0, 1, 0};
    ZAV_UpdateListenerOriented(position, velocity, orientation);
}

void ZAV_UpdateListener(const float position[3]) {
    const float still[3] = {0, 0, 0};
    ZAV_UpdateListener(position, still);
}
