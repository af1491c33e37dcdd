// Binary fields and whole files of the model system's own formats.
#include "model/zav_ms3d_io.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "sys_files.h"
#include "core/zav_endian.h"

// ---- reading fields -----------------------------------------------------------------------

const unsigned char* ZAV_Ms3d_FieldReader::Take(size_t bytes) {
    if (failed_ || bytes > Remaining()) {
        failed_ = true;
        return nullptr;
    }
    const unsigned char* at = p_;
    p_ += bytes;
    return at;
}

uint8_t ZAV_Ms3d_FieldReader::U8() {
    const unsigned char* p = Take(1);
    return p ? *p : 0;
}

uint16_t ZAV_Ms3d_FieldReader::U16() {
    const unsigned char* p = Take(2);
    return p ? ZAV_GetLE16(p) : 0;
}

uint32_t ZAV_Ms3d_FieldReader::U32() {
    const unsigned char* p = Take(4);
    return p ? ZAV_GetLE32(p) : 0;
}

float ZAV_Ms3d_FieldReader::F32() {
    const unsigned char* p = Take(4);
    return p ? ZAV_GetLEFloat(p) : 0;
}

void ZAV_Ms3d_FieldReader::F32s(float* out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = F32();
}

bool ZAV_Ms3d_FieldReader::CountedText(char*& out) {
    out = nullptr;
    const int32_t length = I32();
    if (failed_ || length < 0 || static_cast<size_t>(length) > Remaining()) {
        failed_ = true;
        return false;
    }
    if (length == 0)
        return true;
    out = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!out) {
        failed_ = true;
        return false;
    }
    memcpy(out, Take(static_cast<size_t>(length)), static_cast<size_t>(length));
    // The stored text ends in its zero, but nothing makes a damaged file keep it.
    out[length] = 0;
    return true;
}

// ---- writing fields -----------------------------------------------------------------------

void ZAV_Ms3d_FieldWriter::U16(uint16_t v) {
    unsigned char b[2];
    ZAV_PutLE16(b, v);
    Bytes(b, 2);
}

void ZAV_Ms3d_FieldWriter::U32(uint32_t v) {
    unsigned char b[4];
    ZAV_PutLE32(b, v);
    Bytes(b, 4);
}

void ZAV_Ms3d_FieldWriter::F32(float v) {
    unsigned char b[4];
    ZAV_PutLEFloat(b, v);
    Bytes(b, 4);
}

void ZAV_Ms3d_FieldWriter::F32s(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        F32(v[i]);
}

void ZAV_Ms3d_FieldWriter::Bytes(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void ZAV_Ms3d_FieldWriter::Text(const char* text, size_t width) {
    const size_t length = text ? strnlen(text, width - 1) : 0;
    Bytes(text, length);
    Zeros(width - length);
}

void ZAV_Ms3d_FieldWriter::CountedText(const char* text) {
    if (!text) {
        I32(0);
        return;
    }
    const size_t length = strlen(text) + 1;
    I32(static_cast<int32_t>(length));
    Bytes(text, length);
}

// ---- whole files --------------------------------------------------------------------------

namespace {

bool WriteGzip(const char* path, const std::vector<unsigned char>& bytes) {
    gzFile f = gzopen(Sys_ResolvePath(path).c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    // gzwrite takes an unsigned length and reports an int: write in slices.
    constexpr size_t kSlice = 1u << 20;
    for (size_t at = 0; ok && at < bytes.size(); at += kSlice) {
        const unsigned n = static_cast<unsigned>(std::min(kSlice, bytes.size() - at));
        ok = gzwrite(f, bytes.data() + at, n) == static_cast<int>(n);
    }
    return (gzclose(f) == Z_OK) && ok;
}

}  // namespace

bool ZAV_Ms3d_WriteFile(const char* path, const std::vector<unsigned char>& bytes, bool gzip) {
    if (!path)
        return false;
    if (!gzip)
        return Sys_WriteFileReplacing(path, bytes.data(), bytes.size());
    return Sys_WriteReplacing(path, [&bytes](const char* temporary) { return WriteGzip(temporary, bytes); });
}

ZAV_Ms3d_ReadResult ZAV_Ms3d_ReadFile(const char* path, bool gzip, std::vector<unsigned char>& out) {
    out.clear();
    if (!path || Sys_StatPath(path).isDirectory)
        return ZAV_Ms3d_ReadResult::cannotOpen;
    gzFile f = gzip ? gzopen(Sys_ResolvePath(path).c_str(), "rb") : nullptr;
    FILE* plain = gzip ? nullptr : Sys_OpenFile(path, "rb");
    if (!f && !plain)
        return ZAV_Ms3d_ReadResult::cannotOpen;
    ZAV_Ms3d_ReadResult result = ZAV_Ms3d_ReadResult::ok;
    constexpr size_t kChunk = 64 * 1024;
    try {
        for (;;) {
            const size_t at = out.size();
            out.resize(at + kChunk);
            const long got = gzip ? gzread(f, out.data() + at, kChunk)
                                  : static_cast<long>(fread(out.data() + at, 1, kChunk, plain));
            if (got < 0) {
                result = ZAV_Ms3d_ReadResult::damaged;
                break;
            }
            out.resize(at + static_cast<size_t>(got));
            if (got == 0)
                break;
        }
        if (plain && ferror(plain))
            result = ZAV_Ms3d_ReadResult::damaged;
    } catch (const std::bad_alloc&) {
        result = ZAV_Ms3d_ReadResult::damaged;
    }
    // A gzip stream cut short reads as far as it goes; only its close says so.
    if (gzip) {
        if (gzclose(f) != Z_OK)
            result = ZAV_Ms3d_ReadResult::damaged;
    } else {
        fclose(plain);
    }
    if (result != ZAV_Ms3d_ReadResult::ok)
        out.clear();
    return result;
}
