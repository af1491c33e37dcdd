// The fonts stage: "gfx/fonts/font_menu.png", "font_script.png" and
// "font_mini.png". The game draws every glyph as a square one cell wide and
// moves the pen by the same 0.42 of that square after each one, whatever the
// glyph, so each glyph is centred in a slot of that width at the left of its
// cell, on a common baseline, and squeezed sideways when it would not fit.
#include "fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <stb_truetype.h>

#include "datagen.h"

namespace datagen {

namespace {

const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Pen advance over glyph size in the game: trunc(W * 31 * 0.00065) / (0.048 * W).
const float kSlotWidth = 31.0f * 0.00065f / 0.048f;
// Linear filtering and mipmaps read across cell edges: keep ink off them.
const int kCellMarginDivisor = 32;

struct LookStyle {
    const char* file;
    float emOfCell;        // em height as a share of the cell
    float baselineOfCell;  // baseline height above the cell's bottom edge
    bool wholePixels;      // size and origin rounded to whole pixels (no hinting)
};

LookStyle StyleOf(FontLook look) {
    switch (look) {
        case FontLook::Menu:
            return {"DejaVuSans-Bold.ttf", 0.56f, 0.24f, false};
        case FontLook::Script:
            return {"DejaVuSansCondensed.ttf", 0.62f, 0.24f, false};
        case FontLook::Mini:
            return {"DejaVuSans.ttf", 0.5f, 0.25f, true};
    }
    throw std::logic_error("unknown font look");
}

// Bytes 0x80..0x9F of Windows-1252; 0 where the code page has no character.
const uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

class TrueTypeFace {
public:
    explicit TrueTypeFace(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data_.empty() || !stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
            throw std::runtime_error("cannot read the font " + path);
    }
    const stbtt_fontinfo* info() const { return &info_; }

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
};

// Where one glyph goes in its cell and at what scale.
struct GlyphPlacement {
    float scaleX, scaleY;
    float originX, baselineY;  // pixels from the cell's left and top edges
};

GlyphPlacement PlaceGlyph(const stbtt_fontinfo* font, int glyph, const LookStyle& style, int cell) {
    float em = style.emOfCell * static_cast<float>(cell);
    if (style.wholePixels)
        em = std::round(em);
    const float scale = stbtt_ScaleForMappingEmToPixels(font, em);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(font, glyph, &advance, &bearing);
    const float slot = kSlotWidth * static_cast<float>(cell) - 2.0f * static_cast<float>(cell / kCellMarginDivisor);
    const float width = static_cast<float>(advance) * scale;
    const float scaleX = width > slot ? scale * slot / width : scale;
    float originX = static_cast<float>(cell / kCellMarginDivisor) + (slot - static_cast<float>(advance) * scaleX) / 2;
    float baselineY = static_cast<float>(cell) * (1.0f - style.baselineOfCell);
    if (style.wholePixels) {
        originX = std::floor(originX);
        baselineY = std::round(baselineY);
    }
    return {scaleX, scale, originX, baselineY};
}

// Draws the glyph into the alpha of its cell, clipped to the cell less its margin.
void DrawGlyph(const stbtt_fontinfo* font, int glyph, const GlyphPlacement& at, int cellIndex, int cell, Image& atlas) {
    const float shiftX = at.originX - std::floor(at.originX);
    const float shiftY = at.baselineY - std::floor(at.baselineY);
    int width = 0, height = 0, left = 0, top = 0;
    unsigned char* bitmap = stbtt_GetGlyphBitmapSubpixel(font, at.scaleX, at.scaleY, shiftX, shiftY, glyph, &width,
                                                         &height, &left, &top);
    if (!bitmap)
        return;
    const int margin = cell / kCellMarginDivisor;
    const int cellX = (cellIndex % 16) * cell, cellY = (cellIndex / 16) * cell;
    const int x0 = static_cast<int>(std::floor(at.originX)) + left;
    const int y0 = static_cast<int>(std::floor(at.baselineY)) + top;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = x0 + x, py = y0 + y;
            if (px < margin || py < margin || px >= cell - margin || py >= cell - margin)
                continue;
            atlas.at(cellX + px, cellY + py)[3] = bitmap[y * width + x];
        }
    stbtt_FreeBitmap(bitmap, nullptr);
}

void WriteFonts(const Context& context) {
    struct Atlas {
        FontLook look;
        const char* path;
        int cell;
    };
    // Menu and script print large; the mini font prints small and sharp.
    const int large = context.small ? 16 : 64, mini = context.small ? 16 : 32;
    const Atlas atlases[] = {{FontLook::Menu, "gfx/fonts/font_menu.png", large},
                             {FontLook::Script, "gfx/fonts/font_script.png", large},
                             {FontLook::Mini, "gfx/fonts/font_mini.png", mini}};
    ParallelFor(3, [&](int i) { WritePng(context, atlases[i].path, RenderFontAtlas(atlases[i].look, atlases[i].cell)); });
}

}  // namespace

uint32_t Windows1252ToUnicode(uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F)
        return 0;
    if (byte >= 0x80 && byte <= 0x9F)
        return kWindows1252High[byte - 0x80];
    return byte;  // the rest of the page is Latin-1
}

uint32_t GlyphCodepointOfByte(uint8_t byte) {
    // The speed gauge marks forward and backward flight with these two bytes,
    // and no text of the game prints a brace.
    if (byte == '{')
        return 0x2191;  // upwards arrow
    if (byte == '}')
        return 0x2193;  // downwards arrow
    return Windows1252ToUnicode(byte);
}

Image RenderFontAtlas(FontLook look, int cell) {
    const LookStyle style = StyleOf(look);
    const TrueTypeFace face(std::string(kFontFolder) + style.file);
    // White everywhere, so filtering never darkens the edges of the ink.
    Image atlas(16 * cell, 16 * cell, 4);
    for (size_t i = 0; i < atlas.px.size(); i += 4)
        atlas.px[i] = atlas.px[i + 1] = atlas.px[i + 2] = 255;
    for (int byte = 0; byte < 256; ++byte) {
        const uint32_t codepoint = GlyphCodepointOfByte(static_cast<uint8_t>(byte));
        const int glyph = codepoint ? stbtt_FindGlyphIndex(face.info(), static_cast<int>(codepoint)) : 0;
        if (glyph == 0)
            continue;
        const GlyphPlacement at = PlaceGlyph(face.info(), glyph, style, cell);
        DrawGlyph(face.info(), glyph, at, FontCellOfByte(static_cast<uint8_t>(byte)), cell, atlas);
    }
    return atlas;
}

}  // namespace datagen

DATAGEN_STAGE(fonts, datagen::WriteFonts);
