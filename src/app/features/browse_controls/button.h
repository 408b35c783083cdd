#pragma once
// The three button looks the browsing screens use: filled (accent), outlined (ink outline)
// and text (underlined ink). Disabled buttons are drawn faded and take no taps.
#include <functional>

#include "app/widgets/styled_text.h"

namespace browse {

enum class ButtonKind { filled, outlined, text };

class Button : public widgets::StyledText {
 public:
  Button(QString label, ButtonKind kind, std::function<void()> onTap, QString icon = {},
         int maxLines = 1, QWidget* parent = nullptr);
  ButtonKind kind() const { return kind_; }
  QString label() const { return label_; }
  void setLabel(QString label);
  QSize sizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintBackground(QPainter& p) override;
  void changeEvent(QEvent* e) override;

 private:
  QString label_;
  ButtonKind kind_;
};

}  // namespace browse
