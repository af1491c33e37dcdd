// The engine's core header: system utilities, files, clocks, chance and flags.
// The window, events and display modes add their declarations below as they come.
#pragma once

#include <cstdint>

// Buffers that receive a path from the engine hold at least this many bytes.
#define ZAV_MAX_PATH 260
// ZAV_GetOSName writes at most this many bytes, terminator included.
#define ZAV_OS_NAME_SIZE 1250
// ZAV_GetProcessorName writes at most this many bytes, terminator included.
#define ZAV_PROCESSOR_NAME_SIZE 256

// A block of memory read like a file.
struct ZAV_MemResource {
    char* data = nullptr;  // first byte, not owned
    int size = 0;          // bytes
    int position = 0;      // read offset
};

// ---- engine warnings --------------------------------------------------------
// One line on standard error; the game sends standard error into its log.
void ZAV_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- clocks and waiting -------------------------------------------------------
uint32_t ZAV_GetTime();  // milliseconds since the program started; wraps after 49.7 days
void ZAV_Delay(unsigned ms);
void ZAV_StartTicks();
int64_t ZAV_GetTicks();  // milliseconds since ZAV_StartTicks
void ZAV_GetTimeHMS(unsigned long ms, unsigned long& h, unsigned long& m, unsigned long& s);
void ZAV_GetTimeMSM(unsigned long ms, unsigned long& m, unsigned long& s, unsigned long& hundredths);

// ---- random numbers -----------------------------------------------------------
// The engine's one generator, 0..ZAV_RAND_MAX, the same sequence for the same
// seed on every machine. The game seeds it once at start-up and draws every
// random number of the engine and the game from it.
#define ZAV_RAND_MAX 32767
void ZAV_Srand(unsigned seed);
int ZAV_Rand();
int ZAV_Rndi(int a, int b);
unsigned ZAV_Rndl(unsigned a, unsigned b);
float ZAV_Rndf(float a, float b);

// ---- files --------------------------------------------------------------------
// Paths may use back-slashes and any letter case (see sys_files.h).
int ZAV_GetFileSize(const char* path);
bool ZAV_ExistFile(const char* path);       // a readable file, never a folder
bool ZAV_ExistDirectory(const char* path);  // anything at that path, files included
bool ZAV_CreateDirectory(const char* path);
int ZAV_DeleteFile(const char* path);  // non-zero on success
bool ZAV_RenameFile(const char* from, const char* to);
void ZAV_CopyFile(const char* from, const char* to, unsigned chunk);
bool ZAV_WriteBinFile(const char* path, const char* data, long length);

// ---- bit flags ----------------------------------------------------------------
bool ZAV_IsFlag(int value, int mask);
void ZAV_AddFlag(int& value, int mask);
void ZAV_RemoveFlag(int& value, int mask);

// ---- per-user folder ----------------------------------------------------------
// $XDG_DATA_HOME, else ~/.local/share, created when missing. `path` holds ZAV_MAX_PATH bytes.
bool ZAV_GetSystemPath(char* path);
bool ZAV_GetSystemPath(char* path, const char* a, const char* b);

// ---- resources compiled into the program ------------------------------------------
int ZAV_ExtractBinResource(char*& data, int id);
bool ZAV_ExtractBinResource(ZAV_MemResource& res, int id);
void ZAV_DeleteBinResource(char*& data);
void ZAV_DeleteBinResource(ZAV_MemResource& res);

// ---- system information -------------------------------------------------------
bool ZAV_GetOSName(char* out);         // out holds ZAV_OS_NAME_SIZE bytes
bool ZAV_GetProcessorName(char* out);  // out holds ZAV_PROCESSOR_NAME_SIZE bytes
