// The post-processing passes on a real context with the laid-out programs:
// the state each leaves for the next, which options run which pass, what
// bloom and the ambient-occlusion view do to the picture, and which image the
// brightness metering reads.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gl_window.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "scene_target.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"
#include "test_support.h"
#include "world/postprocess.h"
#include "world/render_targets.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;

const int kWidth = 320, kHeight = 240;
const int kCircleSlot = 135, kGlassNoiseSlot = 95;

using Rgb = std::array<uint8_t, 3>;

GLuint MakeColourTexture(int width, int height, GLint filter = GL_NEAREST) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

int Width(GLuint texture) { return koravel_test::TextureLevelParameter(texture, 0, GL_TEXTURE_WIDTH); }
int Height(GLuint texture) { return koravel_test::TextureLevelParameter(texture, 0, GL_TEXTURE_HEIGHT); }

// Fills an RGB texture from colourAt(x, y).
void Fill(GLuint texture, const std::function<Rgb(int, int)>& colourAt) {
    const int w = Width(texture), h = Height(texture);
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = colourAt(x, y);
            std::copy(c.begin(), c.end(), &texels[(static_cast<size_t>(y) * w + x) * 3]);
        }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

void FillSolid(GLuint texture, Rgb colour) {
    Fill(texture, [colour](int, int) { return colour; });
}

// Bright bars over a dark, graded ground: something for every pass to work on.
Rgb Pattern(int x, int y) {
    if ((x / 40) % 2 == 0 && y > 60 && y < 180)
        return {255, 250, 240};
    return {static_cast<uint8_t>(x * 60 / kWidth), static_cast<uint8_t>(y * 80 / kHeight), 30};
}

using Pixels = std::vector<uint8_t>;  // RGBA rows

Pixels Read(GLuint texture) { return koravel_test::ReadTextureRGBA(texture); }

// The largest difference of two pictures in any colour channel.
int LargestDifference(const Pixels& a, const Pixels& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
    return largest;
}

Rgb At(const Pixels& p, int x, int y) {
    const uint8_t* c = &p[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {c[0], c[1], c[2]};
}

class PostProcessTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(data_ + "/shader/final.frag"))
            GTEST_SKIP() << "no GLSL files laid out in " << data_ << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        rozmx = static_cast<int>(kWidth * 0.35f + 0.5f);
        rozmy = static_cast<int>(kHeight * 0.35f + 0.5f);
        terrain_tex_scale = 1;
        InFolder(data_, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        MakeTargets();
        DefaultOptions();
        EnterChainState();
    }

    void TearDown() override {
        if (!koravel_test::FileExists(data_ + "/shader/final.frag"))
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (GLuint* fb : {&sFBO, &fFBO, &wFBO})
            glDeleteFramebuffers(1, fb);
        glDeleteRenderbuffers(1, &fRB);
        for (GLuint* t : {&textureframe, &backgroundtexture, &texturebloom, &texturez, &blur2, &texturerefl,
                          &texturerefr, &ssao_texture, &wideglow, &wideglow2, &gTexture[kCircleSlot],
                          &gTexture[kGlassNoiseSlot]}) {
            glDeleteTextures(1, t);
            *t = 0;
        }
        sFBO = fFBO = fRB = wFBO = 0;
        RemoveShaders();
        DefaultOptions();
    }

    void MakeTargets() {
        textureframe = MakeColourTexture(kWidth, kHeight);
        backgroundtexture = MakeColourTexture(kWidth, kHeight);
        texturebloom = MakeColourTexture(kWidth, kHeight);
        for (GLuint* small : {&blur2, &texturerefl, &texturerefr, &ssao_texture})
            *small = MakeColourTexture(rozmx, rozmy);
        for (GLuint* wide : {&wideglow, &wideglow2})
            *wide = MakeColourTexture(WideGlowSize(rozmx), WideGlowSize(rozmy), GL_LINEAR);
        gTexture[kCircleSlot] = koravel_test::SolidTexture(255, 255, 255);
        gTexture[kGlassNoiseSlot] = koravel_test::SolidTexture(128, 128, 255);

        koravel_test::MakeSceneTarget(textureframe, kWidth, kHeight);
        glClearDepth(0.5);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearDepth(1);

        glGenRenderbuffers(1, &fRB);
        glBindRenderbuffer(GL_RENDERBUFFER, fRB);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, rozmx, rozmy);
        glGenFramebuffers(1, &fFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, fFBO);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fRB);
        glGenFramebuffers(1, &wFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Every pass on, as at the highest details.
    static void DefaultOptions() {
        antialias = 1;
        showbloom = showdof = showmotionblur = true;
        ssao_enabled = true;
        ssao_debug = false;
        GFXDETAILS = 2;
        cinematicmode = false;
        editmode = false;
        raindensity = 0.5f;
        g_rt = 1;
        hdrhoriz = hdrvert = 0;
    }

    // How the frame loop enters the chain: sFBO with textureframe, the
    // window's 2D projection, no program, blending, alpha and depth test off;
    // the 3D scene's front-face culling still on and unit 0 left untextured
    // by its last drawer.
    static void EnterChainState() {
        glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureframe, 0);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Bloom and depth of field are called with blending and alpha test on.
    static void BlendingOn() {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    }

    // The frame `colourAt` lays, after `passes` from the chain's entry state.
    static Pixels AfterPasses(const std::function<Rgb(int, int)>& colourAt, const std::function<void()>& passes) {
        EnterChainState();
        Fill(textureframe, colourAt);
        passes();
        return Read(textureframe);
    }

    static void ExpectChainState(const std::string& pass) {
        SCOPED_TRACE(pass);
        GLint framebuffer = 0, attached = 0, program = -1, unit = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(static_cast<GLuint>(framebuffer), sFBO);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), textureframe);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], kWidth);
        EXPECT_EQ(viewport[3], kHeight);
        GLint projectionDepth = 0, modelviewDepth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
        EXPECT_EQ(projectionDepth, 1);
        EXPECT_EQ(modelviewDepth, 1);
        // The heads-up layer draws next, in the current colour.
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::string data_;
};

