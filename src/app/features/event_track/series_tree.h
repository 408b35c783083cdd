#pragma once
// The rows of the series tree: a 22-wide gutter where the trunk, the stem's dot and each
// twig's arrow are drawn, and the row's content beside it. The drawing's geometry is
// computed apart from the painting. The tree is always laid out left to right.
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <functional>
#include <optional>

#include "app/data/series.h"
#include "app/features/event_track/event_track_style.h"
#include "app/widgets/themed.h"

namespace eventpage {

struct SeriesPainterInputs {
  qreal trunkX = trackmetrics::kTrunkX;
  qreal twigWidth = 0;  // 2 for the current twig or a level-3 twig, 1.25 otherwise, 0 stem
  qreal reach = trackmetrics::kTwigReach;
  bool stem = false;
  bool first = false;
  bool last = false;
  bool tail = false;  // last and the series goes on
  bool twig = false;
  bool current = false;
  bool operator==(const SeriesPainterInputs&) const = default;
};

// What the painter draws in a row of height h (coordinates from the row's left edge).
struct SeriesRowGeometry {
  static constexpr qreal kTrunkWidth = 2, kDotRadius = 5.5, kHeadLength = 6, kHeadWidth = 8;
  std::optional<QLineF> trunk;
  std::optional<QLineF> tail;
  QList<QPolygonF> tailPieces;  // 3 on, 4 off
  std::optional<QPointF> dot;
  std::optional<QLineF> arrowLine;
  QList<QPolygonF> arrowPieces;  // 4 on, 3 off; empty for a solid line
  qreal arrowWidth = 0;
  bool arrowInk = false;  // ink, else muted
  std::optional<QPointF> headTip;
};

SeriesRowGeometry seriesRowGeometry(const SeriesPainterInputs& in, qreal height);
// The stroke width of a twig's arrow.
qreal twigStrokeWidth(const data::SeriesTwig& twig);

struct SeriesRowArgs {
  data::SeriesRow row;
  bool first = false;
  bool last = false;
  bool ongoing = false;
  bool solemn = false;
  bool selected = false;
  int newCount = 0;
  std::function<void()> onTap;
};

class SeriesRowView : public widgets::Themed<QWidget> {
 public:
  static constexpr int kGutter = 22, kMinHeight = 46;
  explicit SeriesRowView(SeriesRowArgs args, QWidget* parent = nullptr);

  const SeriesPainterInputs& painterInputs() const { return inputs_; }
  SeriesRowGeometry geometry() const { return seriesRowGeometry(inputs_, height()); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SeriesRowArgs args_;
  SeriesPainterInputs inputs_;
};

}  // namespace eventpage
