/*
 * Builds an outlined button by handing the shared Button a fixed style in which the minimum height
 * alone varies, and passes the expanded state to the accessibility layer, at construction and
 * again on later calls.
 */
#include "app/features/map_section/cz_ghost_button.h"

#include "platform/ui/accessibility.h"

namespace mapsection {
namespace {

widgets::ButtonStyle ghostStyle(int height) {
  widgets::ButtonStyle st;
  st.padding = QMarginsF(16, 8, 16, 8);
  st.minWidth = 0;
  st.minHeight = height;
  st.radius = 8;
  st.outlinedLabel = ui::TextStyle{.family = QString::fromLatin1(core::kFontFamily),
                                   .pixelSize = 15,
                                   .weight = 700,
                                   .letterSpacing = -0.2};
  st.lineHeight = 1.3;
  return st;
}

}  // namespace

CzGhostButton::CzGhostButton(QString label, std::function<void()> onPressed, int height,
                             std::optional<bool> expanded, QString icon, QWidget* parent)
    : Button(std::move(label), widgets::ButtonKind::outlined, std::move(onPressed), std::move(icon),
             1, parent, ghostStyle(height)) {
  // The optional keeps three cases apart: open, closed, and no such state at all.
  setExpanded(expanded);
}

void CzGhostButton::setExpanded(std::optional<bool> expanded) {
  ui::setAccessibleExpanded(this, expanded);
}

}  // namespace mapsection
