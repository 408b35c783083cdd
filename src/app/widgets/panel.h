#pragma once
// A panel card around one child, with inner padding; 12 pixels outside left, right and
// below.
#include <QMargins>

#include "app/widgets/themed.h"

namespace widgets {

class RoundClip;

class Panel : public Themed<QWidget> {
 public:
  Panel(QWidget* child, QMargins padding = QMargins(16, 16, 16, 16), QWidget* parent = nullptr);
  QRectF cardRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  RoundClip* clip_;
};

}  // namespace widgets
