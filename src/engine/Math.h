// Small value types shared by the engine and the game: vectors, colours and a few helpers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Korvel::Engine
{

constexpr float PI = 3.14159265358979323846f;
// Multiply degrees by this before std::sin or std::cos, which take radians: 90 * DEG_TO_RAD is
// about 1.5708.
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    // Not explicit, which is what lets the operators below return a plain {x, y} list.
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero; there is no check here. Node guards its own scale divisions
    // for that reason.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    // The compound forms go through the binary operators, so the arithmetic is kept in one place.
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Exact comparison of each component with no tolerance, so results that differ by a rounding
    // step are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // t is not clamped: from (0, 0) to (10, 20), 0.25 gives (2.5, 5) and 1.5 overshoots to (15,
    // 30).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float ax, float ay, float az = 0.0f) : x(ax), y(ay), z(az) {}
    // Implicit on purpose of use: a Vector2 can be passed wherever a Vector3 is expected and lands
    // on z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    // Drops z, so going to Vector2 and back loses the depth.
    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Multiplies component by component, unlike operator*, which takes one factor for all three
    // axes. Node uses it to apply and combine scales.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Zero() { return {}; }
};

// RGBA with components in 0..1, as the game's colour tables store them.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Alpha starts at 1, so a default Color is opaque black, equal to Black() and not to Clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr bool operator==(const Color&) const = default;

    // Alpha is scaled along with the channels: white * 0.5 is also half transparent. Follow with
    // WithAlpha to keep the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Sums are not clamped and can leave the 0..1 range.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Component-wise (a tint).
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color Lerp(Color x, Color y, float t)
    {
        // Alpha is blended like the other channels, and t outside 0..1 extrapolates.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From 8-bit channels, e.g. FromBytes(0xFF, 0x80, 0x00).
    static constexpr Color FromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255)
    {
        // Dividing by 255 and not 256 maps a full byte to exactly 1.0; 0x80 becomes 128 / 255,
        // about 0.502.
        return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f,
                static_cast<float>(b8) / 255.0f, static_cast<float>(a8) / 255.0f};
    }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

namespace Mathf
{
inline float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
// Clamps t, unlike the Lerp of the vector and colour types: Lerp(10, 20, 1.5) stops at 20.
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}
// For values meant to overshoot, such as easing curves that pass 1: (10, 20, 1.5) gives 25.
inline float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace Mathf

} // namespace Korvel::Engine
