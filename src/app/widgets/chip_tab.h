#pragma once
// A fully rounded chip button on the surface colour, with an optional leading glyph.
#include <functional>

#include "app/widgets/styled_text.h"

namespace widgets {

class ChipTab : public StyledText {
 public:
  ChipTab(QString label, std::function<void()> onTap, QString icon = {}, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintBackground(QPainter& p) override;

 private:
  QString icon_;
};

}  // namespace widgets
