// Feeds arbitrary bytes to the "bdgs.ini" decoder and checks what it keeps:
// never more than the table holds, only usable entries, every entry read
// either kept or told as skipped, and the kept ones written and read again
// unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "world/buildings_file.h"

namespace {

bool Usable(const BuildingFileEntry& e) {
    if (e.typ < 0 || e.typ >= kBuildingFileModelSlots)
        return false;
    for (float v : e.matrix)
        if (!std::isfinite(v))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const BuildingFileContents c = DecodeBuildingFile(data, size);
    const size_t read = c.entries.size() + c.skipped.size();
    if (read > size_t(kBuildingFileMaxEntries) || read > c.entriesPresent ||
        (c.declaredCount >= 0 && read > size_t(c.declaredCount)))
        abort();
    for (const BuildingFileEntry& e : c.entries)
        if (!Usable(e))
            abort();

    const std::vector<unsigned char> bytes = EncodeBuildingFile(c.entries);
    const BuildingFileContents again = DecodeBuildingFile(bytes.data(), bytes.size());
    if (!again.lengthAgrees || !again.skipped.empty() || again.entries.size() != c.entries.size())
        abort();
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (again.entries[i].typ != c.entries[i].typ ||
            memcmp(again.entries[i].matrix, c.entries[i].matrix, sizeof c.entries[i].matrix) != 0)
            abort();
    return 0;
}
