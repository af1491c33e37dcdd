// The post-processing chain: full-screen passes over the frame that the scene
// left in textureframe. Each pass decides from the options whether it runs,
// works through backgroundtexture (or the small blur images) and leaves its
// result in textureframe, with sFBO bound, textureframe attached, the window's
// viewport and 2D projection, unit 0 active and program 0, as it found them.
// PP_RainGlass is the one exception: its picture stays in backgroundtexture
// for the helicopter's windows.
#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "shell/daylight.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/postprocess.h"
#include "world/render_targets.h"
#include "world/shaders.h"

float avgluminance = 0.5f;
float hdrbrightness = 0;
float hdrpixels[HDR_COLUMNS][HDR_ROWS] = {};
int hdrhoriz = 0, hdrvert = 0;
float tvtimer = 0;

// ---- brightness metering and the television clock --------------------------------------

int HdrSamplesPerFrame(float rt) { return std::max(1, static_cast<int>(2 * rt)); }

void HdrNextSample() {
    if (++hdrhoriz < HDR_COLUMNS)
        return;
    hdrhoriz = 0;
    if (++hdrvert >= HDR_ROWS)
        hdrvert = 0;
}

int HdrSampleX(int width, int column) {
    const float w = static_cast<float>(width);
    return static_cast<int>(0.025f * w + 0.05f * w * static_cast<float>(column));
}

int HdrSampleY(int height, int row) {
    const float h = static_cast<float>(height);
    return static_cast<int>(0.3f * h + 0.07f * h * static_cast<float>(row));
}

float HdrBrightness() {
    // The last column and the last row take no part.
    const int used = (HDR_COLUMNS - 1) * (HDR_ROWS - 1);
    float sum = 0;
    for (int column = 0; column < HDR_COLUMNS - 1; ++column)
        for (int row = 0; row < HDR_ROWS - 1; ++row)
            sum += hdrpixels[column][row];
    return std::max(0.8f, 2 - (sum / static_cast<float>(used)) * 2 / 128);
}

void HdrMeter(float rt, int width, int height, HdrPixelReader brightnessAt) {
    for (int n = HdrSamplesPerFrame(rt); n > 0; --n) {
        HdrNextSample();
        hdrpixels[hdrhoriz][hdrvert] =
            static_cast<float>(brightnessAt(HdrSampleX(width, hdrhoriz), HdrSampleY(height, hdrvert)));
    }
    hdrbrightness = HdrBrightness();
    avgluminance = 0.5f;
}

float AdvanceTvClock(float clock, float rt) {
    clock += 0.001f * rt;
    if (clock > 1.3f)
        clock -= 1.6f;
    return clock;
}

// ---- shared steps of the passes ----------------------------------------------------------

namespace {

const int kGradingMask = 135;  // "gfx/mcircle.png": where the grading softens the picture
const float kGradingDesat = 0.2f;

void Attach(unsigned int texture) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

void Projection2D(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// One quad over the window or the small images; texture -1 keeps what is
// bound. Unit 0 is textured for the quads drawn without a program, whatever
// the scene's drawers left; screen quads face the other way from the world's
// faces, so culling is off for them.
void Quad(int texture, int width, int height) {
    glEnable(GL_TEXTURE_2D);
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    DrawBQuad(texture, 0, 1, 0, 1, 0, static_cast<float>(width), 0, static_cast<float>(height));
    if (culled)
        glEnable(GL_CULL_FACE);
}

void FullQuad(int texture) { Quad(texture, scwidth, scheight); }

void SmallQuad(int texture) { Quad(texture, rozmx, rozmy); }

int Tex(unsigned int texture) { return static_cast<int>(texture); }

// `first` on unit 0 and `second` on unit 1 for a two-image program.
void BindPair(unsigned int first, unsigned int second) {
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, second);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, first);
}

void EndPair() {
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}

// The pass just drawn into backgroundtexture becomes the frame: the two
// screen images are alike (same size and format), so trading their names
// gives the next pass the result without copying a single pixel; the old
// frame becomes the scratch image.
void TakeScratchAsFrame() {
    std::swap(textureframe, backgroundtexture);
    Attach(textureframe);
}

