/*
 * Builds the settings panel as a child widget holding the callback for closing it.
 */
#include "app/desktop/mini_settings.h"

namespace desktop {

MiniSettings::MiniSettings(std::function<void()> close, QWidget* parent)
    : QWidget(parent), close_(std::move(close)) {
  setObjectName(QStringLiteral("mini-settings"));
}

}  // namespace desktop
