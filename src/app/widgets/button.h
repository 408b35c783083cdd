#pragma once
// The three button looks the screens use: filled (accent), outlined (ink outline) and text
// (underlined ink). Disabled buttons are drawn faded and take no taps.
#include <QMarginsF>
#include <functional>

#include "app/widgets/styled_text.h"

namespace widgets {

enum class ButtonKind { filled, outlined, text };

struct ButtonStyle {
  QMarginsF padding{18, 10, 18, 10};  // filled and outlined
  QMarginsF textPadding{8, 8, 8, 8};  // text
  int minWidth = 64;
  int minHeight = 44;      // filled and outlined
  int textMinHeight = 36;  // text
  qreal radius = 8;
  qreal outlineWidth = 1;
  qreal disabledFillOpacity = 0.35;  // of the accent fill
  ui::TextStyle filledLabel{.pixelSize = 15.5, .weight = 800, .letterSpacing = -0.2};
  ui::TextStyle outlinedLabel{.pixelSize = 15, .weight = 700, .letterSpacing = -0.2};
  ui::TextStyle textLabel{.pixelSize = 14, .weight = 700, .underline = true};
  qreal lineHeight = 1.3;
};
inline const ButtonStyle kDefaultButtonStyle{};

class Button : public StyledText {
 public:
  Button(QString label, ButtonKind kind, std::function<void()> onTap, QString icon = {},
         int maxLines = 1, QWidget* parent = nullptr, const ButtonStyle& st = kDefaultButtonStyle);
  ButtonKind kind() const { return kind_; }
  QString label() const { return label_; }
  void setLabel(QString label);
  QSize sizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintBackground(QPainter& p) override;
  void changeEvent(QEvent* e) override;

 private:
  int minHeight() const;

  QString label_;
  ButtonKind kind_;
  ButtonStyle st_;
};

}  // namespace widgets
