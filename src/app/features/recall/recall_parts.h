#pragma once
// The recall screen's own widgets: texts, the field's box, the search icon button,
// example chips and recent-search rows.
#include "app/features/recall/recall_style.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace recall {

widgets::StyledText* heading(const QString& text, const QString& key, qreal size);
widgets::StyledText* mutedText(const QString& text, const QString& key);

// The rounded surface box around the field.
// It is the field's only frame, drawn stronger while the field inside has the focus.
class FieldBox : public widgets::Themed<QWidget> {
 public:
  FieldBox();

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A magnifier that runs the search.
class SearchIcon : public widgets::Themed<ui::TapTarget> {
 public:
  explicit SearchIcon(const QString& tooltip);
  QSize sizeHint() const override {
    return {metrics::kSearchButtonSize, metrics::kSearchButtonSize};
  }

 protected:
  void paintEvent(QPaintEvent*) override;
};

// An outlined pill with an example search.
class ActionChip : public widgets::StyledText {
 public:
  explicit ActionChip(const QString& label);

 protected:
  void paintBackground(QPainter& p) override;
};

// A recent search: a history mark and the text on one line.
class RecentRow : public widgets::StyledText {
 public:
  explicit RecentRow(const QString& text);

 protected:
  void paintBackground(QPainter& p) override;
};

}  // namespace recall
