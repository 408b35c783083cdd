#pragma once
// Opens an outside address: a page in the browser, a "mailto:" in the mail program.
#include <QUrl>

namespace services {

enum class LaunchMode { PlatformDefault, ExternalApplication, InAppBrowserView };

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // True when the address was handed to a program; false when refused or nothing took it.
  virtual bool openUrl(const QUrl& url, LaunchMode mode = LaunchMode::PlatformDefault) = 0;
};

}  // namespace services
