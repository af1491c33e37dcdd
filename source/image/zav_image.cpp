// Image surfaces: allocation, copies, scaling, mirroring, effects, drawing and
// frame-buffer grabs; the choice of a reader by suffix; format recognition.
#include "image/zav_image.h"

#include <GL/glew.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "sys_files.h"

namespace {
// Read by ZAV_FinishLoadedSurface as a picture finishes loading, so a change affects later loads
// and not surfaces already made.
bool zav_inverse_alpha = false;
// The limit applies to each side separately and can be lowered but not raised above
// ZAV_IMAGE_MAX_SIZE.
int zav_image_size_limit = ZAV_IMAGE_MAX_SIZE;
}  // namespace

// ---- switch and small helpers ---------------------------------------------------

void ZAV_SetInverseAlpha(bool on) { zav_inverse_alpha = on; }
bool ZAV_GetInverseAlpha() { return zav_inverse_alpha; }

// Rounds up: 5 gives 8, 8 stays 8, and zero or a negative number gives 1. n may be at most
// 1073741824, the largest power of two an int holds.
int ZAV_power_of_two(int n) {
    int value = 1;
    while (value < n)
        value *= 2;
    return value;
}

// Returns the offset just past blue, which is the next pixel only with three channels. With four
// channels, index 2 reads bytes 8 to 10 and returns 11, the place of that pixel's alpha.
int ZAV_GetRGB(unsigned char* data, int channels, int index, unsigned char& r, unsigned char& g,
               unsigned char& b) {
    const int at = channels * index;
    r = data[at];
    g = data[at + 1];
    b = data[at + 2];
    return at + 3;
}

int ZAV_GetSurfaceRGB(ZAV_surface* s, int index, unsigned char& r, unsigned char& g, unsigned char& b) {
    return ZAV_GetRGB(s->data, s->c, index, r, g, b);
}

// Each row is a block of its own, so the result goes back through ZAV_FreeData2d with the same
// count. The row contents are not initialised.
unsigned char** ZAV_AllocData2d(int count, int size) {
    if (count <= 0 || size < 0)
        return nullptr;
    auto** rows = static_cast<unsigned char**>(calloc(static_cast<size_t>(count), sizeof(unsigned char*)));
    if (!rows)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        // malloc(0) may return null, so an empty row asks for one byte; null then means only that
        // memory ran out.
        rows[i] = static_cast<unsigned char*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
        if (!rows[i]) {
            // Rows 0 to i - 1 exist at this point, so i is the count to free.
            ZAV_FreeData2d(rows, i, size);
            return nullptr;
        }
    }
    return rows;
}

// The unnamed last argument, the row size, is not needed to free the rows.
void ZAV_FreeData2d(unsigned char** rows, int count, int) {
    if (!rows)
        return;
    for (int i = 0; i < count; ++i)
        free(rows[i]);
    free(rows);
}

// Takes 64-bit sides so that a reader can test an unsigned 32-bit value from a file before
// narrowing it to int.
bool ZAV_ImageSizeAllowed(int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= zav_image_size_limit && h <= zav_image_size_limit;
}

// Zero or a negative number restores the normal limit.
void ZAV_SetImageSizeLimitForTesting(int maxSide) {
    zav_image_size_limit = maxSide > 0 ? std::min(maxSide, ZAV_IMAGE_MAX_SIZE) : ZAV_IMAGE_MAX_SIZE;
}

// Works in place and returns the same pointer. Null passes straight through, so a reader can hand
// on its result untested.
ZAV_surface* ZAV_FinishLoadedSurface(ZAV_surface* s) {
    if (s && zav_inverse_alpha)
        ZAV_SurfaceInverseAlpha(s);
    return s;
}

// ---- surfaces -------------------------------------------------------------------

namespace {

// Pixel bytes of a w x h x c surface in 64 bits; 0 when any factor is not positive.
size_t PixelBytes(int w, int h, int c) {
    // A negative factor must be caught before the casts, which would turn it into a huge unsigned
    // number.
    if (w <= 0 || h <= 0 || c <= 0)
        return 0;
    return static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(c);
}

// A surface of uncompressed 3- or 4-byte pixels, which the pixel loops step through.
bool HoldsPixels(const ZAV_surface* s) { return s && s->data && s->s == 0 && (s->c == 3 || s->c == 4); }

// Takes over `data` and sets only the fields of an uncompressed picture. The surface's s, x and m
// are left as they are, so a new record has to be zeroed beforehand or it may count as compressed.
void FillSurfaceRecord(ZAV_surface& s, int w, int h, int c, unsigned char* data) {
    s.c = c;
    s.w = w;
    s.h = h;
    // The row length in bytes is an int, which is why the allocators below test w * c before they
    // call this.
    s.r = w * c;
    s.f = c == 4 ? GL_RGBA : GL_RGB;
    s.data = data;
}

}  // namespace

