#pragma once
// A horizontal pager of full-size pages: moved by dragging, the wheel or touchpad, the Left
// and Right keys, or animateToPage; it settles on whole pages.
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace whatsnew {

class CardPager : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageMs = 260;

  explicit CardPager(QWidget* parent = nullptr);
  void addPage(QWidget* page);
  int count() const { return int(pages_.size()); }
  int page() const { return page_; }
  qreal position() const { return position_; }
  bool isAnimating() const { return anim_.state() == QAbstractAnimation::Running; }

  // Eases out over 260 ms, or jumps when the platform asks for reduced motion.
  void animateToPage(int index);
  void jumpToPage(int index);

 signals:
  void pageChanged(int index);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  void setPosition(qreal position);
  void setPage(int index);
  void place();
  int clamp(int index) const;
  bool rtl() const { return layoutDirection() == Qt::RightToLeft; }

  QList<QWidget*> pages_;
  qreal position_ = 0;  // in pages
  int page_ = 0;
  QVariantAnimation anim_;
  bool dragging_ = false;
  qreal dragStartX_ = 0, dragStartPos_ = 0;
  qreal wheelAccum_ = 0;
};

}  // namespace whatsnew
