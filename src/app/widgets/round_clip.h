#pragma once
// Clips a card's children to its rounded corners: an overlay, transparent to the mouse,
// that paints the corners outside the shape in the page colour, then the card's border.
#include <QWidget>

#include "platform/ui/box_decoration.h"

namespace widgets {

class RoundClip : public QWidget {
 public:
  // Covers `card` entirely and follows its size; `box` is the rectangle of the card's
  // decoration inside it.
  explicit RoundClip(QWidget* card);
  void setBox(QRectF box, ui::BoxDecoration decoration);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF box_;
  ui::BoxDecoration decoration_;
};

}  // namespace widgets
