#pragma once
// The surface of a tappable card: the card box and, while pressed, the press colour over it.
#include <QPainter>

#include "app/core/theme.h"

namespace widgets {

inline void paintCardSurface(QPainter& p, const core::Ql& q, const QRectF& card, bool pressed) {
  core::cardDecoration(q).paint(p, card);
  if (!pressed) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(q.press());
  p.drawRoundedRect(card, 12, 12);
}

}  // namespace widgets
