/*
 * Chooses what the home screen shows out of the ranking and the event lists, without touching
 * widgets or providers. The lead is picked first, since the live list has to leave it out, and
 * photos are given out last, over the events that made it onto the page.
 */
#include "app/features/home/home_logic.h"

#include <QSet>

#include "app/browse/photo_pick.h"

namespace home {

HomeView deriveHome(const QList<data::RankItem>& ranking, const QList<data::EventItem>& leadEvents,
                    const QList<data::EventItem>& liveEvents,
                    const QList<data::EventItem>& concluded, bool wide) {
  HomeView v;
  for (const data::EventItem& e : leadEvents)
    if (e.summary.size() >= kLeadSummaryMin) v.candidates.append(e);
  // A long enough summary is preferred, but without one the first lead event still serves.
  if (!v.candidates.isEmpty())
    v.lead = v.candidates.first();
  else if (!leadEvents.isEmpty())
    v.lead = leadEvents.first();
  if (v.lead) {
    // Ranks count from 1, so index 0 becomes 1; a lead missing from the ranking keeps 0.
    for (qsizetype i = 0; i < ranking.size(); ++i) {
      if (ranking[i].event_id == v.lead->id) {
        v.leadRank = int(i) + 1;
        break;
      }
    }
  }
  const int cap = wide ? 8 : 4;
  // Candidates fill the live list before the live events do, and an id found in both appears once.
  QSet<QString> taken;
  if (v.lead) taken.insert(v.lead->id);
  const QList<data::EventItem>* sources[] = {&v.candidates, &liveEvents};
  for (const QList<data::EventItem>* source : sources) {
    for (const data::EventItem& e : *source) {
      if (v.live.size() >= cap) break;
      if (taken.contains(e.id)) continue;
      taken.insert(e.id);
      v.live.append(e);
    }
  }
  v.endings = concluded.mid(0, 4);
  const QList<data::EventItem> photoOrder = v.live + v.endings;
  v.photos = browse::assignPhotos(photoOrder, kPhotoLimit);
  v.photoList = browse::photosInOrder(photoOrder, v.photos);
  return v;
}

}  // namespace home