// Returns a zeroed surface, black and with alpha 0 where there are four channels, that the caller
// releases with ZAV_FreeSurface. Null covers both a bad size and a lack of memory.
ZAV_surface* ZAV_AllocSurface(int w, int h, int c) {
    const size_t bytes = PixelBytes(w, h, c);
    // A width of 1000000000 with 4 channels gives rows of 4000000000 bytes, more than an int
    // holds, and is refused.
    if (bytes == 0 || static_cast<int64_t>(w) * c > INT32_MAX)
        return nullptr;
    auto* s = static_cast<ZAV_surface*>(calloc(1, sizeof(ZAV_surface)));
    if (!s)
        return nullptr;
    auto* data = static_cast<unsigned char*>(calloc(bytes, 1));
    if (!data) {
        free(s);
        return nullptr;
    }
    FillSurfaceRecord(*s, w, h, c, data);
    return s;
}

// Fills a record the caller owns. Its old data pointer is overwritten without being freed, on
// failure too, so earlier pixels must be released first.
bool ZAV_AllocSurfaceB(ZAV_surface& s, int w, int h, int c) {
    const size_t bytes = PixelBytes(w, h, c);
    auto* data = bytes && static_cast<int64_t>(w) * c <= INT32_MAX
                     ? static_cast<unsigned char*>(calloc(bytes, 1))
                     : nullptr;
    if (!data) {
        // After a failure only the data pointer has changed; the size fields still hold their
        // earlier values.
        s.data = nullptr;
        return false;
    }
    FillSurfaceRecord(s, w, h, c, data);
    return true;
}

// Both blocks must come from malloc or calloc, as those of the allocators and readers do.
void ZAV_FreeSurface(ZAV_surface* s) {
    if (!s)
        return;
    free(s->data);
    free(s);
}

// Copies in pixel order, not by rows and columns, so the picture keeps its shape only if both
// surfaces have the same width. Surfaces that hold compressed blocks are left alone.
void ZAV_CopySurface(ZAV_surface* dst, ZAV_surface* src) {
    if (!HoldsPixels(dst) || !HoldsPixels(src))
        return;
    // The destination decides how many pixels are copied; a larger source gives only its first
    // ones.
    const size_t count = PixelBytes(dst->w, dst->h, 1);
    if (PixelBytes(src->w, src->h, 1) < count)
        return;  // a short source would be read past its end
    const int dc = dst->c;
    const int sc = src->c;
    for (size_t k = 0; k < count; ++k) {
        unsigned char* d = dst->data + k * dc;
        const unsigned char* p = src->data + k * sc;
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
        // A source without alpha becomes fully opaque, and a destination without alpha drops the
        // source's.
        if (dc == 4)
            d[3] = sc == 4 ? p[3] : 255;
    }
}

