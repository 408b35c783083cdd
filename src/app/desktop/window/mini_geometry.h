#pragma once
// Where the mini window goes: snapping to the edges of the display it mostly covers, checking
// that a saved place is still visible, and the default corner. Logical pixels as reals, with
// right = left + width (QRectF; an integer QRect's right() is one less).
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace desktop {

inline constexpr double kMiniMinWidth = 170, kMiniMinHeight = 36;
inline const QSizeF kMiniDefaultSize(320, 560);
inline constexpr double kMiniMargin = 16, kMiniSnap = 14;

// The index of the visible area that overlaps `rect` most (the earlier on a tie), or none
// when no area overlaps it. Also chooses the display a window is stored against.
std::optional<qsizetype> mostOverlap(const QRectF& rect, const QList<QRectF>& areas);

// The rectangle with each edge within kMiniSnap of its display's edge put on that edge.
QRectF snapMiniRect(const QRectF& rect, const QList<QRectF>& areas);
// The saved rectangle (enlarged to the minimum size) when enough of it is on a display,
// else the default corner of `primary`.
QRectF fitMiniRect(const std::optional<QRectF>& saved, const QList<QRectF>& areas,
                   const QRectF& primary);
// The top right corner of `area`, 16 from its edges, shrunk to fit but never below the
// minimum size.
QRectF defaultMiniRect(const QRectF& area, const QSizeF& size = kMiniDefaultSize);

}  // namespace desktop
