/*
 * Builds the step boxes and the row that puts a value between two of them. Stepper::set() supplies
 * the text, the accessible names and both actions; each box takes its action through setAction()
 * and paints itself faded when it cannot be tapped. The stepper holds no number: the caller hands
 * in a ready string and decides what each tap does.
 */
#include "app/widgets/stepper.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "app/widgets/icon.h"
#include "app/widgets/styled_text.h"

namespace widgets {
namespace {

QString glyphName(StepGlyph glyph) {
  switch (glyph) {
    case StepGlyph::minus:
      return QStringLiteral("minus");
    case StepGlyph::plus:
      return QStringLiteral("plus");
    case StepGlyph::up:
      return QStringLiteral("arrow-up");
    case StepGlyph::down:
      return QStringLiteral("arrow-down");
  }
  // Reached only by a value outside the four enumerators; the name is then empty.
  return {};
}

}  // namespace

StepBox::StepBox(StepGlyph glyph, QWidget* parent) : Themed(parent, Role::button), glyph_(glyph) {
  setFixedSize(kSize, kSize);
  setOverlayRadius(8);
}

void StepBox::setAction(std::function<void()> action) {
  setOnTap(std::move(action));
  // paintEvent() fades the box by isTappable(), so a change of action needs a repaint.
  update();
}

void StepBox::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isTappable()) p.setOpacity(0.3);
  // The half-pixel inset keeps the 1 px outline sharp.
  p.setPen(QPen(q.line, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  // A 13 px glyph; arrows point the same way in every reading direction.
  const qreal side = 13;
  paintIcon(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), glyphName(glyph_),
            q, IconRole::ink);
  // Back to full opacity, so that the overlay is not faded with the box.
  p.setOpacity(1);
  paintOverlay(p);
}

Stepper::Stepper(int valueWidth, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  minus_ = new StepBox(StepGlyph::minus);
  minus_->setObjectName(QStringLiteral("minus"));
  value_ = new StyledText;
  value_->setObjectName(QStringLiteral("value"));
  value_->setOptions({.maxLines = 1, .overflow = Overflow::scaleDown, .align = Qt::AlignHCenter});
  value_->setFixedWidth(valueWidth);
  plus_ = new StepBox(StepGlyph::plus);
  plus_->setObjectName(QStringLiteral("plus"));
  // The boxes were made without a parent; adding them to the row makes them children of this
  // widget. With no spacing the default row is 26 + 42 + 26 = 94 px wide.
  row->addWidget(minus_);
  row->addWidget(value_, 0, Qt::AlignVCenter);
  row->addWidget(plus_);
}

void Stepper::set(const QString& name, const QString& value, std::function<void()> minus,
                  std::function<void()> plus) {
  // The panel's fixed type: a compact panel ignores the system text size.
  value_->setBuild([value](const core::Ql& q) {
    return QList<Span>{{value, ui::TextStyle{.family = QString::fromLatin1(core::kFontFamily),
                                             .pixelSize = 12,
                                             .weight = 400,
                                             .lineHeight = 1.2,
                                             .color = q.ink,
                                             .tabular = true}}};
  });
  minus_->setAccessibleName(name + QStringLiteral(" −"));
  plus_->setAccessibleName(name + QStringLiteral(" +"));
  // Both actions are replaced on every call, so a caller passes both again even when only one
  // bound has changed.
  minus_->setAction(std::move(minus));
  plus_->setAction(std::move(plus));
}

}  // namespace widgets