namespace {

// How much of each source cell along one axis falls under each output cell.
// When shrinking, an output cell covers its whole footprint; when enlarging,
// it covers one source cell's width around its centre, which interpolates
// between neighbours. Cells beyond the edges repeat the edge.
struct AxisWeights {
    std::vector<int> first;     // first source index per output cell
    std::vector<int> count;     // number of source cells per output cell
    std::vector<float> weight;  // count weights per output cell, in order, summing to 1
    std::vector<size_t> start;  // where each output cell's weights begin
};

AxisWeights ComputeAxisWeights(int in, int out) {
    AxisWeights axis;
    axis.first.resize(out);
    axis.count.resize(out);
    axis.start.resize(out);
    const double scale = static_cast<double>(in) / out;
    // Half the width covered by one output cell: half the scale when shrinking, otherwise half a
    // source cell.
    const double half = in > out ? scale / 2 : 0.5;
    for (int i = 0; i < out; ++i) {
        const double centre = scale * (i + 0.5);
        const double low = centre - half;
        const double high = centre + half;
        const int lowCell = static_cast<int>(std::floor(low));
        // A range ending exactly on a border leaves out the cell beyond it: with high = 2.0 the
        // last cell is 1. The maximum keeps at least one cell in the loop.
        const int highCell = std::max(lowCell, static_cast<int>(std::ceil(high)) - 1);
        // Taken before this cell's weights are appended, so it is the index of the first of them.
        axis.start[i] = axis.weight.size();
        std::vector<float> cells;
        std::vector<int> indices;
        double total = 0;
        for (int cell = lowCell; cell <= highCell; ++cell) {
            // The length of the overlap between the range and the source cell from `cell` to `cell
            // + 1`.
            const double cover = std::min(high, cell + 1.0) - std::max(low, static_cast<double>(cell));
            if (cover <= 0)
                continue;
            // Cells outside the picture count as the nearest edge cell. For 2 to 4, the first
            // range is -0.25 to 0.75, and cells -1 and 0 both become 0.
            indices.push_back(std::clamp(cell, 0, in - 1));
            cells.push_back(static_cast<float>(cover));
            total += cover;
        }
        // Merge repeated edge cells so each source index appears once, in order.
        axis.first[i] = indices.front();
        int last = indices.front();
        std::vector<float> merged(1, 0.0f);
        for (size_t k = 0; k < indices.size(); ++k) {
            // Clamped indices never go down, so equal ones stand side by side and comparing with
            // the last is enough.
            if (indices[k] != last) {
                merged.push_back(0.0f);
                last = indices[k];
            }
            // Dividing by the total makes the weights add up to 1, so an area of one colour keeps
            // its colour. In the edge example, 0.25 and 0.75 merge into one weight of 1.
            merged.back() += static_cast<float>(cells[k] / total);
        }
        // The merged cells are consecutive, so the k-th weight belongs to source index first + k,
        // as both passes in ZAV_ResampleImage assume.
        axis.count[i] = static_cast<int>(merged.size());
        axis.weight.insert(axis.weight.end(), merged.begin(), merged.end());
    }
    return axis;
}

}  // namespace

