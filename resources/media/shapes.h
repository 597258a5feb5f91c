// Geometric shapes for the build-time pictures: an "is this point inside" test in pixel
// coordinates (a pixel's centre is at x + 0.5, y + 0.5) with the box that holds the
// shape, plus the coverage of a pixel, which gives soft edges in true-colour pictures
// and crisp ones in palette frames.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

namespace media {

struct Shape {
  std::function<bool(double x, double y)> inside;
  double left, top, right, bottom;  // nothing of the shape lies outside

  // Pixel rows and columns that can be touched: [x0, x1) x [y0, y1) within w x h.
  int X0() const { return std::max(0, static_cast<int>(std::floor(left))); }
  int Y0() const { return std::max(0, static_cast<int>(std::floor(top))); }
  int X1(int w) const { return std::min(w, static_cast<int>(std::ceil(right)) + 1); }
  int Y1(int h) const { return std::min(h, static_cast<int>(std::ceil(bottom)) + 1); }
};

// Part of pixel (x, y) covered by the shape, from 4 x 4 samples: 0 to 1.
inline double Coverage(const Shape& shape, int x, int y) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) hits += shape.inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
  return hits / 16.0;
}

inline Shape Circle(double cx, double cy, double radius) {
  return {[=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; }, cx - radius, cy - radius,
          cx + radius, cy + radius};
}

inline Shape Ring(double cx, double cy, double inner, double outer) {
  return {[=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d >= inner && d <= outer;
          },
          cx - outer, cy - outer, cx + outer, cy + outer};
}

inline Shape Box(double left, double top, double right, double bottom) {
  return {[=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }, left, top, right, bottom};
}

inline Shape RoundBox(double left, double top, double right, double bottom, double radius) {
  return {[=](double x, double y) {
            if (x < left || x >= right || y < top || y >= bottom) return false;
            const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
            const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
            return dx * dx + dy * dy <= radius * radius;
          },
          left, top, right, bottom};
}

// A bar of the given half-width from the centre outwards at angle (radians, 0 = up,
// clockwise), as far as length.
inline Shape Spoke(double cx, double cy, double angle, double length, double halfWidth) {
  const double ux = std::sin(angle), uy = -std::cos(angle);
  const double ex = cx + ux * length, ey = cy + uy * length;
  return {[=](double x, double y) {
            const double along = (x - cx) * ux + (y - cy) * uy;
            const double across = -(x - cx) * uy + (y - cy) * ux;
            return along >= 0 && along <= length && std::abs(across) <= halfWidth;
          },
          std::min(cx, ex) - halfWidth, std::min(cy, ey) - halfWidth, std::max(cx, ex) + halfWidth,
          std::max(cy, ey) + halfWidth};
}

}  // namespace media
