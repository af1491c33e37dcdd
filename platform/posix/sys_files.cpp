/*
 * Opens, reads, queries and replaces files by paths that may carry backslashes or the wrong letter
 * case. Sys_ResolvePath fits such a path to the names on disk before the system calls use it.
 * Files opened without 'b' in the mode get a cookie stream that converts line ends on top of a raw
 * binary one. Saves fill a temporary beside the target, sync it and rename it over the old file,
 * so a step that fails before the rename leaves the old contents in place.
 */
#include "sys_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Finds an entry of `folder` whose name equals `name` without regard to case.
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool matched = false;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            // The first match in directory order wins when several names differ only in case. The
            // name is copied here because closedir ends the life of the entry.
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    closedir(dir);
    return matched;
}

// Keeps empty parts, so doubled and trailing slashes survive the split: "a//b/" gives "a", "", "b"
// and "". An empty path gives one empty part.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Rebuilds the path from left to right, swapping a missing part for an entry that matches without
// regard to case. With data/maps on disk, Data/MAPS/new.txt becomes data/maps/new.txt. From the
// first unmatched part onward the spelling stays as given, so a new file gets the name the caller
// chose.
std::string ResolveIgnoringCase(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::string resolved = absolute ? "/" : "";
    bool matching = true;  // stop looking once a component is missing
    bool first = true;
    for (const std::string& part : SplitComponents(absolute ? path.substr(1) : path)) {
        if (!first && resolved != "/")
            resolved += '/';
        first = false;
        std::string candidate = resolved + part;
        if (matching && !part.empty() && part != "." && part != ".." && !PathExists(candidate)) {
            std::string found;
            if (FindEntryIgnoringCase(resolved, part, found))
                candidate = resolved + found;
            else
                matching = false;
        }
        resolved = candidate;
    }
    return resolved;
}

// ---- text mode over a raw binary stream -------------------------------------

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
    FILE* raw = static_cast<FILE*>(cookie);
    size_t produced = 0;
    while (produced < size) {
        int c = getc(raw);
        if (c == EOF)
            break;
        if (c == '\r') {
            // Only CR followed by LF collapses; after a lone CR the next byte is pushed back.
            // Looking ahead in the raw stream also catches a pair that straddles the end of the
            // caller's buffer.
            const int next = getc(raw);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, raw);
        }
        buffer[produced++] = static_cast<char>(c);
    }
    if (produced == 0 && ferror(raw))
        return -1;
    return static_cast<ssize_t>(produced);
}

// Writes each LF as CR LF but counts only the caller's bytes: "a\nb" puts four bytes in the file
// and returns 3.
ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
    FILE* raw = static_cast<FILE*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\n' && putc('\r', raw) == EOF)
            return i > 0 ? static_cast<ssize_t>(i) : -1;
        if (putc(buffer[i], raw) == EOF)
            return i > 0 ? static_cast<ssize_t>(i) : -1;
    }
    return static_cast<ssize_t>(size);
}

// Positions are those of the raw file, so they count the CRs that TextRead drops. fopencookie
// expects the new position back through the offset.
int TextSeek(void* cookie, off64_t* offset, int whence) {
    FILE* raw = static_cast<FILE*>(cookie);
    if (fseeko(raw, *offset, whence) != 0)
        return -1;
    *offset = ftello(raw);
    return 0;
}

// Closing the text stream ends up here. Bytes still buffered in the raw stream are written now, so
// a full disk may first show in this result.
int TextClose(void* cookie) { return fclose(static_cast<FILE*>(cookie)); }

FILE* OpenTextStream(const std::string& path, const char* mode) {
    // The raw stream must be binary whatever the caller asked for: "rt" becomes "rb" and "w+"
    // becomes "w+b".
    std::string rawMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't')
            rawMode += *m;
    rawMode += 'b';
    FILE* raw = fopen(path.c_str(), rawMode.c_str());
    if (!raw)
        return nullptr;
    cookie_io_functions_t functions = {TextRead, TextWrite, TextSeek, TextClose};
    FILE* text = fopencookie(raw, rawMode.c_str(), functions);
    if (!text)
        fclose(raw);
    return text;
}

}  // namespace

// Searches by case only when the exact spelling does not exist, so an exact match beats a similar
// name. Null gives an empty string.
std::string Sys_ResolvePath(const char* path) {
    if (!path)
        return std::string();
    std::string normal(path);
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    if (normal.empty() || PathExists(normal))
        return normal;
    return ResolveIgnoringCase(normal);
}

FILE* Sys_OpenFile(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    const std::string resolved = Sys_ResolvePath(path);
    if (strchr(mode, 'b'))
        return fopen(resolved.c_str(), mode);
    return OpenTextStream(resolved, mode);
}

Sys_PathInfo Sys_StatPath(const char* path) {
    Sys_PathInfo info;
    if (!path)
        return info;
    struct stat st;
    if (stat(Sys_ResolvePath(path).c_str(), &st) != 0)
        return info;
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.size = st.st_size;
    return info;
}

// Creates one level only, and fails when the folder exists already, even under another letter
// case.
bool Sys_MakeDirectory(const char* path) {
    return path && mkdir(Sys_ResolvePath(path).c_str(), 0755) == 0;
}

