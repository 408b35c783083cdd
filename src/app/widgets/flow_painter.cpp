/*
 * Turns the counts of a flow into coloured rectangles and fills them. bars() holds all the
 * geometry, and paint() only draws what it returns.
 */
#include "app/widgets/flow_painter.h"

#include <QPainter>
#include <algorithm>

namespace widgets {

QList<FlowBar> FlowPainter::bars(QSizeF canvas) const {
  QList<FlowBar> out;
  const int n = int(flow_.bins.size());
  if (n == 0) return out;
  const qreal W = canvas.width(), H = canvas.height();
  const qreal w = W / n;
  // Bars take 68 percent of their slot within limits: 10 bins on 76 pixels give slots of 7.6 and
  // bars of 5.168.
  const qreal b = std::clamp(0.68 * w, 0.8, 14.0);
  // At least 1, so a flow without records doesn't divide by zero.
  const qreal peak = std::max(1, flow_.peak);
  for (int i = 0; i < n; ++i) {
    const int c = flow_.bins[size_t(i)];
    // An empty bin keeps a 1-pixel stub and a filled one at least 2.5, so the two stay distinct.
    // With H = 18 and peak 4, a count of 1 gives 17 / 4 = 4.25.
    const qreal h = c == 0 ? 1.0 : std::clamp(c / peak * (H - 1), 2.5, H);
    const qreal x = i * w + (w - b) / 2;
    const QColor colour = c == 0                 ? colors_.empty
                          : i == flow_.lastIndex ? colors_.last
                                                 : colors_.bar;
    out.append({QRectF(x, H - h, b, h), colour});
  }
  return out;
}

void FlowPainter::paint(QPainter& p, QSizeF canvas) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (const FlowBar& bar : bars(canvas)) p.fillRect(bar.rect, bar.color);
  p.restore();
}

bool FlowPainter::shouldRepaint(const FlowPainter& old) const {
  return old.colors_ != colors_ || old.flow_.bins != flow_.bins ||
         old.flow_.lastIndex != flow_.lastIndex || old.flow_.peak != flow_.peak;
}

}  // namespace widgets
