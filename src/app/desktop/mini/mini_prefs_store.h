#pragma once
// The running app's mini window's preferences: the one place that changes them. Kept on the device
// under "quillet.popup.v1" and, while someone is signed in, in the account's `user_prefs`
// row, where the copy with the later `at` wins. Uploads wait for 2 s of calm, so a dragged
// slider sends one upload, and a record longer than 7,600 characters stays on the device.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <memory>
#include <optional>

#include "app/data/account.h"
#include "app/desktop/mini/mini_prefs.h"
#include "platform/services/timer.h"
#include "platform/state/state.h"

namespace prefs {
class Store;
}

namespace desktop {

class MiniPrefsNotifier : public state::Notifier<MiniPrefs> {
 public:
  static constexpr int kUploadDelayMs = 2000;
  static constexpr int kFlushLimitMs = 3000;
  static constexpr qsizetype kUploadLimit = 7600;  // UTF-16 code units of the JSON text

  MiniPrefs build(state::Ref& ref) override;

  void change(const Json& changes);
  void applyPreset(const QString& name);
  void setQuiet(const MiniPrefs::QuietChange& change);
  void moveSection(int index, int delta);
  void bumpLines(const QString& key, int delta);
  // Back to the defaults, and the device record loses its place, size and hotkeys.
  QCoro::Task<void> reset();
  // Uploads a pending change at once (at quit), waiting at most kFlushLimitMs.
  QCoro::Task<void> flush();
  // Reconciles the device's record with the account's; never fails.
  QCoro::Task<void> sync();

  // Whether the device holds a record at all; no store (early start-up) counts as nothing
  // stored.
  static bool hasLocal(prefs::Store* store);
  // The device's record, or the defaults.
  static MiniPrefs readLocal(prefs::Store* store);

 private:
  void commit(MiniPrefs record);
  // True once the upload is done or skipped; failures are logged.
  QCoro::Task<bool> push(MiniPrefs record);
  data::Instant now() const;

  prefs::Store* store_ = nullptr;
  services::Clock* clock_ = nullptr;
  std::shared_ptr<data::AccountRepo> account_;
  std::unique_ptr<QObject> guard_;  // context of the scheduled first sync
  std::unique_ptr<services::Timer> uploadTimer_;
};

inline const auto miniPrefsProvider = state::notifierProvider<MiniPrefsNotifier>();

}  // namespace desktop
