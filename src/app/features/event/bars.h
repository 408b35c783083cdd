#pragma once
// The at-a-glance bar chart: the most recent bins that fit the width, oldest to newest from
// left to right in every reading direction, a date under each end and the unit's caption.
#include <memory>

#include "app/data/flow.h"
#include "app/features/event/event_style.h"
#include "app/features/event/glance_geometry.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"

namespace widgets {
class DelayedTip;
}

namespace eventpage {

class Bars : public widgets::Themed<QWidget> {
 public:
  static constexpr int kHoverDelayMs = 200;

  explicit Bars(data::EventFlow flow, QWidget* parent = nullptr);
  ~Bars() override;

  BarsGeometry geometryFor(qreal width) const;
  BarsGeometry currentGeometry() const { return geometryFor(width()); }
  int peak() const;  // among the shown bins, at least 1
  // Shown bin i: its bar, colour, and whether its count is written above it.
  QRectF barRect(int i) const;
  QColor barColor(int i) const;
  bool hasNumber(int i) const;
  QString tooltipText(int i) const;
  QString firstLabel() const;
  QString lastLabel() const;
  // The shown bin under a point of the bar strip, or -1.
  int columnAt(QPointF p) const;
  int hoveredColumn() const { return hovered_; }
  QString shownTip() const;  // the tooltip showing now

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, heightForWidth(metrics::kBarsMinWidth)}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void themeChanged() override;

 private:
  int binCount() const { return int(flow_.bins.size()); }
  static bool readsRightToLeft();
  qreal originX() const;
  void layoutTexts(qreal width) const;

  data::EventFlow flow_;
  QString locale_;
  mutable widgets::TextLayout first_, last_, caption_;
  mutable qreal laidWidth_ = -1;
  mutable qreal lastBox_ = 0;
  int hovered_ = -1;
  widgets::DelayedTip* tip_ = nullptr;
};

}  // namespace eventpage
