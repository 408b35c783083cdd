#include "app/data/auth/link_dispatcher.h"

#include "platform/backend/auth.h"
#include "platform/services/app_links.h"

namespace data {

LinkDispatcher::LinkDispatcher(backend::Auth& auth, services::AppLinks& links, QObject* parent)
    : QObject(parent), auth_(auth) {
  connect(&links, &services::AppLinks::linkReceived, this, &LinkDispatcher::dispatch);
  if (const auto first = links.initialLink()) dispatch(*first);
}

void LinkDispatcher::onAppLink(std::function<void(const QUrl&)> handler) {
  appLink_ = std::move(handler);
  if (!appLink_) return;
  const QList<QUrl> early = std::exchange(early_, {});
  for (const QUrl& link : early) appLink_(link);
}

void LinkDispatcher::dispatch(const QUrl& link) {
  if (backend::Auth::isCallbackLink(link)) {
    // A browser sign-in that waits takes its own callback; the client completes reset
    // links and drops the rest.
    auth_.handleLink(link);
    return;
  }
  if (appLink_) {
    appLink_(link);
  } else {
    early_.append(link);
  }
}

}  // namespace data

#include "moc_link_dispatcher.cpp"
