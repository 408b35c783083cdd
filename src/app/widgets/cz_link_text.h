#pragma once
// An underlined, tappable text announced as a link and reachable by keyboard. Its underline
// stays in Ql.muted whatever the text colour.
#include <functional>
#include <optional>

#include "app/widgets/styled_text.h"

namespace widgets {

class CzLinkText : public StyledText {
 public:
  CzLinkText(QString text, std::function<void()> onTap, qreal size,
             std::optional<QColor> color = std::nullopt, int weight = 400, int maxLines = 1,
             QWidget* parent = nullptr);

  // The colours drawn: the glyphs and the underline.
  QColor textColor() const;
  QColor underlineColor() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ui::TextStyle style(const core::Ql& ql) const;

  QString text_;
  qreal size_;
  std::optional<QColor> color_;
  int weight_;
  int maxLines_;
};

}  // namespace widgets
