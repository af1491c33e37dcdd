// Feeds arbitrary bytes, as a building model's joint comment, to the scanners
// of building walkers: the walker's point count and person, and its points.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "missions/walkers.h"
#include "shell/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WalkerBuildingComment walker;
    WalkerScanBuildingComment(text.c_str(), &walker);
    int groups = 0;
    WalkerScanBuildingPoints(text.c_str(), [&](const WalkerBuildingPoint&) { ++groups; });
    // Every group takes at least three tokens, and tokens are at least a byte
    // each with a separator between.
    if (groups < 0 || static_cast<size_t>(groups) * 3 > size)
        abort();
    return 0;
}
