// The engine's four-component vector: positions, directions and colours.
//
// A plain record of four floats (x, y, z, w) that is copied byte for byte into
// files and GL calls. The fourth component is carried along, never divided by:
// dot and cross products and lengths use x, y and z only, and every operation
// below keeps the left operand's w unless it says otherwise.
#pragma once

#include <type_traits>

#include "math/dMathDefines.h"

template <class T>
class TemplateVector {
public:
    TemplateVector() = default;  // components left unset
    TemplateVector(T x, T y, T z, T w) : m_x(x), m_y(y), m_z(z), m_w(w) {}
    // Reads three components; the result is a point, so w is 1 whatever the
    // array holds after them.
    explicit TemplateVector(const T* p) : m_x(p[0]), m_y(p[1]), m_z(p[2]), m_w(T(1)) {}

    // Component i: 0 x, 1 y, 2 z, 3 w. No range check.
    T& operator[](int i) { return this->*kComponents[i]; }
    const T& operator[](int i) const { return this->*kComponents[i]; }

    TemplateVector Scale(T s) const { return TemplateVector(m_x * s, m_y * s, m_z * s, m_w); }

    TemplateVector operator+(const TemplateVector& b) const {
        return TemplateVector(m_x + b.m_x, m_y + b.m_y, m_z + b.m_z, m_w);
    }
    TemplateVector operator-(const TemplateVector& b) const {
        return TemplateVector(m_x - b.m_x, m_y - b.m_y, m_z - b.m_z, m_w);
    }
    TemplateVector& operator+=(const TemplateVector& b) {
        m_x += b.m_x;
        m_y += b.m_y;
        m_z += b.m_z;
        return *this;
    }
    TemplateVector& operator-=(const TemplateVector& b) {
        m_x -= b.m_x;
        m_y -= b.m_y;
        m_z -= b.m_z;
        return *this;
    }

    // Dot product over x, y and z.
    T operator%(const TemplateVector& b) const { return m_x * b.m_x + m_y * b.m_y + m_z * b.m_z; }

    // Cross product.
    TemplateVector operator*(const TemplateVector& b) const {
        return TemplateVector(m_y * b.m_z - m_z * b.m_y, m_z * b.m_x - m_x * b.m_z, m_x * b.m_y - m_y * b.m_x, m_w);
    }

    TemplateVector CompProduct(const TemplateVector& b) const {
        return TemplateVector(m_x * b.m_x, m_y * b.m_y, m_z * b.m_z, m_w);
    }

    // Unit length over x, y and z. A zero vector gives non-finite values.
    TemplateVector Normalize() const { return Scale(T(1) / dSqrt(*this % *this)); }

    T m_x;
    T m_y;
    T m_z;
    T m_w;

private:
    static constexpr T TemplateVector::*kComponents[4] = {&TemplateVector::m_x, &TemplateVector::m_y,
                                                          &TemplateVector::m_z, &TemplateVector::m_w};
};

class dVector : public TemplateVector<dFloat> {
public:
    dVector() = default;  // components left unset
    dVector(dFloat x, dFloat y, dFloat z, dFloat w) : TemplateVector<dFloat>(x, y, z, w) {}
    explicit dVector(const dFloat* p) : TemplateVector<dFloat>(p) {}
    dVector(const TemplateVector<dFloat>& v) : TemplateVector<dFloat>(v) {}
};

// The vector is written to files and handed to GL as four packed floats.
static_assert(sizeof(dVector) == 4 * sizeof(dFloat), "dVector must be four packed floats");
static_assert(std::is_standard_layout_v<dVector>, "dVector must be a plain record");
static_assert(std::is_trivially_copyable_v<dVector>, "dVector must be a plain record");
