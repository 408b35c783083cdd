#pragma once
// Where the links' labels go. A label stands at the middle of its link when that spot is
// clear of every card and of the labels placed before it; otherwise at the clear spot along
// the link nearest the middle (in the gap between two columns, or beside a column where it
// has no card at that height); otherwise it is left out, and the link's tooltip and the
// detail panel carry its text.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/features/causal_map/causal_map_style.h"

namespace causalmap {

struct EdgeShape;
class EdgePainter;

// Rectangles found through a coarse grid instead of a scan of all of them.
class RectGrid {
 public:
  // Whether `r` overlaps a kept rectangle once both are grown by `grow` on every side
  // (rectangles that only touch do not overlap).
  bool collides(const QRectF& r, qreal grow) const;
  void add(const QRectF& r);
  bool empty() const { return rects_.empty(); }

 private:
  static constexpr qreal kCell = 64;
  std::vector<QRectF> rects_;
  std::unordered_map<qint64, std::vector<int>> cells_;
};

// The point of a link's curve at t (0: its start, 1: its end).
QPointF pointOn(const EdgeShape& shape, double t);
// The box of a label `size` big centred on `centre` (its text sits 4 in and 1 down).
QRectF labelBoxAt(QPointF centre, QSizeF size);

// The link nearest `at` (painter coordinates) within `reach` among those bright enough to
// carry a label; none when no such link passes there.
std::optional<size_t> linkAt(const EdgePainter& painter, QPointF at, qreal reach);

class LabelPlaces {
 public:
  // Room kept between a label and a card or another label.
  static constexpr qreal kGap = metrics::kLinkLabelGap;

  explicit LabelPlaces(const std::vector<QRectF>& cards);
  // The box for a label `size` big on the link, kept from now on; none where no spot along
  // the link is clear.
  std::optional<QRectF> place(const EdgeShape& shape, QSizeF size);
  // Whether `box` is clear of the cards and of the labels placed so far.
  bool clear(const QRectF& box) const;

 private:
  RectGrid cards_, labels_;
};

}  // namespace causalmap
