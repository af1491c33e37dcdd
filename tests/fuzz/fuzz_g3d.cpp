// Feeds arbitrary bytes to the G3d reader as a model file. A model it accepts
// must hold only indices inside its arrays and only terminated texts (every
// one is touched here, so the sanitizers see any that is not), and must
// export to a file that imports again alike.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model_fuzzing.h"
#include "model/zav_ms3d_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = model_fuzzing::ScratchFolder("g3d");
    const std::string input = folder + "/input.g3d";
    const std::string saved = folder + "/saved.g3d";
    model_fuzzing::WriteFile(input, data, size);

    ZAV_Ms3d_model model;
    if (!model.Import_G3d(input.c_str()))
        return 0;
    volatile float sink = model_fuzzing::TouchModel(model);
    (void)sink;
    if (!model.Export_G3d(saved.c_str()))
        abort();
    ZAV_Ms3d_model again;
    if (!again.Import_G3d(saved.c_str()) || again.GetNumTriangles() != model.GetNumTriangles() ||
        again.GetNumGroups() != model.GetNumGroups() || again.GetNumMaterials() != model.GetNumMaterials() ||
        again.GetNumJoints() != model.GetNumJoints())
        abort();
    return 0;
}
