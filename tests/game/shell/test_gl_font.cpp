// Bitmap fonts under Xvfb, on an atlas whose 16 x 16 cells each have a colour
// of their own, so every drawn glyph tells which cell it came from.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image_files.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "test_support.h"
#include "texture_state.h"

using koravel_test::ReadPixel;

namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr int kCell = 4;      // texels of a cell's edge in the atlas
constexpr int kGlyph = 10;    // the built glyph size in screen units
constexpr int kAdvance = 12;  // trunc(640 * 31 * 0.00065)

using Colour = std::array<int, 3>;

// Cell (column, row), rows counted from the top of the picture.
Colour CellColour(int column, int row, int blue) { return {8 + column * 16, 8 + row * 16, blue}; }

std::string Atlas(int blue) {
    const int size = 16 * kCell;
    std::vector<unsigned char> rgb;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int v : CellColour(x / kCell, y / kCell, blue))
                rgb.push_back(static_cast<unsigned char>(v));
    return koravel_test::PngPicture(size, size, 3, rgb);
}

// The cell of byte b: (b + 128) mod 256 counted along the rows.
Colour GlyphColour(unsigned char b, int blue = 200) {
    const int cell = (b + 128) % 256;
    return CellColour(cell % 16, cell / 16, blue);
}

bool Near(const std::array<uint8_t, 4>& pixel, const Colour& want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > 4)
            return false;
    return true;
}

std::string Describe(const std::array<uint8_t, 4>& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

class FontTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        scwidth = kWidth;
        scheight = kHeight;
        koravel_test::WriteBytes(dir.file("font.png"), Atlas(200));
        koravel_test::WriteBytes(dir.file("other.png"), Atlas(40));
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        KillFonts();
        ZAV_FreeTextureManager();
    }

    unsigned int Load(const char* name) { return LoadFont(dir.file(name).c_str(), kGlyph); }

    // The glyph whose lower left corner is at pixel (x, y), probed at its centre.
    static void ExpectGlyph(int x, int y, const Colour& want) {
        const auto p = ReadPixel(x + kGlyph / 2, y + kGlyph / 2);
        EXPECT_TRUE(Near(p, want)) << "glyph at " << x << "," << y << ": " << Describe(p);
    }
    static void ExpectEmpty(int x, int y) {
        const auto p = ReadPixel(x, y);
        EXPECT_TRUE(Near(p, {0, 0, 0})) << "pixel " << x << "," << y << ": " << Describe(p);
    }

    koravel_test::ScopedTextureState textureState;  // nearest, no mipmaps
    koravel_test::TempDir dir;
};

// "A" is cell (1, 12); a line feed draws the glyph of its own cell (10, 8)
// and moves the pen like any other byte.
TEST_F(FontTest, EachByteDrawsTheGlyphOfItsCell) {
    ASSERT_NE(Load("font.png"), 0u);
    EXPECT_EQ(GlyphColour('A'), CellColour(1, 12, 200));
    glPrint(100, 100, "A\nB", 0, 0);
    ExpectGlyph(100, 100, CellColour(1, 12, 200));
    ExpectGlyph(100 + kAdvance, 100, CellColour(10, 8, 200));
    ExpectGlyph(100 + 2 * kAdvance, 100, GlyphColour('B'));
    ExpectEmpty(100 + 3 * kAdvance + 2, 105);
    // High bytes lie in the top rows of the atlas.
    glPrint(300, 100, "\xE9", 0, 0);
    ExpectGlyph(300, 100, CellColour(9, 6, 200));
}

// The atlas is addressed from v = 16: it must repeat, whatever wrap the
// engine's texture creation had before, and that wrap is left in force.
TEST_F(FontTest, AtlasRepeatsWhateverWrapWasSet) {
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    ASSERT_NE(Load("font.png"), 0u);
    EXPECT_EQ(zav_global_wrap, static_cast<unsigned>(GL_CLAMP_TO_EDGE));
    glPrint(100, 100, "A", 0, 0);
    ExpectGlyph(100, 100, GlyphColour('A'));
}

// Each print starts at its own x, y; the pen of one print does not carry into
// the next. glPrint2d draws the same in the projection already set.
TEST_F(FontTest, PrintsStartAtTheirOwnPosition) {
    ASSERT_NE(Load("font.png"), 0u);
    glPrint(100, 100, "AB", 0, 0);
    glPrint(100, 200, "B", 0, 0);
    ExpectGlyph(100, 200, GlyphColour('B'));
    ExpectEmpty(100 + kAdvance + kGlyph / 2, 205);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);  // glPrint turned it on; glPrint2d leaves it to its caller
    glPrint2d(300, 200, "C", 0, 0);
    glPrint2d(300, 250, "D", 0, 0);
    ExpectGlyph(300, 200, GlyphColour('C'));
    ExpectGlyph(300, 250, GlyphColour('D'));
    ExpectEmpty(300 + kAdvance + kGlyph / 2, 255);
}

