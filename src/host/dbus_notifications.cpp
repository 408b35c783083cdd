#include "host/dbus_notifications.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <algorithm>

#include "platform/services/errors.h"

namespace host {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The icon and the desktop entry share the program's name (both installed with it).
const QString kAppIcon = QStringLiteral("quillet");
const QString kDesktopEntry = QStringLiteral("quillet");
// Servers show the "default" action as the click on the notice itself, rarely as a button,
// so its label is almost never seen and the host keeps one.
const QString kDefaultActionLabel = QStringLiteral("Open");

services::ServiceError notifyFailure(const QString& message) {
  return services::ServiceError(QStringLiteral("notifications"), message);
}

QDBusMessage method(const QString& name) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, name);
}

}  // namespace

DbusNotifications::DbusNotifications() = default;

DbusNotifications::~DbusNotifications() = default;

// On first use, not when made: connecting to the session bus (or failing to find one) waits
// for the bus, and the host makes this before the window's first frame.
QDBusConnection DbusNotifications::bus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) throw notifyFailure(QStringLiteral("no session bus"));
  if (!listening_) {
    listening_ = true;
    // Connected by the service name, QtDBus lets through only signals from its current owner:
    // another program on the bus cannot click our notices.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
  }
  return bus;
}

QCoro::Task<void> DbusNotifications::setup(QString appName) {
  QDBusConnection bus = this->bus();
  QDBusPendingReply<QStringList> reply =
      co_await bus.asyncCall(method(QStringLiteral("GetCapabilities")));
  if (reply.isError()) throw notifyFailure(reply.error().message());
  appName_ = appName;
  bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
  actions_ = reply.value().contains(QStringLiteral("actions"));
}

QCoro::Task<void> DbusNotifications::show(services::Notice notice) {
  QDBusConnection bus = this->bus();
  QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                    {QStringLiteral("desktop-entry"), kDesktopEntry}};
  if (notice.silent) {
    hints.insert(QStringLiteral("suppress-sound"), true);
  } else {
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
  }
  // Without the "actions" capability the notice still shows; it just cannot be clicked.
  const QStringList actions =
      actions_ ? QStringList{QStringLiteral("default"), kDefaultActionLabel} : QStringList();
  // The server puts a notice of the same kind in the place of the one before.
  const uint replaces = notice.kind.isEmpty() ? 0 : byKind_.value(notice.kind, 0);
  QDBusMessage call = method(QStringLiteral("Notify"));
  call << appName_ << replaces << kAppIcon << notice.title
       << (bodyMarkup_ ? notice.body.toHtmlEscaped() : notice.body) << actions << hints << int(-1);
  QDBusPendingReply<uint> reply = co_await bus.asyncCall(call);
  if (reply.isError()) throw notifyFailure(reply.error().message());
  if (replaces != 0 && replaces != reply.value()) shown_.remove(replaces);
  shown_.insert(reply.value(), notice.id);
  if (!notice.kind.isEmpty()) byKind_.insert(notice.kind, reply.value());
}

void DbusNotifications::addListener(services::NotificationListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void DbusNotifications::removeListener(services::NotificationListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void DbusNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
  const auto it = shown_.constFind(serverId);
  if (it == shown_.constEnd() || actionKey != QLatin1String("default")) return;
  const QString id = it.value();
  const auto listeners = listeners_;
  for (services::NotificationListener* listener : listeners) listener->onNotificationClick(id);
}

void DbusNotifications::onClosed(uint serverId, uint) {
  shown_.remove(serverId);
  for (auto it = byKind_.begin(); it != byKind_.end();) {
    it = it.value() == serverId ? byKind_.erase(it) : std::next(it);
  }
}

}  // namespace host

#include "moc_dbus_notifications.cpp"
