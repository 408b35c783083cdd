/*
 * Derives a source's display name, its archive mark and the address to open from its fields,
 * without keeping state. Opening goes through sourceTarget, so an address refused there does not
 * reach the browser.
 */
#include "app/features/event/sources.h"

#include "app/features/event/event_settings.h"
#include "app/widgets/url_open.h"

namespace eventpage {

QString sourceLabel(const data::Source& source) {
  if (!source.publisher.isEmpty()) return source.publisher;
  // Strict parsing rejects a malformed address instead of repairing it, and the raw text then
  // becomes the label.
  const QUrl url(source.url, QUrl::StrictMode);
  QString host = url.isValid() ? url.host() : QString();
  if (host.isEmpty()) return source.url;
  // The first "www." wherever it stands, as the label rule says; it is nearly always leading.
  const qsizetype at = host.indexOf(QLatin1String("www."));
  if (at >= 0) host.remove(at, 4);
  return host;
}

bool isArchived(const data::Source& source) {
  if (source.type == QLatin1String("archive")) return true;
  if (source.archive_url && !source.archive_url->isEmpty()) return true;
  // The host names are looked for in the whole address, not in its parsed host.
  return source.url.contains(QLatin1String(kWaybackHost), Qt::CaseInsensitive) ||
         source.url.contains(QLatin1String(kArchiveTodayHost), Qt::CaseInsensitive);
}

std::optional<QUrl> sourceTarget(const data::Source& source) {
  const bool hasArchive = source.archive_url && !source.archive_url->isEmpty();
  // An archive address that fails the web check gives no target; source.url is not tried in its
  // place.
  const QUrl url(hasArchive ? *source.archive_url : source.url, QUrl::StrictMode);
  if (!widgets::isWebAddress(url)) return std::nullopt;
  return url;
}

bool openSource(const QObject* from, const data::Source& source) {
  const std::optional<QUrl> target = sourceTarget(source);
  return target && widgets::openExternal(from, *target);
}

}  // namespace eventpage
