/*
 * Turns a StyledText into a tappable button in three looks. The builder given to setBuild()
 * chooses font and colour from kind_ and the enabled state, while paintBackground() draws the box
 * and the press or focus tint. Whatever alters the built text, a new label or an enabled change,
 * must call refresh().
 */
#include "app/features/browse_controls/button.h"

#include <QEvent>
#include <QPainter>

namespace browse {

Button::Button(QString label, ButtonKind kind, std::function<void()> onTap, QString icon,
               int maxLines, QWidget* parent)
    : widgets::StyledText(parent), label_(std::move(label)), kind_(kind) {
  setPadding(kind == ButtonKind::text ? QMarginsF(8, 8, 8, 8) : QMarginsF(18, 10, 18, 10));
  setOptions({.maxLines = maxLines, .overflow = widgets::Overflow::scaleDown,
              .align = Qt::AlignHCenter});
  setAccessibleRole(QAccessible::Button);
  setAccessibleName(label_);
  setOnTap(std::move(onTap));
  // Maximum lets a layout shrink the button below its hint but not stretch it beyond.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // The icon is copied and stays fixed, but label_ is read through this, so setLabel() takes
  // effect on the next build.
  setBuild([this, icon](const core::Ql& ql) {
    ui::TextStyle s;
    QColor c = ql.ink;
    if (kind_ == ButtonKind::filled) {
      s = {.pixelSize = 15.5, .weight = 800, .letterSpacing = -0.2};
      c = ql.onAccent;
    } else if (kind_ == ButtonKind::outlined) {
      s = {.pixelSize = 15, .weight = 700, .letterSpacing = -0.2};
    } else {
      s = {.pixelSize = 14, .weight = 700, .underline = true};
    }
    if (!isEnabled()) c = ql.muted;
    s.lineHeight = 1.3;
    s.color = c;
    QList<widgets::Span> spans;
    // The icon and its space go without the underline that the text look gives the label.
    if (!icon.isEmpty()) spans.append({icon + QLatin1Char(' '), s.withUnderline(false)});
    spans.append({label_, s});
    return spans;
  });
}

void Button::setLabel(QString label) {
  if (label == label_) return;
  label_ = std::move(label);
  setAccessibleName(label_);
  refresh();
}

QSize Button::sizeHint() const {
  const QSize s = StyledText::sizeHint();
  // Keeps small labels easy to hit: a text 30 px high gives a height of 36 for the text look and
  // 44 for the others.
  return {std::max(64, s.width()), std::max(kind_ == ButtonKind::text ? 36 : 44, s.height())};
}

int Button::heightForWidth(int width) const {
  // The same floor as in sizeHint(), so both ways of asking for a height agree.
  return std::max(kind_ == ButtonKind::text ? 36 : 44, StyledText::heightForWidth(width));
}

void Button::changeEvent(QEvent* e) {
  StyledText::changeEvent(e);
  // The muted colour sits in the built spans, so a repaint alone would keep the old one.
  if (e->type() == QEvent::EnabledChange) refresh();
}

void Button::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (kind_ == ButtonKind::filled) {
    QColor fill = q.accent;
    if (!isEnabled()) fill.setAlphaF(0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
  } else if (kind_ == ButtonKind::outlined) {
    p.setPen(QPen(isEnabled() ? q.ink : q.line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 8, 8);
  }
  // Drawn over the box, and for the text look it is the only background.
  if (pressed_ || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawRoundedRect(r, 8, 8);
  }
}

}  // namespace browse
