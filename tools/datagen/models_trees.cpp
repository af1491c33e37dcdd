// The tree models (conifer, broadleaf, palm, birch and the snow-laden fir),
// each with its first level of detail, and every map's billboard atlas drawn
// from the models of its forest. Group 0 is the bark (first material), group 1
// the foliage: two-sided cards on alpha-tested leaf pictures (second material).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen.h"
#include "image.h"
#include "pictures_draw.h"
#include "raster.h"
#include "rig_mesh.h"
#include "trees.h"
#include "world/vegetation.h"

namespace datagen {

const char* const kTreeNames[kTreeModels] = {"conifer", "broadleaf", "palm", "birch", "snowfir"};

std::string TreeModelPath(int model, int lod) {
    const std::string base = std::string("models/trees/") + kTreeNames[model];
    return lod < 0 ? base + ".ms3d" : base + "_lod" + std::to_string(lod) + ".ms3d";
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kNoJoint = -1;  // trees sway in the shader, they have no skeleton

// A tree's detail: the full model or its first LOD.
struct Detail {
    int sides;        // round the trunk
    float cardShare;  // share of the foliage cards kept
    float cardScale;  // fewer cards are drawn larger
};
const Detail kFull{8, 1.0f, 1.0f};
const Detail kLod{4, 0.45f, 1.35f};

struct TreeParts {
    int bark, leaves;  // group indices
};

TreeParts StartTree(RigMesh& mesh, const std::string& name) {
    RigMaterial bark;
    bark.name = name + "_bark";
    bark.texture = name + "_bark.png";
    RigMaterial leaves;
    leaves.name = name + "_leaves";
    leaves.texture = name + "_leaves.png";
    leaves.comment = "#AlphaRef 0.5";
    const int barkGroup = mesh.AddGroup("bark", mesh.AddMaterial(bark));
    const int leafGroup = mesh.AddGroup("foliage", mesh.AddMaterial(leaves));
    return {barkGroup, leafGroup};
}

// A tapering limb from `from` to `to`, radius r0 to r1.
void Limb(RigMesh& mesh, int group, Vec3 from, Vec3 to, float r0, float r1, int sides, float v0, float v1) {
    const Vec3 axis = Normalise(to - from);
    mesh.AddLoft(group, {{from, r0, r0, kNoJoint, v0}, {to, r1, r1, kNoJoint, v1}}, axis, sides, {}, false, true, 1);
}

// A trunk through points up the tree (slightly bent), tapering from r0 to r1.
void Trunk(RigMesh& mesh, int group, const std::vector<Vec3>& points, float r0, float r1, int sides, float vScale) {
    std::vector<LoftRing> rings;
    for (size_t i = 0; i < points.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const float r = r0 + (r1 - r0) * t;
        rings.push_back({points[i], r, r, kNoJoint, points[i].y * vScale});
    }
    mesh.AddLoft(group, rings, {0, 1, 0}, sides, {}, false, true, 1);
}

// A card of width w hanging from `root` along `direction`, tilted by `droop`
// (radians below horizontal), length l; its texture's left edge at the root.
void BranchCard(RigMesh& mesh, int group, Vec3 root, float heading, float droop, float l, float w) {
    const Vec3 out{std::sin(heading) * std::cos(droop), -std::sin(droop), std::cos(heading) * std::cos(droop)};
    const Vec3 side = Normalise(Cross(out, {0, 1, 0})) * (w * 0.5f);
    const Vec3 tip = root + out * l;
    mesh.AddCard(group, root - side, tip - side, tip + side, root + side, kNoJoint, {});
}

// A leaf cluster: two upright cards crossed, and a third tilted nearly flat
// so the crown also looks full from above.
void Cluster(RigMesh& mesh, int group, Vec3 c, float size, float turn) {
    const float h = size * 0.5f;
    const Vec3 up{0, h, 0};
    for (int k = 0; k < 2; ++k) {
        const float a = turn + kPi * 0.5f * k;
        const Vec3 d{std::cos(a) * h, 0, std::sin(a) * h};
        mesh.AddCard(group, c - d - up, c + d - up, c + d + up, c - d + up, kNoJoint, {});
    }
    const Vec3 d{std::cos(turn) * h, 0, std::sin(turn) * h}, e{-std::sin(turn) * h, 0.3f * h, std::cos(turn) * h};
    mesh.AddCard(group, c - d - e, c + d - e, c + d + e, c - d + e, kNoJoint, {});
}

bool Keep(Random& random, const Detail& detail) {
    return random.Uniform() < detail.cardShare;
}

// The shape of a conifer: its height and how far its lowest branches reach.
struct ConiferShape {
    const char* name;
    float height;
    int tiers;
    float reach;
};
const ConiferShape kSpruce{"conifer", 13, 11, 3.4f};
// The snow-laden fir stands a little lower and slimmer, its branches bowed.
const ConiferShape kFir{"snowfir", 12, 12, 2.7f};

RigMesh Conifer(const Detail& detail, const ConiferShape& shape) {
    RigMesh mesh;
    const TreeParts parts = StartTree(mesh, shape.name);
    Random random(std::string(shape.name) + " cards");
    const float height = shape.height;
    Trunk(mesh, parts.bark, {{0, -0.3f, 0}, {0, 4, 0}, {0, height, 0}}, 0.28f, 0.04f, detail.sides, 0.25f);
    // Tiers of drooping branch cards, long at the bottom, short at the top.
    const int tiers = shape.tiers;
    for (int tier = 0; tier < tiers; ++tier) {
        const float t = static_cast<float>(tier) / tiers;
        const float y = 2.2f + t * (height - 2.6f);
        const float length = (1 - t) * shape.reach + 0.5f;
        const int cards = 7;
        for (int k = 0; k < cards; ++k) {
            if (!Keep(random, detail))
                continue;
            const float heading = 2 * kPi * (k + 0.5f * (tier % 2)) / cards + random.Range(-0.2f, 0.2f);
            BranchCard(mesh, parts.leaves, {0, y, 0}, heading, 0.35f + 0.2f * t, length * detail.cardScale,
                       length * 0.7f * detail.cardScale);
        }
    }
    BranchCard(mesh, parts.leaves, {0, height - 1.2f, 0}, 0, -1.4f, 1.5f, 1.2f);  // the leader at the top
    return mesh;
}

RigMesh Broadleaf(const Detail& detail) {
    RigMesh mesh;
    const TreeParts parts = StartTree(mesh, "broadleaf");
    Random random("broadleaf cards");
    Trunk(mesh, parts.bark, {{0, -0.3f, 0}, {0.05f, 2, 0}, {0, 3.6f, 0.05f}}, 0.38f, 0.26f, detail.sides, 0.3f);
    const int branches = 5;
    for (int b = 0; b < branches; ++b) {
        const float a = 2 * kPi * b / branches + 0.3f;
        const Vec3 from{0, 3.3f, 0};
        const Vec3 to{std::sin(a) * 2.4f, 6.3f + 0.4f * (b % 2), std::cos(a) * 2.4f};
        Limb(mesh, parts.bark, from, to, 0.18f, 0.06f, std::max(3, detail.sides - 2), 0, 1);
        // Leaf clusters along and round the branch end.
        for (int c = 0; c < 5; ++c) {
            if (!Keep(random, detail))
                continue;
            const Vec3 centre =
                to + Vec3{random.Range(-1.4f, 1.4f), random.Range(-0.6f, 1.6f), random.Range(-1.4f, 1.4f)};
            Cluster(mesh, parts.leaves, centre, random.Range(2.2f, 3.0f) * detail.cardScale, random.Range(0, kPi));
        }
    }
    Cluster(mesh, parts.leaves, {0, 8.2f, 0}, 3.2f * detail.cardScale, 0.4f);  // the crown's top
    return mesh;
}

RigMesh Palm(const Detail& detail) {
    RigMesh mesh;
    const TreeParts parts = StartTree(mesh, "palm");
    Random random("palm cards");
    // A gently curved trunk, leaning towards +x.
    std::vector<Vec3> points;
    for (int i = 0; i <= 6; ++i) {
        const float t = i / 6.0f;
        points.push_back({1.2f * t * t, -0.3f + 9.3f * t, 0});
    }
    Trunk(mesh, parts.bark, points, 0.3f, 0.18f, detail.sides, 0.5f);
    const Vec3 top = points.back();
    const int fronds = 11;
    for (int k = 0; k < fronds; ++k) {
        if (k % 2 && !Keep(random, detail))
            continue;
        const float heading = 2 * kPi * k / fronds + random.Range(-0.15f, 0.15f);
        // Each frond arches: up and out, then down, as two cards.
        const float rise = random.Range(-0.5f, -0.1f), fall = random.Range(0.7f, 1.1f);
        const float l = 2.2f * detail.cardScale;
        const Vec3 out1{std::sin(heading) * std::cos(rise), -std::sin(rise), std::cos(heading) * std::cos(rise)};
        BranchCard(mesh, parts.leaves, top, heading, rise, l, 1.4f * detail.cardScale);
        BranchCard(mesh, parts.leaves, top + out1 * (l * 0.95f), heading, fall, l, 1.3f * detail.cardScale);
    }
    return mesh;
}

RigMesh Birch(const Detail& detail) {
    RigMesh mesh;
    const TreeParts parts = StartTree(mesh, "birch");
    Random random("birch cards");
    Trunk(mesh, parts.bark, {{0, -0.3f, 0}, {0.1f, 5, 0}, {-0.05f, 11.5f, 0.05f}}, 0.2f, 0.04f, detail.sides, 0.35f);
    for (int b = 0; b < 6; ++b) {
        const float a = 2 * kPi * b / 6 + 0.5f;
        const float y = 4.5f + b * 0.9f;
        const Vec3 from{0, y, 0};
        const Vec3 to{std::sin(a) * 1.5f, y + 1.8f, std::cos(a) * 1.5f};
        Limb(mesh, parts.bark, from, to, 0.07f, 0.02f, std::max(3, detail.sides - 3), 0, 1);
    }
    // A tall oval crown of small clusters.
    for (int c = 0; c < 22; ++c) {
        if (!Keep(random, detail))
            continue;
        const float y = random.Range(5.5f, 11.5f);
        const float spread = 1.9f * std::sin(kPi * (y - 4.5f) / 7.5f);
        const float a = random.Range(0, 2 * kPi);
        Cluster(mesh, parts.leaves, {std::sin(a) * spread * 0.8f, y, std::cos(a) * spread * 0.8f},
                random.Range(1.5f, 2.0f) * detail.cardScale, random.Range(0, kPi));
    }
    return mesh;
}

RigMesh BuildTree(int model, const Detail& detail) {
    switch (model) {
    case kConifer: return Conifer(detail, kSpruce);
    case kBroadleaf: return Broadleaf(detail);
    case kPalm: return Palm(detail);
    case kBirch: return Birch(detail);
    default: return Conifer(detail, kFir);
    }
}

// ---- the textures ------------------------------------------------------------------

Colour Rgb(int r, int g, int b, float a = 1) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Bark: vertical furrows from stretched noise; the birch is white with dark marks.
Canvas Bark(int kind, int size) {
    Canvas c(size, size);
    const std::vector<float> noise = TileableNoise(size, size, 4, 4, HashName(kTreeNames[kind]) ^ 0xBA4Cu);
    const std::vector<float> fine = TileableNoise(size, size, 16, 2, HashName(kTreeNames[kind]) ^ 0x1234u);
    const Colour colours[kTreeModels][2] = {
        {Rgb(70, 48, 32), Rgb(120, 90, 62)},
        {Rgb(62, 55, 45), Rgb(112, 102, 88)},
        {Rgb(105, 88, 62), Rgb(160, 140, 105)},
        {Rgb(60, 55, 50), Rgb(232, 230, 222)},
        {Rgb(58, 44, 34), Rgb(104, 84, 64)},
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Furrows run along the trunk (v), so the noise is sampled across x only, slowly in y.
            const float n = noise[size_t((y / 8) % size) * size + x];
            float k = 0.5f + 0.5f * std::sin(x * 2 * kPi * 6 / size + n * 6);
            if (kind == 2)  // palm: rings of old leaf bases
                k = 0.5f + 0.5f * std::sin(y * 2 * kPi * 10 / size + n * 2);
            if (kind == 3)  // birch: white with dark horizontal dashes
                k = n > 0.62f ? 0.0f : 1.0f;
            Colour colour = Mix(colours[kind][0], colours[kind][1], k);
            const float grain = 0.85f + 0.3f * fine[size_t(y) * size + x];
            float* p = c.at(x, y);
            p[0] = std::min(1.0f, colour.r * grain);
            p[1] = std::min(1.0f, colour.g * grain);
            p[2] = std::min(1.0f, colour.b * grain);
            p[3] = 1;
        }
    return c;
}

// A leaf: a pointed ellipse from (x, y) along angle a, length l, width w.
void Leaf(Canvas& c, float x, float y, float a, float l, float w, Colour colour) {
    std::vector<float> xy;
    const int n = 10;
    for (int i = 0; i < 2 * n; ++i) {
        const float t = i < n ? static_cast<float>(i) / n : static_cast<float>(2 * n - i) / n;
        const float s = (i < n ? 1 : -1) * std::sin(kPi * t) * w * 0.5f;
        const float along = t * l;
        xy.push_back(x + std::cos(a) * along - std::sin(a) * s);
        xy.push_back(y + std::sin(a) * along + std::cos(a) * s);
    }
    FillPolygon(c, xy, colour);
}

Canvas Leaves(int kind, int size);

// Snow lying on a twig: white clumps over its needles, none beyond them, so
// the twig keeps its outline.
Canvas SnowLaden(Canvas twig) {
    Random random("snow on the twig");
    const int size = twig.w;
    const float s = static_cast<float>(size);
    for (int i = 0; i < 90; ++i) {
        const float x = random.Range(0, s * 0.95f), y = s * 0.5f + random.Range(-0.3f, 0.3f) * s;
        const float radius = s * random.Range(0.02f, 0.05f);
        Canvas clump(size, size);
        FillCircle(clump, x, y, radius, Mix(Rgb(226, 232, 240), Rgb(250, 252, 255), random.Uniform()));
        const int x0 = std::max(0, int(x - radius) - 1), x1 = std::min(size - 1, int(x + radius) + 1);
        const int y0 = std::max(0, int(y - radius) - 1), y1 = std::min(size - 1, int(y + radius) + 1);
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                float* p = twig.at(px, py);
                const float* q = clump.at(px, py);
                if (p[3] < 0.5f || q[3] <= 0)  // only where needles are
                    continue;
                for (int k = 0; k < 3; ++k)
                    p[k] = p[k] + (q[k] - p[k]) * q[3];
            }
    }
    return twig;
}

Canvas Leaves(int kind, int size) {
    if (kind == kSnowFir)
        return SnowLaden(Leaves(kConifer, size));
    Canvas c(size, size);  // transparent
    Random random(std::string(kTreeNames[kind]) + " leaves");
    const float s = static_cast<float>(size);
    switch (kind) {
    case 0:  // a spruce twig from the left edge (the trunk) to the right
        Line(c, 0, s * 0.5f, s, s * 0.5f, s * 0.025f, Rgb(80, 60, 40));
        for (int i = 0; i < 420; ++i) {
            const float x = random.Range(0, s * 0.97f);
            const float width = s * 0.42f * (1 - 0.6f * x / s);
            const float y = s * 0.5f + random.Range(-width, width);
            const Colour green = Mix(Rgb(22, 58, 30), Rgb(58, 98, 48), random.Uniform());
            Line(c, x, y, x + s * 0.06f, y + (y - s * 0.5f) * 0.15f, s * 0.012f, green);
        }
        break;
    case 1:  // a broadleaf cluster: many leaves in a rough disc
    case 3:  // birch: smaller, lighter leaves
        for (int i = 0; i < (kind == 1 ? 260 : 320); ++i) {
            const float r = s * 0.45f * std::sqrt(random.Uniform()), a = random.Range(0, 2 * kPi);
            const float x = s * 0.5f + std::cos(a) * r, y = s * 0.5f + std::sin(a) * r;
            const Colour green = kind == 1 ? Mix(Rgb(40, 80, 28), Rgb(95, 140, 50), random.Uniform())
                                           : Mix(Rgb(90, 140, 50), Rgb(160, 190, 80), random.Uniform());
            const float l = s * (kind == 1 ? 0.09f : 0.06f);
            Leaf(c, x, y, random.Range(0, 2 * kPi), l, l * 0.55f, green);
        }
        break;
    default:  // palm frond: a rib along the card with leaflets slanting to its tip
        Line(c, 0, s * 0.5f, s, s * 0.5f, s * 0.02f, Rgb(120, 130, 60));
        for (int i = 0; i < 40; ++i) {
            const float x = s * (0.04f + 0.024f * i);
            const float l = s * 0.42f * std::sin(kPi * (0.1f + 0.85f * i / 40.0f));
            for (float side : {-1.0f, 1.0f})
                Leaf(c, x, s * 0.5f, side * 1.15f, l, s * 0.035f,
                     Mix(Rgb(50, 100, 35), Rgb(110, 150, 60), random.Uniform()));
        }
        break;
    }
    return c;
}

// ---- the billboard atlas -------------------------------------------------------------

// A far tree's billboard stands kTreeBillboardHeight times its size high and
// shows its atlas column, less the margins, as wide; near by the same tree is
// its model drawn at kTreeModelScale times its size. So a picture's height
// spans this many model units, and every tree drawn at that one scale stands
// as tall and as wide far away as its model does near by.
constexpr float kPictureHeightInModelUnits = kTreeBillboardHeight / kTreeModelScale;
// The share of a column's width the billboard shows across that height.
constexpr float kShownColumnWidth = 1 - 2 * kTreeColumnMargin * kTreeKinds;

// Every tree drawn from the side, standing on its picture's bottom edge, at
// the game's own scale (above), at twice the resolution and halved for soft edges.
std::vector<Canvas> TreePictures(const std::vector<RigMesh>& trees, const std::vector<std::vector<Image>>& textures,
                                 int column, int height) {
    std::vector<Canvas> pictures;
    for (size_t model = 0; model < trees.size(); ++model) {
        Raster raster(2 * column, 2 * height);
        RasterView view;
        view.scale = 2.0f * static_cast<float>(height) / kPictureHeightInModelUnits;
        view.across = kShownColumnWidth * static_cast<float>(column) / static_cast<float>(height);
        view.centre = {0, kPictureHeightInModelUnits * 0.5f, 0};  // the ground at the bottom edge
        raster.Draw(trees[model], {&textures[model][0], &textures[model][1]}, view);
        const Image drawn = HalfSize(raster.Picture().ToImage(4));
        Canvas picture(column, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < column; ++x) {
                const uint8_t* p = drawn.at(x, y);
                float* q = picture.at(x, y);
                // Halving averaged the clear texels' black in: undo it by the coverage.
                const float a = p[3] / 255.0f;
                for (int i = 0; i < 3; ++i)
                    q[i] = a > 0 ? p[i] / 255.0f / a : 0;
                q[3] = a;
            }
        pictures.push_back(picture);
    }
    return pictures;
}

// A forest's atlas: four columns, the picture of each kind's tree in kind order.
Image Billboards(const std::vector<Canvas>& pictures, const Forest& forest) {
    const int column = pictures[0].w, height = pictures[0].h;
    Canvas atlas(column * kTreeKinds, height);
    for (int kind = 0; kind < kTreeKinds; ++kind)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < column; ++x)
                std::copy_n(pictures[forest[kind]].at(x, y), 4, atlas.at(kind * column + x, y));
    return atlas.ToImage(4);
}

