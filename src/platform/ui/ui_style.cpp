#include "platform/ui/ui_style.h"

namespace ui {
namespace {
UiStyle& slot() {
  static UiStyle style;
  return style;
}
}  // namespace

const UiStyle& uiStyle() { return slot(); }

void setUiStyle(const UiStyle& style) {
  slot() = style;
  emit uiStyleNotifier()->changed();
}

UiStyleNotifier* uiStyleNotifier() {
  static auto* notifier = new UiStyleNotifier;  // lives as long as the process
  return notifier;
}

}  // namespace ui

#include "moc_ui_style.cpp"
