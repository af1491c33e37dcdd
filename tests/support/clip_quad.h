// A quad over the whole viewport in clip coordinates, its texture coordinates
// running 0 to 1 across it: a fragment program drawn through the fixed vertex
// stage over every pixel, once the projection and modelview are identities.
#pragma once

#include <GL/glew.h>

namespace koravel_test {

inline void ClipSpaceQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

}  // namespace koravel_test
