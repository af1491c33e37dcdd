// Binary fields, joint keys and whole files of the model system's formats.
#include "model/zav_ms3d_io.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "sys_files.h"
#include "core/zav_endian.h"
#include "core/zav_gzip.h"
#include "model/zav_ms3d_model.h"

// ---- reading fields -----------------------------------------------------------------------

bool ZAV_Ms3d_FieldReader::Fail(const std::string& why) {
    // The first failure keeps its message, since later ones tend to follow from it. The constant
    // false lets callers fail and return in one statement.
    if (!failed_)
        error_ = why;
    failed_ = true;
    return false;
}

bool ZAV_Ms3d_FieldReader::FailAtEnd() {
    return Fail(section_ ? std::string("the file ends inside the ") + section_ : "the file ends early");
}

const unsigned char* ZAV_Ms3d_FieldReader::Overrun() {
    // The reader may have failed earlier for another reason; that message stays, and the caller
    // gets null either way.
    if (!failed_)
        FailAtEnd();
    return nullptr;
}

void ZAV_Ms3d_FieldReader::FixedText(char* out, size_t width) {
    // Emptied first, so a failed read still leaves a valid string. width must be at least 1.
    out[0] = 0;
    const unsigned char* p = Take(width);
    if (!p)
        return;
    // One byte is kept for the terminator: a 32-byte field with no zero in it yields its first 31
    // characters.
    const size_t length = strnlen(reinterpret_cast<const char*>(p), width - 1);
    memcpy(out, p, length);
    out[length] = 0;
}

// On success with a positive length, out is a malloc block that the caller must free. A length of
// 0 succeeds with out null.
bool ZAV_Ms3d_FieldReader::SizedText(int32_t length, char*& out) {
    out = nullptr;
    if (failed_)
        return false;
    // Tested before the allocation, so a damaged length cannot ask for more memory than the file
    // has bytes.
    if (length < 0 || static_cast<size_t>(length) > Remaining())
        return Fail("a text of " + std::to_string(length) + " bytes does not fit the file");
    if (length == 0)
        return true;
    out = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!out)
        return Fail("out of memory");
    memcpy(out, Take(static_cast<size_t>(length)), static_cast<size_t>(length));
    // A stored text may end in its zero, but nothing makes a damaged file keep it.
    out[length] = 0;
    return true;
}

// ---- joint keys ---------------------------------------------------------------------------

bool ZAV_Ms3d_ReadKeys(ZAV_Ms3d_FieldReader& in, uint16_t count, float timeScale, ms3d_key_t*& keys) {
    // The whole list is checked before it is allocated, so the loop below needs no test for each
    // key.
    if (!in.Require(count, kMs3dKeyframeSize))
        return false;
    // malloc(0) may return null, which would be taken for a lack of memory.
    if (count == 0) {
        keys = nullptr;
        return true;
    }
    auto* read = static_cast<ms3d_key_t*>(malloc(count * sizeof(ms3d_key_t)));
    if (!read)
        return in.Fail("out of memory");
    for (int k = 0; k < count; ++k) {
        read[k].time = in.F32();
        // A scale of 1 keeps the stored bits, whatever they are.
        if (timeScale != 1)
            read[k].time *= timeScale;
        in.F32s(read[k].value, 3);
    }
    // Handed over only once filled; on the failures above, the caller's pointer is unchanged.
    keys = read;
    return true;
}

bool ZAV_Ms3d_ReadJointMotion(ZAV_Ms3d_FieldReader& in, ms3d_joint_t& joint, float timeScale) {
    in.F32s(joint.rotation, 3);
    in.F32s(joint.position, 3);
    const uint16_t rotationKeys = in.U16();
    const uint16_t positionKeys = in.U16();
    // One test covers all the reads above, because a failure stays set until it is looked at here.
    if (in.Failed())
        return false;
    // Both lists are checked together so that the message can name the joint. The sum is made in
    // size_t: two full counts come to 131070, beyond 16 bits.
    if (!in.Holds(static_cast<size_t>(rotationKeys) + positionKeys, kMs3dKeyframeSize))
        return in.Fail(std::string("the file ends inside the keys of joint ") + (joint.name ? joint.name : ""));
    // An existing block is reused. A new one is zeroed, so if a key list fails the joint still
    // holds null arrays and zero counts that ZAV_Ms3d_FreeKeyFrames can release.
    if (!joint.keys && !(joint.keys = static_cast<ms3d_JointKeyFrame_t*>(calloc(1, sizeof(ms3d_JointKeyFrame_t)))))
        return in.Fail("out of memory");
    ms3d_JointKeyFrame_t& keys = *joint.keys;
    if (!ZAV_Ms3d_ReadKeys(in, rotationKeys, timeScale, keys.rotationKeys))
        return false;
    // Each count is set after its array is in place, so a failed list does not leave a new count
    // without its keys.
    keys.numRotationKeys = rotationKeys;
    if (!ZAV_Ms3d_ReadKeys(in, positionKeys, timeScale, keys.positionKeys))
        return false;
    keys.numPositionKeys = positionKeys;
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

// At least one zero always follows the text, as FixedText expects. "abc" in a width of 8 is three
// bytes and five zeros; a null text is all zeros. width must be at least 1.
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
    // The stored length includes the terminating zero: "abc" is written as 4 and four bytes. An
    // empty string is 1 and a zero byte, so SizedText reads it back as an empty string, while a
    // null text comes back null.
    const size_t length = strlen(text) + 1;
    I32(static_cast<int32_t>(length));
    Bytes(text, length);
}

