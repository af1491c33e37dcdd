// Little-endian, fixed-width reading and writing of binary file fields.
// Every binary format of the engine is defined field by field in little-endian
// order; never read or write a `long` (it is 64-bit here).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// Built from single bytes, so neither the host's byte order nor the alignment of p matters: bytes
// 34 12 give 0x1234.
inline uint16_t ZAV_GetLE16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ZAV_GetLE32(const unsigned char* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Keeps the bit pattern, so FF FF FF FF reads as -1.
inline int32_t ZAV_GetLEInt32(const unsigned char* p) { return static_cast<int32_t>(ZAV_GetLE32(p)); }
inline float ZAV_GetLEFloat(const unsigned char* p) {
    const uint32_t bits = ZAV_GetLE32(p);
    float value;
    // Copies the bits instead of converting the number: 00 00 80 3F becomes 1.0, where a cast
    // would give 1065353216.
    memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void ZAV_PutLE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void ZAV_PutLE32(unsigned char* p, uint32_t v) {
    // Shifts of 0, 8, 16 and 24 put the lowest byte first.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void ZAV_PutLEInt32(unsigned char* p, int32_t v) { ZAV_PutLE32(p, static_cast<uint32_t>(v)); }
inline void ZAV_PutLEFloat(unsigned char* p, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    ZAV_PutLE32(p, bits);
}

// Big-endian fields, for the formats that come from big-endian machines (IFF, SGI).
inline uint16_t ZAV_GetBE16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// The mirror of ZAV_GetLE32: bytes 12 34 56 78 give 0x12345678.
inline uint32_t ZAV_GetBE32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void ZAV_PutBE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void ZAV_PutBE32(unsigned char* p, uint32_t v) {
    // Shifts run 24, 16, 8, 0, so the highest byte lands at p[0].
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Stream forms: false on a short read or a failed write.
inline bool ZAV_ReadU8(FILE* f, uint8_t& v) { return fread(&v, 1, 1, f) == 1; }
// The readers below leave v unchanged on failure, but bytes already consumed stay consumed, so a
// caller can't simply retry the field.
inline bool ZAV_ReadU16(FILE* f, uint16_t& v) {
    unsigned char b[2];
    if (fread(b, 1, 2, f) != 2)
        return false;
    v = ZAV_GetLE16(b);
    return true;
}
inline bool ZAV_ReadU32(FILE* f, uint32_t& v) {
    unsigned char b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    v = ZAV_GetLE32(b);
    return true;
}
// Reads through an unsigned temporary, so the sign comes from the top bit of the assembled value.
inline bool ZAV_ReadI32(FILE* f, int32_t& v) {
    uint32_t u;
    if (!ZAV_ReadU32(f, u))
        return false;
    v = static_cast<int32_t>(u);
    return true;
}
inline bool ZAV_ReadFloat(FILE* f, float& v) {
    unsigned char b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    v = ZAV_GetLEFloat(b);
    return true;
}
inline bool ZAV_WriteU8(FILE* f, uint8_t v) { return fwrite(&v, 1, 1, f) == 1; }
inline bool ZAV_WriteU16(FILE* f, uint16_t v) {
    unsigned char b[2];
    ZAV_PutLE16(b, v);
    return fwrite(b, 1, 2, f) == 2;
}
// The bytes are laid out in a buffer first, so the file doesn't depend on the host's order. A
// failed write may still have put part of the field in the file.
inline bool ZAV_WriteU32(FILE* f, uint32_t v) {
    unsigned char b[4];
    ZAV_PutLE32(b, v);
    return fwrite(b, 1, 4, f) == 4;
}
inline bool ZAV_WriteI32(FILE* f, int32_t v) { return ZAV_WriteU32(f, static_cast<uint32_t>(v)); }
inline bool ZAV_WriteFloat(FILE* f, float v) {
    unsigned char b[4];
    ZAV_PutLEFloat(b, v);
    return fwrite(b, 1, 4, f) == 4;
}
