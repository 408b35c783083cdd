#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "platform/ui/box_strip.h"

using namespace ui;

namespace {

struct StripCase {
  const char* name;
  BoxDecoration box;
  QRect exposed;  // in a 120 x 3000 image holding a box at (10, 20, 100, 2960)
  QColor under;   // the colour the strip is told lies under the box
  int scale = 1;  // device pixels a pixel
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

const QColor kUnder(200, 220, 240);

BoxDecoration card() {
  return {.fill = QColor(250, 250, 250),
          .radius = 14,
          .borderColor = QColor(0, 0, 0, 40),
          .borderWidth = 1,
          .shadowColor = QColor(0, 0, 0, 30),
          .shadowOffset = {0, 1},
          .shadowBlur = 2};
}

QImage painted(const StripCase& c, bool strip) {
  QImage image(120 * c.scale, 3000 * c.scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(c.scale);
  image.fill(kUnder);
  QPainter p(&image);
  // A copy over nothing must compose with whatever lies beneath: stripes of other colours.
  if (c.under.isValid() && c.under.alpha() == 0)
    for (int y = 0; y < 3000; y += 7) p.fillRect(0, y, 120, 4, QColor((y * 7) % 256, 90, 160));
  p.setClipRect(c.exposed);  // as a paint event clips to what it exposes
  const QRectF rect(10, 20, 100, 2960);
  if (strip)
    paintStrip(c.box, p, rect, c.exposed, c.under);
  else
    c.box.paint(p, rect);
  return image;
}

class BoxStripTest : public testing::TestWithParam<StripCase> {};

// A strip painted from the cut box has the pixels of the whole box there, at the ends, across
// the corners and in the straight middle, with and without shadow and border; and so has a
// strip whose middle rows are copied from rows painted once over the colour under the box.
TEST_P(BoxStripTest, StripHasTheWholeBoxPixels) {
  const StripCase& c = GetParam();
  EXPECT_EQ(painted(c, true), painted(c, false));
  if (c.exposed.height() < 200)
    EXPECT_LT(cutToStrip(c.box, QRectF(10, 20, 100, 2960), c.exposed).height(), 250);
}

BoxDecoration flat() { return {.fill = QColor(Qt::white), .radius = 0}; }
BoxDecoration bordered() {
  return {.radius = 8, .borderColor = QColor(Qt::black), .borderWidth = 1.5};
}
BoxDecoration edgeOnly() {
  return {.radius = 14, .borderColor = QColor(0, 0, 0, 40), .borderWidth = 1};
}
BoxDecoration shadowFar() {
  BoxDecoration b = card();
  b.shadowOffset = {0, 6};
  b.shadowBlur = 9;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Strips, BoxStripTest,
    testing::Values(
        StripCase{"TopCorners", card(), QRect(0, 0, 120, 60)},
        StripCase{"JustBelowTheCorners", card(), QRect(0, 36, 120, 40)},
        StripCase{"Middle", card(), QRect(0, 1500, 120, 120)},
        StripCase{"BottomCorners", card(), QRect(0, 2930, 120, 70)},
        StripCase{"AcrossTheEndInOnePixel", card(), QRect(0, 2979, 120, 2)},
        StripCase{"NarrowColumn", card(), QRect(5, 700, 12, 90)},
        StripCase{"FarShadow", shadowFar(), QRect(0, 2900, 120, 100)},
        StripCase{"FarShadowMiddle", shadowFar(), QRect(0, 900, 120, 100)},
        StripCase{"BorderOnly", bordered(), QRect(0, 10, 120, 30)},
        StripCase{"SquareFill", flat(), QRect(0, 2950, 120, 50)},
        StripCase{"ShadowBelowTheBox", card(), QRect(0, 2980, 120, 20)},
        StripCase{"CopiedMiddle", card(), QRect(0, 1500, 120, 900), kUnder},
        StripCase{"CopiedFromTheTopCorners", card(), QRect(0, 0, 120, 400), kUnder},
        StripCase{"CopiedToTheBottom", card(), QRect(0, 2500, 120, 500), kUnder},
        StripCase{"CopiedNarrowColumn", card(), QRect(5, 700, 12, 300), kUnder},
        StripCase{"CopiedFarShadow", shadowFar(), QRect(0, 900, 120, 700), kUnder},
        StripCase{"CopiedBorderOnly", bordered(), QRect(0, 10, 120, 600), kUnder},
        StripCase{"CopiedAtTwice", card(), QRect(0, 0, 120, 700), kUnder, 2},
        StripCase{"BorderCopiedOverAnything", bordered(), QRect(0, 0, 120, 800), Qt::transparent},
        StripCase{"FaintEdgeCopiedOverAnything", edgeOnly(), QRect(0, 600, 120, 900),
                  Qt::transparent},
        StripCase{"CardNotCopiedOverAnything", card(), QRect(0, 900, 120, 400), Qt::transparent}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
