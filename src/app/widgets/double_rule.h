#pragma once
// The heavy bar of the login and language screens: one 4-pixel ink bar, full width.
#include "app/widgets/themed.h"

namespace widgets {

class DoubleRule : public Themed<QWidget> {
 public:
  explicit DoubleRule(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {0, 4}; }

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace widgets
