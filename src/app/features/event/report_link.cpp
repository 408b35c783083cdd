/*
 * Builds a report mail's address and passes it to the URL launcher reached from a given object;
 * with no launcher, nothing happens.
 */
#include "app/features/event/report_link.h"

#include "app/data/inputs.h"
#include "app/widgets/url_open.h"
#include "platform/services/registry.h"

namespace eventpage {

QUrl reportMailto(const QString& address, const QString& label, const QString& title,
                  const QString& eventId) {
  const QString subject = QLatin1Char('[') + label + QStringLiteral("] ") + title;
  // The second line feed leaves a blank line between the id and what the sender types.
  return widgets::mailtoWith(address, subject,
                             QStringLiteral("event: ") + eventId + QStringLiteral("\n\n"));
}

void openReport(const QObject* from, const QUrl& mailto) {
  if (services::UrlLauncher* launcher = data::servicesOf(from).urlLauncher())
    launcher->openUrl(mailto, services::LaunchMode::PlatformDefault);
}

}  // namespace eventpage
