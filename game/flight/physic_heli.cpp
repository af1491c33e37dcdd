// The flown helicopter's bodies. For now the record and the operations the
// level build calls, which build nothing yet.
#include "physic.h"

ZAV_Helicopter g_helicopter;

void HelicopterCreate(ZAV_Ms3d_model* /*model*/, float /*x*/, float /*y*/, float /*z*/, float /*rot*/,
                      float /*mass*/) {}

void HelicopterDelete() {}

void HelicopterReset() {}

void HelicopterDifficult(bool /*difficult*/) {}
