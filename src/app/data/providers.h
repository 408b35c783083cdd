#pragma once
// The providers of event data: the repository, the content key every list refetches on,
// the reader's scope and rank period, and one future provider per list.
#include <QPair>
#include <memory>

#include "app/data/inputs.h"
#include "app/data/repo.h"
#include "app/data/scope.h"
#include "platform/state/state.h"

namespace data {

inline const auto repoProvider = state::provider([](state::Ref& ref) {
  state::Container* c = &ref.container();
  return std::make_shared<Repo>(*ref.read(dbProvider),
                                [c] { return c->read(contentSettingsProvider); });
});

// Language key and country, "en|US": dependents hear of it only when the text changes.
inline const auto contentKeyProvider = state::provider([](state::Ref& ref) {
  const ContentSettings s = ref.watch(contentSettingsProvider);
  return s.lang + QLatin1Char('|') + s.country;
});

// Rows of home and feed blocks: 12 in Korean, else 10 (read, not watched).
int rowLimit(state::Ref& ref);
// A page of the paged lists: 30 in Korean, else 20.
int pageSize(state::Ref& ref);

class ScopeNotifier : public state::Notifier<Scope> {
 public:
  Scope build(state::Ref& ref) override;
  void set(Scope scope);
};
class RankPeriodNotifier : public state::Notifier<RankPeriod> {
 public:
  RankPeriod build(state::Ref& ref) override;
  void set(RankPeriod period);
};
inline const auto scopeProvider = state::notifierProvider<ScopeNotifier>();
inline const auto rankPeriodProvider = state::notifierProvider<RankPeriodNotifier>();

using CategoryBlocks = QList<QPair<QString, QList<EventItem>>>;
using FlowDates = QHash<QString, QList<QDate>>;

extern const state::Family<QString, state::FutureProvider<EventItem>> eventProvider;
extern const state::FutureProvider<QList<RankItem>> homeRankingProvider;
extern const state::FutureProvider<QList<RankItem>> rankingProvider;
extern const state::FutureProvider<QList<EventItem>> homeLiveProvider;
extern const state::FutureProvider<QList<EventItem>> homeLeadProvider;
extern const state::FutureProvider<CategoryBlocks> homeCategoriesProvider;
extern const state::FutureProvider<QList<EventItem>> concludedProvider;
extern const state::FutureProvider<QList<EventItem>> classicsProvider;
extern const state::FutureProvider<QList<OnThisDay>> onThisDayProvider;
// Keyed by (kind, value): kind "tag" reads by tag, anything else by person.
extern const state::Family<QPair<QString, QString>, state::FutureProvider<QList<EventItem>>>
    collectionProvider;
extern const state::FutureProvider<QStringList> popularPeopleProvider;
extern const state::FutureProvider<QStringList> popularTagsProvider;
extern const state::FutureProvider<SiteStats> siteStatsProvider;
// Keyed by flowKey(ids); never fails (an empty map instead).
extern const state::Family<QString, state::FutureProvider<FlowDates>> flowDatesProvider;

}  // namespace data
