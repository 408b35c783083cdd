#pragma once
// A check box drawn in the theme's colours (the platform's box vanishes on the dark look).
// Two scales:
//  - regular: an 18 px square in a 26 px target, outlined when clear, an accent square with
//    a tick when set (settings sheets);
//  - small: a 20 px ink square with rounded corners and no margin, filled with a page-coloured
//    tick when set (compact panels, where the whole line around it takes the taps).
#include <QCheckBox>

#include "app/widgets/themed.h"

namespace widgets {

class CheckBox : public Themed<QCheckBox> {
 public:
  enum class Scale { regular, small };

  explicit CheckBox(QWidget* parent = nullptr, Scale scale = Scale::regular);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  Scale scale() const { return scale_; }

  static constexpr int kSize = 18;
  static constexpr int kSmallSize = 20;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  void paintRegular(QPainter& p);
  void paintSmall(QPainter& p);

  Scale scale_;
};

}  // namespace widgets
