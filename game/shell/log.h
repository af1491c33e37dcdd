// The log "debug.txt" and the on-screen console.
#pragma once

#include <string>

#include "shell/texts.h"

struct Sys_WriteResult;

// ==== log and on-screen console (shell/textfile.cpp) ==================================

// Appends one line to "debug.txt" in the per-user folder; 0 when the log cannot be
// opened, and before the per-user folder is known. The number forms write
// "%s %d" and "%s %.3f"; a line is written whole, whatever its length.
int AddToLog(const char* logtext);
int AddToLog(const char* logtext, int ile);
int AddToLog(const char* logtext, float ile);

// Appends the header of renderer, vendor, GL version, system and processor.
int CreateLog();

extern std::string szPathlogg;  // the log's full path, rebuilt by every AddToLog

// Empties the log once, then sends standard output and standard error into it,
// both appending (so lines AddToLog appends in between are never written over),
// standard output line by line. A copy of the original standard error is kept
// for FatalError. False when the log cannot be opened.
bool RedirectOutputToLog(const std::string& logPath);
// Ends the program on an error nobody can play past: a log line, the message on
// the console the program was started from, an "ERROR" box, exit status 1.
[[noreturn]] void FatalError(const char* text);

// The on-screen console: row 0 is the newest line. Only `y` of rows 0 (the
// newest line's slide-in, 100 down to 0) and 1 (the whole console's
// visibility, 5 down to 0) carry meaning. Every row also keeps its own time
// on screen, `life` (5 down to 0), moving down with it: a newer line, or the
// same hint shown afresh, never brings back an older line whose time is over.
#define CONSOLE_ROWS 10
#define CONSOLE_TEXT_SIZE 100
struct consol {
    char text[CONSOLE_TEXT_SIZE];
    float y;
    float life;
};
extern consol console[CONSOLE_ROWS];
// Puts txt (its first 99 characters) into the console as the newest line; the
// same text again shows afresh, without a new row, once nextconsoletext ran out.
// Nothing while the pilot walks or the rotors are below flying speed.
void AddTextToConsole(const char* txt);
// Once a frame of each of them: the newest line slides in and the lines fade.
void DecayConsole();
// Takes the lines that read txt off the screen at once: a hint whose moment
// has passed.
void ForgetConsoleText(const char* txt);
// Takes every line off the screen at once; they stay in the rows, and the
// same text arriving again shows as a new line would.
void HideConsole();
// How opaque row `row` is drawn now (0 once its time is over): the newest line
// as it slides in, the older ones fainter with their age.
float ConsoleRowAlpha(int row);

// Says whether a save went through. When it did not: one log line "cannot save
// <path>: <the system's reason>" and, on the console, whatever the pilot is
// doing, "Could not save <what>: <reason>" (`what` as "the statistics").
// Returns result.ok().
bool ReportIfNotSaved(const char* what, const std::string& path, const Sys_WriteResult& result);
