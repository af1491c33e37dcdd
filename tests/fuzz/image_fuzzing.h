// What every image fuzz target does: the input becomes a file (the readers
// take paths), read with the inverse-alpha switch off and on. A reader may
// refuse the file, by null or by BitmapError, but nothing else may escape, and
// a surface it returns must be whole.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/zav_image.h"

namespace image_fuzzing {

// Pictures stay small so that a tiny input cannot make a reader fill
// gigabytes, which libFuzzer would report as running out of memory.
constexpr int kMaxSide = 512;

inline std::string InputPath(const char* suffix) {
    return "/tmp/koravel-fuzz-" + std::to_string(getpid()) + "." + suffix;
}

inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// Reads every byte of the surface, so a sanitizer sees any hole in it.
inline void CheckSurface(const ZAV_surface* s) {
    if (!s)
        return;
    if (s->w <= 0 || s->h <= 0 || s->w > kMaxSide || s->h > kMaxSide || !s->data)
        abort();
    size_t bytes;
    if (s->s > 0) {
        bytes = static_cast<size_t>(s->s);
    } else {
        if ((s->c != 3 && s->c != 4) || s->r != s->w * s->c)
            abort();
        bytes = static_cast<size_t>(s->r) * s->h;
    }
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += s->data[i];
    volatile unsigned keep = sum;
    (void)keep;
}

inline void ReadBothWays(const uint8_t* data, size_t size, const char* suffix, ZAV_surface* (*read)(const char*)) {
    ZAV_SetImageSizeLimitForTesting(kMaxSide);
    const std::string path = InputPath(suffix);
    if (!WriteInput(path, data, size))
        return;
    for (bool inverse : {false, true}) {
        ZAV_SetInverseAlpha(inverse);
        try {
            const ZAV_SurfacePtr s(read(path.c_str()));
            CheckSurface(s.get());
        } catch (BitmapError) {
        }
    }
    unlink(path.c_str());
}

}  // namespace image_fuzzing