TEST_F(PostProcessTest, EveryPassLeavesTheScreenStateForTheNext) {
    const struct {
        const char* name;
        void (*pass)();
        std::function<void()> options;
    } cases[] = {
        {"PP_GAA", PP_GAA, [] {}},
        {"PP_AA", PP_AA, [] {}},
        {"PP_HDR", PP_HDR, [] { g_rt = 2; }},
        {"PP_AfterEffects", PP_AfterEffects, [] {}},
        {"PP_AfterEffects cinematic", PP_AfterEffects, [] { cinematicmode = true; }},
        {"PP_SSAO", PP_SSAO, [] {}},
        {"PP_SSAO debug", PP_SSAO, [] { ssao_debug = true; }},
        {"PP_MaxBloom", PP_MaxBloom, BlendingOn},
        {"PP_BloomGlowsOnly", PP_BloomGlowsOnly, BlendingOn},
        {"PP_MotionBlur2", PP_MotionBlur2, BlendingOn},
        {"PP_ToneMapping", PP_ToneMapping, [] {}},
        {"PP_Dof", PP_Dof, BlendingOn},
        {"PP_RainGlass", PP_RainGlass, [] {}},
    };
    for (const auto& c : cases) {
        DefaultOptions();
        EnterChainState();
        Fill(textureframe, Pattern);
        c.options();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        c.pass();
        ExpectChainState(c.name);
    }
}

