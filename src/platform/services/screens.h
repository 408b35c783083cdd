#pragma once
// Screen geometry: the displays and their visible areas (without panels and docks).
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace services {

struct Display {
  QString id;
  QSize size;
  std::optional<QPoint> visiblePosition;
  std::optional<QSize> visibleSize;
};

class Screens {
 public:
  virtual ~Screens() = default;
  // Both throw ServiceError when the displays cannot be read.
  virtual Display primaryDisplay() const = 0;
  virtual std::vector<Display> allDisplays() const = 0;
};

}  // namespace services
