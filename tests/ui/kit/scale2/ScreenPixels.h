// Pixels of a window on a screen at scale 2 against its 1x paint enlarged: the screen's
// capture, the 1x paint through the kit, the enlargement a compositor would make, and the
// measures of sharpness the scale-2 tests compare.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/UIManager.h"
#include "ui/win32/WindowTestSupport.h"

namespace scaletest {

struct SImage {
  int width = 0;
  int height = 0;
  std::vector<double> grey;  // 0..255, row by row
  std::vector<unsigned char> rgb;
  double At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
  unsigned Rgb(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

inline SImage FromRgb(std::vector<unsigned char> rgb, int width, int height) {
  SImage image{width, height, {}, std::move(rgb)};
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    image.grey.push_back(0.299 * image.rgb[i] + 0.587 * image.rgb[i + 1] + 0.114 * image.rgb[i + 2]);
  return image;
}

// The 1x paint enlarged to twice its size, as a compositor scaling a window would (bilinear).
inline SImage Enlarged(const SImage& small) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < small.height * 2; ++y) {
    for (int x = 0; x < small.width * 2; ++x) {
      const double fx = std::clamp((x + 0.5) / 2 - 0.5, 0.0, small.width - 1.0);
      const double fy = std::clamp((y + 0.5) / 2 - 0.5, 0.0, small.height - 1.0);
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      const int x1 = std::min(x0 + 1, small.width - 1), y1 = std::min(y0 + 1, small.height - 1);
      const double ax = fx - x0, ay = fy - y0;
      for (int c = 0; c < 3; ++c) {
        auto P = [&](int px, int py) { return small.rgb[(static_cast<size_t>(py) * small.width + px) * 3 + c]; };
        const double v = (1 - ay) * ((1 - ax) * P(x0, y0) + ax * P(x1, y0)) + ay * ((1 - ax) * P(x0, y1) + ax * P(x1, y1));
        rgb.push_back(static_cast<unsigned char>(std::lround(v)));
      }
    }
  }
  return FromRgb(std::move(rgb), small.width * 2, small.height * 2);
}

// Edge contrast of a region (device pixels): the mean of the squared steps between
// neighbouring pixels, which blur spreads over more, smaller steps.
inline double EdgeContrast(const SImage& image, const RECT& rc) {
  double sum = 0;
  int n = 0;
  for (int y = rc.top; y < rc.bottom - 1; ++y) {
    for (int x = rc.left; x < rc.right - 1; ++x) {
      const double dx = image.At(x + 1, y) - image.At(x, y);
      const double dy = image.At(x, y + 1) - image.At(x, y);
      sum += dx * dx + dy * dy;
      ++n;
    }
  }
  return n ? sum / n : 0;
}

// The largest step between neighbours: a line drawn at full resolution goes from background
// to line colour in one pixel.
inline double SteepestStep(const SImage& image, const RECT& rc) {
  double steepest = 0;
  for (int y = rc.top; y < rc.bottom - 1; ++y)
    for (int x = rc.left; x < rc.right - 1; ++x)
      steepest = std::max({steepest, std::abs(image.At(x + 1, y) - image.At(x, y)),
                           std::abs(image.At(x, y + 1) - image.At(x, y))});
  return steepest;
}

inline RECT Doubled(const RECT& rc) { return RECT{rc.left * 2, rc.top * 2, rc.right * 2, rc.bottom * 2}; }

// The X window's pixels, width x height device pixels; empty until it has that size.
inline SImage Captured(const std::string& id, int width, int height) {
  const std::string out = wintest::Output("import -window " + id + " -depth 8 rgb:-");
  if (out.size() != static_cast<size_t>(width) * height * 3) return SImage{};
  return FromRgb(std::vector<unsigned char>(out.begin(), out.end()), width, height);
}

// What the kit paints at one pixel per point, at width x height points; empty on failure.
inline SImage PaintedAt1x(DuiLib::CPaintManagerUI& manager, int width, int height) {
  std::vector<unsigned char> bgra(static_cast<size_t>(width) * height * 4);
  if (!manager.RenderTo(bgra.data(), width, height, width * 4)) return SImage{};
  std::vector<unsigned char> rgb;
  for (size_t i = 0; i < bgra.size(); i += 4) rgb.insert(rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
  return FromRgb(std::move(rgb), width, height);
}

}  // namespace scaletest
