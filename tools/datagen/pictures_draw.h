// Drawing helpers for the generated pictures: anti-aliased shapes on a Canvas
// (coverage from a signed distance, so edges stay smooth at any size), a small
// stroke font for gauge digits and labels, and the table that ties every
// picture path to the function that draws it.
#pragma once

#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"

namespace datagen {

struct Colour {
    float r, g, b, a = 1.0f;
};
// The colour darkened (k < 1) or lightened, its alpha kept.
inline Colour Shade(Colour c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// One picture of the tree: its path and the function that draws and writes it.
struct Picture {
    const char* path;
    void (*draw)(const Context& context, const std::string& path);
};
// The picture tables by kind, each in boot order, and all of them in one list
// (the sky panoramas, the slowest, first, so the other pictures fill the cores
// beside them).
const std::vector<Picture>& InterfacePictures();
const std::vector<Picture>& SkyPictures();
const std::vector<Picture>& EffectPictures();
const std::vector<Picture>& MenuPictures();
std::vector<Picture> AllPictures();
// Draws every picture of the table on all cores.
void WritePictures(const Context& context, const std::vector<Picture>& pictures);

// A size in texels, a quarter (at least 16) for the generator's own tests.
int PictureSize(const Context& context, int size);

// Writes the canvas as PNG (RGBA) or DDS by the path's suffix.
void WriteCanvas(const Context& context, const std::string& path, const Canvas& canvas, int channels = 4);
// For pictures the game draws on quads whose v = 0 edge is the bottom (the
// texture loader puts a file's first row at v = 0): drawn upright on the
// canvas, stored bottom row first.
void WriteCanvasBottomRowFirst(const Context& context, const std::string& path, const Canvas& canvas);

// Shapes; coordinates in texels, (0, 0) the top left corner of the picture.
void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Colour colour, float radius = 0);
void FillCircle(Canvas& canvas, float cx, float cy, float radius, Colour colour);
void Ring(Canvas& canvas, float cx, float cy, float radius, float width, Colour colour);
void Line(Canvas& canvas, float x0, float y0, float x1, float y1, float width, Colour colour);
// A filled convex polygon (points in either winding).
void FillPolygon(Canvas& canvas, const std::vector<float>& xy, Colour colour);
// A star of `points` points (the first straight up), tips at `outer`, notches at `inner`.
void FillStar(Canvas& canvas, float cx, float cy, float outer, float inner, int points, Colour colour);
// A disc fading from `inner` at the centre to `outer` at the radius; `power`
// shapes the fall-off.
void RadialGlow(Canvas& canvas, float cx, float cy, float radius, Colour inner, Colour outer, float power = 1.0f);
// Ticks round a dial: `count` ticks from angle a0 to a1 (degrees, 0 up,
// clockwise), from radius r0 inward to r1.
void DialTicks(Canvas& canvas, float cx, float cy, float r0, float r1, int count, float a0, float a1, float width,
               Colour colour, bool include_last = true);

// Smooth step of x from e0 to e1 (0 below, 1 above, an S-curve between).
float Smooth(float e0, float e1, float x);
// Noise stretched about 0.5 by `gain` and clamped: fractal Perlin keeps near the middle.
std::vector<float> Contrast(std::vector<float> noise, float gain);

// Stroke font: digits, capitals and a few signs ("0-9 A-Z . - / : %").
// (x, y) is the centre of the text; `height` the cap height in texels.
void Text(Canvas& canvas, const std::string& text, float x, float y, float height, float width, Colour colour);
float TextWidth(const std::string& text, float height);

// Point on a dial: angle in degrees, 0 up, clockwise.
void DialPoint(float cx, float cy, float radius, float degrees, float& x, float& y);

}  // namespace datagen
