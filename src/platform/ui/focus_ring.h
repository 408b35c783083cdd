#pragma once
// The one keyboard focus mark of the app: a ring in the style's ink with a gap in the surface
// colour inside it, drawn over the focused control when the focus came from the keyboard
// (Tab, Shift+Tab, a shortcut), never after a click. It goes on every control that takes
// the focus but text fields, which show their cursor instead. Installed once for the
// application; a control opts out with setFocusRingShown(w, false), and one that is not a
// rectangle gives its corner radius with setFocusRingRadius.
#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;

namespace ui {

void installFocusRings();

void setFocusRingShown(QWidget* w, bool shown);
// < 0: fully rounded (half the height).
void setFocusRingRadius(QWidget* w, qreal radius);

// The ring currently drawn over `w`, or null: for tests and for widgets that paint a
// matching state of their own.
QWidget* focusRingOf(const QWidget* w);

// Shows the ring on `w` while it has the focus: for code that moves the focus itself on
// keys other than Tab (a list's arrow keys).
void showFocusRing(QWidget* w);

// Draws the ring inside `area`, for a widget that paints its focusable parts itself (and
// shows no ring of its own: setFocusRingShown(w, false)). No radius: the default one.
void paintFocusRing(QPainter& p, const QRectF& area, std::optional<qreal> radius = std::nullopt);

}  // namespace ui
