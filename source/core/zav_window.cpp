// The engine's one window with its OpenGL context, its message boxes and the
// desktop metrics used to size it. The window system itself is our SDL layer.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "sys_display.h"
#include "sys_input.h"
#include "sys_messagebox.h"
#include "sys_window.h"
#include "core/zav.h"

int ZAV_WIN_W = 0;
int ZAV_WIN_H = 0;
int ZAV_WIN_D = 0;
bool ZAV_fullscreen = true;
bool ZAV_WIN_STATUS = false;
int ZAV_MESSAGE = 0;
uint16_t ZAV_StoreGammaArray[3][256] = {};
char ZAV_DragFileName[256] = "";

int8_t zav_anti_aliasing_mode = 0;
int zav_anti_aliasing_msaa_sample = 0;
int zav_anti_aliasing_csaa_sample = 0;
bool zav_sample_nmsc = false;
char g_szAAPixelFormat[32] = "";

static_assert(ZAV_MSG_WIN_CLOSE == SYS_WM_CLOSE, "the close code is the close message's number");

namespace {

const char kError[] = "ERROR";
const char kFullscreenRefused[] =
    "The Requested fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode.";

// ZAV_StoreGammaArray holds a ramp that was really read, so it may be written back.
bool g_gammaStored = false;

// ZAV_ToggleFullScreen's own state and the window it left.
bool g_isFullScreen = false;
int g_savedX = 0, g_savedY = 0, g_savedW = 0, g_savedH = 0;

// An anti-aliased frame buffer of `samples` samples; the "format" the window is
// then made with is that sample count.
bool ChooseMSAAPixelFormat(int& format, int samples, int bits) {
    format = 0;
    if (samples <= 0 || !Sys_ProbeMultisample(samples, bits))
        return false;
    format = samples;
    snprintf(g_szAAPixelFormat, sizeof(g_szAAPixelFormat), "%dx MSAA", samples);
    return true;
}

bool ChooseBestMSAAPixelFormat(int& format, int bits) {
    for (int samples : {16, 8, 4, 2, 1})
        if (ChooseMSAAPixelFormat(format, samples, bits))
            return true;
    return false;
}

// Coverage sampling needs a count of colour samples apart from coverage
// samples, which SDL cannot ask for: it is never available here, and the
// coverage modes take the multisampling road.
int ChooseAntiAliasedSamples(int bits) {
    g_szAAPixelFormat[0] = '\0';
    int format = 0;
    if (zav_anti_aliasing_mode == 3)
        ChooseBestMSAAPixelFormat(format, bits);
    else
        ChooseMSAAPixelFormat(format, zav_anti_aliasing_msaa_sample, bits);
    return format;
}

int AtMost(int value, int limit) { return limit > 0 && value > limit ? limit : value; }

}  // namespace

bool ZAV_OpenWindow(const char* title, int width, int height, int bits, long flags) {
    ZAV_fullscreen = (flags & ZAV_WIN_FULLSCREEN) != 0;
    if (!ZAV_fullscreen) {
        width = AtMost(width, ZAV_GetSysW());
        height = AtMost(height, ZAV_GetSysH());
    }
    ZAV_WIN_W = width;
    ZAV_WIN_H = height;
    ZAV_WIN_D = bits;

    Sys_WindowRequest request;
    request.title = title ? title : "";
    request.width = width;
    request.height = height;
    request.colourBits = bits;
    request.samples = (flags & ZAV_WIN_MULTISAMPLE) && zav_anti_aliasing_mode != 0 ? ChooseAntiAliasedSamples(bits) : 0;
    request.resizable = (flags & ZAV_WIN_SIZEBOX) != 0;
    std::string reason;
    if (!Sys_CreateWindow(request, reason)) {
        const std::string text = "Could Not Create The Window.\n" + reason;
        ZAV_RequestOK(text.c_str(), kError);
        return false;
    }

    if (ZAV_fullscreen && !Sys_EnterFullscreen(width, height, bits)) {
        ZAV_RequestOK(kFullscreenRefused, kError);
        ZAV_fullscreen = false;
    }
    Sys_AcceptDroppedFiles(!ZAV_fullscreen);

    // Without a context every later GL call would run into nothing: give up
    // here, with the display as it was, and say why.
    if (!Sys_CreateGLContext(reason)) {
        Sys_DestroyWindow();
        const std::string text = "Could Not Create The OpenGL Rendering Context.\n" + reason;
        ZAV_RequestOK(text.c_str(), kError);
        return false;
    }

    g_gammaStored = Sys_GetGammaRamp(ZAV_StoreGammaArray);
    g_isFullScreen = ZAV_fullscreen;
    Sys_ShowWindow();
    return true;
}