// The next frame's metering may read the scratch image before any pass
// writes it; it must find this frame's tone-mapped picture there, as the
// heads-up layer is drawn onto the frame afterwards. Only the rows it samples
// are copied.
void KeepMeteredRows() {
    glBindTexture(GL_TEXTURE_2D, backgroundtexture);
    for (int row = 0; row < HDR_ROWS; ++row) {
        const int y = HdrSampleY(scheight, row);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, 0, y, scwidth, 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A program over `first` (unit 0) and `second` (unit 1) into backgroundtexture, which becomes the frame.
template <typename Bind>
void TwoImagePass(unsigned int first, unsigned int second, Bind bindProgram) {
    Attach(backgroundtexture);
    BindPair(first, second);
    bindProgram();
    FullQuad(-1);
    EndPair();
    TakeScratchAsFrame();
}

// The small images: fFBO with `target` attached, their viewport and projection.
void BeginSmall(unsigned int target) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    Attach(target);
    glViewport(0, 0, rozmx, rozmy);
    Projection2D(rozmx, rozmy);
}

void BackToScreen() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    Attach(textureframe);
    glViewport(0, 0, scwidth, scheight);
    Projection2D(scwidth, scheight);
}

// One blur step: `source` drawn into `target`, `width` by `height` like the
// bound framebuffer's viewport, through a binder.
template <typename Bind>
void BlurStep(unsigned int source, unsigned int target, int width, int height, Bind bindProgram) {
    Attach(target);
    bindProgram();
    Quad(Tex(source), width, height);
    glUseProgram(0);
}

template <typename Bind>
void SmallBlurStep(unsigned int source, unsigned int target, Bind bindProgram) {
    BlurStep(source, target, rozmx, rozmy, bindProgram);
}

float Aspect() { return static_cast<float>(scheight) / static_cast<float>(scwidth); }

int ReadPixelBrightness(int x, int y) {
    unsigned char rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return (rgb[0] + rgb[1] + rgb[2]) / 3;
}

void MotionBlurBody() {
    Attach(backgroundtexture);
    BindPair(textureframe, texturez);
    useMotion();
    FullQuad(-1);
    EndPair();
    TakeScratchAsFrame();
}

void ColourGrading() {
    TwoImagePass(textureframe, gTexture[kGradingMask], [] { useDof(kGradingDesat); });
}

void CinematicLook() {
    Attach(texturebloom);
    glClear(GL_COLOR_BUFFER_BIT);
    BindPair(textureframe, gTexture[kGradingMask]);
    useDof(0.3f);
    FullQuad(-1);
    EndPair();
    Attach(backgroundtexture);
    glClear(GL_COLOR_BUFFER_BIT);
    tvtimer = AdvanceTvClock(tvtimer, g_rt);
    useTv(tvtimer);
    FullQuad(Tex(texturebloom));
    glUseProgram(0);
    TakeScratchAsFrame();
}

}  // namespace

// ---- the passes ---------------------------------------------------------------------------

void PP_GAA() {
    if (antialias < 1)
        return;
    TwoImagePass(textureframe, texturez, useGAA);
}

void PP_AA() {
    if (antialias < 0)
        return;
    Attach(backgroundtexture);
    useFinal(static_cast<float>(scwidth), static_cast<float>(scheight));
    FullQuad(Tex(textureframe));
    glUseProgram(0);
    TakeScratchAsFrame();
}

void PP_HDR() {
    // The metering reads the picture the last full-screen pass made: with
    // smoothing on that is this frame's smoothed frame, otherwise the last
    // frame's tone-mapped picture that the scratch image keeps.
    Attach(antialias >= 0 ? textureframe : backgroundtexture);
    HdrMeter(g_rt, scwidth, scheight, ReadPixelBrightness);
    Attach(textureframe);
}

void PP_AfterEffects() {
    if (cinematicmode)
        CinematicLook();
    else
        ColourGrading();
}

bool SsaoLaidOn() { return ssao_enabled && GFXDETAILS >= 2; }

void PP_SSAO() {
    if (!SsaoLaidOn())
        return;
    if (ssao_debug) {
        FullQuad(Tex(ssao_texture));
        return;
    }
    TwoImagePass(ssao_texture, textureframe, useCombination);
}

// The wide glow is the narrow one blurred again in steps. Blurs in a row
// spread like one whose width squared is the sum of theirs, so three steps
// reach the spread that five growing ones (3, 6, 9, 12, 15: squares adding
// up to 495) did, in 6 small passes instead of 10. The first stays narrow:
// its taps, spaced over the still sharp narrow glow, would otherwise show as
// ripples; the last two work on a glow already wide enough for long strides.
constexpr float kWideGlowWidths[] = {8.1f, 14.65f, 14.65f};

