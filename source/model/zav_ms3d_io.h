// Binary fields of the model system's own files (MS3D writing, joint
// animations, G3d models, shadow caches): little-endian reading from a block
// in memory with every length checked, writing into a growing block, and whole
// files read and written plain or through gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads fields front to back from a block it does not own. A read that would
// pass the block's end fails: it yields zeros, and the reader stays failed.
class ZAV_Ms3d_FieldReader {
public:
    ZAV_Ms3d_FieldReader(const unsigned char* data, size_t size) : p_(data), end_(data + size) {}
    explicit ZAV_Ms3d_FieldReader(const std::vector<unsigned char>& data)
        : ZAV_Ms3d_FieldReader(data.data(), data.size()) {}

    bool Failed() const { return failed_; }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
    // count records of `bytes` each are still in the block.
    bool Holds(size_t count, size_t bytes) const { return !failed_ && count <= Remaining() / bytes; }

    // The next `bytes` bytes, or null once the block ends before them.
    const unsigned char* Take(size_t bytes);
    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    void F32s(float* out, int n);
    // A length (signed 32-bit), then that many bytes of text: into a new
    // string of length + 1 bytes, always terminated at the length; null for a
    // length of 0. False for a negative length, one beyond the block, or no memory.
    bool CountedText(char*& out);

private:
    const unsigned char* p_;
    const unsigned char* end_;
    bool failed_ = false;
};

// Appends fields to a block in memory.
class ZAV_Ms3d_FieldWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F32s(const float* v, int n);
    void Bytes(const void* data, size_t n);
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // A text field of `width` bytes, zero-padded; a longer text is cut to width - 1.
    void Text(const char* text, size_t width);
    // A length (strlen + 1), then the text with its terminator; 0 alone for none.
    void CountedText(const char* text);
    const std::vector<unsigned char>& Data() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Writes the bytes to a temporary file beside the target, gzip-compressed
// when asked, and renames it over the target only when every byte is written:
// a failed save never leaves a half-written file behind.
bool ZAV_Ms3d_WriteFile(const char* path, const std::vector<unsigned char>& bytes, bool gzip);

enum class ZAV_Ms3d_ReadResult { ok, cannotOpen, damaged };
// A whole file into out, gzip-decompressed when asked (a file that is not
// gzip passes through as it is). damaged: the compressed data is corrupt, or
// ends before its end, or no memory is left for it.
ZAV_Ms3d_ReadResult ZAV_Ms3d_ReadFile(const char* path, bool gzip, std::vector<unsigned char>& out);
