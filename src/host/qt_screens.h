#pragma once
// Displays as Qt sees them; the visible area leaves out panels and docks.
#include "platform/services/screens.h"

namespace host {

class QtScreens final : public services::Screens {
 public:
  services::Display primaryDisplay() const override;
  std::vector<services::Display> allDisplays() const override;
};

}  // namespace host
