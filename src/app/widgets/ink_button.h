#pragma once
// The main action's button: an ink fill with the label in the page colour. Two scales:
//  - regular: as wide as its place, at least 50 px high, 16 px text that shrinks to fit
//    (a page's footer);
//  - small: 30 px high and as wide as its label, 13 px text in the fixed type of a compact
//    panel.
#include "app/widgets/styled_text.h"

namespace widgets {

class InkButton final : public StyledText {
 public:
  enum class Scale { regular, small };
  static constexpr int kHeight = 50;
  static constexpr int kSmallHeight = 30;

  explicit InkButton(Scale scale = Scale::regular, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  Scale scale() const { return scale_; }

  int heightForWidth(int w) const override;

 protected:
  void paintBackground(QPainter& p) override;

 private:
  Scale scale_;
};

}  // namespace widgets
