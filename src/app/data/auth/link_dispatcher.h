#pragma once
// Every link of the app's scheme goes through here: sign-in results to the auth client,
// everything else to the shell's app links.
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

#include "platform/state/state.h"

namespace backend {
class Auth;
}
namespace services {
class AppLinks;
}

namespace data {

class LinkDispatcher : public QObject {
  Q_OBJECT
 public:
  // Takes the link the program started with and every later one from `links`.
  LinkDispatcher(backend::Auth& auth, services::AppLinks& links, QObject* parent = nullptr);

  // The shell's handler of the other links; links that came before it are handed over now.
  void onAppLink(std::function<void(const QUrl&)> handler);
  void dispatch(const QUrl& link);

 private:
  backend::Auth& auth_;
  std::function<void(const QUrl&)> appLink_;
  QList<QUrl> early_;
};

// The one dispatcher start-up makes; none in tests that do not route links.
inline const auto linkDispatcherProvider =
    state::provider([](state::Ref&) -> LinkDispatcher* { return nullptr; });

}  // namespace data
