// The model system's module-wide switches, colour override, polygon counter
// and shader hooks.
#include <cstring>

#include "model/zav_ms3d_model.h"

// Zero-initialised: every switch is off until ZAV_Ms3d_Init.
ms3d_data_t g_ms3d_data;
// Runs on across draws and models until ZAV_Ms3d_ResetPolygonCounter. Immediate-mode shadow
// volumes add one per side quad and, with caps, one per triangle of the group; volumes drawn from
// buffers add nothing.
int ZAV_Ms3d_PolygonsCounter = 0;

namespace {

// The size comes from the destination, so rgba must hold at least as many floats as colorValue.
// The values are copied, and the caller's array may go away afterwards.
void SetColorValue(const float* rgba) { memcpy(g_ms3d_data.colorValue, rgba, sizeof(g_ms3d_data.colorValue)); }

}  // namespace

// Sets defaults for new models to load under. The bone-id and weight buffer switches, the matrices
// and the texture names are not touched here and keep their earlier values.
void ZAV_Ms3d_Init(bool useVBO) {
    g_ms3d_data.lod = true;
    g_ms3d_data.vbo = useVBO;
    // Shadow volumes start out following the general buffer choice, but ZAV_Ms3d_EnableShadowVBO
    // can change them separately later.
    g_ms3d_data.shadowVBO = useVBO;
    g_ms3d_data.shaderMode = false;
    g_ms3d_data.textured = 1;
    g_ms3d_data.envMode = false;
    g_ms3d_data.shadow = false;
    g_ms3d_data.shadowCache = false;
    g_ms3d_data.blend = true;
    ZAV_Ms3d_FreeColor();
    g_ms3d_data.updateAnimationMode = false;
    g_ms3d_data.programBeg = nullptr;
    g_ms3d_data.programEnd = nullptr;
    g_ms3d_data.transition = true;
    g_ms3d_data.transitionSpeed = 0.075f;
}

// Models stay loaded: their owners unload them.
void ZAV_Ms3d_Free() {
    // Only these switches and the colour go back; LOD, shadow, blend and transition settings stay
    // as they were.
    g_ms3d_data.vbo = false;
    g_ms3d_data.shaderMode = false;
    g_ms3d_data.textured = 1;
    g_ms3d_data.envMode = false;
    ZAV_Ms3d_FreeColor();
}

// The on/off pairs below share one name and differ only by argument: EnableLOD(true) sets the
// switch, while EnableLOD() merely reads it and enables nothing.
void ZAV_Ms3d_EnableLOD(bool on) { g_ms3d_data.lod = on; }
bool ZAV_Ms3d_EnableLOD() { return g_ms3d_data.lod; }
void ZAV_Ms3d_SetShaderMode(bool on) { g_ms3d_data.shaderMode = on; }
bool ZAV_Ms3d_GetShaderMode() { return g_ms3d_data.shaderMode; }
void ZAV_Ms3d_SetEnvMode(bool on) { g_ms3d_data.envMode = on; }
bool ZAV_Ms3d_GetEnvMode() { return g_ms3d_data.envMode; }
// Must be on when a model reaches BuildShadowData, which otherwise returns without building faces
// or neighbours. The update and render calls test it again.
void ZAV_Ms3d_EnableShadow(bool on) { g_ms3d_data.shadow = on; }
bool ZAV_Ms3d_EnableShadow() { return g_ms3d_data.shadow; }
void ZAV_Ms3d_EnableShadowCache(bool on) { g_ms3d_data.shadowCache = on; }
bool ZAV_Ms3d_EnableShadowCache() { return g_ms3d_data.shadowCache; }
// Choose this before the shadow update: the update fills the buffers that RenderShadow later
// draws. When off, the update only marks the triangles facing the light and the volume is built
// while drawing.
void ZAV_Ms3d_EnableShadowVBO(bool on) { g_ms3d_data.shadowVBO = on; }
bool ZAV_Ms3d_EnableShadowVBO() { return g_ms3d_data.shadowVBO; }
// Read while a group's arrays are uploaded, so a change affects only models set up afterwards. The
// weight switch below works the same way and is independent of this one.
void ZAV_Ms3d_EnableBoneIdVBO(bool on) { g_ms3d_data.boneIdVBO = on; }
bool ZAV_Ms3d_EnableBoneIdVBO() { return g_ms3d_data.boneIdVBO; }
void ZAV_Ms3d_EnableWeightVBO(bool on) { g_ms3d_data.weightVBO = on; }
bool ZAV_Ms3d_EnableWeightVBO() { return g_ms3d_data.weightVBO; }
void ZAV_Ms3d_SetUpdateAnimationMode(bool on) { g_ms3d_data.updateAnimationMode = on; }
bool ZAV_Ms3d_GetUpdateAnimationMode() { return g_ms3d_data.updateAnimationMode; }
void ZAV_Ms3d_EnableTransition(bool on) { g_ms3d_data.transition = on; }
bool ZAV_Ms3d_EnableTransition() { return g_ms3d_data.transition; }
void ZAV_Ms3d_SetTransitionSpeed(float speed) { g_ms3d_data.transitionSpeed = speed; }
float ZAV_Ms3d_GetTransitionSpeed() { return g_ms3d_data.transitionSpeed; }
// Going through signed char keeps a negative level negative on platforms where plain char is
// unsigned.
void ZAV_Ms3d_Textured(char level) { g_ms3d_data.textured = static_cast<signed char>(level); }
char ZAV_Ms3d_Textured() { return static_cast<char>(g_ms3d_data.textured); }
void ZAV_Ms3d_EnableBlend(bool on) { g_ms3d_data.blend = on; }
bool ZAV_Ms3d_EnableBlend() { return g_ms3d_data.blend; }

