#pragma once
// A small progress spinner in ink; still when motion is reduced.
#include <QTimer>
#include <QWidget>

namespace browse {

class Spinner : public QWidget {
 public:
  explicit Spinner(int size = 24, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  int size_;
  int angle_ = 0;
  QTimer timer_;
};

// The spinner centred in a row with `above` and `below` pixels of space.
QWidget* centredSpinner(int above = 16, int below = 16, int size = 24);

}  // namespace browse