void WriteTrees(const Context& context) {
    const int textureSize = context.small ? 64 : 256;
    std::vector<RigMesh> trees(kTreeModels);
    std::vector<std::vector<Image>> textures(kTreeModels);
    ParallelFor(kTreeModels, [&](int model) {
        const std::string name = kTreeNames[model];
        trees[model] = BuildTree(model, kFull);
        trees[model].Save(OutputPath(context, TreeModelPath(model, -1)));
        BuildTree(model, kLod).Save(OutputPath(context, TreeModelPath(model, 0)));
        textures[model] = {Bark(model, textureSize).ToImage(3), Leaves(model, textureSize).ToImage(4)};
        WritePng(context, "models/trees/" + name + "_bark.png", textures[model][0]);
        WritePng(context, "models/trees/" + name + "_leaves.png", textures[model][1]);
    });
    const int column = context.small ? 64 : 256;
    const std::vector<Canvas> pictures = TreePictures(trees, textures, column, column);
    for (int map = 1; map <= kMapsWithTrees; ++map)
        WritePng(context, TreeAtlasPath(map), Billboards(pictures, MapForest(map)));
}

}  // namespace

std::string TreeAtlasPath(int map) {
    return "gfx/maps/map0" + std::to_string(map) + "/vegetation/trees.png";
}

DATAGEN_STAGE(trees, WriteTrees);

}  // namespace datagen
