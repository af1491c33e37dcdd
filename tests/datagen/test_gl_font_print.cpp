// A word printed by the game's font code with a generated atlas: the ink on
// screen must sit where the atlas puts it, which shows that the cells, the
// glyphs' spacing and their upright placement agree with how the game samples.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image.h"
#include "image/zav_image.h"
#include "menus/hangar_rules.h"
#include "menus/menus.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "test_support.h"
#include "texture_state.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kCell = 64;     // atlas texels of a cell's edge
constexpr int kGlyph = 61;    // trunc(0.048 * 1280), the game's glyph size
constexpr int kAdvance = 25;  // trunc(1280 * 31 * 0.00065)
constexpr int kInk = 96;      // the coverage that counts as ink

// The inked texels of one cell, as columns and rows counted from its top left.
struct InkBox {
    int left = kCell, right = -1, top = kCell, bottom = -1;
};

InkBox CellInk(const datagen::Image& atlas, unsigned char byte) {
    const int cell = datagen::FontCellOfByte(byte);
    InkBox box;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (atlas.at((cell % 16) * kCell + x, (cell / 16) * kCell + y)[3] >= kInk) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The inked pixels of a screen area, from its bottom-left corner, y up.
struct ScreenBox {
    int left = 1 << 20, right = -1, low = 1 << 20, high = -1;
};

ScreenBox ScreenInk(int x0, int y0, int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    glReadPixels(x0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ScreenBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[(size_t(y) * width + x) * 4] >= kInk) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.low = std::min(box.low, y), box.high = std::max(box.high, y);
            }
    return box;
}

int ToScreen(int texel) { return texel * kGlyph / kCell; }

class GeneratedFontPrint : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        ZAV_SetInverseAlpha(true);  // as the game's start-up does: alpha as stored
        scwidth = kWidth;
        scheight = kHeight;
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        KillFonts();
        ZAV_FreeTextureManager();
        ZAV_SetInverseAlpha(false);
    }

    koravel_test::ScopedTextureState textureState;
    koravel_test::TempDir dir;
};

TEST_F(GeneratedFontPrint, WordInkMatchesTheAtlas) {
    for (datagen::FontLook look : {datagen::FontLook::Menu, datagen::FontLook::Script, datagen::FontLook::Mini}) {
        SCOPED_TRACE(static_cast<int>(look));
        const datagen::Image atlas = datagen::RenderFontAtlas(look, kCell);
        koravel_test::WriteBytes(dir.file("font.png"), datagen::EncodePng(atlas));
        ASSERT_NE(LoadFont(dir.file("font.png").c_str(), kGlyph), 0u);
        glClear(GL_COLOR_BUFFER_BIT);

        const std::string word = "Wall";
        const int x = 100, y = 100;
        glPrint(x, y, word.c_str(), 0, 0);
        const InkBox first = CellInk(atlas, static_cast<unsigned char>(word.front()));
        const InkBox last = CellInk(atlas, static_cast<unsigned char>(word.back()));
        const ScreenBox ink = ScreenInk(x, y, kAdvance * static_cast<int>(word.size()) + kGlyph, kGlyph);
        ASSERT_GE(ink.right, 0) << "nothing printed";

        const int width = kAdvance * static_cast<int>(word.size() - 1) + ToScreen(last.right + 1) - ToScreen(first.left);
        EXPECT_NEAR(ink.right + 1 - ink.left, width, 2);
        EXPECT_NEAR(ink.left, ToScreen(first.left), 2);
        // Rows from the top of a cell are rows down from the top of the glyph square.
        int top = kCell, bottom = -1;
        for (const char c : word) {
            const InkBox box = CellInk(atlas, static_cast<unsigned char>(c));
            top = std::min(top, box.top), bottom = std::max(bottom, box.bottom);
        }
        EXPECT_NEAR(ink.high, kGlyph - 1 - ToScreen(top), 2);
        EXPECT_NEAR(ink.low, kGlyph - 1 - ToScreen(bottom), 2);
        KillFonts();
    }
}

// The hangar's hotspot labels (the mini font, printed by BoxDialogLabel) read
// at 1280 x 720: the capitals of "Tutorial flight" stand at least 10 pixels tall.
TEST_F(GeneratedFontPrint, HotspotLabelsAreLargeEnoughToRead) {
    const datagen::Image atlas = datagen::RenderFontAtlas(datagen::FontLook::Mini, kCell);
    koravel_test::WriteBytes(dir.file("font.png"), datagen::EncodePng(atlas));
    ASSERT_NE(LoadFont(dir.file("font.png").c_str(), kGlyph), 0u);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);

    const int x = 100, y = 300;
    BoxDialogLabel(x, y, "T", kHotspotLabelSize);
    const ScreenBox capital = ScreenInk(x, y, kGlyph, kGlyph);
    ASSERT_GE(capital.high, 0) << "nothing printed";
    EXPECT_GE(capital.high + 1 - capital.low, 10);

    // The whole label: one line, as wide as its 15 pen steps less the margins.
    glClear(GL_COLOR_BUFFER_BIT);
    BoxDialogLabel(x, y, "Tutorial flight", kHotspotLabelSize);
    const ScreenBox label = ScreenInk(0, 0, kWidth, kHeight);
    EXPECT_LE(label.right + 1 - label.left, PrintWidth(15, kHotspotLabelSize, kWidth));
    EXPECT_GE(label.right + 1 - label.left, PrintWidth(27, kHotspotLabelSize, kWidth) / 2);
    EXPECT_LE(label.high + 1 - label.low, PrintHeight(kHotspotLabelSize, kWidth, kHeight));
    KillFonts();
}

}  // namespace
