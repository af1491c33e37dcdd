// The frame's scene target as start-up makes it: sFBO with a colour texture
// and texturez (depth and stencil) attached. The particles, clouds and rain
// soften their edges against texturez; the post passes read it. For the
// game's tests: it sets the game's own globals.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "main.h"

namespace koravel_test {

// An empty colour texture of the window's size, nearest filtered.
inline GLuint EmptyColourTexture(int width, int height, GLenum format = GL_RGBA8) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Makes texturez and sFBO around `colour`; sFBO is left bound.
inline void MakeSceneTarget(GLuint colour, int width, int height) {
    glGenTextures(1, &texturez);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &sFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texturez, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

// Deletes sFBO and texturez (not the colour texture) and binds the window again.
inline void FreeSceneTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &sFBO);
    glDeleteTextures(1, &texturez);
    sFBO = texturez = 0;
}

}  // namespace koravel_test
