// Binary fields of the model system's files (MS3D models, G3d models, joint
// animations, shadow caches): one little-endian reader over a block in memory
// with every length checked, the joint keys the formats share, writing into a
// growing block, and whole files read and written plain or through gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav_endian.h"

struct ms3d_joint_t;
struct ms3d_key_t;

// Records the formats share.
constexpr size_t kMs3dKeyframeSize = 4 + 3 * 4;           // time, then an angle triple or a translation
constexpr size_t kMs3dKeyCountSize = 2;                   // a u16 before a joint's keys
constexpr size_t kMs3dAnimationSize = 4 + 4 + 4;          // keyframe rate, current frame, total frames
constexpr size_t kMs3dJointMotionSize = 2 * 3 * 4 + 2 * kMs3dKeyCountSize;  // see ZAV_Ms3d_ReadJointMotion

// Reads fields front to back from a block it does not own. A read that would
// pass the block's end fails: it yields zeros, and the reader stays failed.
// The first failure keeps its reason for the load's error line.
class ZAV_Ms3d_FieldReader {
public:
    ZAV_Ms3d_FieldReader(const unsigned char* data, size_t size) : p_(data), end_(data + size) {}
    explicit ZAV_Ms3d_FieldReader(const std::vector<unsigned char>& data)
        : ZAV_Ms3d_FieldReader(data.data(), data.size()) {}

    bool Failed() const { return failed_; }
    // Why the reader failed; empty while it has not.
    const std::string& Error() const { return error_; }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }
    // count records of `bytes` each are still in the block.
    bool Holds(size_t count, size_t bytes) const {
        return !failed_ && (bytes == 0 || count <= Remaining() / bytes);
    }

    // Names the part of the file read next: a read past the end then fails
    // with "the file ends inside the <section>".
    void Section(const char* name) { section_ = name; }
    // Fails the reader with `why` unless it failed before. Always false, so a
    // reading function can end with `return in.Fail(...)`.
    bool Fail(const std::string& why);
    // Holds, or else the reader fails as a read past the end would.
    bool Require(size_t count, size_t bytes) { return Holds(count, bytes) || FailAtEnd(); }

    // The next `bytes` bytes, or null once the block ends before them. The
    // field reads are inline: a model of many records is read field by field.
    const unsigned char* Take(size_t bytes) {
        if (failed_ || bytes > Remaining())
            return Overrun();
        const unsigned char* at = p_;
        p_ += bytes;
        return at;
    }
    void Skip(size_t bytes) { Take(bytes); }
    uint8_t U8() {
        const unsigned char* p = Take(1);
        return p ? *p : 0;
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        const unsigned char* p = Take(2);
        return p ? ZAV_GetLE16(p) : 0;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        const unsigned char* p = Take(4);
        return p ? ZAV_GetLE32(p) : 0;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const unsigned char* p = Take(4);
        return p ? ZAV_GetLEFloat(p) : 0;
    }
    void F32s(float* out, int n) {
        for (int i = 0; i < n; ++i)
            out[i] = F32();
    }
    // A text field of `width` bytes into out (width bytes): the text up to its
    // zero, at most width - 1 characters; empty when the block ends first.
    void FixedText(char* out, size_t width);
    // `length` bytes of text into a new string (malloc) of length + 1 bytes,
    // always terminated at the length; null for a length of 0. Fails for a
    // negative length, one beyond the block, or no memory.
    bool SizedText(int32_t length, char*& out);
    // A length (signed 32-bit), then a SizedText of it.
    bool CountedText(char*& out) { return SizedText(I32(), out); }

private:
    bool FailAtEnd();
    // Null, the reader failed: a read past the end, or any read after a failure.
    const unsigned char* Overrun();

    const unsigned char* p_;
    const unsigned char* end_;
    bool failed_ = false;
    const char* section_ = nullptr;
    std::string error_;
};

// `count` records of at least `leastBytes` each: checked against the bytes
// left before anything is allocated, so a damaged count never sizes an
// allocation; then an array of count zeroed records (null for none), stored
// with its count at once so the caller releases whatever follows; then each
// record read in turn by readRecord(index, record). False at the first record
// that fails, or when the block is short or no memory is left.
template <typename Record, typename ReadRecord>
bool ZAV_Ms3d_ReadRecords(ZAV_Ms3d_FieldReader& in, uint16_t count, size_t leastBytes, Record*& records,
                          uint16_t& stored, ReadRecord readRecord) {
    if (!in.Require(count, leastBytes))
        return false;
    if (count && !(records = static_cast<Record*>(calloc(count, sizeof(Record)))))
        return in.Fail("out of memory");
    stored = count;
    for (int i = 0; i < count; ++i)
        if (!readRecord(i, records[i]))
            return false;
    return true;
}

// A section of MS3D and G3d models: a u16 count, then its records
// (ZAV_Ms3d_ReadRecords). `name` is the section's, for the error line.
template <typename Record, typename ReadRecord>
bool ZAV_Ms3d_ReadSection(ZAV_Ms3d_FieldReader& in, const char* name, size_t leastBytes, Record*& records,
                          uint16_t& stored, ReadRecord readRecord) {
    in.Section(name);
    const uint16_t count = in.U16();
    return ZAV_Ms3d_ReadRecords(in, count, leastBytes, records, stored, readRecord);
}

// count keys into a new array (null for none), each time multiplied by
// timeScale (MS3D stores seconds, the engine's own files frames). Fails the
// reader, leaving keys alone, when the block ends before them or no memory is left.
bool ZAV_Ms3d_ReadKeys(ZAV_Ms3d_FieldReader& in, uint16_t count, float timeScale, ms3d_key_t*& keys);

// The end of a joint record as MS3D and G3d models store it: the rest
// rotation and position, the rotation and position key counts, then the
// rotation keys and the position keys (ZAV_Ms3d_ReadKeys). Makes the joint's
// key block when it has none. Both counts are checked against the block
// before anything is allocated for them.
bool ZAV_Ms3d_ReadJointMotion(ZAV_Ms3d_FieldReader& in, ms3d_joint_t& joint, float timeScale);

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
// gzip passes through as it is). cannotOpen: no file there, or a folder.
// damaged: the file cannot be read to its end, the compressed data is corrupt
// or ends before its end, or no memory is left for it; out is then empty.
ZAV_Ms3d_ReadResult ZAV_Ms3d_ReadFile(const char* path, bool gzip, std::vector<unsigned char>& out);
