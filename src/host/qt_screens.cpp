/*
 * Asks QGuiApplication anew on every call and keeps no state, so screens plugged in or removed
 * need no handling here.
 */
#include "host/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/services/errors.h"

namespace host {

namespace {
services::Display toDisplay(const QScreen* screen) {
  // A 1920x1080 screen with a 30-pixel panel on top gives size 1920x1080, visible position (0, 30)
  // and visible size 1920x1050.
  const QRect available = screen->availableGeometry();
  return services::Display{screen->name(), screen->geometry().size(), available.topLeft(),
                           available.size()};
}
}  // namespace

services::Display QtScreens::primaryDisplay() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen this throws, while allDisplays answers an empty list.
  if (!screen) throw services::ServiceError(QStringLiteral("screens"), QStringLiteral("none"));
  return toDisplay(screen);
}

std::vector<services::Display> QtScreens::allDisplays() const {
  std::vector<services::Display> displays;
  for (const QScreen* screen : QGuiApplication::screens()) displays.push_back(toDisplay(screen));
  return displays;
}

}  // namespace host
