#pragma once
// An event's span: first date, the status bar, the last date (unless on the same day),
// scaled down to fit, and optionally the age text after it or on the next line. Always
// left to right.
#include <optional>

#include "app/data/flow.h"
#include "app/widgets/date_bar_painter.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"

namespace widgets {

struct DateLineArgs {
  QString status;
  bool large = false;
  bool quiet = false;
  bool showSpan = false;
  QDate today;  // in UTC+9: the span of an ongoing or dormant event counts to it
};

class DateLine : public Themed<QWidget> {
 public:
  DateLine(std::optional<data::EventFlow> flow, DateLineArgs args, QWidget* parent = nullptr);

  bool sameDay() const { return flow_ && flow_->firstDay == flow_->lastDay; }
  QSizeF barSize() const;
  DateBarColors barColors() const;
  // Geometry for the current width (tests): the bar's box, the row's scale, and whether
  // the age text moved to a line of its own.
  QRectF barRect() const;
  qreal rowScale() const;
  bool spanWrapped() const;
  QString spanText() const { return span_.plainText(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  struct Geometry {
    qreal scale = 1;
    qreal rowWidth = 0, rowHeight = 0;
    bool wrapped = false;
    QPointF spanAt;
    qreal height = 0;
  };
  Geometry geometry(qreal width) const;
  void buildTexts();
  qreal gap() const { return args_.large ? 10 : 7; }

  std::optional<data::EventFlow> flow_;
  DateLineArgs args_;
  mutable TextLayout first_, last_, span_;
};

}  // namespace widgets
