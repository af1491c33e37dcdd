// Bitmap fonts: an atlas of 16 x 16 glyph cells and 256 display lists per
// font, one per byte, each drawing its glyph and moving the pen right.
#include <GL/glew.h>

#include <cstring>
#include <string>

#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/log.h"
#include "shell/render.h"
#include "shell/settings.h"

int base[FONT_SLOTS] = {};
int mem = 0;
int on = 0;
unsigned int GL_texturefont = 0;
int loop = 0;

namespace {

const int kGlyphs = 256;
const int kCellsPerRow = 16;
// Bytes are passed to GL as signed chars, so a list base 128 above the font's
// first list puts byte b at glyph (b + 128) mod 256.
const int kSignedByteOffset = 128;

// The same for every glyph of every font: 38 units at a width of 1920.
float PenAdvance() { return static_cast<float>(static_cast<int>(scwidth * 31 * 0.00065)); }

// Glyph rows are addressed from v = 16 on, which needs an atlas that repeats.
// The picture is decoded here unless it was decoded ahead.
unsigned int LoadAtlas(const char* imagename, ZAV_DecodedImage* decoded) {
    const unsigned int wrap = zav_global_wrap;
    ZAV_SetWrap(GL_REPEAT);
    const unsigned int texture = decoded ? ZAV_LoadTexture(imagename, *decoded) : ZAV_LoadTexture(imagename);
    ZAV_SetWrap(static_cast<int>(wrap));
    return texture;
}

// One square from (0, 0) to (size, size), textured with cell i counted from
// the top left of the atlas, then the pen advance.
void CompileGlyph(int list, int i, float size, float advance) {
    const float u0 = static_cast<float>(i % kCellsPerRow) / kCellsPerRow;
    const float u1 = u0 + 1.0f / kCellsPerRow;
    const float vTop = static_cast<float>(i / kCellsPerRow) / kCellsPerRow + 16;
    const float vBottom = vTop + 1.0f / kCellsPerRow;
    glNewList(static_cast<GLuint>(list), GL_COMPILE);
    DrawBQuad(-1, u1, u0, vBottom, vTop, size, 0, 0, size);
    glTranslatef(advance, 0, 0);
    glEndList();
}

// The text from the current pen position, at the built glyph size when size
// is 0 or less; otherwise scaled, with the screen's aspect corrected to 4:3.
void CallGlyphs(const char* string, float size) {
    if (size > 0)
        glScalef(size, size * (static_cast<float>(scheight) / static_cast<float>(scwidth)) / 0.75f, 1);
    glListBase(static_cast<GLuint>(base[on] + kSignedByteOffset));
    glCallLists(static_cast<GLsizei>(strlen(string)), GL_BYTE, string);
}

unsigned int LoadFontInSlot(const char* imagename, ZAV_DecodedImage* decoded, int size) {
    if (mem >= FONT_SLOTS) {
        AddToLog((std::string("no free font slot for ") + (imagename ? imagename : "(null)")).c_str());
        return 0;
    }
    const unsigned int texture = LoadAtlas(imagename, decoded);
    on = mem;
    if (texture)
        GL_texturefont = texture;
    base[mem] = static_cast<int>(glGenLists(kGlyphs));
    glBindTexture(GL_TEXTURE_2D, GL_texturefont);
    const float advance = PenAdvance();
    for (loop = 0; loop < kGlyphs; ++loop)
        CompileGlyph(base[mem] + loop, loop, static_cast<float>(size), advance);
    ++mem;
    return texture;
}

}  // namespace

unsigned int LoadFont(const char* imagename, int size) { return LoadFontInSlot(imagename, nullptr, size); }

unsigned int LoadFont(const char* imagename, ZAV_DecodedImage& atlas, int size) {
    return LoadFontInSlot(imagename, &atlas, size);
}

void UseFont(unsigned int texturefont, int ona) {
    if (ona >= 0 && ona < FONT_SLOTS)
        on = ona;
    if (texturefont)
        GL_texturefont = texturefont;
}

void glPrint(int x, int y, const char* string, int, float size) {
    if (!string)
        return;
    glBindTexture(GL_TEXTURE_2D, GL_texturefont);
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
    CallGlyphs(string, size);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
}

void glPrint2d(int x, int y, const char* string, int, float size) {
    if (!string)
        return;
    glBindTexture(GL_TEXTURE_2D, GL_texturefont);
    // Each glyph's square reaches well into its neighbours' (the glyphs are
    // built larger than the pen advance), all at one depth: with the depth test
    // on, every glyph after the first would fail where the one before it
    // stands, and a line would show as its first letter. So text is never
    // depth-tested, and the caller's test is left as it was.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
    CallGlyphs(string, size);
    glPopMatrix();
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}

void glPrint2dOnBand(float x, float y, const char* string, float size) {
    if (!string)
        return;
    const float width = PrintWidth(static_cast<int>(strlen(string)), size, scwidth);
    const float height = PrintHeight(size, scwidth, scheight);
    const float pad = 0.3f * height;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.5f);
    glRectf(x - 2 * pad, y - pad, x + width + 2 * pad, y + height + pad);
    glEnable(GL_TEXTURE_2D);
    glColor4fv(colour);
    glPrint2d(static_cast<int>(x), static_cast<int>(y), string, 0, size);
}

float PrintWidth(int length, float size, int w) {
    const float advance = static_cast<float>(static_cast<int>(w * 31 * 0.00065));
    return static_cast<float>(length) * advance * size;
}

float PrintHeight(float size, int w, int h) {
    // The glyph size LoadFonts builds the fonts at.
    const float glyph = static_cast<float>(static_cast<int>(static_cast<float>(w) * 48 * 0.001f));
    return glyph * size * (static_cast<float>(h) / static_cast<float>(w)) / 0.75f;
}

void KillFonts() {
    for (int& first : base) {
        if (first)
            glDeleteLists(static_cast<GLuint>(first), kGlyphs);
        first = 0;
    }
    mem = 0;
    on = 0;
    // The other fonts' atlases stay with the texture manager.
    ZAV_RemoveTexture(GL_texturefont);
    GL_texturefont = 0;
}
