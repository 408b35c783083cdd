#pragma once
// Browser sign-in over the system browser: the start address opens in the browser and the
// wait ends with the first app link of the callback scheme, on cancel(), or at the time limit
// (a closed browser tab cannot be seen).
#include <QPointer>
#include <memory>

#include "platform/services/app_links.h"
#include "platform/services/browser_auth_session.h"
#include "platform/services/clock.h"
#include "platform/services/url_launcher.h"

namespace services {

class LinkAuthSession final : public BrowserAuthSession {
 public:
  static constexpr int kTimeLimitMs = 10 * 60 * 1000;

  LinkAuthSession(UrlLauncher& launcher, AppLinks& links, Clock& clock,
                  int timeLimitMs = kTimeLimitMs);
  ~LinkAuthSession() override;

  QCoro::Task<QUrl> authenticate(QUrl start, QString callbackScheme) override;
  void cancel() override;
  bool isWaiting() const override;

  struct Wait;  // one pending sign-in

 private:
  void finish(const std::shared_ptr<Wait>& wait);

  UrlLauncher& launcher_;
  QPointer<AppLinks> links_;
  Clock& clock_;
  int timeLimitMs_;
  std::shared_ptr<Wait> current_;
};

}  // namespace services
