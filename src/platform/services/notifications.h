#pragma once
// Desktop notifications: shown with an id, told when the user clicks one.
#include <QCoro/QCoroTask>
#include <QString>

namespace services {

struct Notice {
  QString id;  // the caller's identifier, reported back on a click
  QString title;
  QString body;  // plain text
  bool silent = false;
  // A notice of the same kind replaces the one shown before, in place (none: it stands
  // alone).
  QString kind;
};

class NotificationListener {
 public:
  virtual ~NotificationListener() = default;
  virtual void onNotificationClick(const QString& id) = 0;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Throws ServiceError when the desktop offers no notification service.
  virtual QCoro::Task<void> setup(QString appName) = 0;
  // Throws ServiceError when the notice could not be shown.
  virtual QCoro::Task<void> show(Notice notice) = 0;
  virtual void addListener(NotificationListener* listener) = 0;
  virtual void removeListener(NotificationListener* listener) = 0;
};

}  // namespace services
