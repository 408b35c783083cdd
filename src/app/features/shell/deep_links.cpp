/*
 * Maps links of the app's scheme to routes and filters out quick repeats. A caller takes the route
 * from widgetRoute(), passes it to accept(), and then asks isPushedRoute() how to open it.
 */
#include "app/features/shell/deep_links.h"

#include <QStringList>

#include "app/core/tab_prefs.h"
#include "app/widgets/routes.h"

namespace shell {
namespace {

bool isEventId(const QString& text) {
  if (text.size() != 36) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u'-')) return false;
  }
  return true;
}

}  // namespace

std::optional<QString> widgetRoute(const QUrl& uri) {
  if (uri.scheme() != QLatin1String("quillet")) return std::nullopt;
  const QStringList segments = uri.path().split(u'/', Qt::SkipEmptyParts);
  const QString host = uri.host();
  if (host == QLatin1String("event")) {
    if (segments.isEmpty() || !isEventId(segments.front())) return std::nullopt;
    return widgets::eventRoute(segments.front());
  }
  if (host != QLatin1String("open")) return std::nullopt;
  const QString first = segments.value(0);
  if (first == QLatin1String("ranking")) return QStringLiteral("/ranking");
  if (first == QLatin1String("live")) return QStringLiteral("/live");
  if (first == QLatin1String("following") || first == QLatin1String("tracking")) {
    return QStringLiteral("/tracking");
  }
  if (first == QLatin1String("cat") && core::isCategoryKey(segments.value(1))) {
    return widgets::categoryRoute(segments.value(1));
  }
  return QStringLiteral("/");
}

bool LinkRepeatGuard::accept(const QString& route, qint64 nowMicros) {
  // The division drops fractions: the same route after 2.9 s counts as 2 and is refused, after 3.0
  // s it passes. A refused repeat leaves the stored time alone, so it does not lengthen the wait.
  const qint64 wholeSecs = (nowMicros - lastMicros_) / 1'000'000;
  if (route == lastRoute_ && wholeSecs < kRepeatSecs) return false;
  lastRoute_ = route;
  lastMicros_ = nowMicros;
  return true;
}

bool isPushedRoute(const QString& route) {
  return route.startsWith(QLatin1String("/event/")) || route.startsWith(QLatin1String("/list/"));
}

}  // namespace shell
