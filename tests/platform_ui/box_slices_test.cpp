#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "pixels.h"
#include "platform/ui/box_decoration.h"

using namespace ui;

namespace {

BoxDecoration cardBox() {
  return {.fill = QColor(250, 250, 250),
          .radius = 12,
          .borderColor = QColor(0, 0, 0, 40),
          .borderWidth = 1,
          .shadowColor = QColor(0, 0, 0, 30),
          .shadowOffset = {0, 1},
          .shadowBlur = 2};
}

struct SliceCase {
  const char* name;
  BoxDecoration box;
  QRectF rect;   // in a 300 x 260 image, in its units
  int scale;     // device pixels a unit
  QRect clip;    // empty: none
  QPoint shift;  // the painter's translation
};

void PrintTo(const SliceCase& c, std::ostream* out) { *out << c.name; }

QImage painted(const SliceCase& c, bool layers) {
  QImage image(300 * c.scale, 260 * c.scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(c.scale);
  image.fill(QColor(200, 220, 240));
  QPainter p(&image);
  p.translate(c.shift);
  if (!c.clip.isEmpty()) p.setClipRect(c.clip);
  if (layers)
    c.box.paintLayers(p, c.rect);
  else
    c.box.paint(p, c.rect);
  return image;
}

class BoxSlicesTest : public testing::TestWithParam<SliceCase> {};

// The box put together from its kept corners and edges looks as the layers drawn one by one:
// corners, edges, inside, shadow and border, at any place, scale and clip. Blending the
// layers into the picture first and then onto the page rounds differently, by up to three
// steps where many faint shadow layers add up.
TEST_P(BoxSlicesTest, PutTogetherAsDrawnLayerByLayer) {
  const SliceCase& c = GetParam();
  const QImage sliced = painted(c, false);
  const QImage layers = painted(c, true);
  EXPECT_LE(testsupport::largestChannelDifference(sliced, layers), 3);
  // The box is there at all.
  QImage blank(sliced.size(), sliced.format());
  blank.fill(QColor(200, 220, 240));
  EXPECT_GT(testsupport::largestChannelDifference(sliced, blank), 10);
}

BoxDecoration farShadow() {
  BoxDecoration b = cardBox();
  b.shadowOffset = {2, 6};
  b.shadowBlur = 9;
  return b;
}
BoxDecoration borderOnly() {
  return {.radius = 8, .borderColor = QColor(Qt::black), .borderWidth = 1.5};
}
BoxDecoration translucent() {
  BoxDecoration b = cardBox();
  b.fill = QColor(255, 0, 0, 120);
  return b;
}
BoxDecoration square() { return {.fill = QColor(Qt::white), .radius = 0}; }

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxSlicesTest,
    testing::Values(
        SliceCase{"Card", cardBox(), QRectF(20, 10, 240, 200), 1, {}, {}},
        SliceCase{"CardTwiceTheScale", cardBox(), QRectF(20, 10, 240, 200), 2, {}, {}},
        SliceCase{"CardMovedAndClipped", cardBox(), QRectF(20, 10, 240, 200), 1,
                  QRect(0, 150, 300, 60), QPoint(7, -5)},
        SliceCase{"FarShadow", farShadow(), QRectF(30, 20, 200, 180), 1, {}, {}},
        SliceCase{"BorderOnly", borderOnly(), QRectF(30, 20, 200, 180), 2, {}, {}},
        SliceCase{"TranslucentFill", translucent(), QRectF(30, 20, 200, 180), 1, {}, {}},
        SliceCase{"SquareFill", square(), QRectF(30, 20, 200, 180), 1, {}, {}},
        // Off the pixel grid, or too small for two corners: drawn as layers.
        SliceCase{"HalfPixels", cardBox(), QRectF(20.5, 10.5, 240, 200), 1, {}, {}},
        SliceCase{"SmallerThanTwoCorners", cardBox(), QRectF(20, 10, 24, 200), 1, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
