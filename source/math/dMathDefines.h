// Scalar type and function forms shared by the engine's vector, matrix and
// quaternion types.
//
// Every value is a 32-bit float, but sines, roots and friends are taken in
// double precision on the float argument and rounded back, so results do not
// depend on which float overloads <cmath> happens to pick.
#pragma once

#include <cmath>
#include <type_traits>

typedef float dFloat;

#define dSin(x) ((dFloat)std::sin((double)(dFloat)(x)))
#define dCos(x) ((dFloat)std::cos((double)(dFloat)(x)))
#define dAsin(x) ((dFloat)std::asin((double)(dFloat)(x)))
#define dAcos(x) ((dFloat)std::acos((double)(dFloat)(x)))
#define dAtan2(y, x) ((dFloat)std::atan2((double)(dFloat)(y), (double)(dFloat)(x)))
#define dSqrt(x) ((dFloat)std::sqrt((double)(dFloat)(x)))
#define dAbs(x) ((dFloat)std::fabs((double)(dFloat)(x)))
#define dFloor(x) ((dFloat)std::floor((double)(dFloat)(x)))
#define dMod(x, y) ((dFloat)std::fmod((double)(dFloat)(x), (double)(dFloat)(y)))

// The larger and the smaller of two numbers. Functions rather than the usual
// macros: a function-like macro named max or min breaks std::max and
// std::numeric_limits<T>::max() in every file that includes this header.
template <typename A, typename B>
constexpr std::common_type_t<A, B> max(A a, B b) {
    return a > b ? a : b;
}
template <typename A, typename B>
constexpr std::common_type_t<A, B> min(A a, B b) {
    return a < b ? a : b;
}
