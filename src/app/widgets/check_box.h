#pragma once
// A check box drawn in the theme's colours (the platform's box vanishes on the dark look):
// an outlined square when clear, an accent square with a tick when set.
#include <QCheckBox>

namespace widgets {

class CheckBox : public QCheckBox {
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {kSize + 8, kSize + 8}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int kSize = 18;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace widgets
