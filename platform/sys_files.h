// Files and folders as the engine expects them from its original platform:
// back-slashes separate folders, names match without regard to case, and text
// mode turns CR LF into LF on reading and LF into CR LF on writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Turns back-slashes into slashes and, when the exact path is missing, matches
// each component without regard to case. Components that match nothing are
// kept as given, so a path for a new file resolves to where it will be made.
std::string Sys_ResolvePath(const char* path);

// fopen through Sys_ResolvePath. A mode without 'b' is text mode: CR LF reads
// as LF and LF writes as CR LF; positions (fseek, ftell) count raw bytes.
FILE* Sys_OpenFile(const char* path, const char* mode);

// An open file that closes itself: the one owning file handle of the engine.
struct Sys_FileCloser {
    void operator()(FILE* f) const {
        if (f)
            fclose(f);
    }
};
using Sys_File = std::unique_ptr<FILE, Sys_FileCloser>;

// Sys_OpenFile into an owning handle; empty when the file cannot be opened.
Sys_File Sys_OpenOwnedFile(const char* path, const char* mode);

// What Sys_ReadWholeFile found.
enum class Sys_ReadResult {
    Ok,
    NotFound,     // missing, or cannot be opened
    NotAFile,     // a folder, or a stream whose size cannot be known
    TooLarge,     // larger than the caller's limit
    ReadError,    // the read stopped before the size the file had
};

// Reads a whole file into `bytes` (binary mode unless `mode` says text). In text
// mode CR LF pairs arrive as LF, so fewer bytes than the file's size may come;
// in binary mode a short read is a ReadError. `limit` bounds the size accepted,
// so a huge or hostile file is refused before anything is allocated.
Sys_ReadResult Sys_ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, const char* mode = "rb",
                                 int64_t limit = INT64_C(1) << 31);

// A few words for a result, for error lines: "not found", "too large", ...
const char* Sys_ReadResultText(Sys_ReadResult result);

struct Sys_PathInfo {
    bool exists = false;
    bool isDirectory = false;
    int64_t size = 0;
};
Sys_PathInfo Sys_StatPath(const char* path);

bool Sys_MakeDirectory(const char* path);   // one level
bool Sys_RemoveFile(const char* path);
bool Sys_RenamePath(const char* from, const char* to);

// What a replacing write came to: `error` is 0 when the file was replaced,
// otherwise the system's error number (errno) of the step that failed, kept so
// the caller can say why ("No space left on device").
struct Sys_WriteResult {
    int error = 0;
    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The system's words for `error`; empty when the write went through.
    const char* reason() const;
};

// Writes size bytes to a temporary file beside path and renames it over path,
// so a failed or interrupted write never leaves a damaged file behind. The
// temporary is always path + ".tmp": a leftover of an interrupted save is
// removed by the next save of that file, and no reader opens such a name. The
// temporary reaches the disk (fsync) before the rename and the folder after
// it, so after a power cut the file is either the old one or the new one.
Sys_WriteResult Sys_WriteFileReplacing(const char* path, const void* data, size_t size);

// The same for writers that open the file themselves (gzip streams): `write`
// gets the temporary path and reports whether every byte went out; only then
// is the temporary renamed over path, otherwise it is removed. A failing
// `write` leaves errno as its failing call set it, for the result's reason.
Sys_WriteResult Sys_WriteReplacing(const char* path, const std::function<bool(const char* temporaryPath)>& write);
