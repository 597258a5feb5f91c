// Geometric shapes for the build-time pictures, as "is this point inside" tests in pixel
// coordinates (a pixel's centre is at x + 0.5, y + 0.5), plus the coverage of a pixel,
// which gives soft edges in true-colour pictures and crisp ones in palette frames.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

namespace media {

using Inside = std::function<bool(double x, double y)>;

// Part of pixel (x, y) covered by the shape, from 4 x 4 samples: 0 to 1.
inline double Coverage(const Inside& inside, int x, int y) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
  return hits / 16.0;
}

inline Inside Circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
}

inline Inside Ring(double cx, double cy, double inner, double outer) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    return d >= inner && d <= outer;
  };
}

inline Inside Box(double left, double top, double right, double bottom) {
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

inline Inside RoundBox(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
    const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
    return dx * dx + dy * dy <= radius * radius;
  };
}

// A bar of the given half-width from the centre outwards at angle (radians, 0 = up,
// clockwise), as far as length.
inline Inside Spoke(double cx, double cy, double angle, double length, double halfWidth) {
  const double ux = std::sin(angle), uy = -std::cos(angle);
  return [=](double x, double y) {
    const double along = (x - cx) * ux + (y - cy) * uy;
    const double across = -(x - cx) * uy + (y - cy) * ux;
    return along >= 0 && along <= length && std::abs(across) <= halfWidth;
  };
}

}  // namespace media
