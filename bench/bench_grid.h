// The triangles of a flat grid model for the model benchmarks.
#pragma once

#include <cstdint>

#include "ms3d_fixture.h"

// Two triangles for every quad of a grid whose (columns + 1) x (rows + 1)
// vertices the caller has added row by row; normals face up and the texture
// spans the whole grid.
inline void AddGridTriangles(koravel_test::Ms3dFixture& f, int columns, int rows) {
    auto at = [columns](int x, int y) { return static_cast<uint16_t>(y * (columns + 1) + x); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const uint16_t quad[2][3] = {{at(x, y), at(x + 1, y), at(x + 1, y + 1)},
                                         {at(x, y), at(x + 1, y + 1), at(x, y + 1)}};
            for (const auto& corners : quad) {
                koravel_test::Ms3dFixture::Triangle t;
                for (int k = 0; k < 3; ++k) {
                    t.vertexIndices[k] = corners[k];
                    t.normals[k][1] = 1;
                    t.s[k] = static_cast<float>(x + (k == 1)) / columns;
                    t.t[k] = static_cast<float>(y + (k == 2)) / rows;
                }
                f.triangles.push_back(t);
            }
        }
}
