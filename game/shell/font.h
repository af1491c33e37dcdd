// The bitmap fonts and the printers that draw with them.
#pragma once

#include <string>

struct ZAV_DecodedImage;

// ==== bitmap fonts (shell/font.cpp) ====================================================

#define FONT_SLOTS 3

extern int base[FONT_SLOTS];          // first display list of each loaded font
extern int mem;                       // the next free slot
extern int on;                        // the slot of the next print
extern unsigned int GL_texturefont;   // the atlas of the next print
extern int loop;                      // glyph counter while a font is built

// Loads a 16 x 16 glyph atlas into the next slot and makes it current; the
// atlas texture, or 0 when the image did not load or all slots are taken.
unsigned int LoadFont(const char* imagename, int size);
// The same with the atlas decoded ahead (ZAV_DecodeImage, on any thread):
// the texture is made here, as LoadFont makes it.
unsigned int LoadFont(const char* imagename, ZAV_DecodedImage& atlas, int size);
void UseFont(unsigned int texturefont, int ona);
// Prints at pixel (x, y), y up, in a screen projection of its own; `set` is not read.
void glPrint(int x, int y, const char* string, int set, float size);
// The same in the current projection, never depth-tested (the caller's depth
// test is left as it was).
void glPrint2d(int x, int y, const char* string, int set, float size);
// glPrint2d over a dark band a little larger than the text, so that it reads on
// snow, sea, sky and a light pad alike; the text keeps the current colour.
void glPrint2dOnBand(float x, float y, const char* string, float size);
void KillFonts();
// What a print of `length` characters at `size` covers on a w by h screen, in
// pixels: every glyph moves the pen alike, and its square is drawn from the
// pen upwards, its height corrected to the proportions of a 4:3 screen.
float PrintWidth(int length, float size, int w);
float PrintHeight(float size, int w, int h);

// ==== frame loop (shell/main.cpp) ======================================================

// Start-up's fonts and first-load flag.
extern unsigned int font_menu, font_script, font_mini;  // the three bitmap fonts' atlases
extern bool firstload;  // the first map, vehicle and ships are loaded: level loading shows the map's picture
