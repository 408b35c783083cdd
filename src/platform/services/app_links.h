#pragma once
// Links of the app's own scheme ("quillet://...") that started the program or were handed
// to it later (from the browser, or from a second start).
#include <QObject>
#include <QUrl>
#include <optional>

namespace services {

class AppLinks : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The link the program was started with, if any.
  std::optional<QUrl> initialLink() const { return initial_; }
  void setInitialLink(std::optional<QUrl> link) { initial_ = std::move(link); }
  // Host side: a link arrived while running.
  void deliver(const QUrl& link) { emit linkReceived(link); }

 signals:
  void linkReceived(const QUrl& link);

 private:
  std::optional<QUrl> initial_;
};

}  // namespace services
