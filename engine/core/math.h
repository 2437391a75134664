/*
 * Provides the arithmetic for points, colours, transforms and rectangles as plain values held in
 * doubles. Transform2D builds on Vec2, with its two basis columns and origin being vectors, and
 * Rect2 is a corner plus a size. Operators return new values apart from the compound assignments,
 * and == compares exactly, so computed vectors are better compared with is_equal_approx.
 */
#pragma once
// Small value types of the 2D design space: vectors, colours, affine transforms.
#include <cmath>
#include <cstdint>

namespace engine {

constexpr double kPi = 3.14159265358979323846;

inline double deg_to_rad(double d) { return d * kPi / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / kPi; }

struct Vec2 {
  double x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(double s) const { return {x * s, y * s}; }
  Vec2 operator/(double s) const { return {x / s, y / s}; }
  // Component by component; use dot or cross for the vector products.
  Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  double length() const { return std::sqrt(x * x + y * y); }
  double length_squared() const { return x * x + y * y; }
  double dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when o lies on the side that rotated() turns towards for positive angles: (1, 0)
  // cross (0, 1) is 1.
  double cross(Vec2 o) const { return x * o.y - y * o.x; }
  double angle() const { return std::atan2(y, x); }
  double distance_to(Vec2 o) const { return (*this - o).length(); }
  // A zero vector stays zero instead of dividing by zero.
  Vec2 normalized() const {
    double l = length();
    return l > 0 ? Vec2{x / l, y / l} : Vec2{};
  }
  Vec2 rotated(double a) const {
    double c = std::cos(a), s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
  }
  // t is not clamped, so values outside 0..1 run past the ends: from 0 to 10 with t = 1.5 gives
  // 15.
  Vec2 lerp(Vec2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
  bool is_equal_approx(Vec2 o, double eps = 1e-6) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
  }
  static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};
inline Vec2 operator*(double s, Vec2 v) { return v * s; }

// Colours are RGBA in floats; components may leave 0..1 (an alpha tweened below zero).
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(double r_, double g_, double b_, double a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color& o) const { return !(*this == o); }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color lerp(const Color& to, double t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  Color inverted() const { return {1 - r, 1 - g, 1 - b, a}; }
  uint32_t to_rgba8() const;
  // Undoes to_rgba8 for whole bytes: 128 / 255 times 255 rounds back to 128.
  static Color from_rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
  }
  // Hue, saturation, value in 0..1.
  void to_hsv(double& h, double& s, double& v) const;
  static Color from_hsv(double h, double s, double v, double a = 1);
};

// 2D affine transform: columns x and y are the basis, origin the translation.
struct Transform2D {
  Vec2 x{1, 0}, y{0, 1}, origin{0, 0};
  Transform2D() = default;
  Transform2D(double rotation, Vec2 pos) {
    double c = std::cos(rotation), s = std::sin(rotation);
    x = {c, s};
    y = {-s, c};
    origin = pos;
  }
  // Scaling the basis columns means a point is scaled first, then rotated, then moved. With pos
  // (10, 0), a quarter turn and scale (2, 1), the point (1, 0) goes to (2, 0), (0, 2) and lastly
  // (10, 2).
  static Transform2D make(Vec2 pos, double rotation, Vec2 scale) {
    Transform2D t(rotation, pos);
    t.x *= scale.x;
    t.y *= scale.y;
    return t;
  }
  Vec2 xform(Vec2 v) const {
    return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y};
  }
  // Leaves out the origin, for directions and offsets that must not shift with the position.
  Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
  double determinant() const { return x.x * y.y - x.y * y.x; }
  Transform2D affine_inverse() const {
    double det = determinant();
    // A flattened transform (a scale of 0, say) has no inverse; the zero factor gives an all-zero
    // result, so xform_inv then returns the zero point and not infinities.
    double id = det != 0 ? 1.0 / det : 0.0;
    Transform2D r;
    r.x = {y.y * id, -x.y * id};
    r.y = {-y.x * id, x.x * id};
    // Needs the inverted basis set just above, as the old origin is mapped back through it.
    r.origin = -r.basis_xform(origin);
    return r;
  }
  // Computes the inverse on every call; for many points, keep the result of affine_inverse.
  Vec2 xform_inv(Vec2 v) const { return affine_inverse().xform(v); }
  // The right-hand side applies first: (a * b).xform(v) matches a.xform(b.xform(v)) up to
  // rounding. That makes it parent * child.
  Transform2D operator*(const Transform2D& o) const {
    Transform2D r;
    r.x = basis_xform(o.x);
    r.y = basis_xform(o.y);
    r.origin = xform(o.origin);
    return r;
  }
  double rotation() const { return std::atan2(x.y, x.x); }
  // Lengths lose their sign, so a mirror is reported on y. A transform made with scale (-1, 1)
  // reads back as (1, -1) with a half turn in rotation(), which describes the same basis.
  Vec2 scale() const {
    double sx = x.length(), sy = y.length();
    return {sx, determinant() < 0 ? -sy : sy};
  }
  bool operator==(const Transform2D& o) const { return x == o.x && y == o.y && origin == o.origin; }
};

struct Rect2 {
  Vec2 position, size;
  Rect2() = default;
  Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}
  Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  Vec2 end() const { return position + size; }
  Vec2 center() const { return position + size * 0.5; }
  // The left and top edges are inside, the right and bottom ones outside, so a point on the border
  // of two adjoining rectangles belongs to one of them. A rectangle of zero size holds no point.
  bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
           p.y < position.y + size.y;
  }
  // Strict comparisons: rectangles that merely share an edge do not intersect.
  bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
  // An empty rectangle still counts by its position, which expand_to relies on to take in a single
  // point.
  Rect2 merge(const Rect2& o) const {
    Vec2 a{std::fmin(position.x, o.position.x), std::fmin(position.y, o.position.y)};
    Vec2 b{std::fmax(end().x, o.end().x), std::fmax(end().y, o.end().y)};
    return {a, b - a};
  }
  // A point beyond the right or bottom edge ends up exactly on end(), which has_point leaves out.
  Rect2 expand_to(Vec2 p) const { return merge(Rect2(p, {0, 0})); }
  bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
};

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back unchanged.
inline double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace engine
