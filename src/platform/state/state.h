#pragma once
// The provider layer: shared state in providers, immutable values, views that watch them.
// Everything runs on the UI thread; asynchronous builds are QCoro tasks.
//
// Declaring app providers (once, at namespace scope):
//
//   inline const auto settingsProvider = state::notifierProvider<SettingsNotifier>();
//   inline const auto contentKeyProvider = state::provider([](state::Ref& ref) {
//     return ref.watch(settingsProvider, [](const AppSettings& s) { return s.contentKey(); });
//   });
//   inline const auto eventProvider = state::futureFamily<QString, EventItem>(
//       [](state::Ref& ref, const QString& id) -> QCoro::Task<EventItem> {
//         ref.watch(contentKeyProvider);  // refetch when the language or country changes
//         co_return co_await ref.read(repoProvider)->event(id);
//       }).autoDispose();
//
// Using them:
//
//   state::Container container(overrides);  // the composition root: the app's one world
//   class EventPage : public state::ConsumerWidget {  // made with &container
//     void rebuild() override {
//       const auto event = watch(eventProvider(id_));  // AsyncValue<EventItem>
//       spinner_->setVisible(event.isLoading() && !event.isRefreshing());
//       if (const EventItem* e = event.valueOrNull()) title_->setText(e->title);
//     }
//   };
//   co_await container.refresh(eventProvider(id));  // pull to refresh: invalidate and await
//
// Tests make their own container: state::Container c({repoProvider.overrideWithValue(fake)});
//
// Kinds: Provider<T> (provider), StateProvider<T> (stateProvider), FutureProvider<T>
// (futureProvider), NotifierProvider<N> (notifierProvider) for N : Notifier<T> or
// AsyncNotifier<T>, and families of each (family, futureFamily, notifierFamily).
// Providers are kept alive by default; `.autoDispose()` disposes one at the end of the
// event-loop turn in which its last watcher or listener left.
#include "platform/state/async_value.h"
#include "platform/state/consumer.h"
#include "platform/state/container.h"
#include "platform/state/errors.h"
#include "platform/state/family.h"
#include "platform/state/notifier.h"
#include "platform/state/providers.h"
#include "platform/state/ref.h"
#include "platform/state/subscription.h"
