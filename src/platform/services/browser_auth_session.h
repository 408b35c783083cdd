#pragma once
// Sign-in in the system browser: opens a start address and waits for the browser to come
// back with a link of the app's own scheme.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace services {

class BrowserAuthSession {
 public:
  // The code of the ServiceError thrown when the user (or the time limit) ends the wait.
  static constexpr const char* kCanceled = "CANCELED";

  virtual ~BrowserAuthSession() = default;
  // The full callback address. Throws ServiceError: kCanceled on cancel() or timeout, or
  // another code when the browser cannot be opened. One session at a time; a new one
  // cancels the one before.
  virtual QCoro::Task<QUrl> authenticate(QUrl start, QString callbackScheme) = 0;
  virtual void cancel() = 0;
  virtual bool isWaiting() const = 0;
};

}  // namespace services
