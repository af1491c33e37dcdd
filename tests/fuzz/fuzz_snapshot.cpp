// Feeds arbitrary bytes to the snapshot reader on a small level in memory (a
// mission part of three targets, two ships, two movable buildings). A file the
// reader accepts is applied and must write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flight/physic_snapshot.h"
#include "missions/missions.h"
#include "snapshot_level.h"

namespace {

std::unique_ptr<koravel_test::SnapshotLevel> g_level;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    char folder[] = "/tmp/fuzz_snapshot_XXXXXX";
    if (!mkdtemp(folder))
        abort();
    g_level = std::make_unique<koravel_test::SnapshotLevel>(folder);
    if (!g_level->ok())
        abort();
    std::filesystem::remove_all(folder);  // the models are loaded
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZAV_MemData read;
    std::string fault;
    if (!MemDataFromBytes(data, size, read, fault))
        return 0;
    if (!QuickLoad(&read))
        abort();
    // What was accepted writes back byte for byte but for the pads.
    const std::vector<unsigned char> written = MemDataToBytes(read);
    ZAV_MemData again;
    if (written.size() != size || !MemDataFromBytes(written.data(), written.size(), again, fault) ||
        MemDataToBytes(again) != written)
        abort();
    // The next input meets the same mission.
    g_mission.m_num = koravel_test::SnapshotLevel::kMission;
    g_mission.m_part_num = 0;
    g_mission_in_progress = true;
    return 0;
}