// Scales in two passes, first along the rows and then down the columns, which needs far fewer
// products than weighing every source cell under a pixel at once. Both buffers must be tightly
// packed, and the caller provides dh * dw * channels bytes at dst.
bool ZAV_ResampleImage(const unsigned char* src, int sw, int sh, int channels, unsigned char* dst, int dw,
                       int dh) {
    if (!src || !dst || sw < 1 || sh < 1 || dw < 1 || dh < 1 || channels < 1)
        return false;
    // The weights depend only on the lengths, so they are worked out once per axis and shared by
    // all rows and columns.
    const AxisWeights across = ComputeAxisWeights(sw, dw);
    const AxisWeights down = ComputeAxisWeights(sh, dh);
    const size_t c = static_cast<size_t>(channels);

    // Horizontal pass into floats, source rows by output columns.
    std::vector<float> rows(static_cast<size_t>(sh) * dw * c);
    // The results stay as floats, so rounding happens only once, at the end of the second pass.
    for (int y = 0; y < sh; ++y) {
        const unsigned char* in = src + static_cast<size_t>(y) * sw * c;
        float* out = rows.data() + static_cast<size_t>(y) * dw * c;
        for (int x = 0; x < dw; ++x) {
            const float* w = across.weight.data() + across.start[x];
            const unsigned char* p = in + static_cast<size_t>(across.first[x]) * c;
            for (size_t ch = 0; ch < c; ++ch) {
                float sum = 0;
                // Channels are interleaved, so the same channel of the next source pixel is c
                // bytes further on.
                for (int k = 0; k < across.count[x]; ++k)
                    sum += w[k] * p[k * c + ch];
                out[x * c + ch] = sum;
            }
        }
    }
    // Vertical pass into bytes.
    const size_t rowLength = static_cast<size_t>(dw) * c;
    // One output row is gathered at a time by adding whole weighted rows, which reads memory in
    // order instead of jumping down each column.
    std::vector<float> sum(rowLength);
    for (int y = 0; y < dh; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = down.weight.data() + down.start[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const float* in = rows.data() + static_cast<size_t>(down.first[y] + k) * rowLength;
            for (size_t i = 0; i < rowLength; ++i)
                sum[i] += w[k] * in[i];
        }
        unsigned char* out = dst + static_cast<size_t>(y) * rowLength;
        // Rounds to the nearest value, so 127.5 becomes 128; the clamp catches sums that float
        // error carries slightly outside 0 to 255.
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = static_cast<unsigned char>(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
    return true;
}

// Returns a new surface for the caller to free and leaves the source unchanged. Compressed blocks
// cannot be averaged as bytes, so such a surface gives null.
ZAV_surface* ZAV_ScaleSurface(ZAV_surface* src, int w, int h) {
    if (!src || !src->data || src->s != 0)
        return nullptr;
    // A width or height below 1 fails in the allocation, and the null is caught in the next test.
    ZAV_SurfacePtr out(ZAV_AllocSurface(w, h, src->c));
    if (!out || !ZAV_ResampleImage(src->data, src->w, src->h, src->c, out->data, w, h))
        return nullptr;
    return out.release();
}

// Uses the plain average of the three components, rounded down: (10, 20, 31) becomes 20. A fourth
// channel keeps its value.
void ZAV_ConvertSurfaceToGrey(ZAV_surface* s) {
    if (!s || !s->data || s->c < 3)
        return;
    const size_t count = PixelBytes(s->w, s->h, 1);
    for (size_t k = 0; k < count; ++k) {
        unsigned char* p = s->data + k * s->c;
        const auto v = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = v;
    }
}

// Alpha 200 becomes 55, and a second call restores it. Surfaces without alpha or with compressed
// blocks pass unchanged, so callers need not test for them.
void ZAV_SurfaceInverseAlpha(ZAV_surface* s) {
    if (!s || !s->data || s->c != 4 || s->s != 0)
        return;
    const size_t count = PixelBytes(s->w, s->h, 1);
    for (size_t k = 0; k < count; ++k)
        s->data[k * 4 + 3] = static_cast<unsigned char>(255 - s->data[k * 4 + 3]);
}

namespace {

// Swapping pixels in place needs no temporary planes, so mirroring cannot fail.
void SwapPixels(unsigned char* a, unsigned char* b, int c) {
    for (int i = 0; i < c; ++i)
        std::swap(a[i], b[i]);
}

void FlipX(ZAV_surface* s) {
    const size_t c = static_cast<size_t>(s->c);
    for (int y = 0; y < s->h; ++y) {
        unsigned char* row = s->data + static_cast<size_t>(y) * s->w * c;
        // The two ends move towards each other and stop before they meet, so an odd width leaves
        // its middle column in place: with 5 columns, 0 swaps with 4 and 1 with 3.
        for (int l = 0, r = s->w - 1; l < r; ++l, --r)
            SwapPixels(row + l * c, row + r * c, s->c);
    }
}

// Swaps whole rows from the outside inwards; with an odd height the middle row stays.
void FlipY(ZAV_surface* s) {
    const size_t rowBytes = static_cast<size_t>(s->w) * s->c;
    for (int top = 0, bottom = s->h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(s->data + top * rowBytes, s->data + (top + 1) * rowBytes, s->data + bottom * rowBytes);
}

}  // namespace

void ZAV_SurfaceFlipX(ZAV_surface* s) {
    if (HoldsPixels(s))
        FlipX(s);
}

void ZAV_SurfaceFlipY(ZAV_surface* s) {
    if (HoldsPixels(s))
        FlipY(s);
}

// A surface with three channels is still mirrored; only the alpha step passes it by.
void ZAV_SurfaceInverseAlphaFlipX(ZAV_surface* s) {
    if (!HoldsPixels(s))
        return;
    FlipX(s);
    ZAV_SurfaceInverseAlpha(s);
}

void ZAV_SurfaceInverseAlphaFlipY(ZAV_surface* s) {
    if (!HoldsPixels(s))
        return;
    FlipY(s);
    ZAV_SurfaceInverseAlpha(s);
}

// ---- drawing and frame-buffer grabs -----------------------------------------------

namespace {

// Surfaces and grabs have tightly packed rows; GL's default row alignment of
// four bytes would skew rows whose length is not a multiple of four.
class PixelStoreAlignment {
public:
    // Saves the current setting and sets packed rows. An RGB row 5 pixels wide has 15 bytes, where
    // an alignment of 4 would make GL step by 16. A GL context must be current.
    explicit PixelStoreAlignment(GLenum which) : which_(which) {
        glGetIntegerv(which_, &old_);
        glPixelStorei(which_, 1);
    }
    // Putting the old value back keeps the change from reaching GL transfers made elsewhere.
    ~PixelStoreAlignment() { glPixelStorei(which_, old_); }

private:
    // GL_UNPACK_ALIGNMENT applies to pixels sent to GL and GL_PACK_ALIGNMENT to pixels read back;
    // a transfer needs the one for its direction.
    GLenum which_;
    // GL's own initial value, which is restored if the query leaves the variable unset.
    GLint old_ = 4;
};

}  // namespace

void ZAV_DrawSurface(ZAV_surface* s) { ZAV_DrawSurfaceZoom(s, 1.0f, 1.0f); }

// Draws at GL's current raster position, which the caller sets beforehand.
void ZAV_DrawSurfaceZoom(ZAV_surface* s, float zx, float zy) {
    // The zoom is GL state that stays in force after the call. It is set before the test, so it
    // changes even when there is nothing to draw.
    glPixelZoom(zx, zy);
    if (!s || !s->data || s->s != 0)
        return;
    // The object needs a name to live until the end of the function; an unnamed one would restore
    // the old alignment before the drawing call.
    PixelStoreAlignment alignment(GL_UNPACK_ALIGNMENT);
    glDrawPixels(s->w, s->h, static_cast<GLenum>(s->f), GL_UNSIGNED_BYTE, s->data);
}

// Grabs the area from (x0, y0) up to but not including (x1, y1) and returns it as a new RGB
// surface for the caller to free. The target sides are rounded up to powers of two, so 300 x 200
// gives 512 x 256.
ZAV_surface* ZAV_CopyScreenToSurface(int x0, int y0, int x1, int y1, int tw, int th) {
    // An empty or reversed area has a side below 1, so the allocation returns null.
    ZAV_SurfacePtr grab(ZAV_AllocSurface(x1 - x0, y1 - y0, 3));
    if (!grab)
        return nullptr;
    ZAV_CopyScreenToSurface(grab.get(), x0, y0, grab->w, grab->h);
    // The scaled picture is a separate surface; the grab itself is freed on return.
    return ZAV_ScaleSurface(grab.get(), ZAV_power_of_two(tw), ZAV_power_of_two(th));
}

// Fills an existing surface and does not resize it. False means that the surface is missing,
// compressed, not RGB or smaller than the area asked for.
bool ZAV_CopyScreenToSurface(ZAV_surface* s, int x, int y, int w, int h) {
    // The grab writes w * h packed RGB pixels: it must fit the surface's own.
    if (!s || !s->data || s->s != 0 || s->c != 3 || w > s->w || h > s->h)
        return false;
    // The cast only satisfies the parameter type; the function called casts the pointer back and
    // treats it as plain bytes.
    ZAV_CopyScreenToData(reinterpret_cast<unsigned char***>(s->data), x, y, w, h);
    return true;
}

// Despite its type, the buffer is one flat block with room for w * h * 3 bytes, not a table of
// pointers.
void ZAV_CopyScreenToData(unsigned char*** buffer, int x, int y, int w, int h) {
    if (!buffer || w <= 0 || h <= 0)
        return;
    PixelStoreAlignment alignment(GL_PACK_ALIGNMENT);
    // GL counts x and y from the lower left corner and returns the bottom row first.
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, reinterpret_cast<unsigned char*>(buffer));
}

// ---- effects --------------------------------------------------------------------

namespace {

// Compares the straight-line distance between two colours: differences of 3, 4 and 0 give 5. A
// threshold of 0 or less makes any two colours differ, while one above 441 is never reached, as
// black and white are about 441.67 apart.
bool ColoursDiffer(const unsigned char* a, const unsigned char* b, int threshold) {
    const double dr = a[0] - b[0];
    const double dg = a[1] - b[1];
    const double db = a[2] - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db) >= threshold;
}

}  // namespace

void ZAV_FX_EdgeDetection(ZAV_surface* s, int threshold) {
    if (!s || !s->data || s->c != 3 || s->s != 0)
        return;
    // The grid G[x][y] is the pixel at x * h + y, x over the width and y over
    // the height; the last column and row of the grid, which the test does not
    // reach, come out black.
    const size_t count = PixelBytes(s->w, s->h, 3);
    // The result is built apart from the source because each test reads neighbours that must still
    // have their original colours.
    std::vector<unsigned char> edges(count, 0);
    const int w = s->w;
    const int h = s->h;
    for (int x = 0; x + 1 < w; ++x) {
        for (int y = 0; y + 1 < h; ++y) {
            // Steps of h pixels go along x and steps of one pixel along y, so the two neighbours
            // compared below are h pixels and one pixel further on.
            const size_t at = (static_cast<size_t>(x) * h + y) * 3;
            const unsigned char* p = s->data + at;
            if (ColoursDiffer(p, p + static_cast<size_t>(h) * 3, threshold) || ColoursDiffer(p, p + 3, threshold))
                memset(edges.data() + at, 255, 3);
        }
    }
    // Replaces the whole picture, leaving white where a difference reached the threshold and black
    // everywhere else.
    memcpy(s->data, edges.data(), count);
}

// Here pixels[i][j] really is a table of pointers, each to three colour bytes, with i below w and
// j below h. The result is a new flat block, indexed (i * h + j) * 3, that the caller releases
// with free; the input is not changed.
unsigned char* ZAV_FX_EdgeDetection(unsigned char*** pixels, int w, int h, int, int, int threshold) {
    const size_t count = PixelBytes(w, h, 3);
    if (!pixels || count == 0)
        return nullptr;
    auto* edges = static_cast<unsigned char*>(calloc(count, 1));
    if (!edges)
        return nullptr;
    // Both loops stop one short because each cell is compared with the next along i and j; the
    // last ones stay black.
    for (int i = 0; i + 1 < w; ++i) {
        for (int j = 0; j + 1 < h; ++j) {
            const unsigned char* p = pixels[i][j];
            if (ColoursDiffer(p, pixels[i + 1][j], threshold) || ColoursDiffer(p, pixels[i][j + 1], threshold))
                memset(edges + (static_cast<size_t>(i) * h + j) * 3, 255, 3);
        }
    }
    return edges;
}

// ---- loading --------------------------------------------------------------------

namespace {

using Reader = ZAV_surface* (*)(const char*);

struct SuffixReader {
    // Three letters without the dot: ZAV_LoadImage compares them with the last three characters of
    // a path, and ZAV_LoadImageSmart adds the dot itself.
    const char* suffix;
    Reader read;
};

// In the order the loaders try them.
const SuffixReader kReaders[] = {
    {"png", ZAV_LoadPNG}, {"dds", ZAV_LoadDDS}, {"tga", ZAV_LoadTGA}, {"jpg", ZAV_LoadJPG},
    {"bmp", ZAV_LoadBMP}, {"pcx", ZAV_LoadPCX}, {"iff", ZAV_LoadIFF}, {"rgb", ZAV_LoadSGI},
    {"sgi", ZAV_LoadSGI}, {"igz", ZAV_LoadIGZ},
};

// A file that cannot be opened is not refused, only absent: callers probe for
// optional pictures, so the readers say nothing about it.
bool CanBeOpened(const char* path) { return static_cast<bool>(Sys_OpenOwnedFile(path, "rb")); }

const char* BitmapErrorText(BitmapError error) {
    switch (error) {
        case BITMAP_ERROR_READ: return "the file ends early or cannot be read";
        case BITMAP_ERROR_WRITE: return "the file cannot be written";
        case BITMAP_ERROR_FORMAT: return "damaged, or a kind of picture the reader does not take";
    }
    // Reached only by a value that none of the cases names.
    return "unknown error";
}

// The hand-written readers throw; no exception leaves the loaders, and each
// refusal is reported here. The library readers report their own and never throw.
ZAV_surface* ReadCatching(Reader read, const char* path) {
    const char* reason = nullptr;
    try {
        // A null returned from here passes through without a second report; only exceptions reach
        // the lines below.
        return read(path);
    } catch (BitmapError error) {
        reason = BitmapErrorText(error);
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    // The file is tried again because BITMAP_ERROR_READ is thrown both for a file that cannot be
    // opened and for one that ends early; only the second deserves a report.
    if (CanBeOpened(path))
        ZAV_ReportLoadFailure(path, reason);
    return nullptr;
}

}  // namespace

// The last three characters choose the reader, whatever the contents are, and case does not
// matter. If that reader refuses the file, no other one is tried.
ZAV_surface* ZAV_LoadImage(const char* path) {
    if (!path)
        return nullptr;
    const size_t length = strlen(path);
    for (const SuffixReader& reader : kReaders)
        if (length >= 3 && strcasecmp(path + length - 3, reader.suffix) == 0)
            return ReadCatching(reader.read, path);
    if (CanBeOpened(path))
        ZAV_ReportLoadFailure(path, "no picture reader for its suffix");
    return nullptr;
}

// Takes a name without a suffix and adds each known one in turn: "sky" is looked for as sky.png,
// then sky.dds, and so on.
ZAV_surface* ZAV_LoadImageSmart(const char* name) {
    if (!name)
        return nullptr;
    for (const SuffixReader& reader : kReaders) {
        const std::string candidate = std::string(name) + "." + reader.suffix;
        // The first file that opens settles the result, so a damaged sky.png gives null even when
        // a good sky.tga exists.
        if (CanBeOpened(candidate.c_str()))
            return ReadCatching(reader.read, candidate.c_str());
    }
    return nullptr;
}

// ---- recognition ----------------------------------------------------------------

namespace {

// The tests both recognisers share, on the first bytes of a file or block of
// `length` bytes.
int RecogniseCommon(const unsigned char* b, int64_t length) {
    // Both callers pass an 18-byte buffer filled up with zeros, so the offsets used here can be
    // read even when `length` is small. The length tests keep short data from counting as a match.
    if (length > 4 && strncasecmp(reinterpret_cast<const char*>(b + 1), "PNG", 3) == 0)
        return ZAV_IMAGE_FORMAT_PNG;
    // The letters follow the two-byte start marker, the two-byte segment marker and the two-byte
    // segment length of a JFIF file.
    if (length > 10 && strncasecmp(reinterpret_cast<const char*>(b + 6), "JFIF", 4) == 0)
        return ZAV_IMAGE_FORMAT_JPG;
    if (length > 3 && b[0] == 'B' && b[1] == 'M')
        return ZAV_IMAGE_FORMAT_BMP;
    if (length > 12 && memcmp(b, "FORM", 4) == 0 && memcmp(b + 8, "ILBM", 4) == 0)
        return ZAV_IMAGE_FORMAT_IFF;
    return ZAV_IMAGE_FORMAT_UNKNOWN;
}

// The two accepted signatures differ only in their version digits.
bool IsGif(const unsigned char* b, int64_t length) {
    return length > 6 && (memcmp(b, "GIF87a", 6) == 0 || memcmp(b, "GIF89a", 6) == 0);
}

}  // namespace

// Tests clear signatures first and the weaker patterns of a few numbers last, since those could
// match a file of another kind by chance. Only the head is examined, so a recognised file may
// still be refused by its reader.
int ZAV_GetFileImageFormat(const char* path) {
    if (!path)
        return ZAV_IMAGE_FORMAT_UNKNOWN;
    const Sys_File f = Sys_OpenOwnedFile(path, "rb");
    if (!f)
        return ZAV_IMAGE_FORMAT_UNKNOWN;
    // Every test looks at the first 18 bytes at most; a short file leaves
    // zeroes behind, and the length conditions keep the tests off them. The
    // head is all that is read: the length comes from the file system.
    unsigned char b[18] = {};
    const size_t got = fread(b, 1, sizeof(b), f.get());
    // The larger of the two is used, so a file system that reports no size still leaves the bytes
    // actually read.
    const int64_t length = std::max(Sys_StatPath(path).size, static_cast<int64_t>(got));

    int format = RecogniseCommon(b, length);
    if (format != ZAV_IMAGE_FORMAT_UNKNOWN)
        return format;
    if (IsGif(b, length))
        return ZAV_IMAGE_FORMAT_GIF;
    if (length > 128 && b[0] == 10 && b[2] == 1)
        return ZAV_IMAGE_FORMAT_PCX;
    // This kind has no signature at its start, so both the type byte and the depth byte must hold
    // a known value.
    if (length > 18) {
        const int type = b[2];
        const int depth = b[16];
        const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        if (typeOk && depthOk)
            return ZAV_IMAGE_FORMAT_TGA;
    }
    // The first two bytes are a big-endian number: 1 and 218 give 1 * 256 + 218 = 474.
    if (length > 512 && ((b[0] << 8) | b[1]) == 474 && b[2] <= 1 && b[3] == 1)
        return ZAV_IMAGE_FORMAT_SGI;
    return ZAV_IMAGE_FORMAT_UNKNOWN;
}

// Takes a block in memory instead of a file and tests for fewer kinds: TGA and SGI data are not
// looked for and come back as unknown.
int ZAV_GetBinImageFormat(ZAV_MemResource& res) {
    if (!res.data || res.size <= 0)
        return ZAV_IMAGE_FORMAT_UNKNOWN;
    unsigned char b[18] = {};
    // Copying into a zeroed buffer lets the tests read fixed offsets even when the block has fewer
    // than 18 bytes.
    memcpy(b, res.data, std::min<size_t>(sizeof(b), static_cast<size_t>(res.size)));
    const int64_t length = res.size;
    int format = RecogniseCommon(b, length);
    if (format != ZAV_IMAGE_FORMAT_UNKNOWN)
        return format;
    // A block counts as PCX when it starts with these three letters, unlike a file, which is
    // tested by its header numbers.
    if (length > 3 && memcmp(b, "PCX", 3) == 0)
        return ZAV_IMAGE_FORMAT_PCX;
    if (IsGif(b, length))
        return ZAV_IMAGE_FORMAT_GIF;
    return ZAV_IMAGE_FORMAT_UNKNOWN;
}

// ---- shared by the hand-written readers ---------------------------------------------

ZAV_BitmapFile::ZAV_BitmapFile(const char* path) : file_(path ? Sys_OpenOwnedFile(path, "rb") : nullptr) {
    // A null path ends up here too, so a constructed object has an open file and its reading
    // methods need not test for one.
    if (!file_)
        throw BITMAP_ERROR_READ;
    // The stream keeps using this memory until it is closed, so the buffer must live at least as
    // long as the open file.
    buffer_.reset(new char[BITMAP_BUFOR_SIZE]);
    // setvbuf has to come before the first read; the larger buffer helps readers that fetch single
    // bytes, such as the ByteRun1 decoder.
    setvbuf(file_.get(), buffer_.get(), _IOFBF, BITMAP_BUFOR_SIZE);
}

// Seeking past the end of a file succeeds, so true does not mean that data follows; the next read
// finds out.
bool ZAV_BitmapFile::Seek(int64_t offset, int whence) { return fseeko(file_.get(), offset, whence) == 0; }

// May be called again on the same bitmap: the earlier pixels are freed and replaced. The palette
// is left alone.
void ZAV_Bitmap::Allocate(int64_t width, int64_t height, BitmapType layout) {
    // Tested before the narrowing below, so w and h fit an int and the size of the block stays
    // bounded.
    if (!ZAV_ImageSizeAllowed(width, height))
        throw BITMAP_ERROR_FORMAT;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    type = layout;
    // The layout must already be stored, since BytesPerPixel depends on it. Zeroed memory is part
    // of the contract: the plane decoder only sets bits, and a body that ends early leaves the
    // rest black.
    pixels.reset(static_cast<unsigned char*>(calloc(static_cast<size_t>(w) * h, BytesPerPixel())));
    if (!pixels)
        throw std::bad_alloc();
}

// Grey and the indexed layouts use a full byte per pixel, even where the file packs several pixels
// into one.
int ZAV_Bitmap::BytesPerPixel() const {
    switch (type) {
        case BITMAP_RGB:
            return 3;
        case BITMAP_RGBA:
            return 4;
        default:
            return 1;
    }
}

// Turns the bitmap into a surface the caller owns. RGB and RGBA pixels are handed over without a
// copy, which empties the bitmap, so for those it can be called only once; grey and indexed pixels
// are expanded to RGB.
ZAV_surface* ZAV_Bitmap::ToSurface() {
    const int channels = type == BITMAP_RGBA ? 4 : 3;
    if (type == BITMAP_RGB || type == BITMAP_RGBA) {
        auto* s = static_cast<ZAV_surface*>(calloc(1, sizeof(ZAV_surface)));
        if (!s)
            throw std::bad_alloc();
        // The record was allocated first, so if that fails the bitmap still owns its pixels and
        // frees them. The block comes from calloc, as ZAV_FreeSurface needs.
        FillSurfaceRecord(*s, w, h, channels, pixels.release());
        return ZAV_FinishLoadedSurface(s);
    }
    // The channel count is 3 here, since RGBA has already returned.
    ZAV_surface* s = ZAV_AllocSurface(w, h, channels);
    if (!s)
        throw std::bad_alloc();
    const size_t count = static_cast<size_t>(w) * h;
    const unsigned char* in = pixels.get();
    unsigned char* out = s->data;
    if (type == BITMAP_GREY) {
        for (size_t k = 0; k < count; ++k, out += 3)
            out[0] = out[1] = out[2] = in[k];
    } else {
        // A byte index is at most 255, so the last palette byte read is 255 * 3 + 2 = 767.
        for (size_t k = 0; k < count; ++k, out += 3)
            memcpy(out, palette + in[k] * 3, 3);
    }
    return ZAV_FinishLoadedSurface(s);
}
