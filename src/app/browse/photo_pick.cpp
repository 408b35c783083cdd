/*
 * Hands out photos in list order, so an earlier event's pick narrows what later ones can get, then
 * reads the picks back in event order.
 */
#include "app/browse/photo_pick.h"

#include <QSet>

namespace browse {

QHash<QString, data::Photo> assignPhotos(const QList<data::EventItem>& events, int limit) {
  QHash<QString, data::Photo> out;
  if (limit <= 0) return out;
  QSet<QString> used;
  for (const data::EventItem& e : events) {
    if (out.size() >= limit) break;
    QList<data::Photo> left =
        data::photoCandidates(e.category, e.countries, e.memorial, e.sensitive, e.title);
    left.removeIf([&](const data::Photo& p) { return used.contains(p.asset); });
    // An event with no unused candidate gets no entry and does not count towards the limit.
    if (left.isEmpty()) continue;
    // Unsigned arithmetic wraps, so an id of any length gives a repeatable index: "ab" hashes to
    // 97 * 31 + 98 = 3105, which with 4 photos left picks index 1.
    quint32 hash = 0;
    for (const QChar c : e.id) hash = hash * 31u + c.unicode();
    const data::Photo& pick = left[qsizetype(hash % quint32(left.size()))];
    used.insert(pick.asset);
    out.insert(e.id, pick);
  }
  return out;
}

QList<data::Photo> photosInOrder(const QList<data::EventItem>& events,
                                 const QHash<QString, data::Photo>& map) {
  QList<data::Photo> out;
  QSet<QString> seen;
  for (const data::EventItem& e : events) {
    auto it = map.constFind(e.id);
    if (it == map.cend() || seen.contains(e.id)) continue;
    seen.insert(e.id);
    out.append(*it);
  }
  return out;
}

}  // namespace browse
