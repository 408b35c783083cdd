#pragma once
// One row of a settings card: a title, an optional subtitle under it, an optional trailing
// part (a value, a switch) and an optional chevron at the end. Tappable while it has a tap
// handler; a disabled row is drawn faded and takes no taps.
#include <QColor>
#include <QPointF>
#include <functional>
#include <optional>

#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

class QPainter;

namespace widgets {

class StyledText;

struct SettingsRowContent {
  QString title;
  QString subtitle;             // empty: none
  QWidget* trailing = nullptr;  // owned by the row
  bool chevron = false;
  std::optional<QColor> titleColor = std::nullopt;  // none: Ql.ink
  qreal subtitleLineHeight = 1.4;
};

class SettingsRow : public Themed<ui::TapTarget> {
 public:
  explicit SettingsRow(SettingsRowContent content, std::function<void()> onTap = {},
                       QWidget* parent = nullptr);

  StyledText* title() const { return title_; }
  StyledText* subtitle() const { return subtitle_; }
  QWidget* trailing() const { return trailing_; }
  bool hasChevron() const { return chevron_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void applyMargins();
  StyledText* title_;
  StyledText* subtitle_ = nullptr;
  QWidget* trailing_;
  bool chevron_;
};

// The forward chevron centred at `centre`, pointing to the end of the reading direction.
void paintChevron(QPainter& p, QPointF centre, bool rtl, const QColor& colour);
// A check mark `size` wide centred at `centre`.
void paintCheckMark(QPainter& p, QPointF centre, qreal size, const QColor& colour);

// A trailing value text in the secondary colour; bold for key combinations.
StyledText* rowValue(const QString& text, bool bold = false);

}  // namespace widgets
