/*
 * Loads one kind of event list page by page. The build fetches the first page and loadMore appends
 * further ones, both through fetch, which picks the repository call from the kind. A generation
 * counter ties a running loadMore to the list it started from, so a late answer cannot land in a
 * rebuilt one.
 */
#include "app/data/event_list.h"

#include <QSet>

namespace data {

QCoro::Task<QList<EventItem>> EventListNotifier::fetch(int offset) {
  state::Ref& r = ref();
  const int size = pageSize(r);
  const Scope scope = r.read(scopeProvider);
  const std::shared_ptr<Repo> repo = r.read(repoProvider);
  // Options are named: a temporary inside a co_await expression is destroyed twice by g++ 12.
  if (kind_ == QLatin1String("live")) {
    const FeedOptions live{.live = true, .offset = offset};
    co_return co_await repo->feed(size, scope, live);
  }
  if (kind_ == QLatin1String("concluded")) co_return co_await repo->concluded(size, scope, offset);
  if (kind_ == QLatin1String("classic")) co_return co_await repo->classics(size, scope, offset);
  if (kind_.startsWith(QLatin1String("cat:"))) {
    const QString category = kind_.mid(4);
    if (isCategoryKey(category)) {
      const FeedOptions one{.category = category, .offset = offset};
      co_return co_await repo->feed(size, scope, one);
    }
  }
  co_return QList<EventItem>{};
}

QCoro::Task<EventPage> EventListNotifier::build(state::Ref& ref) {
  ref.watch(contentKeyProvider);
  ref.watch(scopeProvider);
  ref.onDispose([this] { ++generation_; });
  auto self = shared_from_this();  // the build may outlive the provider
  const int size = pageSize(ref);
  QList<EventItem> first = co_await fetch(0);
  // A full page is taken to mean that more may follow; a list ending exactly on a page boundary
  // costs one extra fetch, which comes back empty.
  const bool more = first.size() >= size;
  co_return EventPage{std::move(first), more, false, false};
}

QCoro::Task<void> EventListNotifier::loadMore(bool autoLoad) {
  auto self = shared_from_this();
  const state::AsyncValue<EventPage> current = state();  // runs a pending rebuild first
  const EventPage* page = current.valueOrNull();
  if (!page || current.isLoading() || !page->hasMore || page->loadingMore ||
      (autoLoad && page->failed))
    co_return;
  const EventPage before = *page;
  const quint64 generation = generation_;
  const int size = pageSize(ref());
  setData(before.copyWith(true, false));
  QList<EventItem> rows;
  try {
    rows = co_await fetch(int(before.loaded.size()));
  } catch (...) {
    // A failure keeps the loaded rows and hasMore. The failed mark stops scrolling from retrying,
    // while an explicit loadMore still can.
    if (generation == generation_ && mounted()) setData(before.copyWith(false, true));
    co_return;
  }
  if (generation != generation_ || !mounted()) co_return;  // rebuilt or dropped meanwhile
  EventPage next = before.copyWith(false, false);
  // The list may shift between two fetches, so a page can repeat events already loaded; repeats
  // are skipped by id, within the new page too.
  QSet<QString> seen;
  for (const EventItem& e : before.loaded) seen.insert(e.id);
  for (const EventItem& e : rows) {
    if (seen.contains(e.id)) continue;
    seen.insert(e.id);
    next.loaded.append(e);
  }
  // Judged by rows fetched, not rows added, so a full page of repeats does not end the list.
  next.hasMore = rows.size() >= size;
  setData(std::move(next));
}

}  // namespace data
