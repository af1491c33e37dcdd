#include "sys_quit.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_quitRequested = 0;

void OnQuitSignal(int signal) {
    if (g_quitRequested) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_quitRequested = 1;
}

}  // namespace

void Sys_CatchQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes interrupted by the signal go on: the program ends at
    // its next check, not halfway through a file.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void Sys_NoteQuitRequest() { g_quitRequested = 1; }

bool Sys_QuitRequested() { return g_quitRequested != 0; }

void Sys_ClearQuitRequestForTesting() { g_quitRequested = 0; }
