#pragma once
// The page frame: the whole area in the page colour and, centred in it, a column at most
// `maxWidth` wide holding the top bar, the body and the bottom bar.
#include "app/widgets/themed.h"

namespace widgets {

class QlScaffold : public Themed<QWidget> {
 public:
  explicit QlScaffold(QWidget* body, QWidget* appBar = nullptr, QWidget* bottom = nullptr,
                      int maxWidth = 920, QWidget* parent = nullptr);
  QWidget* column() const { return column_; }
  QWidget* body() const { return body_; }
  int maxWidth() const { return maxWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* column_;
  QWidget* body_;
  int maxWidth_;
};

}  // namespace widgets
