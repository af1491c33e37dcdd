// Feeds arbitrary text to the reader of a helicopter type's "vehicle.ini": it
// must end at the end of the text and leave the name terminated within its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "flight/vehicles.h"
#include "shell/texts.h"
#include "text_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text = AsTextModeReadsIt(data, size);
    vehicles record{};
    ParseVehicleIni(reinterpret_cast<const char*>(text.data()), text.size(), &record);
    if (memchr(record.name, 0, sizeof(record.name)) == nullptr)
        abort();
    return 0;
}
