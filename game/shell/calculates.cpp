// Fast numeric helpers shared by the whole game: atan2, square root and
// distances by approximation, clamping, bit-level float tricks and the inverse
// of a rigid transform. Every per-frame distance and angle goes through them.
#include "shell/calculates.h"
#include "shell/shell.h"

#include <cstdint>
#include <cstring>

namespace {

const float kPi = 3.14159265f;
const float kHalfPi = 1.5707963f;

int32_t FloatBits(float x) {
    int32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return bits;
}

float FloatFromBits(int32_t bits) {
    float x;
    memcpy(&x, &bits, sizeof x);
    return x;
}

// The square root as x times its inverse square root: a first guess from the
// bit pattern, then two Newton steps, which leave the result up to five parts
// in a million short.
float FastSquareRoot(float x) {
    // Unsigned, so that a negative x (meaningless, but possible) cannot overflow.
    const uint32_t guess = 0x5F3759DFu - static_cast<uint32_t>(FloatBits(x) >> 1);
    float y = FloatFromBits(static_cast<int32_t>(guess));
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y * x;
}

}  // namespace

float fast_atan2f(float y, float x) {
    if (x == 0.0f) {
        if (y > 0.0f)
            return kHalfPi;
        return y < 0.0f ? -kHalfPi : 0.0f;
    }
    const float z = y / x;
    if (fast_absf(z) < 1.0f) {
        const float t = z / (1.0f + 0.28f * z * z);
        if (x < 0.0f)
            return y >= 0.0f ? t + kPi : t - kPi;
        return t;
    }
    // Steep angles: measured from the y axis, where the approximation holds.
    const float t = kHalfPi - z / (z * z + 0.28f);
    return y < 0.0f ? t - kPi : t;
}

float assSqrt(float x) { return FastSquareRoot(x); }

float CheckDistance(float x1, float z1, float x2, float z2) {
    const float dx = x1 - x2, dz = z1 - z2;
    return FastSquareRoot(dx * dx + dz * dz);
}

float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2) {
    const float dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
    return FastSquareRoot(dx * dx + dy * dy + dz * dz);
}

// With min above max the min wins: callers rely on the order of the tests.
float clamp(float x, float min, float max) {
    if (min > x)
        return min;
    return x > max ? max : x;
}

int clamp(int x, int min, int max) {
    if (min > x)
        return min;
    return x > max ? max : x;
}

bool float_less(float a, float b) {
    const int32_t ia = FloatBits(a), ib = FloatBits(b);
    // Two negatives order backwards as integers: flipping every bit of both
    // turns them around. A negative against a positive orders right as it is.
    const int32_t flip = (ia < 0 && ib < 0) ? -1 : 0;
    return (ia ^ flip) < (ib ^ flip);
}

float fast_absf(float x) { return FloatFromBits(FloatBits(x) & 0x7FFFFFFF); }

void FastInvert4(const double m[16], double ret[16]) {
    // The rotation's inverse is its transpose; the translation turns back through it.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            ret[column * 4 + row] = m[row * 4 + column];
        ret[column * 4 + 3] = 0;
    }
    for (int i = 0; i < 3; ++i)
        ret[12 + i] = -(m[12] * ret[i] + m[13] * ret[4 + i] + m[14] * ret[8 + i]);
    ret[15] = 1;
}
