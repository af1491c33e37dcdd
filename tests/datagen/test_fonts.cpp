// The font atlases: a glyph in the cell of every printable byte, nothing in
// the cells of the control bytes and blanks, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "datagen.h"
#include "fonts.h"
#include "image/zav_image.h"
#include "test_support.h"

namespace {

using koravel_test::TempDir;

struct SurfaceDeleter {
    void operator()(ZAV_surface* s) const { ZAV_FreeSurface(s); }
};
using Surface = std::unique_ptr<ZAV_surface, SurfaceDeleter>;

// The PNG with its alpha as stored, as the game loads it.
Surface LoadStoredAlpha(const std::string& path) {
    const bool was = ZAV_GetInverseAlpha();
    ZAV_SetInverseAlpha(true);
    Surface surface(ZAV_LoadImage(path.c_str()));
    ZAV_SetInverseAlpha(was);
    return surface;
}

int InkInCell(const ZAV_surface& atlas, int cell) {
    const int size = atlas.w / 16;
    const int cellX = (cell % 16) * size, cellY = (cell / 16) * size;
    int ink = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ink += atlas.data[(cellY + y) * atlas.r + (cellX + x) * 4 + 3] > 0;
    return ink;
}

bool IsBlank(uint32_t codepoint) { return codepoint == 0 || codepoint == 0x20 || codepoint == 0xA0; }

class FontAtlases : public ::testing::Test {
protected:
    void SetUp() override {
        context.out = dir.path();
        context.small = true;
        for (const datagen::Stage& stage : datagen::Stages())
            if (std::string(stage.name) == "fonts")
                stage.run(context);
    }
    TempDir dir;
    datagen::Context context;
    const char* const names[3] = {"font_menu.png", "font_script.png", "font_mini.png"};
};

TEST_F(FontAtlases, EveryPrintableByteHasInkAndBlanksHaveNone) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Surface atlas = LoadStoredAlpha(dir.file(std::string("gfx/fonts/") + name));
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->c, 4);
        ASSERT_EQ(atlas->w, atlas->h);
        ASSERT_EQ(atlas->w % 16, 0);
        for (int byte = 0; byte < 256; ++byte) {
            SCOPED_TRACE(byte);
            const int ink = InkInCell(*atlas, datagen::FontCellOfByte(static_cast<uint8_t>(byte)));
            if (IsBlank(datagen::Windows1252ToUnicode(static_cast<uint8_t>(byte))))
                EXPECT_EQ(ink, 0);
            else
                EXPECT_GT(ink, 0);
        }
    }
}

TEST_F(FontAtlases, GlyphsAreWhiteAndUpright) {
    const Surface atlas = LoadStoredAlpha(dir.file("gfx/fonts/font_menu.png"));
    ASSERT_TRUE(atlas);
    const int size = atlas->w / 16;
    // "A" lies in column 1, row 12; "_" is ink only low in its cell, "'" only high.
    const int cellOfA = datagen::FontCellOfByte('A');
    EXPECT_EQ(cellOfA % 16, 1);
    EXPECT_EQ(cellOfA / 16, 12);
    auto inkRows = [&](uint8_t byte, int& first, int& last) {
        const int cell = datagen::FontCellOfByte(byte);
        first = size, last = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const unsigned char* p = &atlas->data[((cell / 16) * size + y) * atlas->r + ((cell % 16) * size + x) * 4];
                EXPECT_EQ(p[0] & p[1] & p[2], 255);
                if (p[3]) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
            }
    };
    int underscoreFirst, underscoreLast, quoteFirst, quoteLast;
    inkRows('_', underscoreFirst, underscoreLast);
    inkRows('\'', quoteFirst, quoteLast);
    EXPECT_GT(underscoreFirst, size / 2);
    EXPECT_LT(quoteLast + size / 4, underscoreFirst);
}

TEST(FontAtlasRendering, IsTheSameOnEveryRun) {
    for (datagen::FontLook look : {datagen::FontLook::Menu, datagen::FontLook::Script, datagen::FontLook::Mini})
        EXPECT_EQ(datagen::RenderFontAtlas(look, 16).px, datagen::RenderFontAtlas(look, 16).px);
}

// The shape of one glyph's ink: how wide it is near its top and near its
// bottom, and how far it is from its own mirror image.
struct InkShape {
    float topWidth = 0, bottomWidth = 0;  // mean ink per row in the top and bottom third
    float asymmetry = 1;                  // ink that differs from the mirrored glyph, as a share of all ink
};

InkShape ShapeOfGlyph(const datagen::Image& atlas, uint8_t byte) {
    const int size = atlas.w / 16, cell = datagen::FontCellOfByte(byte);
    auto ink = [&](int x, int y) {
        return static_cast<float>(atlas.at((cell % 16) * size + x, (cell / 16) * size + y)[3]);
    };
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (ink(x, y) > 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    InkShape shape;
    if (right < 0)
        return shape;
    const int third = (bottom - top + 1) / 3;
    float total = 0, differs = 0, topInk = 0, bottomInk = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            total += ink(x, y);
            differs += std::fabs(ink(x, y) - ink(left + right - x, y));
            topInk += y < top + third ? ink(x, y) : 0;
            bottomInk += y > bottom - third ? ink(x, y) : 0;
        }
    shape.topWidth = topInk / third;
    shape.bottomWidth = bottomInk / third;
    shape.asymmetry = differs / total;
    return shape;
}

// The speed gauge prints "{" before a forward speed and "}" before a backward
// one: every font draws them as an arrow up and an arrow down.
TEST(FontAtlasRendering, GaugeMarksDrawAsArrowsUpAndDown) {
    for (datagen::FontLook look : {datagen::FontLook::Menu, datagen::FontLook::Script, datagen::FontLook::Mini}) {
        SCOPED_TRACE(static_cast<int>(look));
        const datagen::Image atlas = datagen::RenderFontAtlas(look, 64);
        const InkShape forward = ShapeOfGlyph(atlas, '{'), backward = ShapeOfGlyph(atlas, '}');
        EXPECT_LT(forward.asymmetry, 0.2f);
        EXPECT_LT(backward.asymmetry, 0.2f);
        EXPECT_GT(forward.topWidth, 1.5f * forward.bottomWidth);
        EXPECT_GT(backward.bottomWidth, 1.5f * backward.topWidth);
    }
}

TEST(Windows1252, MapsTheHighControlRangeAndLeavesGapsEmpty) {
    const struct {
        uint8_t byte;
        uint32_t codepoint;
    } cases[] = {{0x00, 0}, {0x1F, 0}, {0x20, 0x20}, {0x41, 0x41}, {0x7F, 0}, {0x80, 0x20AC}, {0x81, 0},
                 {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF}};
    for (const auto& c : cases)
        EXPECT_EQ(datagen::Windows1252ToUnicode(c.byte), c.codepoint) << int(c.byte);
}

}  // namespace
