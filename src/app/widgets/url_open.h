#pragma once
// Opens an outside web address in the browser through the URL launcher service of the world
// `from` (a view or a widget inside one) is in; anything but http and https is refused.
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace widgets {

bool isWebAddress(const QUrl& url);
bool openExternal(const QObject* from, const QUrl& url);

// "mailto:" + address with the subject (and the body when given) URI-component encoded, so no
// text can add a mail header.
QUrl mailtoWith(const QString& address, const QString& subject,
                const std::optional<QString>& body = std::nullopt);

}  // namespace widgets
