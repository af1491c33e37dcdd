// Angles in the tests written as what they are: fractions of a turn and
// degrees in radians, rather than their decimals.
#pragma once

namespace koravel_test {

constexpr float kPi = 3.14159265358979323846f;

// `degrees` in radians.
constexpr float Radians(float degrees) { return degrees * kPi / 180; }

}  // namespace koravel_test
