// The language table of the menus' and the game's texts.
#pragma once

#include <cstddef>

#include "shell/profiles.h"

// ==== settings, language texts and video modes (shell/init.cpp, shell/textfile.cpp) ====

// The language table: each file section fills one column from row 0 down.
#define MAXTEXTS 1000
struct texts {
    char menu[400];
    char script[40];
    char ingame[400];
    char keyname[100];
    char stats[100];
    char tutorial[400];
    char helidata[100];
};
extern texts text[MAXTEXTS];
// Reads "data/menu.gam" (script, menu, stats, helidata) and "data/keys.gam" (keyname).
void LoadLocal();
// One column of a language file: each line is cut to `size` - 1 characters
// (the rest reads as the next row), and the first line with a '-' ends it.
struct text_section {
    char* (*row)(int index);
    size_t size;
};
// Reads the sections in order from a file's text (line ends as LF). A section
// ends at its '-' line; one still open at the end of the text, or past row
// MAXTEXTS - 1, ends there with one log line (the rest of an overlong section
// is skipped to its '-' line). Returns the rows stored.
int LoadTextSections(const char* data, size_t size, const text_section* sections, int count,
                     const char* fileName);