void ZAV_CloseWindow() {
    if (!Sys_HasWindow())
        return;
    // A ramp that was never read must not be written: zeros would blank the screen.
    if (g_gammaStored)
        Sys_SetGammaRamp(ZAV_StoreGammaArray);
    g_gammaStored = false;
    if (ZAV_fullscreen)
        Sys_LeaveFullscreen();
    if (!Sys_DeleteGLContext())
        ZAV_RequestOK("Release Of DC And RC Failed.", kError);
    Sys_DestroyWindow();
    Sys_PostQuitMessage();
    ZAV_WIN_STATUS = false;
    g_isFullScreen = false;
}

bool ZAV_SwapBuffers() {
    if (!Sys_HasWindow())
        return false;
    Sys_SwapWindow();
    return true;
}

void ZAV_ToggleFullScreen() {
    if (!Sys_HasWindow())
        return;
    g_isFullScreen = !g_isFullScreen;
    if (g_isFullScreen) {
        Sys_GetWindowRect(g_savedX, g_savedY, g_savedW, g_savedH);
        if (!Sys_EnterFullscreen(ZAV_WIN_W, ZAV_WIN_H, ZAV_WIN_D)) {
            ZAV_RequestOK(kFullscreenRefused, kError);
            ZAV_fullscreen = false;
            // Refused, the window still covers the screen from its corner, frameless.
            Sys_SetWindowPlain(true);
            Sys_SetWindowRect(0, 0, ZAV_WIN_W, ZAV_WIN_H);
        }
        Sys_AcceptDroppedFiles(false);
    } else {
        // Leaving full screen also gives the desktop its own display mode back.
        Sys_LeaveFullscreen();
        Sys_SetWindowPlain(false);
        ZAV_WIN_W = g_savedW;
        ZAV_WIN_H = g_savedH;
        Sys_SetWindowRect(g_savedX, g_savedY, g_savedW, g_savedH);
        Sys_AcceptDroppedFiles(true);
    }
}

int ZAV_GetMessage() { return ZAV_MESSAGE; }

void ZAV_SetAntiAliasingSample(int sample) {
    if (sample <= -1) {
        zav_anti_aliasing_mode = 0;
        zav_anti_aliasing_msaa_sample = 0;
        zav_anti_aliasing_csaa_sample = 0;
    } else if (sample <= 3) {
        zav_anti_aliasing_mode = 1;
        zav_anti_aliasing_msaa_sample = 2 << sample;
    } else if (sample <= 7) {
        zav_anti_aliasing_mode = 2;
        zav_anti_aliasing_csaa_sample = sample - 4;
    } else {
        zav_anti_aliasing_mode = 3;
        zav_anti_aliasing_msaa_sample = 0;
        zav_anti_aliasing_csaa_sample = 0;
    }
}

const char* ZAV_GetAntiAliasingPixelFormatString() { return g_szAAPixelFormat; }

int ZAV_GetSysW() {
    int width, height, bits;
    Sys_GetDesktopMode(width, height, bits);
    return width;
}

int ZAV_GetSysH() {
    int width, height, bits;
    Sys_GetDesktopMode(width, height, bits);
    return height;
}

int ZAV_GetSysD() {
    int width, height, bits;
    Sys_GetDesktopMode(width, height, bits);
    return bits;
}

int ZAV_RequestOK(const char* text, const char* caption) {
    Sys_MessageBox(caption, text, Sys_MessageBoxButtons::Ok, Sys_MessageBoxIcon::Information);
    return 1;
}

bool ZAV_RequestYN(const char* text, const char* caption) {
    return Sys_MessageBox(caption, text, Sys_MessageBoxButtons::YesNo, Sys_MessageBoxIcon::Warning);
}

bool ZAV_RequestOC(const char* text, const char* caption) {
    return Sys_MessageBox(caption, text, Sys_MessageBoxButtons::OkCancel, Sys_MessageBoxIcon::Warning);
}

bool ZAV_IsUnattended() { return Sys_IsUnattended(); }
bool ZAV_HasDisplay() { return Sys_HasDisplay(); }
