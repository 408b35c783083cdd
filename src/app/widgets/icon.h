#pragma once
// Icons are drawings in assets/icons/<name>.svg, in one flat colour; they are painted in the
// colour of a role of the look (or a colour a component works out itself), so a drawing
// changes without C++. UI thread only: the tinted pixmaps are cached per name, size,
// colour, direction and pixel ratio.
#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QStringList>
#include <QStringView>
#include <QWidget>

#include "app/widgets/themed.h"

class QPainter;

namespace widgets {

// The look's colours an icon takes.
enum class IconRole { ink, muted, body, accent, onAccent, bg, gold };
QColor iconColour(const core::Ql& ql, IconRole role);

struct IconLook {
  QColor colour;
  bool mirrored = false;  // flipped left to right (icons that point along the reading)
};

// Paints icon `name` scaled into `box` (its top left put on a device pixel). A name with no
// drawing logs "icon: no drawing named ..." once and paints a magenta crossed box instead.
void paintIcon(QPainter& p, const QRectF& box, QStringView name, const IconLook& look);
void paintIcon(QPainter& p, const QRectF& box, QStringView name, const core::Ql& ql, IconRole role,
               bool mirrored = false);

// The tinted drawing at `size` logical pixels and `ratio` device pixels per pixel.
QPixmap iconPixmap(QStringView name, QSize size, const IconLook& look, qreal ratio);

// Every drawing in assets/icons, by name.
QStringList iconNames();

// An icon as a widget of its own: a fixed square in a role's colour, mirrored in a
// right-to-left layout when asked.
class IconView final : public Themed<QWidget> {
 public:
  IconView(QString name, int side, IconRole role, bool followsDirection, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  IconRole role_;
  bool followsDirection_;
};

}  // namespace widgets
