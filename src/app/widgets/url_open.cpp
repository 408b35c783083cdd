#include "app/widgets/url_open.h"

#include "app/data/inputs.h"
#include "platform/services/registry.h"

namespace widgets {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool openExternal(const QUrl& url) {
  if (!isWebAddress(url)) return false;
  services::UrlLauncher* launcher = data::platformServices().urlLauncher();
  return launcher && launcher->openUrl(url, services::LaunchMode::ExternalApplication);
}

}  // namespace widgets
