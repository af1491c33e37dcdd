// The screen binders: blurs, grading, tone mapping, glow, ambient occlusion,
// motion blur, god rays, lens orbs, glass and searchlight effects and the
// hangar and menu backgrounds. The caller binds the images, draws a screen
// quad and makes program 0 current. Some binders also run the shader clocks.
#include <GL/glew.h>

#include <cstdlib>

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/time_scale.h"
#include "world/postprocess.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/world.h"

// Binders make a program current first and send its values second, because glUniform calls act on
// the current program; where a program is 0, the values are skipped. The arithmetic sits in small
// functions that make no GL calls, and the binders feed them from global settings. The grading and
// menu binders share texCoordOffsets, so each refills it before sending it. Clocks and the
// remembered matrix move on with each call of the function that owns them, not with real frames,
// so an extra call in a frame changes the animation.
float timecs = 0;
float waterdropstimer = 0;
float raintime = 0;
float texCoordOffsets[50] = {};
dMatrix g_pmatrix;  // zero-filled until the first motion-blurred frame

// ---- rules ------------------------------------------------------------------------------

float BlurOffset(float dis) { return dis / 512; }

// Multiplying before the integer division keeps two digits and drops the rest: pixel 333 of 1024
// gives 33300 / 1024 = 32, so 0.32. Pixels outside the image give values below 0 or above 1.
float SunFraction(int pixel, int size) {
    // Whole hundredths: an image size of 0 (before start-up sets it) gives 0.
    if (size == 0)
        return 0;
    return 0.01f * static_cast<float>(100 * pixel / size);
}

// Writes nine of the 25 pairs, at -2, -1 and 0 steps on each axis; the others keep what they held,
// which for texCoordOffsets is zero.
void FillOffsetGrid(float offsets[50], float step, int width, int height) {
    const float xInc = step / static_cast<float>(width);
    const float yInc = step / static_cast<float>(height);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rows are five pairs apart although three are filled: i = 1, j = 2 is pair 7, floats
            // 14 and 15, holding (-xInc, 0).
            offsets[(i * 5 + j) * 2] = static_cast<float>(i - 2) * xInc;
            offsets[(i * 5 + j) * 2 + 1] = static_cast<float>(j - 2) * yInc;
        }
}

// Shrinks as s grows: 0 gives 0.125, 100 gives 0.025, and past 125 the step turns negative, which
// mirrors the grid.
float DofGridStep(float s) { return (0.25f - 0.002f * s) * 0.5f; }

float DofContrast(float efCon, float m) { return (2.2f * efCon + m) * (m + 0.4f); }

void DofColour(float efCon, float m, float r, float g, float b, float out[3]) {
    out[0] = efCon * r + m;
    out[1] = efCon * g + m;
    out[2] = efCon * b + m;
}

// The constants come to desat - 0.2 - 0.025 * hdrBrightness, so desat 1 with brightness 2 gives
// 0.75. Nothing clamps the result.
float DofSaturation(float desat, float hdrBrightness) { return desat + 0.1f - 0.025f * hdrBrightness - 0.3f; }

// Each part is a whole hundredth from 0 to 0.99 for the non-negative numbers rand returns: r1 =
// 1234 puts 0.34 in out[1]. The first number drives the second part.
void MenuNoiseShift(int r1, int r2, float out[2]) {
    out[0] = 0.01f * static_cast<float>(r2 % 100);
    out[1] = 0.01f * static_cast<float>(r1 % 100);
}

// The old matrix is copied out before it is overwritten, and returned by value so that the
// caller's copy survives the change.
dMatrix MotionPrevious(dMatrix& remembered, const dMatrix& thisFrame) {
    const dMatrix given = remembered;
    remembered = thisFrame;
    return given;
}

// ---- binders ----------------------------------------------------------------------------

namespace {

// Program 0 is still bound, so the previous program does not stay current, but false tells the
// caller to send nothing: glUniform calls with no current program are GL errors.
bool Use(unsigned int program) {
    glUseProgram(program);
    return program != 0;
}

// The offset table as the shaders take it: 24 pairs of the 25.
void SetOffsets(int location) { glUniform2fv(location, 24, texCoordOffsets); }

// glUniformMatrix4fv reads sixteen floats from this pointer, so the matrix's rows must lie one
// after another in memory.
const float* Floats(const dMatrix& matrix) { return &matrix[0][0]; }

}  // namespace

