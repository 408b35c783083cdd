/*
 * Each edit goes the same way: the current record makes a new one, commit publishes it, starts the
 * write to the device and restarts a countdown, and push sends it to the account when that runs
 * out. sync works the other way, fetching the account's copy and then adopting it, sending the
 * device's or leaving both alone. The two meet in uploadTimer_, which is set just while an edit
 * waits to be uploaded. build has to run first, as it fills in the store, clock and account that
 * the rest use.
 */
#include "app/desktop/mini/mini_prefs_store.h"

#include <QTimer>

#include "app/data/auth/auth.h"
#include "app/data/mini_device.h"
#include "app/data/time_limit.h"
#include "app/desktop/error_text.h"
#include "app/desktop/mini/mini_rules.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"

namespace desktop {
namespace {

const QString kKey = QString::fromLatin1(kPrefMiniPrefs);

QString userIdOf(const data::AuthState& auth) { return auth.user ? auth.user->id : QString(); }

// Not awaited by the commit; a failure, at once or on the disk, is logged.
QCoro::Task<void> saveLocal(prefs::Store* store, QString text) {
  try {
    auto stored = store->setString(kKey, std::move(text));
    co_await std::move(stored);
  } catch (...) {
    services::debugLog(QStringLiteral("popup save: ") + errorText(std::current_exception()));
  }
}

}  // namespace

MiniPrefs MiniPrefsNotifier::build(state::Ref& ref) {
  store_ = ref.read(data::prefsProvider);
  clock_ = ref.read(data::clockProvider);
  account_ = std::make_shared<data::AccountRepo>(ref.read(data::accountRepoProvider));
  guard_ = std::make_unique<QObject>();
  std::weak_ptr<state::detail::NotifierBase> weak = shared_from_this();
  ref.listen(data::authProvider,
             [this, weak](const std::optional<data::AuthState>& prev, const data::AuthState& next) {
               const QString id = userIdOf(next);
               // Signing out, or a new auth state for the same user, starts no sync; going from no
               // user to "a", or from "a" to "b", does.
               if (id.isEmpty() || (prev && userIdOf(*prev) == id)) return;
               if (weak.lock()) sync();
             });
  if (!userIdOf(ref.read(data::authProvider)).isEmpty()) {
    // Runs from the event loop once build has returned its record; disposal destroys guard_ and
    // with it this call.
    QTimer::singleShot(0, guard_.get(), [this, weak] {
      if (weak.lock()) sync();
    });
  }
  ref.onDispose([this] {
    // An upload still waiting is dropped here, not sent, so flush has to come before disposal.
    uploadTimer_.reset();
    guard_.reset();
  });
  return readLocal(store_);
}

data::Instant MiniPrefsNotifier::now() const {
  return data::Instant::fromMicros(clock_->nowMicros());
}

void MiniPrefsNotifier::change(const Json& changes) {
  commit(state().patch(changes, "custom", now()));
}
void MiniPrefsNotifier::applyPreset(const QString& name) {
  commit(state().applyPreset(name, now()));
}
void MiniPrefsNotifier::setQuiet(const MiniPrefs::QuietChange& change) {
  commit(state().setQuiet(change, now()));
}
void MiniPrefsNotifier::moveSection(int index, int delta) {
  commit(state().moveSection(index, delta, now()));
}
void MiniPrefsNotifier::bumpLines(const QString& key, int delta) {
  commit(state().bumpLines(key, delta, now()));
}

void MiniPrefsNotifier::commit(MiniPrefs record) {
  setState(record);
  saveLocal(store_, record.encode());
  std::weak_ptr<state::detail::NotifierBase> weak = shared_from_this();
  // Replacing the timer restarts the wait: edits at 0, 500 and 900 ms lead to one upload, of the
  // last record, at 2900 ms.
  uploadTimer_ = clock_->singleShot(kUploadDelayMs, [this, weak, record] {
    if (!weak.lock()) return;
    uploadTimer_.reset();
    push(record);
  });
}

QCoro::Task<void> MiniPrefsNotifier::reset() {
  auto self = shared_from_this();
  commit(state().reset(now()));
  auto cleared = data::MiniDeviceStore::update(
      [](const data::MiniDevice& device) { return device.cleared(); }, store_);
  co_await std::move(cleared);
}

QCoro::Task<bool> MiniPrefsNotifier::push(MiniPrefs record) {
  const std::shared_ptr<data::AccountRepo> account = account_;  // outlives a disposal
  try {
    const QString userId = account->userId();
    if (userId.isEmpty()) co_return true;
    // The limit itself still passes: 7600 units are sent, 7601 are not.
    if (record.encode().size() > kUploadLimit) co_return true;
    auto pushed = account->pushPopup(userId, record.toJson());
    co_await std::move(pushed);
  } catch (...) {
    services::debugLog(QStringLiteral("popup upload: ") + errorText(std::current_exception()));
  }
  co_return true;
}

QCoro::Task<void> MiniPrefsNotifier::flush() {
  if (!uploadTimer_) co_return;
  auto self = shared_from_this();
  // Cancelled before the push, or the countdown could send the same record again.
  uploadTimer_.reset();
  services::Clock& clock = *clock_;
  auto upload = push(state());
  auto limited = data::withTimeLimit(std::move(upload), kFlushLimitMs, clock);
  co_await std::move(limited);
}

QCoro::Task<void> MiniPrefsNotifier::sync() {
  auto self = shared_from_this();  // the notifier outlives this sync
  const std::shared_ptr<data::AccountRepo> account = account_;
  try {
    const QString userId = account->userId();
    if (userId.isEmpty()) co_return;
    auto read = account->popupPrefs(userId);
    const Json remote = co_await std::move(read);
    if (!mounted()) co_return;
    // Read after the row has come, so an edit made meanwhile takes part.
    const bool stored = hasLocal(store_);
    // With nothing stored this is the defaults, which is why `stored` is passed on separately.
    const MiniPrefs local = readLocal(store_);
    switch (pickMiniSync(stored, local.at(), remote)) {
      case MiniSyncPick::takeRemote: {
        const MiniPrefs taken = MiniPrefs::normalize(remote);
        // A waiting upload holds the record just replaced and would overwrite the account's copy
        // with it.
        uploadTimer_.reset();
        setState(taken);
        // Saved directly, since commit would schedule an upload of what has just come from the
        // account.
        auto saved = store_->setString(kKey, taken.encode());
        co_await std::move(saved);
        break;
      }
      case MiniSyncPick::pushLocal: {
        auto pushed = push(local);
        co_await std::move(pushed);
        break;
      }
      case MiniSyncPick::none:
        break;
    }
  } catch (...) {
    services::debugLog(QStringLiteral("popup sync: ") + errorText(std::current_exception()));
  }
}

bool MiniPrefsNotifier::hasLocal(prefs::Store* store) {
  // Broken text still counts as a record here, though readLocal turns it into the defaults.
  return store && store->getString(kKey).has_value();
}

MiniPrefs MiniPrefsNotifier::readLocal(prefs::Store* store) {
  if (!store) return MiniPrefs::defaults();
  return MiniPrefs::decode(store->getString(kKey));
}

}  // namespace desktop
