#pragma once
// Drawing routines and small helpers every causal view shares (map board, event panel,
// series panel): arrow heads, dashed strokes, the text scale, link opening and the motion
// duration.
#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <chrono>
#include <span>

class QPainter;
class QWidget;

namespace l10n {
class L;
}

namespace widgets {

// The pixel ratio of what `p` really draws on. A widget rendered into an image paints
// through a painter whose device() is the widget; its engine draws on the image, whose
// ratio an off-screen layer must take to stay sharp.
qreal paintRatio(const QPainter& p);

// Fills the arrow head whose tip is `tip`, pointing along the unit vector `dir`.
void czHead(QPainter& p, QPointF tip, QPointF dir, const QBrush& fill, qreal length, qreal width);

// The "on" pieces of a dash pattern (lengths in logical pixels: on, off, on, ...) along the
// path; every contour starts the pattern again. Lengths must be positive.
QList<QPolygonF> czDashPieces(const QPainterPath& path, std::span<const qreal> pattern);
// Strokes the whole path, or only its "on" pieces when a pattern is given. QPen's own dash
// patterns count in pen widths, hence the pieces are cut here.
void czStroke(QPainter& p, const QPainterPath& path, const QPen& pen,
              std::span<const qreal> pattern = {});

// The reader's text scale (1 unless set; callers clamp).
double czScale(const QWidget* context = nullptr);

// Opens an http, https or mailto link outside the app through the URL launcher of the world
// `from` (a view or a widget inside one) is in; every other text and every launch failure is
// ignored.
void czOpen(const QObject* from, const QString& link);
bool czOpenable(const QString& link);

// 150 ms, or zero when animations are turned off.
std::chrono::milliseconds czMotion();

// "Evidence: strong / medium / weak".
QString czStrengthLabel(const l10n::L& l, int strength);

// The dashed border of an indicator box: the rectangle shrunk by half a pixel, radius 12,
// width 1, 4 on 3 off, its alpha raised by 1.6 (at most opaque).
void paintDashedBorder(QPainter& p, const QRectF& box, const QColor& color);

}  // namespace widgets
