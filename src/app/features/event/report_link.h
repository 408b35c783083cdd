#pragma once
// The closing note's "Report an error" mail.
#include <QString>
#include <QUrl>

namespace eventpage {

// "mailto:" + address, with the subject "[<label>] <title>" and the body "event: <id>" and
// two line feeds, both URI-component encoded so no text can add a mail header.
QUrl reportMailto(const QString& address, const QString& label, const QString& title,
                  const QString& eventId);
// Hands the mail to the URL launcher in its default mode; its outcome is ignored.
void openReport(const QObject* from, const QUrl& mailto);

}  // namespace eventpage