bool Sys_RemoveFile(const char* path) {
    return path && unlink(Sys_ResolvePath(path).c_str()) == 0;
}

bool Sys_RenamePath(const char* from, const char* to) {
    return from && to && rename(Sys_ResolvePath(from).c_str(), Sys_ResolvePath(to).c_str()) == 0;
}

namespace {

// A save interrupted before its rename leaves its temporary behind. It goes,
// so the new save starts from nothing and never writes through a leftover link
// into another file. A folder of that name stays, and the save fails on it.
void RemoveLeftoverTemporary(const std::string& temporary) {
    struct stat st;
    if (lstat(temporary.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        unlink(temporary.c_str());
}

// errno of the step that failed; a step that failed without setting it still
// counts as a failure.
int FailedStepError() { return errno != 0 ? errno : EIO; }

// Sends the file's bytes to the disk; 0, or errno when that failed.
int SyncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FailedStepError();
    // The error is taken before close, which may change errno.
    const int error = fsync(fd) == 0 ? 0 : FailedStepError();
    close(fd);
    return error;
}

// Makes the rename itself last through a power cut. Best effort: the new file
// is in place by then, and some file systems cannot sync a folder.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "save/a.txt" gives "save".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

const char* Sys_WriteResult::reason() const { return error == 0 ? "" : strerror(error); }

// The callback must create the temporary and flush its own buffers before it returns true, because
// the file is then synced by name and renamed. Syncing first keeps a power cut from leaving the
// final name on contents that never reached the disk.
Sys_WriteResult Sys_WriteReplacing(const char* path, const std::function<bool(const char* temporaryPath)>& write) {
    if (!path)
        return Sys_WriteResult{EINVAL};
    // One temporary name per file, so the next save finds a leftover of this one.
    const std::string target = Sys_ResolvePath(path);
    // The same folder means the same file system, which rename needs.
    const std::string temporary = target + ".tmp";
    RemoveLeftoverTemporary(temporary);
    Sys_WriteResult result;
    // Keeps an errno left by earlier work from being reported as the callback's failure.
    errno = 0;
    if (!write(temporary.c_str()))
        result.error = FailedStepError();
    else if (const int error = SyncFile(temporary))
        result.error = error;
    else if (rename(temporary.c_str(), target.c_str()) != 0)
        result.error = FailedStepError();
    if (!result) {
        unlink(temporary.c_str());
        return result;
    }
    SyncFolderOf(target);
    return result;
}

Sys_WriteResult Sys_WriteFileReplacing(const char* path, const void* data, size_t size) {
    return Sys_WriteReplacing(path, [&](const char* temporary) {
        FILE* f = Sys_OpenFile(temporary, "wb");
        if (!f)
            return false;
        const bool written = size == 0 || fwrite(data, 1, size, f) == size;
        // fclose runs even after a short write, so the stream is released. Its own failure counts
        // too, since buffered bytes may reach the file only there.
        return (fclose(f) == 0) && written;
    });
}

Sys_File Sys_OpenOwnedFile(const char* path, const char* mode) { return Sys_File(Sys_OpenFile(path, mode)); }

// Leaves the vector empty on every result but Ok. The limit is checked against the size on disk
// before memory is reserved, and a failed allocation counts as too large.
Sys_ReadResult Sys_ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, const char* mode, int64_t limit) {
    bytes.clear();
    const Sys_PathInfo info = Sys_StatPath(path);
    if (!info.exists)
        return Sys_ReadResult::NotFound;
    if (info.isDirectory)
        return Sys_ReadResult::NotAFile;
    Sys_File f = Sys_OpenOwnedFile(path, mode);
    if (!f)
        return Sys_ReadResult::NotFound;
    if (fseeko(f.get(), 0, SEEK_END) != 0)
        return Sys_ReadResult::NotAFile;
    const off_t size = ftello(f.get());
    if (size < 0 || fseeko(f.get(), 0, SEEK_SET) != 0)
        return Sys_ReadResult::NotAFile;
    if (size > limit)
        return Sys_ReadResult::TooLarge;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return Sys_ReadResult::TooLarge;
    }
    const size_t got = size > 0 ? fread(bytes.data(), 1, bytes.size(), f.get()) : 0;
    if (ferror(f.get()))
        return bytes.clear(), Sys_ReadResult::ReadError;
    const bool textMode = strchr(mode, 'b') == nullptr;
    // In text mode CR LF pairs shrink, so a 10-byte file with two of them yields 8 bytes and a
    // short count is normal. In binary mode it means part of the file is missing.
    if (got != bytes.size() && !textMode)
        return bytes.clear(), Sys_ReadResult::ReadError;
    bytes.resize(got);
    return Sys_ReadResult::Ok;
}

const char* Sys_ReadResultText(Sys_ReadResult result) {
    switch (result) {
    case Sys_ReadResult::Ok: return "read";
    case Sys_ReadResult::NotFound: return "not found";
    case Sys_ReadResult::NotAFile: return "not a file";
    case Sys_ReadResult::TooLarge: return "too large";
    case Sys_ReadResult::ReadError: return "read error";
    }
    return "unknown";
}
