#pragma once
// Links of the app's scheme as app routes, and the guard that drops a repeated link.
#include <QString>
#include <QUrl>
#include <optional>

namespace shell {

// "quillet://event/<36-char id>" -> "/event/<id>"; "quillet://open/..." -> a section or
// "/"; anything else none.
std::optional<QString> widgetRoute(const QUrl& uri);

// Remembers the last route opened; the same route again within 3 whole seconds is a repeat.
class LinkRepeatGuard {
 public:
  static constexpr qint64 kRepeatSecs = 3;
  // True when the route should open (and is remembered as the last one).
  bool accept(const QString& route, qint64 nowMicros);

 private:
  QString lastRoute_;
  qint64 lastMicros_ = 946'684'800'000'000;  // 2000-01-01
};

// Pushed over the current page (returning leads back) rather than replacing it.
bool isPushedRoute(const QString& route);

}  // namespace shell
