#pragma once
// A strip of a painted box: a paint event that exposes a band of a tall card (a long list
// inside a panel) draws the box cut short a little beyond that band, with the same pixels
// there, instead of the whole outline.
#include <QColor>
#include <QRectF>

#include "platform/ui/box_decoration.h"

namespace ui {

// `rect` cut vertically to what painting `exposed` needs: the corners, border and shadow of a
// cut edge all lie outside the band. Empty when nothing of the box reaches it.
QRectF cutToStrip(const BoxDecoration& box, const QRectF& rect, const QRectF& exposed);
// Paints `box` in `rect` where `exposed` lies (the painter clips to it, as in a paint event),
// in bands short enough for the raster engine to fill on this thread. Given the opaque colour
// `under` the box (what was painted beneath it), the rows between its ends, which all look
// alike, are copied from a strip painted once over that colour; a border alone is copied over
// whatever lies beneath it given a transparent `under`.
void paintStrip(const BoxDecoration& box, QPainter& p, const QRectF& rect, const QRectF& exposed,
                const QColor& under = {});

}  // namespace ui
