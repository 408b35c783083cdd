#pragma once
// One dot per page; the current one is wide and in ink. Width and colour animate over
// 180 ms. Accessibility reads "index / count" instead of the dots.
#include <QVariantAnimation>
#include <QVector>

#include "app/widgets/themed.h"

namespace whatsnew {

class PageDots : public widgets::Themed<QWidget> {
 public:
  static constexpr int kDotMs = 180;
  static constexpr qreal kWide = 18, kNarrow = 6, kHeight = 6, kGap = 3;

  explicit PageDots(int count, QWidget* parent = nullptr);
  void setCurrent(int index);
  int current() const { return current_; }
  int count() const { return int(widths_.size()); }
  qreal dotWidth(int index) const;  // as drawn now
  bool isAnimating() const { return anim_.state() == QAbstractAnimation::Running; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void updateLabel();

  int current_ = 0, previous_ = 0;
  qreal t_ = 1;  // progress from previous_ to current_
  QVector<qreal> widths_;
  QVariantAnimation anim_;
};

}  // namespace whatsnew
