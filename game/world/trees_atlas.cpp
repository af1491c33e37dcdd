// Where the tree billboard atlas can show a pixel. The billboard's fragment
// program discards every sample whose alpha stays under 0.3, and the trees of
// the atlas fill only part of their columns, so most of a billboard's quad is
// rasterised only to be thrown away; on a software rasteriser that is the
// billboards' main cost. The atlas is measured once after loading: per column
// and mip level, the rectangle outside which no sample can reach a texel that
// passes, and within it a trapezoid with the same property, its sides leaning
// in with the tree's outline (a spire's top, a palm's trunk). The vertex
// program then shrinks each quad to the trapezoid, or the rectangle, of the
// levels its fragments can use, keeping every pixel that could show.
//
// Samples are taken as clamped to the picture. The atlas repeats, so the old
// whole quads let a bilinear sample on their top edge read a trunk from the
// picture's bottom row: a faint dash above some trees, no part of the tree,
// which the trimmed quads no longer draw.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "world/trees_internal.h"
#include "world/vegetation.h"

namespace {

// Texel alpha from which a sample may pass the 0.3 threshold (76.5 of 255),
// with room for the filter's rounding.
const int kMayShowAlpha = 64;

struct Extent {
    bool empty = true;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    void Add(float a0, float a1, float b0, float b1) {
        if (empty) {
            *this = {false, a0, a1, b0, b1};
            return;
        }
        u0 = std::min(u0, a0);
        u1 = std::max(u1, a1);
        v0 = std::min(v0, b0);
        v1 = std::max(v1, b1);
    }
};

// A rectangle whose sides are its own.
TreeAtlasBox Rectangle(float u0, float u1, float v0, float v1) { return {u0, u1, v0, v1, u0, u1, u0, u1}; }

TreeAtlasBox WholeColumn(int column) {
    const float w = 1.0f / TREE_ATLAS_COLUMNS;
    return Rectangle(w * static_cast<float>(column), w * static_cast<float>(column + 1), 0, 1);
}

// Nothing shows: a box of no size at the middle of the column's foot.
TreeAtlasBox NothingShows(int column) {
    const float middle = (static_cast<float>(column) + 0.5f) / TREE_ATLAS_COLUMNS;
    return Rectangle(middle, middle, 1, 1);
}

// What one row of one level reaches within a column: rows v0..v1, u0..u1.
struct RowReach {
    float v0, v1, u0, u1;
};

// The samples one level's passing texels reach, per column, in all and row by
// row. A bilinear sample reads the texels within half a texel of its position
// and a nearest one the texel under it; a whole texel of margin on every side
// covers both.
void AddLevel(const AtlasAlphaLevel& level, int alphaFrom, Extent (&columns)[TREE_ATLAS_COLUMNS],
              std::vector<RowReach> (&rows)[TREE_ATLAS_COLUMNS]) {
    const float w = static_cast<float>(level.width), h = static_cast<float>(level.height);
    const float columnWidth = 1.0f / TREE_ATLAS_COLUMNS;
    for (int j = 0; j < level.height; ++j) {
        const float v0 = std::max(0.0f, static_cast<float>(j - 1) / h);
        const float v1 = std::min(1.0f, static_cast<float>(j + 2) / h);
        Extent row[TREE_ATLAS_COLUMNS];
        for (int i = 0; i < level.width; ++i) {
            if (level.alpha[static_cast<size_t>(j) * static_cast<size_t>(level.width) + static_cast<size_t>(i)] <
                alphaFrom)
                continue;
            const float u0 = static_cast<float>(i - 1) / w, u1 = static_cast<float>(i + 2) / w;
            for (int c = 0; c < TREE_ATLAS_COLUMNS; ++c) {
                const float left = columnWidth * static_cast<float>(c), right = left + columnWidth;
                if (u1 <= left || u0 >= right)
                    continue;
                row[c].Add(std::max(u0, left), std::min(u1, right), v0, v1);
            }
        }
        for (int c = 0; c < TREE_ATLAS_COLUMNS; ++c)
            if (!row[c].empty) {
                columns[c].Add(row[c].u0, row[c].u1, v0, v1);
                rows[c].push_back({v0, v1, row[c].u0, row[c].u1});
            }
    }
}

// A side's corners, measured inward: across = u on a left side, -u on a
// right one. Each row's reach must lie inward of the line from `top` (at the
// box's v0) to `foot` (at v1) at both of its ends.
struct SidePoint {
    float s;       // where along the box's height, 0 at v0 and 1 at v1
    float across;  // how far in the reach starts there
};

// The farthest in the foot corner can lie with the top corner at `top`, at
// most `inner`; short of `outer` where no foot keeps every point inward.
float FarthestFoot(const std::vector<SidePoint>& points, float top, float inner, float outer) {
    float foot = inner;
    for (const SidePoint& p : points) {
        if (p.s <= 0) {
            if (top > p.across)
                return outer - 1;
            continue;
        }
        foot = std::min(foot, (p.across - top * (1 - p.s)) / p.s);
    }
    return foot;
}

// The side (top, foot corners, measured inward) lying farthest in on the
// whole, both corners between `outer` and `inner`: the side at `outer` always
// holds, as every point lies at or inward of it. The most inward total is a
// concave function of the top corner: a coarse sweep, then a fine one about
// its best.
std::pair<float, float> FitSide(const std::vector<SidePoint>& points, float outer, float inner) {
    std::pair<float, float> best = {outer, outer};
    float from = outer, to = inner;
    for (int sweep = 0; sweep < 2; ++sweep) {
        const int steps = 64;
        const float step = (to - from) / steps;
        for (int k = 0; k <= steps; ++k) {
            const float top = from + step * static_cast<float>(k);
            const float foot = FarthestFoot(points, top, inner, outer);
            if (foot >= outer && top + foot > best.first + best.second)
                best = {top, foot};
        }
        from = std::max(outer, best.first - step);
        to = std::min(inner, best.first + step);
    }
    return best;
}

// The box's trapezoid: its two sides brought in as far as the rows allow. A
// side may lean out past the box at one end, within the billboards' quads.
void FitSides(const std::vector<RowReach>& rows, int column, TreeAtlasBox& box) {
    const float height = box.v1 - box.v0;
    if (!(height > 0))
        return;
    std::vector<SidePoint> left, right;
    for (const RowReach& r : rows)
        for (float v : {r.v0, r.v1}) {
            const float s = std::clamp((v - box.v0) / height, 0.0f, 1.0f);
            left.push_back({s, r.u0});
            right.push_back({s, -r.u1});
        }
    const float columnWidth = 1.0f / TREE_ATLAS_COLUMNS;
    const float quadLeft = columnWidth * static_cast<float>(column) + kTreeColumnMargin;
    const float quadRight = quadLeft + columnWidth - 2 * kTreeColumnMargin;
    const std::pair<float, float> l = FitSide(left, std::min(box.u0, quadLeft), box.u1);
    const std::pair<float, float> r = FitSide(right, -std::max(box.u1, quadRight), -box.u0);
    box.topLeft = l.first;
    box.footLeft = l.second;
    box.topRight = -r.first;
    box.footRight = -r.second;
}

std::vector<TreeAtlasBox> g_trim_boxes;
int g_trim_levels = 0;
float g_texels_u = 1, g_texels_v = 1;

void TrimWholeColumns() {
    g_trim_boxes = TreeAtlasBoxes({}, kMayShowAlpha);
    g_trim_levels = 1;
}

// Trimming holds for a sample of one level at a time, chosen by its nearest
// level, without anisotropic filtering, from a picture with whole columns.
bool AtlasAllowsTrimming(GLint width) {
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    GLfloat anisotropy = 1;
    if (GLEW_EXT_texture_filter_anisotropic)
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    const bool nearestLevel = minification == GL_LINEAR_MIPMAP_NEAREST || minification == GL_NEAREST_MIPMAP_NEAREST;
    return nearestLevel && anisotropy <= 1 && width % TREE_ATLAS_COLUMNS == 0;
}

std::vector<AtlasAlphaLevel> ReadAlphaLevels() {
    std::vector<AtlasAlphaLevel> levels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int l = 0; l < 32; ++l) {
        AtlasAlphaLevel level;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &level.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &level.height);
        if (level.width <= 0 || level.height <= 0)
            break;
        level.alpha.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
        glGetTexImage(GL_TEXTURE_2D, l, GL_ALPHA, GL_UNSIGNED_BYTE, level.alpha.data());
        levels.push_back(std::move(level));
    }
    return levels;
}

