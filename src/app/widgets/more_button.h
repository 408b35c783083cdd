#pragma once
// The round "more" button of a row: three dots in the muted colour, opening a row's menu.
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace widgets {

class MoreButton : public Themed<ui::TapTarget> {
 public:
  // `dots` is the size the three dots span; `label` is the tooltip and accessible name.
  MoreButton(int dots, const QString& label, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int dots_;
};

}  // namespace widgets
