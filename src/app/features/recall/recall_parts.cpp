/*
 * Small building blocks for the recall screen, which sets the tap handlers and places them. The
 * texts, chips and rows give StyledText a build callback that takes its colours from the Ql passed
 * in, while the painted widgets ask ql() at each paint. Pressed and focused states share one
 * highlight, so keyboard focus shows just as a press does.
 */
#include "app/features/recall/recall_parts.h"

#include <QApplication>
#include <QPainter>

#include "app/features/recall/recall_style.h"
#include "app/widgets/icon.h"
#include "platform/ui/accessibility.h"

namespace recall {
using namespace metrics;

widgets::StyledText* heading(const QString& text, const QString& key, qreal size) {
  auto* t = new widgets::StyledText;
  // An empty key leaves the object unnamed, as the browse blocks do with their headings.
  if (!key.isEmpty()) t->setObjectName(key);
  ui::setAccessibleRole(t, QAccessible::Heading);
  t->setBuild([text, size](const core::Ql& q) {
    return QList<widgets::Span>{{text, core::serifStyle(size).withColor(q.ink)}};
  });
  return t;
}

widgets::StyledText* mutedText(const QString& text, const QString& key) {
  auto* t = new widgets::StyledText;
  t->setObjectName(key);
  t->setBuild([text](const core::Ql& q) {
    return QList<widgets::Span>{
        {text, ui::TextStyle{.pixelSize = kMutedTextSize, .lineHeight = 1.5, .color = q.muted}}};
  });
  return t;
}

FieldBox::FieldBox() {
  // The box never has the focus itself, so it listens to the application for focus moves and
  // repaints. Passing this as context ends the connection when the box is destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void FieldBox::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QWidget* focus = QApplication::focusWidget();
  // Matches the object name set in RecallField's constructor; both must change together or the
  // strong border is lost. Focus on the search icon, also inside the box, does not count.
  const bool focused = focus && isAncestorOf(focus) && focus->objectName() == "recall-field";
  const qreal w = focused ? kFieldBoxFocusBorderWidth : kFieldBoxBorderWidth;
  p.setPen(QPen(focused ? q.ink : q.line, w));
  p.setBrush(q.surface);
  // A pen is centred on its path, so the rectangle shrinks by half the width to keep the border
  // inside the widget: a width of 2 moves each side in by 1.
  p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), kFieldBoxCornerRadius,
                    kFieldBoxCornerRadius);
}

SearchIcon::SearchIcon(const QString& tooltip) : Themed(ui::TapTarget::Feedback::ring, nullptr) {
  setObjectName(QStringLiteral("recall-search"));
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(tooltip);
  setToolTip(tooltip);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(kSearchButtonSize, kSearchButtonSize);
}

void SearchIcon::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The disc is painted before the icon so that the magnifier stays visible on top of it.
  if (isPressed() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawEllipse(QRectF(rect()));
  }
  widgets::paintIcon(p, QRectF(0, 0, 32, 32), QStringLiteral("magnifier"), q,
                     widgets::IconRole::ink);
}

ActionChip::ActionChip(const QString& label) {
  setObjectName(QStringLiteral("recall-example"));
  ui::setAccessibleRole(this, QAccessible::Button);
  setFocusPolicy(Qt::StrongFocus);
  setPadding(QMarginsF(kExampleChipPaddingX, kExampleChipPaddingY, kExampleChipPaddingX,
                       kExampleChipPaddingY));
  setOptions({.maxLines = 1});
  setBuild([label](const core::Ql& q) {
    return QList<widgets::Span>{
        {label, ui::TextStyle{.pixelSize = kExampleChipTextSize, .weight = 600, .color = q.ink}}};
  });
}

void ActionChip::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(q.edge(), kExampleChipBorderWidth));
  p.setBrush(isPressed() || hasFocus() ? q.press() : q.surface);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A radius of half the height makes the ends semicircles: a chip 31 high leaves a rectangle of
  // 30 and a radius of 15.
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

RecentRow::RecentRow(const QString& text) {
  setObjectName(QStringLiteral("recall-recent"));
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(text);
  setFocusPolicy(Qt::StrongFocus);
  setPadding(QMarginsF(kRecentPaddingStart, kRecentPaddingY, kRecentPaddingEnd, kRecentPaddingY));
  setOptions({.maxLines = 1});
  setBuild([text](const core::Ql& q) {
    return QList<widgets::Span>{
        {text, ui::TextStyle{.pixelSize = kRecentTextSize, .color = q.body}}};
  });
}

// The history mark: a clock face with a back arrow tip, in the leading padding.
void RecentRow::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  p.setRenderHint(QPainter::Antialiasing);
  if (isPressed() || hasFocus()) p.fillRect(rect(), q.press());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The mark's centre is mirrored for right-to-left layouts: if the offset were 12 in a row 300
  // wide, it would lie at 288 instead of 12. The icon is a 16 pixel square around that point.
  const QPointF c(rtl ? width() - kRecentClockX : kRecentClockX, height() / 2.0);
  widgets::paintIcon(p, QRectF(c.x() - 8, c.y() - 8, 16, 16), QStringLiteral("history"), q,
                     widgets::IconRole::muted);
}

}  // namespace recall