void useGAA() { glUseProgram(fx_gaa); }

void useSSAO() { glUseProgram(fx_ssao); }

void useCombination() { glUseProgram(fx_combination); }

namespace {

// Where a program keeps the colour grading's values.
struct GradingLocations {
    // The binders fill this by position, so a change of order here must be repeated in both their
    // lists.
    int con, col, saturation, postcol, brt, toffset;
};

// The grading's offset grid, kept in texCoordOffsets.
void FillGradingGrid() { FillOffsetGrid(texCoordOffsets, DofGridStep(skyboxchange), scwidth, scheight); }

// The grading's values for the current program, with the grid FillGradingGrid
// made; desat weakens the saturation.
void SetGrading(float desat, const GradingLocations& at) {
    glUniform1f(at.con, DofContrast(ef_con, mnoznik));
    float colour[3];
    DofColour(ef_con, mnoznik, col_r, col_g, col_b, colour);
    glUniform3fv(at.col, 1, colour);
    glUniform1f(at.saturation, DofSaturation(desat, hdrbrightness));
    glUniform3fv(at.postcol, 1, postprocesscolorize);
    glUniform1f(at.brt, hdrbrightness);
    // GL copies the table during the call, so a later refill by another binder does not disturb
    // this program's values.
    SetOffsets(at.toffset);
}

// Needs a variant of the tone program current, since the locations are that program's.
void SetToneCurve(bool withOverlay) {
    glUniform1f(g_shader_tone_avgluminance, avgluminance);
    glUniform1f(g_shader_tone_overlayon, withOverlay ? 1.0f : 0.0f);
}

}  // namespace

void useTone(bool withOverlay) {
    if (!UseWithout(&fx_tone, kWithoutGrading | kWithoutGlow))
        return;
    SetToneCurve(withOverlay);
}

void useToneWithGlow() {
    if (!UseWithout(&fx_tone, kWithoutGrading))
        return;
    SetToneCurve(true);
}

void useGradingAndTone(float desat) {
    // Filled before the program is checked, so the shared table changes even when nothing can be
    // bound.
    FillGradingGrid();
    // Only the glow is left out here, so the grading block stays in and needs the values
    // SetGrading sends.
    if (!UseWithout(&fx_tone, kWithoutGlow))
        return;
    SetToneCurve(true);
    SetGrading(desat, {g_shader_tone_con, g_shader_tone_col, g_shader_tone_saturation, g_shader_tone_postcol,
                       g_shader_tone_brt, g_shader_tone_toffset});
}

void useToglow(float power) {
    if (!Use(fx_toglow))
        return;
    glUniform1f(g_shader_toglow_strength, power);
}

void useBlur0(float dis1, float alp) {
    if (!Use(fx_blur0))
        return;
    // This program takes one offset per axis, given equal values here, while useBlur1 and useBlur2
    // send a single number.
    glUniform2f(g_shader_blur0_offset, BlurOffset(dis1), BlurOffset(dis1));
    glUniform1f(g_shader_blur0_alpha, alp);
}

void useBlur1(float dis1, float alpha) {
    if (!Use(fx_blur1))
        return;
    glUniform1f(g_shader_blur1_offset, BlurOffset(dis1));
    glUniform1f(g_shader_blur1_alpha, alpha);
}

void useBlur2(float dis1, float alpha) {
    if (!Use(fx_blur2))
        return;
    glUniform1f(g_shader_blur2_offset, BlurOffset(dis1));
    glUniform1f(g_shader_blur2_alpha, alpha);
}

void useSSBlur1(float dis1) {
    if (!Use(fx_ssblur1))
        return;
    glUniform1f(g_shader_ssblur1_offset, BlurOffset(dis1));
}

void useSSBlur2(float dis1) {
    if (!Use(fx_ssblur2))
        return;
    glUniform1f(g_shader_ssblur2_offset, BlurOffset(dis1));
}

void useDof(float desat) {
    FillGradingGrid();
    if (!Use(fx_dof))
        return;
    SetGrading(desat, {g_shader_dof_con, g_shader_dof_col, g_shader_dof_saturation, g_shader_dof_postcol,
                       g_shader_dof_brt, g_shader_dof_toffset});
}

void useDepth(float dis1) {
    if (!Use(fx_depth))
        return;
    glUniform1f(g_shader_depth_alpha, dis1);
}