// ---- whole files --------------------------------------------------------------------------

namespace {


bool WriteGzip(const char* path, const std::vector<unsigned char>& bytes) {
    ZAV_GzipStream out(path, "wb");
    if (!out)
        return false;
    bool ok = true;
    // gzwrite takes an unsigned length and reports an int: write in slices.
    constexpr size_t kSlice = 1u << 20;
    // 2.5 MiB goes out as two full slices and one of half a MiB; a short write ends the loop.
    for (size_t at = 0; ok && at < bytes.size(); at += kSlice) {
        const unsigned n = static_cast<unsigned>(std::min(kSlice, bytes.size() - at));
        ok = gzwrite(out.get(), bytes.data() + at, n) == static_cast<int>(n);
    }
    // Close comes first so that it runs even after a failed write. Its result counts too, since
    // zlib may still hold buffered data until then.
    return out.Close() && ok;
}

ZAV_Ms3d_ReadResult ReadGzip(const char* path, std::vector<unsigned char>& out) {
    // gzopen takes a folder and fails only at the first read.
    if (Sys_StatPath(path).isDirectory)
        return ZAV_Ms3d_ReadResult::cannotOpen;
    // zlib passes a file without a gzip header through unchanged, so such a file is not refused
    // here.
    ZAV_GzipStream in(path, "rb");
    if (!in)
        return ZAV_Ms3d_ReadResult::cannotOpen;
    // The inflated size is known only at the end: read in chunks.
    constexpr size_t kChunk = 64 * 1024;
    try {
        for (;;) {
            const size_t at = out.size();
            out.resize(at + kChunk);
            const int got = gzread(in.get(), out.data() + at, kChunk);
            if (got < 0)
                return ZAV_Ms3d_ReadResult::damaged;
            // Cuts the chunk back to what arrived, before the test for the end, so the last empty
            // read leaves no padding. 100000 bytes arrive as 65536, 34464 and 0.
            out.resize(at + static_cast<size_t>(got));
            if (got == 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as damage, because the file was there and did open.
        return ZAV_Ms3d_ReadResult::damaged;
    }
    // A stream cut short reads as far as it goes; only its close says so.
    return in.Close() ? ZAV_Ms3d_ReadResult::ok : ZAV_Ms3d_ReadResult::damaged;
}

ZAV_Ms3d_ReadResult ReadPlain(const char* path, std::vector<unsigned char>& out) {
    switch (Sys_ReadWholeFile(path, out)) {
    case Sys_ReadResult::Ok:
        return ZAV_Ms3d_ReadResult::ok;
    case Sys_ReadResult::NotFound:
    case Sys_ReadResult::NotAFile:
        return ZAV_Ms3d_ReadResult::cannotOpen;
    // The file exists but its contents cannot be had, which callers must be able to tell from a
    // missing file.
    case Sys_ReadResult::TooLarge:
    case Sys_ReadResult::ReadError:
        break;
    }
    return ZAV_Ms3d_ReadResult::damaged;
}

}  // namespace

bool ZAV_Ms3d_WriteFile(const char* path, const std::vector<unsigned char>& bytes, bool gzip) {
    if (!path)
        return false;
    if (!gzip)
        return Sys_WriteFileReplacing(path, bytes.data(), bytes.size()).ok();
    // The compressed stream goes to a temporary path, not to path itself, so a failure halfway
    // does not leave a partial stream in the old file's place.
    return Sys_WriteReplacing(path, [&bytes](const char* temporary) { return WriteGzip(temporary, bytes); }).ok();
}

ZAV_Ms3d_ReadResult ZAV_Ms3d_ReadFile(const char* path, bool gzip, std::vector<unsigned char>& out) {
    out.clear();
    if (!path)
        return ZAV_Ms3d_ReadResult::cannotOpen;
    const ZAV_Ms3d_ReadResult result = gzip ? ReadGzip(path, out) : ReadPlain(path, out);
    // Either reader may have filled part of out before failing; callers get the whole contents or
    // an empty vector.
    if (result != ZAV_Ms3d_ReadResult::ok)
        out.clear();
    return result;
}
