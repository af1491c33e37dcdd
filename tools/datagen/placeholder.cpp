// The placeholder picture that stands in where a texture is loaded but not yet
// chosen: a neutral grey with a faint border, so it is visible but not loud.
#include "datagen.h"
#include "image.h"

namespace {

void WritePlaceholder(const datagen::Context& context) {
    const int size = 64;
    datagen::Image image(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = border ? 200 : 128;
            p[3] = 255;
        }
    datagen::WritePng(context, "gfx/empty.png", image);
}

}  // namespace

DATAGEN_STAGE(placeholder, WritePlaceholder);
