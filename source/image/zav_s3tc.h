// S3TC (DXT1, DXT3, DXT5) blocks decoded to RGBA bytes, for renderers that
// would otherwise decode every block at every texture fetch.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes one mip level of `width` x `height` texels from its 4 x 4 blocks
// (`blockBytes` 8 for DXT1, whose 3-colour blocks keep their transparent black,
// 16 for DXT3 with `explicitAlpha` or DXT5 without) into `rgba`, four bytes a
// texel, rows first. False, nothing written, when `bytes` holds fewer blocks
// than the level needs or the arguments make no level.
bool ZAV_DecodeS3TCLevel(const unsigned char* blocks, size_t bytes, int width, int height, int blockBytes,
                         bool explicitAlpha, unsigned char* rgba);
