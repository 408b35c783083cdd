#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/widgets/icon.h"
#include "platform/services/debug_log.h"
#include "widget_env.h"

namespace {

using widgets::IconRole;

// The size is in logical units: 32 x 32 at ratio 2 gives 64 x 64 pixels, and a painter on the
// image still works in logical coordinates.
QImage iconCanvas(QSize size, qreal ratio = 1) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

QImage iconPainted(const QString& name, const QRectF& box, const widgets::IconLook& look,
                   QSize canvas = {40, 40}, qreal ratio = 1) {
  QImage image = iconCanvas(canvas, ratio);
  QPainter p(&image);
  widgets::paintIcon(p, box, name, look);
  return image;
}

// The horizontal centre of the icon's ink, weighted by coverage.
double inkCentreX(const QImage& image) {
  double sum = 0, weighted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(image.pixel(x, y));
      sum += a;
      // A pixel's ink is counted at its centre, hence the added half.
      weighted += a * (x + 0.5);
    }
  // An image without ink would divide by zero; -1 cannot be a real centre.
  return sum > 0 ? weighted / sum : -1;
}

TEST(IconTest, EveryDrawingShowsInTheColourOfItsRoleInEveryLook) {
  const QStringList names = widgets::iconNames();
  // With no names the loops below would pass without checking a single icon.
  ASSERT_FALSE(names.isEmpty());
  const core::AppTheme looks[] = {core::AppTheme::light, core::AppTheme::gray,
                                  core::AppTheme::dark};
  const IconRole roles[] = {IconRole::ink,      IconRole::muted, IconRole::body, IconRole::accent,
                            IconRole::onAccent, IconRole::bg,    IconRole::gold};
  for (const core::AppTheme look : looks) {
    const core::Ql ql = core::Ql::build(look);
    for (const IconRole role : roles) {
      const QColor want = widgets::iconColour(ql, role);
      for (const QString& name : names) {
        SCOPED_TRACE(testing::Message() << name << " look " << int(look) << " role " << int(role));
        QImage image = iconCanvas({40, 40});
        {
          // The inner block ends the painter before the pixels are read.
          QPainter p(&image);
          widgets::paintIcon(p, QRectF(8, 8, 24, 24), name, ql, role);
        }
        int covered = 0, wrong = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Fully transparent pixels carry no colour to compare, and a zero alpha would break
            // the division below.
            if (c.alpha() == 0) continue;
            ++covered;
            // Premultiplied pixels keep a channel to within 255 / alpha.
            const int slack = 255 / c.alpha() + 2;
            // An opaque pixel may be off by 3 and one with alpha 10 by 27. At alpha 1 the slack is
            // 257, so the faintest edge pixels pass whatever their colour.
            if (std::abs(c.red() - want.red()) > slack ||
                std::abs(c.green() - want.green()) > slack ||
                std::abs(c.blue() - want.blue()) > slack)
              ++wrong;
          }
        // Coverage is counted by alpha, so an icon in the background role is found too.
        EXPECT_GT(covered, 12) << "nothing drawn";
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// The sum of the coverage differences of two images of one size.
long alphaDistance(const QImage& a, const QImage& b) {
  long sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
  return sum;
}

TEST(IconTest, AMirroredIconIsItsMirrorImage) {
  const QColor ink(20, 20, 20);
  // These drawings must not be symmetric from left to right: the plain icon has to differ from the
  // mirrored one over ten times as much as the flipped image does.
  for (const char* name : {"chevron", "reply", "fold"}) {
    SCOPED_TRACE(name);
    // The box is centred in the 40 x 40 canvas, so flipping the whole image leaves it in place.
    const QRectF box(8, 8, 24, 24);
    const QImage plain = iconPainted(QString::fromLatin1(name), box, {ink});
    const QImage mirrored = iconPainted(QString::fromLatin1(name), box, {ink, /*mirrored=*/true});
    // Antialiasing is not exactly symmetric; the flipped image is near, the plain one far.
    EXPECT_LT(alphaDistance(plain.mirrored(true, false), mirrored) * 10,
              alphaDistance(plain, mirrored));
  }
}

TEST(IconTest, AnIconLiesWhereItsBoxIsAndIsSharpAtEveryPixelRatio) {
  const widgets::IconLook look{Qt::black};
  // A box at half a pixel moves the ink by half a pixel, not by a whole one or none.
  const double whole = inkCentreX(iconPainted("close", QRectF(6, 6, 13, 13), look));
  const double half = inkCentreX(iconPainted("close", QRectF(6.5, 6, 13, 13), look));
  EXPECT_NEAR(half - whole, 0.5, 0.05);
  // At twice the pixels the drawing is made at twice the size, not scaled up from one.
  const QImage twice = iconPainted("close", QRectF(4, 4, 24, 24), look, {32, 32}, 2);
  const QImage made = widgets::iconPixmap(QStringLiteral("close"), {24, 24}, look, 2).toImage();
  // The box at 4 with side 24 covers 48 pixels from pixel 8 at ratio 2. Both sides are brought to
  // one format because images of different formats never compare equal.
  EXPECT_EQ(twice.copy(8, 8, 48, 48).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            made.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(0, 0, 48, 48));
}

TEST(IconTest, AMissingDrawingIsLoggedOnceAndShowsAsAMagentaCross) {
  QStringList lines;
  const services::LogSink before =
      services::setLogSink([&lines](const QString& line) { lines << line; });
  const QImage first = iconPainted("no-such-icon", QRectF(8, 8, 24, 24), {Qt::black});
  const QImage again = iconPainted("no-such-icon", QRectF(8, 8, 24, 24), {Qt::black});
  // The sink holds a reference to the local list, so the old one goes back before an assertion can
  // leave the test early.
  services::setLogSink(before);
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.front().startsWith("icon: ")) << lines.front().toStdString();
  EXPECT_TRUE(lines.front().contains("no-such-icon"));
  // Counts exact matches only, so blended edge pixels of the cross are left out.
  int magenta = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x)
      magenta += first.pixelColor(x, y) == QColor(0xFF, 0x00, 0xFF);
  EXPECT_GT(magenta, 24);
  // The second paint logs nothing but must still draw the same cross.
  EXPECT_EQ(first, again);
}

}  // namespace