void useFinal(float width, float height) {
    if (!Use(fx_final))
        return;
    glUniform2f(g_shader_final_rtwh, width, height);
}

void useMotion() {
    // Runs ahead of the program check so that the history keeps up even without a program. A
    // second call in one frame would get that frame's own g_amatrix back as the previous one.
    const dMatrix previous = MotionPrevious(g_pmatrix, g_amatrix);
    if (!Use(fx_motion))
        return;
    glUniformMatrix4fv(g_shader_motion_prevmatrix, 1, GL_FALSE, Floats(previous));
    glUniformMatrix4fv(g_shader_motion_invmatrix, 1, GL_FALSE, Floats(g_mmatrix));
}

void useRays(float dist, float strength, float ray, int dx, int dy) {
    if (!Use(fx_rays))
        return;
    glUniform1f(g_shader_rays_sampledist, dist);
    glUniform1f(g_shader_rays_samplestrength, strength);
    // The position arrives in pixels and moves in steps of one hundredth of the image.
    glUniform2f(g_shader_rays_sunf, SunFraction(dx, rozmx), SunFraction(dy, rozmy));
    glUniform1f(g_shader_rays_ralpha, ray);
}

void useAlphaRays(float alp) {
    if (!Use(fx_alpharays))
        return;
    glUniform1f(g_shader_alpharays_alpha, alp);
}

void useOrbs(float col, float cut, float x, float y) {
    if (!Use(fx_orbs))
        return;
    glUniform2f(g_shader_orbs_lpos, x, y);
    glUniform1f(g_shader_orbs_col, col);
    glUniform1f(g_shader_orbs_cut, cut);
}

void useOrbsd(float col, float cut) {
    if (!Use(fx_orbsd))
        return;
    glUniform1f(g_shader_orbsd_col, col);
    glUniform1f(g_shader_orbsd_cut, cut);
}

void useSlight(float b1) {
    // Advanced before it is sent, so the first draw already shows one step, and the clock runs
    // even without a program.
    timecs += 0.008f * g_rt;
    if (!Use(fx_slight))
        return;
    glUniform1f(g_shader_slight_timer, timecs);
    glUniform2f(g_shader_slight_bluroffset, b1, b1);
}

// Kept apart from useGlass, so drawing the glass does not change its timer. With g_rt at 1, a
// raintime of 1 reaches 0 after about 100 calls and then goes negative.
void CountRainGlass() { raintime -= 0.01f * g_rt; }

void useGlass() {
    if (!Use(fx_glass))
        return;
    glUniform1f(g_shader_glass_timer, raintime);
}

void useWaterdrops() {
    if (Use(fx_waterdrops))
        glUniform1f(g_shader_waterdrops_timer, waterdropstimer);
    // Advanced after sending, unlike timecs, so a draw shows the value as it stood before this
    // call.
    waterdropstimer += 0.006f * g_rt;
}

void useNoise(float timer) {
    if (!Use(fx_noise))
        return;
    glUniform1f(g_shader_noise_timer, timer);
}

void useTv(float timer) {
    if (!Use(fx_tv))
        return;
    glUniform1f(g_shader_tv_timer, timer);
}

void useHangb(float b1) {
    if (!Use(fx_hangb))
        return;
    glUniform1f(g_shader_hangb_strength, b1);
}

void useMenu(float brt, float des, float con, float step, float dis, float noise) {
    // Both numbers are drawn before the program check, so each call uses two from the shared rand
    // sequence whether or not the menu program exists.
    const int r1 = std::rand();
    const int r2 = std::rand();
    // The caller's step is used as given, without DofGridStep, and replaces any grading grid in
    // the table.
    FillOffsetGrid(texCoordOffsets, step, scwidth, scheight);
    if (!Use(fx_menu))
        return;
    glUniform1f(g_shader_menu_brt, brt);
    glUniform1f(g_shader_menu_strength, dis);
    glUniform1f(g_shader_menu_strengthdes, des);
    glUniform1f(g_shader_menu_con, con);
    glUniform1f(g_shader_menu_noise, noise);
    float shift[2];
    MenuNoiseShift(r1, r2, shift);
    glUniform2fv(g_shader_menu_ran, 1, shift);
    SetOffsets(g_shader_menu_toffset);
}

void useMenubutton() { glUseProgram(fx_menubutton); }

void useAlphamap() { glUseProgram(fx_alphamap); }
