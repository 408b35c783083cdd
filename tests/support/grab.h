#pragma once
// Grabs of whole screens: each must show something (more than one colour, so not a blank or
// unpainted page), and is written to QUILLET_SHOT_DIR when that is set, for a look by eye.
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdlib>

namespace testsupport {

// Pixels of `image` within a small distance of `colour` (antialiased glyph edges blend).
inline int pixelsNear(const QImage& image, QColor colour, int tolerance = 24) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          tolerance)
        ++n;
    }
  }
  return n;
}

inline ::testing::AssertionResult grabShowsSomething(QWidget* w, const QString& name) {
  if (!w) return ::testing::AssertionFailure() << "no widget for " << name.toStdString();
  const QImage image = w->grab().toImage();
  if (image.isNull()) return ::testing::AssertionFailure() << name.toStdString() << ": no grab";
  const QRgb first = image.pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; y += 3)
    for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
  if (!varied) return ::testing::AssertionFailure() << name.toStdString() << ": blank";
  if (const QString dir = qEnvironmentVariable("QUILLET_SHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    if (!image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
      return ::testing::AssertionFailure() << name.toStdString() << ": not saved";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
