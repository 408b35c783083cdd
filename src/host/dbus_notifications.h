#pragma once
// Desktop notifications over org.freedesktop.Notifications on the session bus.
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <vector>

#include "platform/services/notifications.h"

namespace host {

class DbusNotifications final : public QObject, public services::Notifications {
  Q_OBJECT
 public:
  DbusNotifications();
  ~DbusNotifications() override;

  QCoro::Task<void> setup(QString appName) override;
  QCoro::Task<void> show(services::Notice notice) override;
  void addListener(services::NotificationListener* listener) override;
  void removeListener(services::NotificationListener* listener) override;

 private slots:
  void onActionInvoked(uint serverId, const QString& actionKey);
  void onClosed(uint serverId, uint reason);

 private:
  QDBusConnection bus();  // throws without a session bus

  bool listening_ = false;  // the notice signals are connected
  QString appName_;
  bool bodyMarkup_ = false;      // the server reads markup in bodies: ours must be escaped
  bool actions_ = false;         // the server reports clicks
  QHash<uint, QString> shown_;   // server id -> the caller's notice id
  QHash<QString, uint> byKind_;  // a notice kind -> the server id of its last notice
  std::vector<services::NotificationListener*> listeners_;
};

}  // namespace host
