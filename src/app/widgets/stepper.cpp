#include "app/widgets/stepper.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPolygonF>

#include "app/core/theme.h"
#include "app/widgets/styled_text.h"

namespace widgets {
namespace {

// A glyph's strokes on a 24-unit grid.
QList<QPolygonF> glyphStrokes(StepGlyph glyph) {
  const QPolygonF across{{5, 12}, {19, 12}};
  switch (glyph) {
    case StepGlyph::minus:
      return {across};
    case StepGlyph::plus:
      return {across, QPolygonF{{12, 5}, {12, 19}}};
    case StepGlyph::up:
      return {QPolygonF{{12, 20}, {12, 4}}, QPolygonF{{6, 10}, {12, 4}, {18, 10}}};
    case StepGlyph::down:
      return {QPolygonF{{12, 4}, {12, 20}}, QPolygonF{{6, 14}, {12, 20}, {18, 14}}};
  }
  return {};
}

}  // namespace

StepBox::StepBox(StepGlyph glyph, QWidget* parent) : Themed(parent, Role::button), glyph_(glyph) {
  setFixedSize(kSize, kSize);
  setOverlayRadius(8);
}

void StepBox::setAction(std::function<void()> action) {
  setOnTap(std::move(action));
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
  // Arrows point the same way in every reading direction.
  const qreal side = 13;
  p.translate((width() - side) / 2, (height() - side) / 2);
  p.scale(side / 24, side / 24);
  p.setPen(QPen(q.ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const QPolygonF& stroke : glyphStrokes(glyph_)) p.drawPolyline(stroke);
  p.resetTransform();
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
  minus_->setAction(std::move(minus));
  plus_->setAction(std::move(plus));
}

}  // namespace widgets