TEST_F(PostProcessTest, MotionBlurInsideTheSceneRestoresItsMatricesAndDepthTest) {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    PP_MotionBlur();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat modelview[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(modelview[12], 1);
    EXPECT_EQ(modelview[14], 3);
    EXPECT_EQ(projection[11], -1);  // still the perspective
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PostProcessTest, AntialiasSettingChoosesTheSmoothingPasses) {
    const Rgb marker = {1, 2, 3};
    const struct {
        int antialias;
        bool gaaRuns, aaRuns;
    } cases[] = {{-1, false, false}, {0, false, true}, {1, true, true}, {8, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.antialias);
        antialias = c.antialias;
        FillSolid(textureframe, {100, 150, 200});
        // A pass that runs leaves the frame in the scratch image.
        FillSolid(backgroundtexture, marker);
        PP_GAA();
        EXPECT_EQ(At(Read(backgroundtexture), 10, 10) != marker, c.gaaRuns);
        FillSolid(backgroundtexture, marker);
        PP_AA();
        EXPECT_EQ(At(Read(backgroundtexture), 10, 10) != marker, c.aaRuns);
        const Rgb frame = At(Read(textureframe), 160, 120);
        EXPECT_NEAR(frame[0], 100, 2);
        EXPECT_NEAR(frame[2], 200, 2);
    }
}

TEST_F(PostProcessTest, BloomNeverDarkensAPixelAndBrightensTheBars) {
    Fill(textureframe, Pattern);
    const Pixels before = Read(textureframe);
    BlendingOn();
    PP_MaxBloom();
    const Pixels after = Read(textureframe);
    int brighter = 0;
    for (size_t i = 0; i < before.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) {
            ASSERT_GE(after[i + c], before[i + c]) << "pixel " << i / 4 << " channel " << c;
            brighter += after[i + c] > before[i + c];
        }
    EXPECT_GT(brighter, 0);
    // The glow spreads beside a bar into the dark ground.
    const int nearBar = 85;  // the second bar starts at x 80
    EXPECT_GT(At(after, nearBar - 10, 120)[2], At(before, nearBar - 10, 120)[2]);
}

// The two glows go onto the frame in one full-screen pass; the result must
// be what adding half of each by its own quad gives. The glows differ (one
// runs across, the other up) so that a wrong mix of them shows.
TEST_F(PostProcessTest, BloomAddsHalfOfEachGlowAsTwoQuadsWould) {
    auto narrow = [](int x, int y) -> Rgb {
        return {static_cast<uint8_t>(x * 200 / rozmx), 40, static_cast<uint8_t>((x + y) % 7 * 30)};
    };
    auto wide = [](int x, int y) -> Rgb {
        return {20, static_cast<uint8_t>(y * 200 / rozmy), static_cast<uint8_t>(x % 5 * 40)};
    };
    for (GLuint glow : {blur2, texturerefl}) {
        glBindTexture(GL_TEXTURE_2D, glow);  // linear, as the game's glows
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    Fill(blur2, narrow);
    Fill(texturerefl, wide);

    // Each glow by its own quad at half strength, onto the pattern in the scratch image.
    Fill(backgroundtexture, Pattern);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backgroundtexture, 0);
    BlendingOn();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    for (GLuint glow : {blur2, texturerefl}) {
        glColor4f(1, 1, 1, 0.5f);
        DrawBQuad(static_cast<int>(glow), 0, 1, 0, 1, 0, kWidth, 0, kHeight);
    }
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Pixels twoQuads = Read(backgroundtexture);

    EnterChainState();
    Fill(textureframe, Pattern);
    BlendingOn();
    AddBloomGlows();
    ExpectChainState("AddBloomGlows");
    const Pixels folded = Read(textureframe);
    EXPECT_LE(LargestDifference(folded, twoQuads), 2);
}

// The wide glow's blur steps were cut from five growing widths to three of
// the same total spread, and moved to half the small size. On a frame with
// small bright spots (the sharpest thing a glow can start from) the bloomed
// frame must stay what the five widths at the small size gave, made here step
// by step.
TEST_F(PostProcessTest, BloomsFewerWideStepsGiveTheFiveStepGlow) {
    auto spots = [](int x, int y) -> Rgb {
        const bool spot = x % 80 >= 28 && x % 80 < 52 && y % 80 >= 28 && y % 80 < 52;
        return spot ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    };
    auto step = [](GLuint source, GLuint target, const std::function<void()>& bindProgram) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        bindProgram();
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        DrawBQuad(static_cast<int>(source), 0, 1, 0, 1, 0, static_cast<float>(rozmx), 0, static_cast<float>(rozmy));
        glUseProgram(0);
    };

    Fill(textureframe, spots);
    BlendingOn();
    glBindFramebuffer(GL_FRAMEBUFFER, fFBO);
    glViewport(0, 0, rozmx, rozmy);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, rozmx, 0, rozmy, -1, 1);
    step(textureframe, blur2, [] { useToglow(0.5f); });
    const float k = static_cast<float>(kHeight) / kWidth;
    step(blur2, texturerefl, [k] { useBlur1(3 * k, 1); });
    step(texturerefl, blur2, [] { useBlur2(3, 1); });
    for (float width : {3.0f, 6.0f, 9.0f, 12.0f, 15.0f}) {
        step(texturerefl, texturerefr, [k, width] { useBlur1(width * k, 1); });
        step(texturerefr, texturerefl, [width] { useBlur2(width, 1); });
    }
    AddBloomGlows();
    const Pixels fiveSteps = Read(textureframe);

    EnterChainState();
    Fill(textureframe, spots);
    BlendingOn();
    PP_MaxBloom();
    const Pixels bloomed = Read(textureframe);

    // The glow reaches well past the spots, so the wide blur is in the comparison.
    EXPECT_GE(At(bloomed, 40, 12)[0], 2);
    // One level for the rounding of the 8-bit steps; dropping one of the
    // three wide steps already differs by three.
    EXPECT_LE(LargestDifference(bloomed, fiveSteps), 1);
}

