#pragma once
// One language of the language list: its own name on a surface tile; the selected row has
// a stronger border and a check mark at its end.
#include "app/features/onboarding/onboarding_style.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace onboarding {

class LanguageRow : public widgets::Themed<ui::TapTarget> {
 public:
  LanguageRow(QString key, QString name, QWidget* parent = nullptr);

  QString key() const { return key_; }
  QString name() const { return name_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

  QSize sizeHint() const override { return {metrics::kRowHintWidth, metrics::kRowHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString key_, name_;
  bool selected_ = false;
  widgets::TextLayout text_;
};

}  // namespace onboarding
