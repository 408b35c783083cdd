#pragma once
// Shows its child exactly as given: no frame, fill or spacing. The flag has no effect.
#include <QWidget>

namespace widgets {

class Pill : public QWidget {
 public:
  Pill(QWidget* child, bool flag = false, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

}  // namespace widgets
