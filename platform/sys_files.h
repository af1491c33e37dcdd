// Files and folders as the engine expects them from its original platform:
// back-slashes separate folders, names match without regard to case, and text
// mode turns CR LF into LF on reading and LF into CR LF on writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Turns back-slashes into slashes and, when the exact path is missing, matches
// each component without regard to case. Components that match nothing are
// kept as given, so a path for a new file resolves to where it will be made.
std::string Sys_ResolvePath(const char* path);

// fopen through Sys_ResolvePath. A mode without 'b' is text mode: CR LF reads
// as LF and LF writes as CR LF; positions (fseek, ftell) count raw bytes.
FILE* Sys_OpenFile(const char* path, const char* mode);

struct Sys_PathInfo {
    bool exists = false;
    bool isDirectory = false;
    int64_t size = 0;
};
Sys_PathInfo Sys_StatPath(const char* path);

bool Sys_MakeDirectory(const char* path);   // one level
bool Sys_RemoveFile(const char* path);
bool Sys_RenamePath(const char* from, const char* to);

// Writes size bytes to a temporary file beside path and renames it over path,
// so a failed or interrupted write never leaves a damaged file behind.
bool Sys_WriteFileReplacing(const char* path, const void* data, size_t size);

// The same for writers that open the file themselves (gzip streams): `write`
// gets the temporary path and reports whether every byte went out; only then
// is the temporary renamed over path, otherwise it is removed.
bool Sys_WriteReplacing(const char* path, const std::function<bool(const char* temporaryPath)>& write);