namespace {

// The wide glow from the narrow one's first step in texturerefl, back into
// texturerefl. Its steps run at half the small size: a glow that wide is so
// smooth that a quarter of the pixels, magnified back, give it to a level or
// two, for a quarter of the steps' work. The blur widths are in texture
// coordinates, so they stay.
void MakeWideGlow(float k) {
    const int width = WideGlowSize(rozmx), height = WideGlowSize(rozmy);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, wFBO);
    glViewport(0, 0, width, height);
    Projection2D(width, height);
    unsigned int source = texturerefl;
    for (float across : kWideGlowWidths) {
        BlurStep(source, wideglow, width, height, [k, across] { useBlur1(across * k, 1); });
        BlurStep(wideglow, wideglow2, width, height, [across] { useBlur2(across, 1); });
        source = wideglow2;
    }
    BeginSmall(texturerefl);
    SmallQuad(Tex(wideglow2));
}

// The narrow glow into blur2, the wide one into texturerefl.
void MakeBloomGlows() {
    BeginSmall(blur2);
    useToglow(0.5f);
    SmallQuad(Tex(textureframe));
    glUseProgram(0);

    const float k = Aspect();
    SmallBlurStep(blur2, texturerefl, [k] { useBlur1(3 * k, 1); });
    SmallBlurStep(texturerefl, blur2, [] { useBlur2(3, 1); });
    MakeWideGlow(k);
}

// Their mean is made at the small size and added once: one full-screen pass
// instead of one per glow, and the same sum, as the magnifying filter is
// linear. Leaves the screen's framebuffer and projection bound.
void MeanOfBloomGlows() {
    BeginSmall(texturerefl);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.5f);
    SmallQuad(Tex(blur2));
    glColor4f(1, 1, 1, 1);
    BackToScreen();
}

}  // namespace

int WideGlowSize(int smallSize) { return smallSize > 1 ? smallSize / 2 : 1; }

void PP_MaxBloom() {
    if (!showbloom)
        return;
    MakeBloomGlows();
    AddBloomGlows();
}

void PP_BloomGlowsOnly() {
    if (!showbloom)
        return;
    MakeBloomGlows();
    MeanOfBloomGlows();
}

void AddBloomGlows() {
    MeanOfBloomGlows();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    FullQuad(Tex(texturerefl));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void PP_MotionBlur2() {
    if (!showmotionblur || editmode)
        return;
    MotionBlurBody();
}

void PP_MotionBlur() {
    if (!showmotionblur || editmode)
        return;
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
    MotionBlurBody();
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}

void PP_ToneMapping() {
    Attach(backgroundtexture);
    useTone();
    FullQuad(Tex(textureframe));
    glUseProgram(0);
    TakeScratchAsFrame();
    KeepMeteredRows();
}

void PP_ToneMappingUnderOverlay(unsigned int overlay) {
    TwoImagePass(textureframe, overlay, [] { useTone(true); });
    KeepMeteredRows();
}

namespace {

// The tone curve's pass over the frame and `overlay` with a third image,
// `third` on unit `unit`, for the program `bindProgram` makes current.
template <typename Bind>
void ToneCurvePassWithThirdImage(unsigned int overlay, int unit, unsigned int third, Bind bindProgram) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, third);
    TwoImagePass(textureframe, overlay, bindProgram);
    glActiveTexture(GL_TEXTURE0 + unit);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    KeepMeteredRows();
}

}  // namespace

void PP_GradingAndToneMappingUnderOverlay(unsigned int overlay) {
    ToneCurvePassWithThirdImage(overlay, 2, gTexture[kGradingMask], [] { useGradingAndTone(kGradingDesat); });
}

void PP_ToneMappingWithGlowUnderOverlay(unsigned int overlay) {
    ToneCurvePassWithThirdImage(overlay, 3, texturerefl, useToneWithGlow);
}

void PP_Dof() {
    if (!showdof)
        return;
    BeginSmall(blur2);
    SmallQuad(Tex(textureframe));

    const float k = Aspect();
    SmallBlurStep(blur2, texturerefl, [k] { useBlur1(3 * k, 1); });
    SmallBlurStep(texturerefl, blur2, [] { useBlur2(3, 1); });
    SmallBlurStep(blur2, texturerefl, [k] { useBlur1(6 * k, 1); });
    SmallBlurStep(texturerefl, blur2, [] { useBlur2(6, 1); });

    // The depth program mixes the blurred image over the sharp one by depth.
    BackToScreen();
    BindPair(blur2, texturez);
    useDepth(1);
    FullQuad(-1);
    EndPair();
}

void PP_RainGlass() {
    if (raindensity <= 0)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    Attach(textureframe);
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
    Attach(backgroundtexture);
    BindPair(textureframe, gTexture[95]);
    useGlass();
    FullQuad(-1);
    EndPair();
    Attach(textureframe);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}