// The frame overlay laid in the tone curve's pass must give what blending it
// over the frame first gives. Its alpha runs down its picture and its colour
// across, so a flipped or a missed overlay shows.
// A frame overlay whose alpha runs down its picture and its colour across.
GLuint MakeOverlay() {
    const int side = 16;
    std::vector<uint8_t> texels;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            texels.insert(texels.end(), {static_cast<uint8_t>(column * 12), 10, 0, static_cast<uint8_t>(row * 16)});
    GLuint overlay = 0;
    glGenTextures(1, &overlay);
    glBindTexture(GL_TEXTURE_2D, overlay);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return overlay;
}

TEST_F(PostProcessTest, OverlayInTheToneCurvesPassAsBlendedBeforeIt) {
    GLuint overlay = MakeOverlay();

    // The overlay blended on by its own quad (its picture top down), then the curve.
    Fill(textureframe, Pattern);
    BlendingOn();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    DrawBQuad(static_cast<int>(overlay), 0, 1, 0, 1, 0, kWidth, kHeight, 0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    PP_ToneMapping();
    const Pixels twoPasses = Read(textureframe);

    EnterChainState();
    Fill(textureframe, Pattern);
    PP_ToneMappingUnderOverlay(overlay);
    ExpectChainState("PP_ToneMappingUnderOverlay");
    const Pixels onePass = Read(textureframe);
    glDeleteTextures(1, &overlay);
    EXPECT_LE(LargestDifference(onePass, twoPasses), 2);
}

// The bloom's glow added in the tone curve's pass must give what adding it
// onto the frame in the bloom's own pass gives, the bars' white held at white.
TEST_F(PostProcessTest, GlowInTheToneCurvesPassAsAddedBeforeIt) {
    auto spots = [](int x, int y) -> Rgb {
        if ((x / 24) % 3 == 0 && (y / 24) % 2 == 0)
            return {255, 240, 200};
        return {40, 50, static_cast<uint8_t>(x * 60 / kWidth)};
    };
    GLuint overlay = MakeOverlay();
    // The bloom leaves blending and the alpha test on; the bars' pass turns them off.
    auto bloomThenTone = [overlay](void (*bloom)(), void (*tone)(unsigned int)) {
        BlendingOn();
        bloom();
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        tone(overlay);
    };
    const Pixels twoPasses = AfterPasses(spots, [&] { bloomThenTone(PP_MaxBloom, PP_ToneMappingUnderOverlay); });
    const Pixels onePass = AfterPasses(spots, [&] {
        bloomThenTone(PP_BloomGlowsOnly, PP_ToneMappingWithGlowUnderOverlay);
        ExpectChainState("PP_ToneMappingWithGlowUnderOverlay");
    });
    const Pixels noGlow = AfterPasses(spots, [overlay] { PP_ToneMappingUnderOverlay(overlay); });
    glDeleteTextures(1, &overlay);
    EXPECT_LE(LargestDifference(onePass, twoPasses), 2);
    EXPECT_GT(LargestDifference(onePass, noGlow), 10) << "the glow shows";
}

// The grading made in the tone curve's pass must give what its own pass and
// then the curve give: the same soft taps and mask, and the graded colours
// held within 0..1 as the frame between the passes holds them (the bars'
// white, raised by the contrast and the sun's colour, goes past 1).
TEST_F(PostProcessTest, GradingInTheToneCurvesPassAsInAPassOfItsOwn) {
    glDeleteTextures(1, &gTexture[kCircleSlot]);
    gTexture[kCircleSlot] = koravel_test::SolidTexture(96, 96, 96);
    GLuint overlay = MakeOverlay();
    for (GLuint screenImage : {textureframe, backgroundtexture}) {
        glBindTexture(GL_TEXTURE_2D, screenImage);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const Pixels twoPasses = AfterPasses(Pattern, [overlay] {
        PP_AfterEffects();
        PP_ToneMappingUnderOverlay(overlay);
    });
    const Pixels onePass = AfterPasses(Pattern, [overlay] {
        PP_GradingAndToneMappingUnderOverlay(overlay);
        ExpectChainState("PP_GradingAndToneMappingUnderOverlay");
    });
    const Pixels ungraded = AfterPasses(Pattern, [overlay] { PP_ToneMappingUnderOverlay(overlay); });
    glDeleteTextures(1, &overlay);
    EXPECT_LE(LargestDifference(onePass, twoPasses), 2);
    EXPECT_GT(LargestDifference(onePass, ungraded), 10) << "the grading shows";
}

TEST_F(PostProcessTest, BloomOffLeavesTheFrame) {
    showbloom = false;
    Fill(textureframe, Pattern);
    const Pixels before = Read(textureframe);
    BlendingOn();
    PP_MaxBloom();
    EXPECT_EQ(Read(textureframe), before);
}

TEST_F(PostProcessTest, AmbientOcclusionByOptionsAndDebugView) {
    const Rgb scene = {200, 100, 50}, occlusion = {64, 128, 192};
    const struct {
        bool enabled;
        int details;
        bool debug;
        Rgb expected;
    } cases[] = {
        {false, 2, false, scene},
        {true, 1, true, scene},       // below the highest details nothing runs
        {true, 2, true, occlusion},   // the raw image stretched over the window
        {true, 2, false, {50, 25, 13}},  // the scene times the occlusion's red
    };
    FillSolid(ssao_texture, occlusion);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.details << " " << c.debug);
        ssao_enabled = c.enabled;
        GFXDETAILS = c.details;
        ssao_debug = c.debug;
        FillSolid(textureframe, scene);
        PP_SSAO();
        const Rgb got = At(Read(textureframe), 37, 211);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 2) << "channel " << i;
    }
}

