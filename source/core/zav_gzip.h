// The engine's one owner of a gzip stream (the engine's gzip-based formats:
// IGZ pictures, packed shader files, G3d models, joint animations, shadow
// caches). For the engine's own source files: it brings zlib's header along.
#pragma once

#include <zlib.h>

#include "sys_files.h"

class ZAV_GzipStream {
public:
    // gzopen through Sys_ResolvePath; test with operator bool.
    ZAV_GzipStream(const char* path, const char* mode) : file_(gzopen(Sys_ResolvePath(path).c_str(), mode)) {}
    ~ZAV_GzipStream() {
        if (file_)
            gzclose(file_);
    }
    ZAV_GzipStream(const ZAV_GzipStream&) = delete;
    ZAV_GzipStream& operator=(const ZAV_GzipStream&) = delete;

    explicit operator bool() const { return file_ != nullptr; }
    gzFile get() const { return file_; }
    bool Read(void* out, unsigned bytes) { return gzread(file_, out, bytes) == static_cast<int>(bytes); }
    bool Write(const void* in, unsigned bytes) { return gzwrite(file_, in, bytes) == static_cast<int>(bytes); }
    // Reports what only the close can tell: that a stream read was whole (its
    // length and checksum agree) or that every byte written reached the file.
    bool Close() {
        const int result = gzclose(file_);
        file_ = nullptr;
        return result == Z_OK;
    }

private:
    gzFile file_;
};
