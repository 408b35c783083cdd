#pragma once
// A small progress spinner in ink; still when motion is reduced.
#include <QTimer>
#include <QWidget>

namespace widgets {

struct SpinnerStyle {
  int frameMs = 16;
  int degreesPerFrame = 8;
  int arcDegrees = 270;
  qreal minStroke = 2;      // the stroke is a tenth of the size, at least this
  int centredPadding = 16;  // above and below, in centredSpinner
};
inline const SpinnerStyle kDefaultSpinnerStyle{};
inline constexpr int kSpinnerSize = 24;

class Spinner : public QWidget {
 public:
  explicit Spinner(int size = kSpinnerSize, QWidget* parent = nullptr,
                   const SpinnerStyle& st = kDefaultSpinnerStyle);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  int size_;
  SpinnerStyle st_;
  int angle_ = 0;
  QTimer timer_;
};

// The spinner centred in a row with `above` and `below` pixels of space.
QWidget* centredSpinner(int above = kDefaultSpinnerStyle.centredPadding,
                        int below = kDefaultSpinnerStyle.centredPadding, int size = kSpinnerSize);

}  // namespace widgets
