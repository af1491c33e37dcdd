// The add-on list ("data/dlc1.txt"): which airplanes may be flown.
#pragma once

#include "shell/texts.h"

// ==== add-on list (flight/dlc.cpp) ========================================================

#define AIRPLANE_LIST_MAX 100   // add-on airplanes the list can hold
#define DLC_LINE_MAX 254        // longest line of "data/dlc1.txt"

struct HELI_DLC_DATA {
    bool succ;    // the add-on list loaded (holds at least one airplane)
    bool enable;  // the current level is flown with the airplane
};
struct HELI_DLC_AIRPLANE_DATA {
    char* list[AIRPLANE_LIST_MAX];  // heap copies of the folders, each a path prefix ending in '/'
    int list_num;                   // the selected entry, the one the airplane is built from
    int list_max;                   // entries read
};
struct HELI_DLC {
    HELI_DLC_DATA airplane1;
    HELI_DLC_AIRPLANE_DATA airplane_data;
};
extern HELI_DLC g_heli_dlc;
// Clears the flags and the selection (the list's memory is DLC_Free's).
void DLC_Reset();
// Reads "data/dlc1.txt"; succ tells whether it gave any airplane.
void DLC_CheckFile();
// With more than eight entries the ninth is flown; otherwise the first.
void DLC_SelectStartEntry();
// Reads a list file line by line; the result of the last line read (false
// when the file does not open or is empty).
bool DLC_Airplane1(const char* name);
// The same over a block of text as a file read in text mode gives it.
bool DLC_AirplaneListText(const char* text, int length);
// One line of the list: true when it was a "#plane <folder>" line that added
// an entry. Lines over DLC_LINE_MAX characters and entries past the list's
// capacity are skipped with a log line.
bool DLC_AirplaneGetList(char* arg, int q);
void DLC_AirplaneFreeList();
// The list freed, the flags cleared. At exit.
void DLC_Free();