// Whether a projection without perspective looks straight along eye z,
// scaling and moving x and y alone (as the shadow map's crop of its
// orthographic box does).
bool LooksAlongZ(const GLfloat (&projection)[16]) {
    return projection[3] == 0 && projection[7] == 0 && projection[11] == 0 && projection[15] != 0 &&
           projection[1] == 0 && projection[4] == 0 && projection[8] == 0 && projection[9] == 0;
}

}  // namespace

std::vector<TreeAtlasBox> TreeAtlasBoxes(const std::vector<AtlasAlphaLevel>& levels, int alphaFrom) {
    std::vector<TreeAtlasBox> boxes(static_cast<size_t>(TREE_ATLAS_COLUMNS) * TREE_ATLAS_LEVELS_MAX);
    Extent reached[TREE_ATLAS_COLUMNS];
    std::vector<RowReach> rows[TREE_ATLAS_COLUMNS];
    for (int l = 0; l < TREE_ATLAS_LEVELS_MAX; ++l) {
        // Levels past the table's last entry count toward it.
        const size_t last = l + 1 == TREE_ATLAS_LEVELS_MAX ? levels.size() : static_cast<size_t>(l) + 1;
        const bool added = static_cast<size_t>(l) < levels.size();
        for (size_t k = static_cast<size_t>(l); k < std::min(last, levels.size()); ++k)
            AddLevel(levels[k], alphaFrom, reached, rows);
        for (int c = 0; c < TREE_ATLAS_COLUMNS; ++c) {
            TreeAtlasBox& box = boxes[static_cast<size_t>(c) * TREE_ATLAS_LEVELS_MAX + static_cast<size_t>(l)];
            if (levels.empty()) {
                box = WholeColumn(c);
            } else if (reached[c].empty) {
                box = NothingShows(c);
            } else if (!added) {
                box = boxes[static_cast<size_t>(c) * TREE_ATLAS_LEVELS_MAX + static_cast<size_t>(l) - 1];
            } else {
                box = Rectangle(reached[c].u0, reached[c].u1, reached[c].v0, reached[c].v1);
                FitSides(rows[c], c, box);
            }
        }
    }
    return boxes;
}

