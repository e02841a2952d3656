// Small value types shared by every layer: vectors, colours, rectangles.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace bf {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison of the floats with no tolerance, so two results that differ only by
    // rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 converts by itself wherever a Vector3 is expected, landing on z =
    // 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA written as hex text.
    static constexpr Color Hex(unsigned rgb, float alpha = 1) {
        // Each byte is divided by 255 to reach the 0 to 1 range: 0xFF8000 gives r = 1, g =
        // 128/255, about 0.502, and b = 0. Alpha comes from the parameter alone.
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both, and a rectangle of zero size still contains its own corner.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// The size of a picture of `aspect` (width / height) that just covers an area: a backdrop's size.
constexpr Vector2 CoverSize(Vector2 area, float aspect) {
    // The wider side decides. An area of 1920 x 1080 (about 1.78) with aspect 1.5 keeps the width
    // and gives 1920 x 1280; an area of 1000 x 1000 with aspect 2 keeps the height and gives 2000
    // x 1000. The aspect must be above zero, since it is a divisor.
    return area.x / area.y > aspect ? Vector2{area.x, area.x / aspect} : Vector2{area.y * aspect, area.y};
}

// a + b held at the int range instead of wrapping: counters read from a file may sit at its edge.
constexpr int SaturatingAdd(int a, int b) {
    // One operand is widened before the addition, so the sum itself cannot overflow: 2147483647 +
    // 1 becomes 2147483648 and is then clamped back to 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// Like the vector version this extrapolates for t outside 0 to 1; pass t through Clamp01 to stay
// between a and b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rotates a point about the screen axis by degrees (counter-clockwise for positive angles).
inline Vector2 RotateDegrees(Vector2 p, float degrees) {
    if (degrees == 0) return p;  // the same numbers (cos 0 = 1, sin 0 = 0), and most things never turn
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace bf
