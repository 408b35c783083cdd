#pragma once
// Records per period as bars: compact (76 x 18, no labels) for card rows, or full width
// with the first day, the unit and peak, and the last day of the axis below. Always left
// to right.
#include <optional>

#include "app/data/flow.h"
#include "app/widgets/flow_painter.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"

namespace widgets {

class FlowGraph : public Themed<QWidget> {
 public:
  static constexpr int kCompactWidth = 76, kCompactHeight = 18;

  FlowGraph(std::optional<data::EventFlow> flow, bool compact = false, int height = 72,
            QWidget* parent = nullptr);

  bool isEmpty() const { return !flow_ || flow_->bins.size() < 2; }
  FlowColors colors() const;
  QRectF graphRect() const;
  // "By week · Peak 3" and its accessible form "By week, Peak 3".
  QString centreLabel() const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void buildLabels();
  qreal labelsHeight() const;

  std::optional<data::EventFlow> flow_;
  bool compact_;
  int graphHeight_;
  TextLayout leading_, centre_, trailing_;
};

QString unitLabel(data::FlowUnit unit);

}  // namespace widgets
