// The engine's texture-creation state is sticky across a whole program: tests
// that change it hold one of these, which starts them from the defaults and
// puts the state back afterwards.
#pragma once

#include <GL/glew.h>

#include "gl/zav_gl.h"

namespace koravel_test {

// Copies the zav_global_* variables into a member, overwrites them with defaults, and writes the
// copy back when the object is destroyed. Capture and Restore are the two directions between the
// globals and a State, so a variable left out of either one would leak from test to test. Objects
// nest as long as the inner one is destroyed first, since each puts back what it found.
class ScopedTextureState {
public:
    // The copy is taken in the initialiser, before the body changes a global.
    ScopedTextureState() : saved_(Capture()) { Restore(Defaults()); }
    ~ScopedTextureState() { Restore(saved_); }
    ScopedTextureState(const ScopedTextureState&) = delete;
    ScopedTextureState& operator=(const ScopedTextureState&) = delete;

private:
    // Defaults and Capture fill this by position, so the field order here must match both lists.
    struct State {
        bool mipmap, alpha, stretch, texture2d;
        unsigned filterMin, filterMag, wrap, env;
        uint8_t keyR, keyG, keyB;
        int stretchW, stretchH, anisotropy, anisotropyMax;
        bool decodeBlocks;
    };

    static State Defaults() {
        // The highest anisotropy keeps its present value; the other fields are constants.
        return State{false, false, false, true, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MODULATE, 0, 0, 0, 0, 0, 0,
                     zav_global_anisotropy_max, false};
    }
    static State Capture() {
        return State{zav_global_mipmap,     zav_global_alpha,      zav_global_stretch,   zav_global_texture_2d,
                     zav_global_filter_min, zav_global_filter_mag, zav_global_wrap,      zav_global_env,
                     zav_global_alpha_r,    zav_global_alpha_g,    zav_global_alpha_b,   zav_global_stretch_w,
                     zav_global_stretch_h,  zav_global_anisotropy, zav_global_anisotropy_max,
                     zav_global_decode_blocks};
    }
    static void Restore(const State& s) {
        zav_global_mipmap = s.mipmap;
        zav_global_alpha = s.alpha;
        zav_global_stretch = s.stretch;
        zav_global_texture_2d = s.texture2d;
        zav_global_filter_min = s.filterMin;
        zav_global_filter_mag = s.filterMag;
        zav_global_wrap = s.wrap;
        zav_global_env = s.env;
        zav_global_alpha_r = s.keyR;
        zav_global_alpha_g = s.keyG;
        zav_global_alpha_b = s.keyB;
        zav_global_stretch_w = s.stretchW;
        zav_global_stretch_h = s.stretchH;
        zav_global_anisotropy = s.anisotropy;
        zav_global_anisotropy_max = s.anisotropyMax;
        zav_global_decode_blocks = s.decodeBlocks;
    }

    State saved_;
};

}  // namespace koravel_test
