/*
 * Draws a one-line label on a fully rounded fill. Text and fill both come from colors(), so they
 * stay a matching pair.
 */
#include "app/widgets/domain_pill.h"

#include <QPainter>

namespace widgets {

DomainPill::DomainPill(QString category, bool quiet, QString label, QWidget* parent)
    : StyledText(parent), category_(std::move(category)), quiet_(quiet) {
  setPadding(QMarginsF(9, 2.5, 9, 2.5));
  setOptions({.maxLines = 1});
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // colors() is asked on each build, so the text takes the theme current at that time.
  setBuild([this, label = std::move(label)](const core::Ql&) {
    ui::TextStyle s;
    s.pixelSize = 12;
    s.weight = 700;
    s.lineHeight = 1.25;
    s.color = colors().text;
    return QList<Span>{{label, s}};
  });
}

core::DomainColors DomainPill::colors() const {
  const core::Ql q = ql();
  // A quiet pill ignores its category.
  if (quiet_) {
    QColor fill = q.ink;
    fill.setAlphaF(0.08);
    return {q.ink, fill};
  }
  const core::DomainColors d = q.dom(core::domainOf(category_));
  return {d.text, d.tint};
}

void DomainPill::paintBackground(QPainter& p) {
  const QRectF r = QRectF(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(colors().tint);
  // Half the height as radius makes the ends half circles: 20 pixels high gives 10.
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

}  // namespace widgets
