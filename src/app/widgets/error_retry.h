#pragma once
// Shown in place of content whose load failed: the connection note and a Retry button. As a
// line, it stands over content that is still shown from before a failed reload.
#include <functional>

#include "app/widgets/themed.h"

namespace widgets {

class StyledText;

class ErrorRetry : public Themed<QWidget> {
 public:
  enum class Shape { box, line };
  explicit ErrorRetry(std::function<void()> onRetry, QWidget* parent = nullptr,
                      Shape shape = Shape::box);
  QWidget* button() const { return button_; }

 private:
  QWidget* button_;
};

}  // namespace widgets