// Size 0 draws the square glyph as built; a size scales it and corrects the
// screen's aspect to that of 4:3: at 640 x 360 size 2 gives 20 x 15 units
// and an advance of 24.
TEST_F(FontTest, SizeScalesTheGlyphAndCorrectsTheAspect) {
    ASSERT_NE(Load("font.png"), 0u);
    const Colour a = GlyphColour('A');
    glPrint(100, 100, "AA", 0, 0);
    EXPECT_TRUE(Near(ReadPixel(100 + 8, 100 + 8), a));
    ExpectEmpty(100 + 8, 100 + 11);
    ExpectEmpty(100 + 11, 100 + 8);

    glClear(GL_COLOR_BUFFER_BIT);
    glPrint(100, 100, "AA", 0, 2);
    EXPECT_TRUE(Near(ReadPixel(100 + 18, 100 + 13), a));
    ExpectEmpty(100 + 18, 100 + 16);
    EXPECT_TRUE(Near(ReadPixel(100 + 24 + 2, 100 + 2), a)) << "second glyph";
    ExpectEmpty(100 + 21, 100 + 2);
}

// The game's glyphs are built larger than the pen advance, so each square
// reaches into the next. Whatever depth test the caller left on, every glyph
// shows whole where it stands, and the caller's depth test is left as it was.
TEST_F(FontTest, OverlappingGlyphsAllShowWhateverTheDepthTest) {
    constexpr int kWideGlyph = 30;  // reaches 18 units into the next glyph
    ASSERT_NE(LoadFont(dir.file("font.png").c_str(), kWideGlyph), 0u);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const bool depthTest : {false, true}) {
        SCOPED_TRACE(depthTest ? "depth test on" : "depth test off");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glPrint2d(100, 100, "AB", 0, 0);
        // Inside both squares: the later glyph lies over the earlier one.
        EXPECT_TRUE(Near(ReadPixel(100 + kAdvance + 5, 110), GlyphColour('B')))
            << Describe(ReadPixel(100 + kAdvance + 5, 110));
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthTest ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(FontTest, NullTextDrawsNothing) {
    ASSERT_NE(Load("font.png"), 0u);
    glEnable(GL_DEPTH_TEST);
    glPrint(100, 100, nullptr, 0, 0);
    glPrint2d(100, 100, nullptr, 0, 1);
    ExpectEmpty(105, 105);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// Fonts take the slots in load order; UseFont pairs a slot with an atlas, and
// an atlas of 0 keeps the one in use.
TEST_F(FontTest, UseFontPicksTheSlotAndTheAtlas) {
    const unsigned int first = Load("font.png");
    const unsigned int second = Load("other.png");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(mem, 2);
    EXPECT_EQ(on, 1);
    EXPECT_NE(base[0], base[1]);

    UseFont(first, 0);
    glPrint(100, 100, "A", 0, 0);
    ExpectGlyph(100, 100, GlyphColour('A', 200));
    UseFont(0, 1);
    glPrint(200, 100, "A", 0, 0);
    ExpectGlyph(200, 100, GlyphColour('A', 200));
    UseFont(second, 1);
    glPrint(300, 100, "A", 0, 0);
    ExpectGlyph(300, 100, GlyphColour('A', 40));
}

// There are three slots. A fourth font is refused and changes nothing: the
// fonts loaded keep their lists and the current one keeps printing.
TEST_F(FontTest, FourthFontIsRefused) {
    for (const char* name : {"font.png", "other.png", "font.png"})
        ASSERT_NE(Load(name), 0u);
    const std::array<int, FONT_SLOTS> lists = {base[0], base[1], base[2]};
    const unsigned int atlas = GL_texturefont;

    EXPECT_EQ(Load("other.png"), 0u);
    EXPECT_EQ(mem, FONT_SLOTS);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(GL_texturefont, atlas);
    for (int slot = 0; slot < FONT_SLOTS; ++slot)
        EXPECT_EQ(base[slot], lists[slot]) << slot;
    glPrint(100, 100, "A", 0, 0);
    ExpectGlyph(100, 100, GlyphColour('A', 200));
}

// The game decodes its atlases on other threads and makes the fonts after:
// such a font has the same texture, repeating as a loaded one does, and
// prints the same glyphs; an atlas that cannot be read says so once, when its
// font is made, and leaves the atlas in use.
TEST_F(FontTest, AtlasDecodedAheadMakesTheSameFont) {
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    const unsigned int loaded = Load("font.png");
    ASSERT_NE(loaded, 0u);
    const std::string copyFile = dir.file("copy.png"), brokenFile = dir.file("broken.png");
    koravel_test::WriteBytes(copyFile, Atlas(200));  // the manager would share the same file
    koravel_test::WriteBytes(brokenFile, "not a picture");
    auto copy = std::async(std::launch::async, ZAV_DecodeImage, copyFile.c_str());
    auto broken = std::async(std::launch::async, ZAV_DecodeImage, brokenFile.c_str());

    ZAV_DecodedImage copyAtlas = copy.get();
    const unsigned int ahead = LoadFont(copyFile.c_str(), copyAtlas, kGlyph);
    ASSERT_NE(ahead, 0u);
    ASSERT_NE(ahead, loaded);
    EXPECT_EQ(koravel_test::ReadTextureRGBA(ahead), koravel_test::ReadTextureRGBA(loaded));
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, ahead);
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
        EXPECT_EQ(value, GL_REPEAT);
    }
    EXPECT_EQ(zav_global_wrap, static_cast<unsigned>(GL_CLAMP_TO_EDGE));
    glPrint(100, 100, "A", 0, 0);
    ExpectGlyph(100, 100, GlyphColour('A'));

    ZAV_DecodedImage brokenAtlas = broken.get();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFont(brokenFile.c_str(), brokenAtlas, kGlyph), 0u);
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), brokenFile));
    EXPECT_EQ(GL_texturefont, ahead);
}

}  // namespace
