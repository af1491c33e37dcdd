// Tolerant comparisons of the engine's math types for the test programs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "math/dMatrix.h"
#include "math/dQuaternion.h"
#include "math/dVector.h"

// Readable values in failure messages (found by argument-dependent lookup).
inline void PrintTo(const dVector& v, std::ostream* os) {
    *os << "(" << v.m_x << ", " << v.m_y << ", " << v.m_z << ", " << v.m_w << ")";
}
// Prints the four members in index order, q0 first, so a failure message lines up with the order
// QuaternionNear compares them in.
inline void PrintTo(const dQuaternion& q, std::ostream* os) {
    *os << "(" << q.m_q0 << ", " << q.m_q1 << ", " << q.m_q2 << ", " << q.m_q3 << ")";
}
// Prints the four rows on one line inside one pair of brackets, each through the vector overload
// above.
inline void PrintTo(const dMatrix& m, std::ostream* os) {
    // The opening bracket stands in for the separator before row 0; later rows get a space.
    for (int i = 0; i < 4; ++i) {
        *os << (i ? " " : "[");
        PrintTo(m[i], os);
    }
    *os << "]";
}

namespace koravel_test {

// Float results of a few operations stay this close to the exact value.
constexpr float kMathTolerance = 1e-5f;

// The tolerance is absolute and inclusive, not scaled to the values. Near 1000 neighbouring floats
// lie about 6e-5 apart, so with the default 1e-5 two values there must be equal; pass a larger
// tolerance for large numbers. A NaN on either side makes the comparison false, and so do two
// equal infinities, whose difference is NaN.
inline bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// All four components.
inline testing::AssertionResult VectorNear(const dVector& actual, const dVector& expected,
                                           float tolerance = kMathTolerance) {
    for (int i = 0; i < 4; ++i) {
        if (!Near(actual[i], expected[i], tolerance))
            return testing::AssertionFailure()
                   << testing::PrintToString(actual) << " is not " << testing::PrintToString(expected);
    }
    return testing::AssertionSuccess();
}

// x, y and z only.
inline testing::AssertionResult Vector3Near(const dVector& actual, const dVector& expected,
                                            float tolerance = kMathTolerance) {
    // Stops before index 3, so w may differ freely; the message still prints it.
    for (int i = 0; i < 3; ++i) {
        if (!Near(actual[i], expected[i], tolerance))
            return testing::AssertionFailure()
                   << testing::PrintToString(actual) << " is not " << testing::PrintToString(expected)
                   << " in x, y, z";
    }
    return testing::AssertionSuccess();
}

// All 16 elements.
inline testing::AssertionResult MatrixNear(const dMatrix& actual, const dMatrix& expected,
                                           float tolerance = kMathTolerance) {
    // Stops at the first element out of tolerance, row by row, and names it, because two printed
    // matrices are hard to compare by eye.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!Near(actual[i][j], expected[i][j], tolerance))
                return testing::AssertionFailure() << "element [" << i << "][" << j << "]: "
                                                   << testing::PrintToString(actual) << " is not "
                                                   << testing::PrintToString(expected);
    return testing::AssertionSuccess();
}

// Compares component by component, so q and -q count as different although they stand for the same
// rotation. Bring the expected value to the sign the code under test yields.
inline testing::AssertionResult QuaternionNear(const dQuaternion& actual, const dQuaternion& expected,
                                               float tolerance = kMathTolerance) {
    const float a[4] = {actual.m_q0, actual.m_q1, actual.m_q2, actual.m_q3};
    const float e[4] = {expected.m_q0, expected.m_q1, expected.m_q2, expected.m_q3};
    for (int i = 0; i < 4; ++i)
        if (!Near(a[i], e[i], tolerance))
            return testing::AssertionFailure()
                   << testing::PrintToString(actual) << " is not " << testing::PrintToString(expected);
    return testing::AssertionSuccess();
}

}  // namespace koravel_test