// The metering reads the picture the last full-screen pass made: this
// frame's smoothed frame when smoothing runs, else what the scratch image
// keeps (the last frame's tone-mapped picture).
TEST_F(PostProcessTest, MeteringReadsTheLastPassesPicture) {
    const struct {
        int antialias;
        float metered;
    } cases[] = {{-1, 200}, {0, 50}, {1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.antialias);
        antialias = c.antialias;
        FillSolid(textureframe, {40, 50, 60});
        FillSolid(backgroundtexture, {210, 200, 190});
        g_rt = 1;
        hdrhoriz = hdrvert = 0;
        hdrpixels[1][0] = hdrpixels[2][0] = 0;
        PP_HDR();
        EXPECT_EQ(hdrpixels[1][0], c.metered);
        EXPECT_EQ(hdrpixels[2][0], c.metered);
        EXPECT_EQ(hdrhoriz, 2);
    }
}

// The tone curve leaves its picture as the frame, and the rows the next
// frame's metering samples in the scratch image too, whatever is drawn onto
// the frame afterwards.
TEST_F(PostProcessTest, ToneMappingKeepsTheMeteredRowsForTheNextFrame) {
    antialias = -1;
    FillSolid(textureframe, {150, 150, 150});
    FillSolid(backgroundtexture, {1, 2, 3});
    PP_ToneMapping();
    const int toned = At(Read(textureframe), 0, HdrSampleY(kHeight, 0))[0];
    FillSolid(textureframe, {0, 0, 0});  // the heads-up layer, the next scene
    for (int row = 0; row < HDR_ROWS; ++row) {
        hdrpixels[0][row] = -1;
        hdrhoriz = HDR_COLUMNS - 1;
        hdrvert = row - 1 < 0 ? HDR_ROWS - 1 : row - 1;
        PP_HDR();
        EXPECT_EQ(hdrpixels[0][row], static_cast<float>(toned)) << "row " << row;
    }
}

