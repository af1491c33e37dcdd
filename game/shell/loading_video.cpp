// The video player of the intro: an AVI decoded frame by frame into one
// texture, with its soundtrack in an Ogg file played as one flat sound, and the
// modal loop that shows a video full-screen to its end.
#include <GL/glew.h>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "gl/zav_gl.h"
#include "shell/loading.h"
#include "shell/shell.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"

int lastTickCount = 0;

namespace {

bool IsOpen(const AVPlayer* player) { return player->m_video.lastframe != 0; }

int Now() { return static_cast<int>(ZAV_GetTime()); }

// Frees the soundtrack and forgets its buffer name, which OpenAL hands out again.
void ReleaseSoundtrack(AVPlayer* player) {
    ZAV_StopSound(player->m_audio);
    ZAV_FreeSound(player->m_audio);
    player->m_audio = ZAV_Sound();
}

// Frames go into a plain texture that stops at its edges; what the boot
// loader expects afterwards is mipmapped and repeating.
bool OpenWithVideoTextures(AVPlayer* player, const char* video, const char* audio, int w, int h) {
    ZAV_Disable(0);
    ZAV_SetFilter(GL_LINEAR);
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    player->m_state = 0;
    player->m_video = ZAV_OpenAVI(video, w, h);
    player->m_audio = ZAV_LoadSound(audio);
    ZAV_Enable(0);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_REPEAT);
    if (IsOpen(player))
        return true;
    // Nothing will ever play or close this soundtrack.
    ReleaseSoundtrack(player);
    return false;
}

// One time step of a playing video; true when it ran past its end.
bool Step(AVPlayer* player) {
    const int now = Now();
    const bool ended = ZAV_UpdateAVI(player->m_video, static_cast<uint32_t>(now - lastTickCount));
    ZAV_GrabAVIFrame(player->m_video);
    lastTickCount = now;
    return ended;
}

void Start(AVPlayer* player) {
    player->m_state = 1;
    player->m_video.frame = 0;
    ZAV_PlaySound(player->m_audio);
    lastTickCount = Now();
}

}  // namespace

bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio, int w, int h) {
    return OpenWithVideoTextures(player, video, audio, w, h);
}

bool AVPlayerOpen1(AVPlayer* player, const char* video, const char* audio, int w, int h) {
    ZAV_SetFilter(GL_LINEAR);
    return OpenWithVideoTextures(player, video, audio, w, h);
}

bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio) {
    ZAV_SetFilter(GL_LINEAR);
    return OpenWithVideoTextures(player, video, audio, 0, 0);
}

void AVPlayerPlay(AVPlayer* player) {
    if (IsOpen(player))
        Start(player);
}

void AVPlayerPause(AVPlayer* player) {
    if (!IsOpen(player))
        return;
    player->m_state = 2;
    ZAV_PauseSound(player->m_audio);
}

void AVPlayerUnPause(AVPlayer* player) {
    if (!IsOpen(player))
        return;
    player->m_state = 1;
    ZAV_UnPauseSound(player->m_audio);
}

void AVPlayerStop(AVPlayer* player) {
    if (!IsOpen(player))
        return;
    player->m_state = 0;
    player->m_video.frame = 0;
    ZAV_StopSound(player->m_audio);
}

bool AVPlayerUpdate(AVPlayer* player) {
    if (!IsOpen(player) || player->m_state != 1)
        return false;
    return Step(player);
}

unsigned int AVPlayerGetTextureId(AVPlayer* player) { return player->m_video.texture; }

void AVPlayerRender(AVPlayer* player, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float vertices[8] = {0, fh, fw, fh, 0, 0, fw, 0};
    // The decoded frame's first row is the picture's bottom row.
    const float texcoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, player->m_video.texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    ZAV_Delay(1);
    ZAV_SwapBuffers();
}

void AVPlayerClose(AVPlayer* player) {
    ZAV_CloseAVI(player->m_video);
    ReleaseSoundtrack(player);
}

void AVPlayerLoop(AVPlayer* player, int w, int h) {
    if (!IsOpen(player))
        return;
    Start(player);
    ZAV_Event loopEvents{};
    for (;;) {
        ZAV_GetEvent(loopEvents);
        // A close request ends the video and, with `done`, the game after it;
        // read as its own flag, since a click later in the same pump would
        // hide it from the pump's last message.
        const bool closeRequested = ZAV_GetWindowCloseRequest();
        if (closeRequested)
            done = true;
        if (closeRequested || done || ZAV_GetKeyboardState(ZAVK_ESCAPE))
            break;
        if (player->m_state == 1 && Step(player)) {
            AVPlayerRender(player, w, h);
            break;
        }
        AVPlayerRender(player, w, h);
    }
    AVPlayerClose(player);
}
