// The main menu. For now the state its screens share with the profile screen,
// and the framebuffer they all draw their pages into.
#include <GL/glew.h>

#include "main.h"

bool musicmenu = false;
// The panel swings in, then the logo and the name slide in, on the first
// screen as on every menu page.
float menux = 30;
float logox = 20;
float namex = 20;
float menustripes = 0;
bool but_ent = false;
bool but_esc = false;
bool misjaczynie = false;
float menufontsize = 0.6f;
bool first_load = false;

unsigned int mFBO = 0, mRB = 0;

void InitMenuFBO() {
    glGenFramebuffersEXT(1, &mFBO);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
    glGenRenderbuffersEXT(1, &mRB);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mRB);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, scwidth, scheight);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, mRB);
    // Checked here only: the attachments stay as they are for the whole run, so
    // a framebuffer that is incomplete now would draw nothing on every screen.
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        AddToLog("menu framebuffer complete");
    else
        AddToLog("menu framebuffer incomplete, status", static_cast<int>(status));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void KillMenuFBO() {
    glDeleteFramebuffersEXT(1, &mFBO);
    glDeleteRenderbuffersEXT(1, &mRB);
    mFBO = mRB = 0;
}

// The menu's pages are not built yet. Opened on the way into play it can only
// offer the way out; opened from play it hands play straight back.
bool ShowMenu(bool fromGame) {
    if (fromGame)
        return false;
    done = true;
    return true;
}

// No credits table yet.
void CheckAuthors() {}