// Both matrices are copied whole and neither pointer may be null. A later change to the caller's
// arrays has no effect until this is called again.
void ZAV_Ms3d_SetModelViewMatrix(float* first, float* second) {
    memcpy(g_ms3d_data.modelViewMatrix, first, sizeof(g_ms3d_data.modelViewMatrix));
    memcpy(g_ms3d_data.cubeMapMatrix, second, sizeof(g_ms3d_data.cubeMapMatrix));
}

void ZAV_Ms3d_SetRefraction(GLuint texture) { g_ms3d_data.refraction = texture; }
void ZAV_Ms3d_SetShadowMapPCF(GLuint texture) { g_ms3d_data.shadowMapPCF = texture; }
// Used for groups whose material has no begin hook of its own. Null switches it off, and
// ZAV_Ms3d_Init clears it.
void ZAV_Ms3d_AssignCustomShaderProgramBeg(ms3d_program_fn fn) { g_ms3d_data.programBeg = fn; }
void ZAV_Ms3d_AssignCustomShaderProgramEnd(ms3d_program_fn fn) { g_ms3d_data.programEnd = fn; }

void ZAV_Ms3d_ForceColor(float* rgba) {
    g_ms3d_data.colorOverride = true;
    g_ms3d_data.colorMultiply = false;
    SetColorValue(rgba);
}

// Differs from ZAV_Ms3d_ForceColor only in the multiply flag. The two share one stored colour, so
// the later call wins.
void ZAV_Ms3d_MultColor(float* rgba) {
    g_ms3d_data.colorOverride = true;
    g_ms3d_data.colorMultiply = true;
    SetColorValue(rgba);
}

void ZAV_Ms3d_FreeColor() {
    static const float kWhite[4] = {1, 1, 1, 1};
    g_ms3d_data.colorOverride = false;
    g_ms3d_data.colorMultiply = false;
    // White is the neutral factor, so the stored value changes nothing even if it is multiplied
    // in.
    SetColorValue(kWhite);
}

void ZAV_Ms3d_ResetPolygonCounter() { ZAV_Ms3d_PolygonsCounter = 0; }
int ZAV_Ms3d_GetPolygonCounter() { return ZAV_Ms3d_PolygonsCounter; }

float ZAV_Ms3d_dotProduct(float3_t a, float3_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// w is ignored: (1, 2, 3) with (4, 5, 6, 7) gives 4 + 10 + 18 = 32. For a plane, the distance term
// has to be added separately.
float ZAV_Ms3d_dotProduct(float3_t a, float4_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Right-handed and order-dependent: x axis by y axis gives (0, 0, 1), and swapping them gives (0,
// 0, -1). The w of b is ignored.
float3_t ZAV_Ms3d_crossProduct(float3_t a, float4_t b) {
    return float3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- per-model hooks ------------------------------------------------------------

void ZAV_Ms3d_model::AssignUserShaderProgramBeg(int material, ms3d_program_fn fn) {
    // A bad index, or a model without materials, is ignored silently. Passing null as fn hands the
    // material back to the global hook.
    if (m_materials && material >= 0 && material < m_numMaterials)
        m_materials[material].shader.program_beg = fn;
}

void ZAV_Ms3d_model::AssignUserShaderProgramEnd(int material, ms3d_program_fn fn) {
    if (m_materials && material >= 0 && material < m_numMaterials)
        m_materials[material].shader.program_end = fn;
}

// A material's own hook replaces the global one; it never runs beside it.
void ZAV_Ms3d_model::UserShaderProgramBeg(ms3d_group_t* group) {
    // The material is null when the group's material index fits no material; such a group still
    // gets the global hook.
    if (group->material && group->material->shader.program_beg)
        group->material->shader.program_beg(group);
    else if (g_ms3d_data.programBeg)
        g_ms3d_data.programBeg(group);
}

// Chosen independently of the begin hook: a material that sets only a begin hook is paired with
// the global end hook.
void ZAV_Ms3d_model::UserShaderProgramEnd(ms3d_group_t* group) {
    if (group->material && group->material->shader.program_end)
        group->material->shader.program_end(group);
    else if (g_ms3d_data.programEnd)
        g_ms3d_data.programEnd(group);
}