TEST_F(PostProcessTest, RainGlassOnlyWithRainAndLeavesItsPictureInTheScratchImage) {
    const Rgb marker = {1, 2, 3};
    FillSolid(textureframe, {90, 90, 90});
    FillSolid(backgroundtexture, marker);
    raindensity = 0;
    PP_RainGlass();
    EXPECT_EQ(At(Read(backgroundtexture), 100, 100), marker);

    raindensity = 0.5f;
    glEnable(GL_DEPTH_TEST);  // as in the 3D scene
    PP_RainGlass();
    EXPECT_NE(At(Read(backgroundtexture), 100, 100), marker);
    EXPECT_EQ(At(Read(textureframe), 100, 100), Rgb({90, 90, 90}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(PostProcessTest, ToneMappingAndGradingKeepAFlatFrameFlat) {
    // A pass over the whole window: a flat frame stays flat from corner to corner.
    for (void (*pass)() : {PP_ToneMapping, PP_AfterEffects}) {
        FillSolid(textureframe, {120, 120, 120});
        pass();
        const Pixels after = Read(textureframe);
        const Rgb corner = At(after, 0, 0);
        EXPECT_EQ(At(after, kWidth - 1, kHeight - 1), corner);
        EXPECT_EQ(At(after, kWidth / 2, kHeight / 2), corner);
    }
}

// Grading softens the frame where the circle mask is dark by a sub-pixel
// blur of the frame's linear taps. Whatever taps give that blur, it must be
// the nine-tap grid's: each neighbour in x and in y weighed step/3, the step
// an eighth of a pixel. Grading the frame through the soft path (mask black)
// must match grading that blur, made here, through the sharp path (mask
// white); a one-pixel checkerboard shows any other weight or a shifted tap.
TEST_F(PostProcessTest, GradingSoftensByTheNineTapGridsBlur) {
    skyboxchange = 0;
    const float step = DofGridStep(skyboxchange);  // in pixels
    const float side = step / 3, middle = 1 - 2 * side;
    auto checker = [](int x, int y) -> Rgb {
        const uint8_t v = (x + y) % 2 ? 230 : 20;
        return {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(x % 3 ? v : 128)};
    };
    auto value = [&](int x, int y, int c) {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return static_cast<float>(checker(x, y)[static_cast<size_t>(c)]);
    };
    auto blurred = [&](int x, int y) -> Rgb {
        const float k[3] = {side, middle, side};
        Rgb out{};
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    sum += k[i + 1] * k[j + 1] * value(x + i, y + j, c);
            out[static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(sum));
        }
        return out;
    };
    // Linear, as the game's frame; the scratch image alike, since a pass's
    // result there becomes the frame.
    for (GLuint screenImage : {textureframe, backgroundtexture}) {
        glBindTexture(GL_TEXTURE_2D, screenImage);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    // Grades colourAt's frame with the circle mask all `mask`.
    auto grade = [&](uint8_t mask, const std::function<Rgb(int, int)>& colourAt) {
        glDeleteTextures(1, &gTexture[kCircleSlot]);
        gTexture[kCircleSlot] = koravel_test::SolidTexture(mask, mask, mask);
        Fill(textureframe, colourAt);
        PP_AfterEffects();
        return Read(textureframe);
    };
    auto largestDifference = [](const Pixels& a, const Pixels& b) {
        int largest = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
        return largest;
    };
    const Pixels soft = grade(0, checker);
    EXPECT_LE(largestDifference(soft, grade(255, blurred)), 2);
    // The blur shows: the sharp path over the same frame differs.
    EXPECT_GT(largestDifference(soft, grade(255, checker)), 10);
}

}  // namespace
