// Feeds arbitrary bytes to the "_phy.ini" reader, as a memory block and as a
// file, and checks that both forms agree: every value read is the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "physics/zav_physiccontrol.h"

namespace {

// The file form opens its file in text mode, so only text without carriage
// returns reads the same both ways.
bool HasCarriageReturn(const uint8_t* data, size_t size) { return memchr(data, '\r', size) != nullptr; }

std::string ScratchFile() {
    static const std::string path = "/tmp/fuzz_phy_ini_" + std::to_string(getpid()) + "_phy.ini";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZAV_PhysicControlDefinition fromMemory;
    if (!fromMemory.Load(reinterpret_cast<const char*>(data), static_cast<int>(size)))
        abort();
    if (HasCarriageReturn(data, size))
        return 0;

    FILE* file = fopen(ScratchFile().c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    ZAV_PhysicControlDefinition fromFile;
    const bool read = fromFile.Load(ScratchFile().c_str());
    remove(ScratchFile().c_str());
    if (!read || memcmp(&fromFile.m_data, &fromMemory.m_data, sizeof(fromMemory.m_data)) != 0)
        abort();
    return 0;
}
