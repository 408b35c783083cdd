#pragma once
// The grouped list card of settings screens: children stacked full width on a panel card,
// with an indented hairline between neighbours.
#include <QList>
#include <QRectF>

#include "app/widgets/themed.h"

class QVBoxLayout;

namespace widgets {

class RoundClip;

class GlassGroup : public Themed<QWidget> {
 public:
  explicit GlassGroup(const QList<QWidget*>& children, QWidget* parent = nullptr);
  void addChild(QWidget* child);
  // Where the dividers are drawn, from the children's current geometry.
  QList<QRectF> dividerRects() const;
  QRectF cardRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  QVBoxLayout* column_;
  RoundClip* clip_;
};

}  // namespace widgets
