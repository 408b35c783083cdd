#pragma once
// Waiting for quiet: the event loop runs until nothing is pending. Without GoogleTest, so
// benchmarks and the harness can use it; tests use settled() (settle.h).
#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <optional>

namespace backend {
// Defined with the backend client; a test binary without the client has no requests.
[[gnu::weak]] int openRequests();
}  // namespace backend

namespace prefs {
// Defined with the preference store; a test binary without it has no writes.
[[gnu::weak]] int writesInFlight();
}  // namespace prefs

namespace testsupport {

namespace detail {

inline int openRequests() {
  return &backend::openRequests != nullptr ? backend::openRequests() : 0;
}
inline int storeWrites() { return &prefs::writesInFlight != nullptr ? prefs::writesInFlight() : 0; }

// Counts what the application delivers between two markers, and names the first few.
class EventCounter final : public QObject {
 public:
  static QEvent::Type markerType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
  }
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == markerType()) {
      markerSeen = true;
      return false;
    }
    if (++events <= 3) {
      seen += QStringLiteral(" %1(%2)")
                  .arg(QString::fromLatin1(target->metaObject()->className()))
                  .arg(int(event->type()));
    }
    return false;
  }
  void reset() {
    events = 0;
    markerSeen = false;
    seen.clear();
  }
  int events = 0;
  bool markerSeen = false;
  QString seen;
};

// Animations still to finish; one that loops for ever is part of the page, not pending.
inline int runningAnimations() {
  int running = 0;
  const auto count = [&running](const QObject* root) {
    for (const QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>()) {
      if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1 && !a->group()) {
        ++running;
      }
    }
  };
  count(QCoreApplication::instance());
  for (const QWidget* w : QApplication::topLevelWidgets()) count(w);
  return running;
}

}  // namespace detail

// Runs the event loop until two rounds in a row deliver no event, no backend request is
// open, no preference write runs and no animation runs; deferred deletes run too. Timers
// that are not yet due are not waited for: time is the fake clock's. Returns what was still
// pending at the end of `ms`, or nothing once settled. Without `countRequests`, open
// requests (ones a test holds on purpose) do not count as pending.
inline std::optional<QString> settleWithin(int ms, bool countRequests = true) {
  detail::EventCounter counter;
  QCoreApplication::instance()->installEventFilter(&counter);
  QObject marker;
  const QDeadlineTimer deadline(ms);
  int quietRounds = 0;
  std::optional<QString> pending;
  while (true) {
    counter.reset();
    QCoreApplication::postEvent(&marker, new QEvent(detail::EventCounter::markerType()),
                                Qt::LowEventPriority);
    while (!counter.markerSeen && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const int requests = countRequests ? detail::openRequests() : 0;
    const int animations = detail::runningAnimations();
    const int writes = detail::storeWrites();
    if (counter.markerSeen && counter.events == 0 && requests == 0 && animations == 0 &&
        writes == 0) {
      if (++quietRounds == 2) {
        pending.reset();
        break;
      }
      continue;
    }
    quietRounds = 0;
    QStringList what;
    if (!counter.markerSeen || counter.events > 0) {
      what << QStringLiteral("events still coming (%1 in the last round:%2)")
                  .arg(counter.events)
                  .arg(counter.seen);
    }
    if (requests > 0) what << QStringLiteral("%1 backend request(s) open").arg(requests);
    if (animations > 0) what << QStringLiteral("%1 animation(s) running").arg(animations);
    if (writes > 0) what << QStringLiteral("%1 preference write(s) running").arg(writes);
    pending = what.join(QStringLiteral(", "));
    if (deadline.hasExpired()) break;
    // An answer or a write comes from another thread: give it the processor rather than spin.
    if (counter.events == 0) QThread::msleep(1);
  }
  QCoreApplication::instance()->removeEventFilter(&counter);
  QCoreApplication::removePostedEvents(&marker);
  return pending;
}

}  // namespace testsupport
