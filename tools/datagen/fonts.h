// The three bitmap fonts of the game: 16 x 16 atlases of white glyphs with
// coverage in alpha, rendered from the DejaVu faces installed on the system.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace datagen {

// The Unicode code point the game's Windows-1252 text means by a byte, or 0
// for the control bytes and the five bytes the code page leaves undefined.
uint32_t Windows1252ToUnicode(uint8_t byte);

// The code point whose glyph the atlas draws for a byte: the text's own,
// except the two marks the speed gauge prints, which draw as arrows.
uint32_t GlyphCodepointOfByte(uint8_t byte);

// The atlas cell (0..255, counted row by row from the top left) that holds the
// glyph of a byte: the game passes bytes to GL as signed chars.
inline int FontCellOfByte(uint8_t byte) { return (byte + 128) % 256; }

enum class FontLook { Menu, Script, Mini };

// The atlas of one look; cells `cell` pixels square (a power of two).
Image RenderFontAtlas(FontLook look, int cell);

}  // namespace datagen
