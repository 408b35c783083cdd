#pragma once
// The surface of a tappable card: the card box and, while pressed, the press colour over it.
#include <QPainter>

#include "app/core/theme.h"
#include "platform/ui/box_strip.h"

namespace widgets {

inline void paintPress(QPainter& p, const core::Ql& q, const QRectF& card, bool pressed) {
  if (!pressed) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(q.press());
  p.drawRoundedRect(card, 12, 12);
}

inline void paintCardSurface(QPainter& p, const core::Ql& q, const QRectF& card, bool pressed) {
  core::cardDecoration(q).paint(p, card);
  paintPress(p, q, card, pressed);
}

// `exposed`: the part a paint event asks for; the box is drawn there alone, in short bands.
inline void paintCardSurface(QPainter& p, const core::Ql& q, const QRectF& card, bool pressed,
                             const QRectF& exposed) {
  ui::paintStrip(core::cardDecoration(q), p, card, exposed);
  paintPress(p, q, card, pressed);
}

}  // namespace widgets
