#pragma once
// "/settings/notify": the signed-in user's notification preferences (delivery, digest time,
// quiet hours) and the per-event switches. A save shows its value at once and takes the
// backend's answer, or rolls back to what was shown before; saves are not serialised, so
// the last answer or rollback decides.
#include <QCoro/QCoroTask>
#include <QTime>
#include <optional>

#include "app/data/tracking/notify_prefs.h"
#include "app/data/tracking/track_repo.h"
#include "platform/router/route.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

class QVBoxLayout;

namespace settings {

// A tappable line: a label, a time in the heading style and a chevron.
class TimeRow : public ui::TapTarget {
 public:
  TimeRow(const QString& label, const QString& time, QWidget* parent = nullptr);
  QString time() const { return time_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void applyMargins();
  QString time_;
};

// Where the picker opens for a stored "H:M" text: an hour outside 0-23 or unreadable gives
// 8, a minute outside 0-59, missing or unreadable gives 0.
QTime pickerStart(const QString& current);
// "HH:MM".
QString timeText(QTime t);

class NotifySettingsScreen : public state::ConsumerWidget {
 public:
  explicit NotifySettingsScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  // What the page shows: the last save's value, else the loaded preferences.
  std::optional<data::NotifyPrefs> shown() const { return shown_; }
  // Shows `shown` with the one change at once, sends that value with the zone, then shows
  // the answer, or `shown` again with a message when it fails.
  QCoro::Task<void> save(data::NotifyPrefs shown, data::NotifyPrefsChange change);
  // The picker at `current`; the chosen time as "HH:MM", or none when dismissed.
  QCoro::Task<std::optional<QString>> pickTime(QString current);

 protected:
  void rebuild() override;

 private:
  QWidget* signedOutBody();
  QWidget* prefsBody(const data::NotifyPrefs& p, const std::vector<data::TrackRow>* rows);
  QCoro::Task<void> pickAndSave(data::NotifyPrefs shown, int which);
  QCoro::Task<void> setEventNotify(QString eventId, bool on);

  QVBoxLayout* bodyHolder_;
  QWidget* body_ = nullptr;
  std::optional<data::NotifyPrefs> local_;
  std::optional<data::NotifyPrefs> shown_;
  QString lastUser_;
};

QWidget* buildNotifySettingsScreen(state::Container& container, const router::RouteState& state);

}  // namespace settings
