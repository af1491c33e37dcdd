// The "bdgs.ini" codec: see buildings_file.h for the layout.
#include "world/buildings_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns the file's bytes into checked entries and back, one byte at a time, so the host's byte
// order and alignment do not matter. Integers and floats pass through the same 32-bit helpers as
// bit patterns. Decoding limits the entry count by the bytes at hand before it reads, then sorts
// each entry into kept or skipped; encoding writes what it is given, unchecked.
uint32_t ReadUint32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t ReadInt32(const unsigned char* p) {
    const uint32_t bits = ReadUint32(p);
    int32_t value;
    memcpy(&value, &bits, 4);
    return value;
}

float ReadFloat(const unsigned char* p) {
    const uint32_t bits = ReadUint32(p);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// Lowest byte first: 3000, or 0x0BB8, is written as B8 0B 00 00.
void PutUint32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutInt32(std::vector<unsigned char>& out, int32_t v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutUint32(out, bits);
}

void PutFloat(std::vector<unsigned char>& out, float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutUint32(out, bits);
}

bool AllFinite(const float (&matrix)[16]) {
    return std::all_of(std::begin(matrix), std::end(matrix), [](float v) { return std::isfinite(v); });
}

}  // namespace

BuildingFileContents DecodeBuildingFile(const unsigned char* data, size_t size) {
    BuildingFileContents contents;
    // The result keeps its defaults, and hasCount = false tells the caller that nothing was read.
    if (!data || size < kBuildingFileHeaderBytes)
        return contents;
    contents.hasCount = true;
    contents.declaredCount = ReadInt32(data);
    const size_t body = size - kBuildingFileHeaderBytes;
    contents.entriesPresent = body / kBuildingFileEntryBytes;
    // The sign is tested before the cast to size_t. With N = 2 the file must have 140 bytes; at
    // 150 the 10 left over make this false, yet both entries are still read.
    contents.lengthAgrees = contents.declaredCount >= 0 && body % kBuildingFileEntryBytes == 0 &&
                            contents.entriesPresent == size_t(contents.declaredCount);

    // A negative count becomes 0; cast directly it would turn into a huge one.
    const size_t declared = contents.declaredCount > 0 ? size_t(contents.declaredCount) : 0;
    const size_t count = std::min({declared, contents.entriesPresent, size_t(kBuildingFileMaxEntries)});
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + kBuildingFileHeaderBytes + i * kBuildingFileEntryBytes;
        BuildingFileEntry entry;
        entry.typ = ReadInt32(p);
        for (int k = 0; k < 16; ++k)
            entry.matrix[k] = ReadFloat(p + 4 + 4 * k);
        // The model is checked first, so an entry with both faults is listed once, as out of
        // range. The index is the place in the file, which differs from the place in entries after
        // a skip.
        if (entry.typ < 0 || entry.typ >= kBuildingFileModelSlots)
            contents.skipped.push_back({int(i), entry.typ, BuildingFileSkip::ModelOutOfRange});
        else if (!AllFinite(entry.matrix))
            contents.skipped.push_back({int(i), entry.typ, BuildingFileSkip::MatrixNotFinite});
        else
            contents.entries.push_back(entry);
    }
    return contents;
}

std::vector<unsigned char> EncodeBuildingFile(const std::vector<BuildingFileEntry>& entries) {
    std::vector<unsigned char> out;
    out.reserve(kBuildingFileHeaderBytes + entries.size() * kBuildingFileEntryBytes);
    PutInt32(out, int32_t(entries.size()));
    for (const BuildingFileEntry& entry : entries) {
        PutInt32(out, entry.typ);
        for (float v : entry.matrix)
            PutFloat(out, v);
    }
    return out;
}
