/*
 * Connects the screens to Repo: future providers call one repository operation each and hand on
 * its result, while two notifiers keep the reader's scope and rank period in the preferences.
 * Lists built with listProvider reload when the content key changes and, where asked, when the
 * scope does; those built with plainProvider watch neither. The home lead is the exception that
 * chains two steps, taking its ids from the home ranking and then reading those events.
 */
#include "app/data/providers.h"

#include <QSet>

namespace data {
namespace {

// Preference keys under which the choices are stored; renaming one makes readers fall back to the
// default.
const QString kScopeKey = QStringLiteral("scope");
const QString kRankPeriodKey = QStringLiteral("rankPeriod");

// Reads without watching, so a caller isn't rerun by this alone; the lists that use rowLimit
// reload through the content key they watch.
bool korean(state::Ref& ref) {
  return ref.read(contentSettingsProvider).lang == QLatin1String("ko");
}

std::shared_ptr<Repo> repo(state::Ref& ref) { return ref.read(repoProvider); }

// A future provider that watches the content key (and optionally the scope) and yields what
// `load` returns.
template <class T, class F>
state::FutureProvider<T> listProvider(bool watchScope, F load) {
  // The lambda's captures live in the closure, not in the coroutine frame, so both are used before
  // the first suspension. Keep any new use of them ahead of an await.
  return state::FutureProvider<T>([watchScope, load](state::Ref& ref) -> QCoro::Task<T> {
           ref.watch(contentKeyProvider);
           // Stays empty for lists that don't follow the scope, and Repo then adds no scope
           // filter.
           std::optional<Scope> scope;
           if (watchScope) scope = ref.watch(scopeProvider);
           co_return co_await load(ref, scope);
         })
      .autoDispose();
}

// For data that doesn't depend on language, country or scope: a change of those settings doesn't
// reload it.
template <class T, class F>
state::FutureProvider<T> plainProvider(F load) {
  return state::FutureProvider<T>(
             [load](state::Ref& ref) -> QCoro::Task<T> { co_return co_await load(ref); })
      .autoDispose();
}

}  // namespace

int rowLimit(state::Ref& ref) { return korean(ref) ? 12 : 10; }
int pageSize(state::Ref& ref) { return korean(ref) ? 30 : 20; }

Scope ScopeNotifier::build(state::Ref& ref) {
  auto name = ref.read(prefsProvider)->getString(kScopeKey);
  // A missing preference and a stored name that scopeFromName doesn't know both end as home.
  return (name ? scopeFromName(*name) : std::nullopt).value_or(Scope::home);
}

void ScopeNotifier::set(Scope scope) {
  // The state changes at once, without waiting for the write to finish.
  ref().read(prefsProvider)->setString(kScopeKey, scopeName(scope));  // not awaited
  setState(scope);
}

RankPeriod RankPeriodNotifier::build(state::Ref& ref) {
  auto name = ref.read(prefsProvider)->getString(kRankPeriodKey);
  // Same fallback as the scope: nothing stored, or an unknown name, gives live.
  return (name ? rankPeriodFromName(*name) : std::nullopt).value_or(RankPeriod::live);
}

void RankPeriodNotifier::set(RankPeriod period) {
  ref().read(prefsProvider)->setString(kRankPeriodKey, rankPeriodName(period));
  setState(period);
}

const state::Family<QString, state::FutureProvider<EventItem>> eventProvider =
    state::futureFamily<QString, EventItem>([](state::Ref& ref,
                                               const QString& id) -> QCoro::Task<EventItem> {
      ref.watch(contentKeyProvider);
      co_return co_await repo(ref)->event(id);
    }).autoDispose();

// Passes neither period nor scope, so the home ranking is the live one whatever the reader picked
// on the ranking screen.
const state::FutureProvider<QList<RankItem>> homeRankingProvider = listProvider<QList<RankItem>>(
    false, [](state::Ref& ref, std::optional<Scope>) { return repo(ref)->ranking(); });

const state::FutureProvider<QList<RankItem>> rankingProvider =
    listProvider<QList<RankItem>>(true, [](state::Ref& ref, std::optional<Scope> scope) {
      // Watched here and not in listProvider, because this is the one list that reloads when the
      // rank period changes.
      const RankPeriod period = ref.watch(rankPeriodProvider);
      return repo(ref)->ranking(period, scope);
    });

const state::FutureProvider<QList<EventItem>> homeLiveProvider =
    listProvider<QList<EventItem>>(true, [](state::Ref& ref, std::optional<Scope> scope) {
      return repo(ref)->feed(rowLimit(ref), scope, {.live = true});
    });

const state::FutureProvider<QList<EventItem>> homeLeadProvider =
    state::FutureProvider<QList<EventItem>>([](state::Ref& ref) -> QCoro::Task<QList<EventItem>> {
      // Waits for the ranking that homeRankingProvider loads instead of requesting one of its own.
      const QList<RankItem> ranking = co_await ref.future(homeRankingProvider);
      QStringList ids;
      // At most the first eight ranks; a ranking of five gives five ids.
      for (qsizetype i = 0; i < std::min<qsizetype>(8, ranking.size()); ++i)
        ids.append(ranking[i].event_id);
      const QList<EventItem> events = co_await repo(ref)->byIds(ids);
      // byIds asks for no particular order, so the events are put back into rank order here. An id
      // that came back without an event is skipped, which can leave fewer than eight.
      QList<EventItem> ordered;
      for (const QString& id : ids) {
        auto it = std::find_if(events.begin(), events.end(),
                               [&](const EventItem& e) { return e.id == id; });
        if (it != events.end()) ordered.append(*it);
      }
      co_return ordered;
    }).autoDispose();

const state::FutureProvider<CategoryBlocks> homeCategoriesProvider =
    listProvider<CategoryBlocks>(true, [](state::Ref& ref, std::optional<Scope> scope) {
      return repo(ref)->byCategory(rowLimit(ref), scope);
    });

const state::FutureProvider<QList<EventItem>> concludedProvider =
    listProvider<QList<EventItem>>(true, [](state::Ref& ref, std::optional<Scope> scope) {
      return repo(ref)->concluded(rowLimit(ref), scope);
    });

const state::FutureProvider<QList<EventItem>> classicsProvider =
    listProvider<QList<EventItem>>(true, [](state::Ref& ref, std::optional<Scope> scope) {
      return repo(ref)->classics(rowLimit(ref), scope);
    });

const state::FutureProvider<QList<OnThisDay>> onThisDayProvider = listProvider<QList<OnThisDay>>(
    true, [](state::Ref& ref, std::optional<Scope> scope) { return repo(ref)->onThisDay(scope); });

const state::Family<QPair<QString, QString>, state::FutureProvider<QList<EventItem>>>
    collectionProvider =
        state::futureFamily<QPair<QString, QString>, QList<EventItem>>(
            [](state::Ref& ref,
               const QPair<QString, QString>& key) -> QCoro::Task<QList<EventItem>> {
              ref.watch(contentKeyProvider);
              if (key.first == QLatin1String("tag"))
                co_return co_await repo(ref)->byTag(key.second);
              co_return co_await repo(ref)->byPerson(key.second);
            })
            .autoDispose();

const state::FutureProvider<QStringList> popularPeopleProvider = plainProvider<QStringList>(
    [](state::Ref& ref) { return repo(ref)->popular(QStringLiteral("popular_people")); });

const state::FutureProvider<QStringList> popularTagsProvider = plainProvider<QStringList>(
    [](state::Ref& ref) { return repo(ref)->popular(QStringLiteral("popular_tags")); });

const state::FutureProvider<SiteStats> siteStatsProvider =
    plainProvider<SiteStats>([](state::Ref& ref) { return repo(ref)->siteStats(); });

const state::Family<QString, state::FutureProvider<FlowDates>> flowDatesProvider =
    state::futureFamily<QString, FlowDates>([](state::Ref& ref,
                                               const QString& key) -> QCoro::Task<FlowDates> {
      // Splitting an empty text would give one empty id, so the empty key is answered before the
      // split.
      if (key.isEmpty()) co_return FlowDates{};
      const QStringList ids = key.split(QLatin1Char(','));
      try {
        co_return co_await repo(ref)->flowDates(ids);
      } catch (...) {
        // A failed read looks the same as having no dates, so a screen can show its events without
        // them.
        co_return FlowDates{};
      }
    }).autoDispose();

}  // namespace data
