// Map 6, the airplane's map, until it has ground of its own: map 01's files
// laid out under map 6's names. A file map 6 already has is never replaced,
// so map 6's own stage, which runs later and writes over these, wins. The
// stage runs after every other stage of map 01 (stages run in file-name order).
#include <filesystem>
#include <string>
#include <system_error>

#include "datagen.h"

namespace datagen {

namespace {

namespace fs = std::filesystem;

// Copies `from` (a file or a folder tree) to `to`, file by file, leaving
// every file that is already there alone.
void CopyMissing(const Context& context, const std::string& from, const std::string& to) {
    const fs::path source = OutputPath(context, from);
    const fs::path target = OutputPath(context, to);
    std::error_code error;
    if (fs::is_regular_file(source, error)) {
        if (!fs::exists(target, error)) {
            fs::create_directories(target.parent_path(), error);
            fs::copy_file(source, target, error);
        }
        return;
    }
    if (!fs::is_directory(source, error))
        return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const fs::path relative = fs::relative(entry.path(), source, error);
        const fs::path out = target / relative;
        if (fs::exists(out, error))
            continue;
        fs::create_directories(out.parent_path(), error);
        fs::copy_file(entry.path(), out, error);
    }
}

void WriteMap06StandIn(const Context& context) {
    CopyMissing(context, "gfx/maps/map01", "gfx/maps/map06");
    CopyMissing(context, "gfx/maps/heightmap01.png", "gfx/maps/heightmap06.png");
    CopyMissing(context, "gfx/logo/w1.dds", "gfx/logo/w6.dds");
    CopyMissing(context, "data/eng/map01", "data/eng/map06");
    CopyMissing(context, "data/program/map01", "data/program/map06");
}

}  // namespace

}  // namespace datagen

DATAGEN_STAGE(map06_standin, datagen::WriteMap06StandIn);
