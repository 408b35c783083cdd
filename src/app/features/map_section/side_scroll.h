#pragma once
// A sideways-only scroll area, laid out left to right in every language unless asked to
// follow the reading direction. A vertical wheel
// over it scrolls the page around it, not itself: Qt would accept such a wheel and scroll
// nothing. A horizontal wheel, or Shift with a vertical one, scrolls it sideways.
#include <QScrollArea>

namespace mapsection {

class SideScroll : public QScrollArea {
 public:
  explicit SideScroll(QWidget* content, bool leftToRight = true, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
};

}  // namespace mapsection
