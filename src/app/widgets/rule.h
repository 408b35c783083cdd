#pragma once
// A full-width bar: ink when thicker than 1 pixel, else the hairline colour.
#include "app/widgets/themed.h"

namespace widgets {

class Rule : public Themed<QWidget> {
 public:
  explicit Rule(int thickness = 1, QWidget* parent = nullptr);
  int thickness() const { return thickness_; }
  QColor color() const;
  QSize sizeHint() const override { return {0, thickness_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int thickness_;
};

}  // namespace widgets
