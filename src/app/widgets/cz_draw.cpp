/*
 * Holds the drawing and link helpers used by the causal views. Dashed strokes pass through three
 * steps: czStroke asks czDashPieces for the visible pieces, which walks each contour and has
 * dashPieceOf cut them out, and each piece is then drawn as its own polyline. Link opening goes
 * through czOpenable first, so a text it turns down never reaches the launcher.
 */
#include "app/widgets/cz_draw.h"

#include <QPaintEngine>
#include <QPainter>
#include <QUrl>
#include <cmath>

#include "app/data/inputs.h"
#include "app/l10n/l.h"
#include "app/widgets/text_scale.h"
#include "platform/services/registry.h"
#include "platform/services/url_launcher.h"
#include "platform/ui/reduced_motion.h"

namespace widgets {

qreal paintRatio(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  // Prefers the engine's device and falls back to the painter's own; with neither, the ratio is 1.
  const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : p.device();
  return device ? device->devicePixelRatioF() : 1.0;
}

void czHead(QPainter& p, QPointF tip, QPointF dir, const QBrush& fill, qreal length, qreal width) {
  const QPointF base = tip - dir * length;
  // The direction turned by a quarter. Since dir has length 1, so does this, and the base comes
  // out exactly `width` wide.
  const QPointF normal(-dir.y(), dir.x());
  const QPointF pts[3] = {tip, base + normal * (width / 2), base - normal * (width / 2)};
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(pts, 3);
  p.restore();
}

namespace {

// Appends the part of `poly` between distances a and b (a < b) from its start. `from` is the
// first segment that can hold a; pieces come in increasing order, so it only moves forward
// (a scan from the start for every dash made long dashed links quadratic).
QPolygonF dashPieceOf(const QPolygonF& poly, const std::vector<qreal>& at, qreal a, qreal b,
                      qsizetype& from) {
  // `at` holds the distance from the start to each point. The piece keeps the corners it passes:
  // on an L with two sides of 5, the dash from 3 to 7 gets the points at 3, 5 and 7.
  QPolygonF out;
  const auto pointAt = [&](qsizetype i, qreal d) {
    const qreal seg = at[i + 1] - at[i];
    // Repeated points make a segment of length 0, which must not be divided by.
    const qreal t = seg > 0 ? (d - at[i]) / seg : 0;
    return poly[i] + (poly[i + 1] - poly[i]) * t;
  };
  for (qsizetype i = from; i + 1 < poly.size(); ++i) {
    if (at[i + 1] < a) continue;
    if (at[i] > b) break;
    if (out.isEmpty()) {
      // The next piece starts at or after this one, so its search can begin at this segment.
      from = i;
      out << pointAt(i, std::max(a, at[i]));
    }
    if (at[i + 1] <= b) {
      out << poly[i + 1];
    } else {
      out << pointAt(i, b);
      break;
    }
  }
  return out;
}

}  // namespace

// Pattern {3, 4} on a contour of length 10 gives the pieces 0 to 3 and 7 to 10. Curves are
// flattened to polygons first, and contours with fewer than two points give nothing.
QList<QPolygonF> czDashPieces(const QPainterPath& path, std::span<const qreal> pattern) {
  QList<QPolygonF> pieces;
  if (pattern.empty()) return pieces;
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    if (contour.size() < 2) continue;
    std::vector<qreal> at(size_t(contour.size()), 0);
    for (qsizetype i = 1; i < contour.size(); ++i)
      at[size_t(i)] = at[size_t(i - 1)] + QLineF(contour[i - 1], contour[i]).length();
    const qreal length = at.back();
    qreal period = 0;
    for (qreal step : pattern) period += std::max<qreal>(step, 0);
    // About one piece per period: a long link has thousands, so grow the list once.
    if (period > 0) pieces.reserve(pieces.size() + qsizetype(length / period) + 1);
    qreal d = 0;
    size_t index = 0;
    qsizetype from = 0;
    bool on = true;
    while (d < length) {
      // The index wraps but `on` flips independently, so a pattern with an odd number of entries
      // swaps roles on each round: {5} means 5 on, 5 off.
      const qreal step = pattern[index % pattern.size()];
      if (!(step > 0)) break;  // a zero or negative length would never end
      if (on) {
        // The last dash is cut at the contour's end.
        QPolygonF piece = dashPieceOf(contour, at, d, std::min(d + step, length), from);
        if (piece.size() >= 2) pieces << piece;
      }
      d += step;
      on = !on;
      ++index;
    }
  }
  return pieces;
}

void czStroke(QPainter& p, const QPainterPath& path, const QPen& pen,
              std::span<const qreal> pattern) {
  p.save();
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  if (pattern.empty()) {
    p.drawPath(path);
  } else {
    for (const QPolygonF& piece : czDashPieces(path, pattern)) p.drawPolyline(piece);
  }
  p.restore();
}

double czScale(const QWidget*) { return textScaleFactor() * 100.0 / 100.0; }

// Only these three schemes pass, and each needs a target: a host for web links, a path for mailto.
// A text without a scheme is refused.
bool czOpenable(const QString& link) {
  const QUrl url(link, QUrl::TolerantMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
    return !url.host().isEmpty();
  return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

void czOpen(const QObject* from, const QString& link) {
  if (!czOpenable(link)) return;
  services::UrlLauncher* launcher = data::servicesOf(from).urlLauncher();
  if (!launcher) return;
  try {
    launcher->openUrl(QUrl(link, QUrl::TolerantMode), services::LaunchMode::ExternalApplication);
  } catch (...) {
    // Nothing to tell the reader: the link simply does not open.
  }
}

std::chrono::milliseconds czMotion() {
  return ui::reducedMotion() ? std::chrono::milliseconds(0) : std::chrono::milliseconds(150);
}

QString czStrengthLabel(const l10n::L& l, int strength) {
  if (strength == 3) return l.czStrong();
  if (strength == 2) return l.czMedium();
  return l.czWeak();
}

void paintDashedBorder(QPainter& p, const QRectF& box, const QColor& color) {
  if (box.isEmpty()) return;
  QColor c = color;
  // An alpha of 0.5 becomes 0.8; from 0.625 upwards the result is held at 1.
  c.setAlphaF(std::min<float>(c.alphaF() * 1.6f, 1.0f));
  QPainterPath path;
  path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  static constexpr qreal kPattern[] = {4, 3};
  // Flat caps keep the 4 and 3 lengths exact; square or round ones would reach into the gaps.
  QPen pen(c, 1);
  pen.setCapStyle(Qt::FlatCap);
  czStroke(p, path, pen, kPattern);
}

}  // namespace widgets
