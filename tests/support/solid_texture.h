// A 2 x 2 texture of one colour (opaque unless told), nearest filtered, for read-back tests.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace koravel_test {

inline unsigned int SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    const uint8_t texels[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texture;
}

}  // namespace koravel_test
