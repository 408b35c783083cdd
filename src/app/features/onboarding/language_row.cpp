/*
 * Paints a language row by hand: tile, press or focus tint, name, and the check mark if selected.
 * A tap does not mark the row here; the owner calls setSelected(), which updates the accessible
 * description and asks for a repaint.
 */
#include "app/features/onboarding/language_row.h"

#include <QPainter>

#include "app/features/onboarding/onboarding_style.h"
#include "app/widgets/icon.h"
#include "platform/ui/accessibility.h"

namespace onboarding {
using namespace metrics;

LanguageRow::LanguageRow(QString key, QString name, QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), key_(std::move(key)), name_(std::move(name)) {
  setObjectName(QStringLiteral("language-") + key_);
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(name_);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kRowHeight);
}

void LanguageRow::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
  update();
}

void LanguageRow::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal bw = selected_ ? kRowSelectedBorderWidth : kRowBorderWidth;
  // A stroke is centred on its path, so half its width is taken off each side: 0.75 for the
  // selected border of 1.5 keeps it inside the widget.
  const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(QPen(selected_ ? q.ink : q.line, bw));
  p.setBrush(q.surface);
  p.drawRoundedRect(box, kRowCornerRadius, kRowCornerRadius);
  if (isPressed() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawRoundedRect(box, kRowCornerRadius, kRowCornerRadius);
  }

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The mark's room is kept in unselected rows too, so the name does not move when the selection
  // changes: a width of 280 leaves 280 - 36 - 20 - 10 = 214.
  const int textWidth = width() - 2 * kRowPaddingX - kCheckMarkSize - kCheckMarkGap;
  text_.setSpans(
      {{name_, ui::TextStyle{.pixelSize = kRowTextSize, .weight = 600, .color = q.ink}}});
  text_.setOptions({.maxLines = 1});
  const QSizeF size = text_.layout(textWidth, layoutDirection());
  // Painter coordinates do not follow the layout direction, so right to left is mirrored by hand.
  const qreal x = rtl ? width() - kRowPaddingX - textWidth : kRowPaddingX;
  text_.paint(p, QPointF(x, (height() - size.height()) / 2));

  if (!selected_) return;
  const qreal cx =
      rtl ? kRowPaddingX + kCheckMarkSize / 2.0 : width() - kRowPaddingX - kCheckMarkSize / 2.0;
  widgets::paintIcon(p, QRectF(cx - 12, height() / 2.0 - 12, 24, 24), QStringLiteral("check"), q,
                     widgets::IconRole::accent);
}

}  // namespace onboarding
