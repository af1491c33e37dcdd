#include "sys_window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "sys_sdl.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;

bool g_failNextContext = false;

// Why the video system could not be had, for the window's failure.
std::string g_videoError;

const int kConnectAttempts = 20;
const Uint32 kConnectRetryMilliseconds = 25;

// The frame buffer the engine asks for. The game draws with fixed-function
// state, quads and client arrays, so the context is always a compatibility one.
void SetFrameBufferAttributes(int colourBits, int samples) {
    SDL_GL_ResetAttributes();
    const int channel = colourBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    if (samples > 0) {
        // The anti-aliased formats are the full ones: alpha, deep depth, 8-bit stencil.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    } else {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    }
}

bool FindDisplayMode(int width, int height, int bits, SDL_DisplayMode& found) {
    const int display = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
    const int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &mode) != 0)
            continue;
        if (mode.w == width && mode.h == height && static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8 == bits) {
            found = mode;
            return true;
        }
    }
    return false;
}

}  // namespace

bool Sys_VideoInit() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Debian's GLEW speaks GLX, so the window goes on SDL's X11 driver even
    // where Wayland is offered. Left to itself SDL would fall back, without an
    // X display, to its offscreen driver, whose EGL context GLEW cannot start
    // on. A driver named in the environment still wins.
    const char* named = getenv("SDL_VIDEODRIVER");
    if (!named || !*named) {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) {
            g_videoError = "there is no X display to open the window on (DISPLAY is not set)";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // An X server resets when its last client leaves and refuses connections
    // meanwhile (Xvfb in the tests does so between test programs): try again
    // for a moment before giving up.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        SDL_Delay(kConnectRetryMilliseconds);
    }
    g_videoError = SDL_GetError();
    return false;
}

SDL_Window* Sys_SdlWindow() { return g_window; }

bool Sys_CreateWindow(const Sys_WindowRequest& request, std::string& error) {
    if (g_window) {
        error = "the window is open already";
        return false;
    }
    if (!Sys_VideoInit()) {
        error = g_videoError;
        return false;
    }
    SetFrameBufferAttributes(request.colourBits, request.samples);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (request.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    g_window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width, request.height,
                                flags);
    if (!g_window) {
        error = SDL_GetError();
        return false;
    }
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    return true;
}

void Sys_DestroyWindow() {
    if (!g_window)
        return;
    Sys_DeleteGLContext();
    // SDL gives the desktop its display mode back when a full-screen window goes.
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    Sys_ResetInputState();
}

bool Sys_HasWindow() { return g_window != nullptr; }

bool Sys_CreateGLContext(std::string& error) {
    if (!g_window) {
        error = "no window";
        return false;
    }
    if (g_failNextContext) {
        g_failNextContext = false;
        error = "refused for the test";
        return false;
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context || SDL_GL_MakeCurrent(g_window, g_context) != 0) {
        error = SDL_GetError();
        Sys_DeleteGLContext();
        return false;
    }
    return true;
}

bool Sys_DeleteGLContext() {
    if (!g_context)
        return true;
    const bool released = SDL_GL_MakeCurrent(g_window, nullptr) == 0;
    SDL_GL_DeleteContext(g_context);
    g_context = nullptr;
    return released;
}

void Sys_FailNextGLContextForTesting() { g_failNextContext = true; }

bool Sys_ProbeMultisample(int samples, int colourBits) {
    if (!Sys_VideoInit())
        return false;
    SetFrameBufferAttributes(colourBits, samples);
    bool found = false;
    if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            found = true;
            SDL_GL_MakeCurrent(probe, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
    }
    return found;
}

bool Sys_EnterFullscreen(int width, int height, int bits) {
    SDL_DisplayMode mode;
    if (!g_window || !FindDisplayMode(width, height, bits, mode))
        return false;
    return SDL_SetWindowDisplayMode(g_window, &mode) == 0 && SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN) == 0;
}

void Sys_LeaveFullscreen() {
    if (g_window)
        SDL_SetWindowFullscreen(g_window, 0);
}

void Sys_GetWindowRect(int& x, int& y, int& width, int& height) {
    x = y = width = height = 0;
    if (!g_window)
        return;
    SDL_GetWindowPosition(g_window, &x, &y);
    SDL_GetWindowSize(g_window, &width, &height);
}

void Sys_SetWindowRect(int x, int y, int width, int height) {
    if (!g_window)
        return;
    SDL_SetWindowSize(g_window, width, height);
    SDL_SetWindowPosition(g_window, x, y);
}

void Sys_SetWindowPlain(bool plain) {
    if (!g_window)
        return;
    SDL_SetWindowBordered(g_window, plain ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(g_window, plain ? SDL_TRUE : SDL_FALSE);
}

void Sys_ShowWindow() {
    if (!g_window)
        return;
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
    SDL_SetWindowInputFocus(g_window);
}

namespace {
Sys_SwapHook g_swapHook = nullptr;
}  // namespace

void Sys_SwapWindow() {
    if (!g_window)
        return;
    SDL_GL_SwapWindow(g_window);
    if (g_swapHook)
        g_swapHook();
}

void Sys_EndFrameUndrawn() {
    if (g_swapHook)
        g_swapHook();
}

void Sys_SetSwapHookForTesting(Sys_SwapHook hook) { g_swapHook = hook; }

bool Sys_SetSwapInterval(int interval) { return g_context && SDL_GL_SetSwapInterval(interval) == 0; }

int Sys_GetSwapInterval() { return g_context ? SDL_GL_GetSwapInterval() : -1; }

bool Sys_GLExtensionSupported(const char* name) {
    return g_context && name && SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}
