#pragma once
// The application icon at size x size with corners rounded at 0.18 x size.
#include "app/widgets/themed.h"

namespace widgets {

class AppMark : public Themed<QWidget> {
 public:
  static constexpr char kAsset[] = ":/icon/logo_small.png";

  explicit AppMark(int size, QWidget* parent = nullptr);
  qreal cornerRadius() const { return 0.18 * size_; }
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int size_;
};

}  // namespace widgets
