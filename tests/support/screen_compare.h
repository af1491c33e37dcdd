// Loose comparison of a read-back screen with a reference picture kept in
// tests/data/screens: both are shrunk to the mean colour of 8 x 8 pixel
// blocks, and the screen matches when few blocks differ by more than a
// tolerance. So small differences between renderers (edges, rounding) pass,
// while a missing panel, logo or text does not.
//
// When a reference is missing or the screen does not match, the screen and
// its shrunk form are written to the test's working folder as
// "<name>_actual.png" and "<name>_reference.png": look at them, and once the
// screen is right, copy the second over the reference.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/zav_image.h"
#include "image_files.h"
#include "test_support.h"

namespace koravel_test {

constexpr int kScreenBlock = 8;

// Pixels of two RGBA read-backs of one size that differ by more than
// `tolerance` levels in a colour channel.
inline int PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int apart = 0;
    for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(a[p + k] - b[p + k]) > tolerance) {
                ++apart;
                break;
            }
    return apart;
}

// RGB block means of a w x h RGBA read-back (rows bottom first), top row first.
inline std::vector<uint8_t> ShrinkScreen(const std::vector<uint8_t>& rgba, int w, int h) {
    const int bw = w / kScreenBlock, bh = h / kScreenBlock;
    std::vector<uint8_t> blocks(static_cast<size_t>(bw * bh * 3));
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = 0; y < kScreenBlock; ++y)
                    for (int x = 0; x < kScreenBlock; ++x) {
                        const int row = h - 1 - (by * kScreenBlock + y);
                        sum += rgba[static_cast<size_t>((row * w + bx * kScreenBlock + x) * 4 + c)];
                    }
                blocks[static_cast<size_t>((by * bw + bx) * 3 + c)] =
                    static_cast<uint8_t>(sum / (kScreenBlock * kScreenBlock));
            }
    return blocks;
}

// The reference's RGB pixels, top row first; empty when it does not load or
// is not w x h.
inline std::vector<uint8_t> LoadReference(const std::string& path, int w, int h) {
    std::vector<uint8_t> pixels;
    ZAV_surface* surface = FileExists(path) ? ZAV_LoadImage(path.c_str()) : nullptr;
    if (!surface)
        return pixels;
    if (surface->w == w && surface->h == h && surface->c >= 3)
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(surface->data[i * surface->c + c]);
    ZAV_FreeSurface(surface);
    return pixels;
}

struct ScreenMatch {
    bool matches = false;
    int differing = 0;  // blocks beyond the tolerance
    int blocks = 0;
    std::string note;   // why it does not match, and where the pictures went
};

// `name` names the reference "tests/data/screens/<name>.png".
inline ScreenMatch CompareScreenLoosely(const std::vector<uint8_t>& rgba, int w, int h, const std::string& name,
                                        int tolerance = 40, double allowed_share = 0.03) {
    ScreenMatch match;
    const int bw = w / kScreenBlock, bh = h / kScreenBlock;
    const std::vector<uint8_t> blocks = ShrinkScreen(rgba, w, h);
    const std::vector<uint8_t> reference =
        LoadReference(std::string(KORAVEL_TEST_DATA) + "/screens/" + name + ".png", bw, bh);
    match.blocks = bw * bh;
    if (reference.size() == blocks.size()) {
        for (int i = 0; i < match.blocks; ++i)
            for (int c = 0; c < 3; ++c)
                if (std::abs(blocks[static_cast<size_t>(i * 3 + c)] - reference[static_cast<size_t>(i * 3 + c)]) >
                    tolerance) {
                    ++match.differing;
                    break;
                }
        match.matches = match.differing <= static_cast<int>(allowed_share * match.blocks);
        match.note = std::to_string(match.differing) + " of " + std::to_string(match.blocks) + " blocks differ";
    } else {
        match.note = "no reference of " + std::to_string(bw) + " x " + std::to_string(bh);
    }
    if (!match.matches) {
        std::vector<uint8_t> top_first;
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    top_first.push_back(rgba[static_cast<size_t>((y * w + x) * 4 + c)]);
        WriteBytes(name + "_actual.png", PngPicture(w, h, 3, top_first));
        WriteBytes(name + "_reference.png", PngPicture(bw, bh, 3, blocks));
        match.note += "; the screen went to " + name + "_actual.png and its shrunk form to " + name + "_reference.png";
    }
    return match;
}

}  // namespace koravel_test
