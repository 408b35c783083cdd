#pragma once
// Comparing two drawings of the same thing pixel by pixel.
#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace testsupport {

// The largest difference of one colour channel (alpha included) between two images of one
// size.
inline int largestChannelDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return most;
}

}  // namespace testsupport
