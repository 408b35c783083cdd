/*
 * Draws a link whose underline can differ in colour from its glyphs. The base class lays out and
 * paints the text muted and underlined; when a colour was given, paintEvent lays the same text out
 * again and paints it on top. Both passes take their font from style(), so they stay in step.
 */
#include "app/widgets/cz_link_text.h"

#include <QPainter>

#include "platform/ui/accessibility.h"

namespace widgets {

CzLinkText::CzLinkText(QString text, std::function<void()> onTap, qreal size,
                       std::optional<QColor> color, int weight, int maxLines, QWidget* parent)
    : StyledText(parent),
      text_(std::move(text)),
      size_(size),
      color_(std::move(color)),
      weight_(weight),
      maxLines_(maxLines) {
  setPadding(QMarginsF(0, 3, 0, 3));
  setOptions({.maxLines = maxLines_});
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  ui::setAccessibleRole(this, QAccessible::Link);
  setOnTap(std::move(onTap));
  // The laid-out text carries the underline, in the muted colour; a coloured text is then
  // drawn over it without one (QFont underlines in the glyphs' colour).
  setBuild([this](const core::Ql& ql) {
    return QList<Span>{{text_, style(ql).withColor(ql.muted).withUnderline()}};
  });
}

ui::TextStyle CzLinkText::style(const core::Ql& ql) const {
  ui::TextStyle s;
  s.pixelSize = size_;
  s.weight = weight_;
  s.lineHeight = 1.45;
  s.tabular = true;
  s.color = color_.value_or(ql.muted);
  return s;
}

QColor CzLinkText::textColor() const { return color_.value_or(ql().muted); }
QColor CzLinkText::underlineColor() const { return ql().muted; }

void CzLinkText::paintEvent(QPaintEvent* e) {
  StyledText::paintEvent(e);
  // Without a colour of its own the text is muted already, and the base pass is enough.
  if (!color_) return;
  // Line limit, width and direction must match the base layout, or the coloured glyphs would not
  // cover the muted ones.
  TextLayout over({{text_, style(ql())}}, {.maxLines = maxLines_});
  const QMarginsF pad = padding();
  over.layout(std::max<qreal>(0, width() - pad.left() - pad.right()), layoutDirection());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qreal x = layoutDirection() == Qt::RightToLeft ? pad.right() : pad.left();
  // Height left over by the text is split evenly above and below; a negative rest counts as 0.
  const qreal spare = height() - over.size().height() - pad.top() - pad.bottom();
  over.paint(p, QPointF(x, pad.top() + std::max<qreal>(0, spare / 2)));
}

}  // namespace widgets
