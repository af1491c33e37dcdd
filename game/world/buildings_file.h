// "bdgs.ini", the placed buildings of a map: a little-endian int32 count N,
// then per building an int32 model slot and the 16 float32 of its matrix in
// dMatrix order (rows front, up, right, position; x, y, z, w each). No header,
// 4 + 68 N bytes in all.
//
// Bytes to entries and back, with no file, log or engine in sight, so the
// game and the data generator read and write the one layout the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kBuildingFileHeaderBytes = 4;
constexpr size_t kBuildingFileEntryBytes = 4 + 16 * 4;
constexpr int kBuildingFileMaxEntries = 3000;  // the building table's capacity
constexpr int kBuildingFileModelSlots = 300;   // model slots a `typ` may name

struct BuildingFileEntry {
    int32_t typ = 0;
    float matrix[16] = {};
};

// Why an entry of the file was left out.
enum class BuildingFileSkip {
    ModelOutOfRange,  // typ outside 0..299
    MatrixNotFinite,  // a NaN or infinite matrix element
};

struct BuildingFileSkipped {
    int index;  // the entry's place in the file
    int32_t typ;
    BuildingFileSkip why;
};

struct BuildingFileContents {
    std::vector<BuildingFileEntry> entries;  // the usable entries, in file order
    bool hasCount = false;        // the file holds at least the count
    int32_t declaredCount = 0;    // N as stored
    size_t entriesPresent = 0;    // whole entries the bytes hold
    bool lengthAgrees = false;    // the bytes are exactly the 4 + 68 N that N promises
    std::vector<BuildingFileSkipped> skipped;
};

// Reads at most min(N, whole entries present, 3000) entries and keeps those
// whose typ is 0..299 and whose matrix is finite; everything it drops is told
// in the result. Never reads past `size`.
BuildingFileContents DecodeBuildingFile(const unsigned char* data, size_t size);

// The file's bytes for these entries, N being their count.
std::vector<unsigned char> EncodeBuildingFile(const std::vector<BuildingFileEntry>& entries);
