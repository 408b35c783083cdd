#pragma once
// One row's piece of a branch timeline: the vertical trunk that stands for an event, its
// record dot, and a horizontal arm with an arrow head to a linked box. Stacked rows draw one
// continuous trunk. The geometry is worked out apart from the painting, so it can be checked
// without pixels; every branch timeline (event panel, series tree) paints through here.
#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace widgets {

struct BranchPaint {
  std::optional<qreal> x;          // trunk position; none: the middle of the row
  QColor color;                    // the trunk and the dot
  bool stem = false;               // a record on the trunk: draws the dot
  bool before = false;             // ahead of the first record: dashed and fainter
  bool first = false;              // first visible row: the trunk starts at its middle
  bool last = false;               // last visible row: the trunk stops at its middle
  bool tail = false;               // last row of an ongoing event: a dashed tail below
  bool mirror = false;             // the arm runs to the left
  bool incoming = false;           // the head points at the trunk
  std::optional<QColor> armColor;  // none: no arm
  qreal armWidth = 1.25;
  qreal armLength = 22;
  friend bool operator==(const BranchPaint&, const BranchPaint&) = default;
};

// What one row draws, in the row's coordinates.
struct BranchGeometry {
  std::optional<QLineF> trunk;  // none when the row has no height of trunk
  bool trunkDashed = false;     // 3 on, 4 off
  qreal trunkOpacity = 0.55;    // of the colour; the tail uses the same
  std::optional<QLineF> tail;   // dashed
  std::optional<QPointF> dot;   // radius kDotRadius
  std::optional<QLineF> arm;
  QPointF headTip;
  QPointF headDir;  // unit vector the head points along
};

inline constexpr qreal kBranchTrunkWidth = 2;
inline constexpr qreal kBranchDotRadius = 5.5;
inline constexpr qreal kBranchHeadLength = 6;
inline constexpr qreal kBranchHeadWidth = 8;

// Arm stroke width by link strength: 3, 2, else 1.25.
qreal branchArmWidth(int strength);

BranchGeometry branchGeometry(const BranchPaint& paint, QSizeF size);
void paintBranch(QPainter& p, const BranchPaint& paint, QSizeF size);

}  // namespace widgets
