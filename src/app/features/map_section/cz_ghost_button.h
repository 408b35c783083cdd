#pragma once
// An outlined button in ink: radius 8, 16 x 8 of inner space, an optional leading glyph.
#include <functional>
#include <optional>

#include "app/widgets/button.h"

namespace mapsection {

class CzGhostButton : public widgets::Button {
 public:
  CzGhostButton(QString label, std::function<void()> onPressed, int height = 44,
                std::optional<bool> expanded = std::nullopt, QString icon = {},
                QWidget* parent = nullptr);
  void setExpanded(std::optional<bool> expanded);
};

}  // namespace mapsection
