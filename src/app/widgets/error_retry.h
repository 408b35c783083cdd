#pragma once
// Shown in place of content whose load failed: the connection note and a Retry button.
#include <functional>

#include "app/widgets/themed.h"

namespace widgets {

class StyledText;

class ErrorRetry : public Themed<QWidget> {
 public:
  explicit ErrorRetry(std::function<void()> onRetry, QWidget* parent = nullptr);
  QWidget* button() const { return button_; }

 private:
  QWidget* button_;
};

}  // namespace widgets
