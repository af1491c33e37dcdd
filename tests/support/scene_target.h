// The frame's scene target as start-up makes it: sFBO with a colour texture
// and texturez (depth and stencil) attached. The particles, clouds and rain
// soften their edges against texturez; the post passes read it. For the
// game's tests: it sets the game's own globals.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "model/zav_ms3d_model.h"
#include "shell/render.h"
#include "world/render_targets.h"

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

// The HUD's frame as play leaves it for the instruments: a cleared scene
// target on `textureframe`, an empty `cockpittex`, the window's pixel
// projection pushed and alpha blending on. EndHudFrame undoes it all.
inline void BeginHudFrame(int width, int height) {
    textureframe = EmptyColourTexture(width, height);
    cockpittex = EmptyColourTexture(width, height);
    MakeSceneTarget(textureframe, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    PushScreenProjection();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
inline void EndHudFrame() {
    PopScreenProjection();
    glDisable(GL_BLEND);
    FreeSceneTarget();
    glDeleteTextures(1, &textureframe);
    glDeleteTextures(1, &cockpittex);
    textureframe = cockpittex = 0;
}

}  // namespace koravel_test
