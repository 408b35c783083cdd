#pragma once
// What the event page knows about its event's tracking, kept once per page (a child of the
// page, found again whenever a block asks): the state, the reference time for new records,
// the busy and checking flags and the poll of the latest-records check. The blocks that show
// it are rebuilt with the page; they follow `changed()`. Deleting the page deletes it, which
// stops a running poll without a message.
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/data/models.h"
#include "app/data/tracking/track_models.h"
#include "platform/state/state.h"

namespace services {
class Timer;
}
namespace data {
class TrackRepo;
}

namespace eventpage {

class EventScreen;

class TrackController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 4000;
  static constexpr int kMaxTicks = 75;
  static constexpr int kRefreshedSlackSeconds = 5;

  // The page's controller, made (and its first load started) on the first ask.
  static TrackController& of(EventScreen& page);
  ~TrackController() override;

  EventScreen& page() const { return *page_; }
  const std::optional<data::TrackState>& state() const { return state_; }
  std::optional<data::Instant> since() const { return since_; }
  bool busy() const { return busy_; }
  bool checking() const { return checking_; }
  bool signedIn() const { return signedIn_; }
  int ticks() const { return ticks_; }
  bool polling() const { return bool(poll_); }

  // A state the series panel got from its own change (or its rollback).
  void setState(data::TrackState state);

  // Reads the state again; a tracked event records this visit. Failures show nothing.
  QCoro::Task<void> loadTrack();
  // Starts or stops tracking, optimistically; refused while busy.
  QCoro::Task<void> toggleTrack();
  QCoro::Task<void> setNotify(bool on);
  // Asks the backend for the latest records of `event` and polls until they arrive.
  QCoro::Task<void> checkLatest(data::EventItem event);

 signals:
  void changed();

 private:
  explicit TrackController(EventScreen& page);
  void publish();
  void tick();
  QCoro::Task<void> pollOnce();
  QCoro::Task<void> finishCheck(bool refreshed);
  void endCheck();
  QCoro::Task<void> needLogin();

  EventScreen* page_;
  QString id_;
  std::shared_ptr<data::TrackRepo> repo_;
  std::optional<data::TrackState> state_;
  std::optional<data::Instant> since_;
  bool busy_ = false;
  bool checking_ = false;
  bool signedIn_ = false;
  std::unique_ptr<services::Timer> poll_;
  int ticks_ = 0;
  qint64 baseline_ = 0;
  data::Instant checkStart_;
  state::Subscription auth_;
};

}  // namespace eventpage
