#pragma once
// Opens web pages in the browser and "mailto:" addresses in the mail program; anything else
// (file:, custom schemes, javascript:) is refused. The in-app view opens the browser too.
#include <QUrl>
#include <functional>

#include "platform/services/url_launcher.h"

namespace host {

class DesktopUrlLauncher final : public services::UrlLauncher {
 public:
  using Opener = std::function<bool(const QUrl&)>;
  // Without an opener, QDesktopServices::openUrl.
  explicit DesktopUrlLauncher(Opener opener = {});

  static bool isAllowed(const QUrl& url);
  bool openUrl(const QUrl& url, services::LaunchMode mode) override;

 private:
  Opener opener_;
};

}  // namespace host