void MeasureTreeAtlas() {
    TrimWholeColumns();
    if (!treesdecal || !glIsTexture(treesdecal))
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, treesdecal);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    if (AtlasAllowsTrimming(width)) {
        const std::vector<AtlasAlphaLevel> levels = ReadAlphaLevels();
        if (!levels.empty()) {
            g_trim_boxes = TreeAtlasBoxes(levels, kMayShowAlpha);
            g_trim_levels = static_cast<int>(std::min<size_t>(levels.size(), TREE_ATLAS_LEVELS_MAX));
            g_texels_u = static_cast<float>(levels[0].width);
            g_texels_v = static_cast<float>(levels[0].height);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

const std::vector<TreeAtlasBox>& TreeAtlasTrimBoxes() {
    if (g_trim_boxes.empty())
        TrimWholeColumns();
    return g_trim_boxes;
}

TreeTrim CurrentTreeTrim() {
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool perspective = projection[11] != 0 && projection[15] == 0;
    // Pixels across one unit: at unit distance under perspective (the focal
    // length), in eye units without it; the smaller of the two axes.
    const float w = perspective ? 1 : std::fabs(projection[15]);
    const float pixels = std::min(std::fabs(projection[0]) * static_cast<float>(viewport[2]),
                                  std::fabs(projection[5]) * static_cast<float>(viewport[3])) *
                         0.5f / w;
    const float levels = static_cast<float>(std::max(g_trim_levels, 1));
    float reach = 1e30f;
    if (pixels > 0 && perspective)
        reach = 1 / pixels;
    else if (pixels > 0 && LooksAlongZ(projection))
        reach = -1 / pixels;
    return {g_texels_u, g_texels_v, reach, levels};
}
