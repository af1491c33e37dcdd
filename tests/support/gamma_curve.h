// The gamma curve the engine puts on the display, as the formula it is, for
// the tests that read the ramp back.
#pragma once

#include <cmath>

namespace koravel_test {

// Entry i of the curve is 65535 * ((i + 1) / 256)^e, rounded; the exponent e
// falls linearly from its darkest at gamma 0 to its brightest at gamma 1.
constexpr double kDarkestGammaExponent = 4.465243;
constexpr double kBrightestGammaExponent = 0.2270855;

inline int GammaCurveEntry(int i, double exponent) {
    return static_cast<int>(std::lround(std::pow((i + 1) / 256.0, exponent) * 65535));
}

}  // namespace koravel_test
