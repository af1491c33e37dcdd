// A request from outside to end the program: SIGTERM, SIGINT or the session's
// quit. It is kept until the program ends, so a loop that did not look at its
// events when it came (a loading step, the frame of play) still sees it.
#pragma once

// Catches SIGTERM and SIGINT from now on. A second signal while the first is
// still being honoured ends the program at once, as if it were not caught.
void Sys_CatchQuitSignals();
// Notes a quit asked for some other way (the session's quit event).
void Sys_NoteQuitRequest();
bool Sys_QuitRequested();

void Sys_ClearQuitRequestForTesting();
