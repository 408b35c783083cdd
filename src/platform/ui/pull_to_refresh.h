#pragma once
// Pull to refresh for a scroll area: overscrolling at the top past a threshold (wheel,
// touchpad or a drag on the viewport), or F5 / Ctrl+R in the window, runs an async callback
// once at a time while a small progress indicator shows. A throwing callback stops it too.
#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>

#include <functional>

#include <qcoro/qcorotask.h>

namespace services {
class Clock;
}

namespace ui {

class RefreshIndicator;

class PullToRefresh : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<QCoro::Task<void>()>;
  static constexpr qreal kThreshold = 100;  // pixels of overscroll
  static constexpr int kWheelNotch = 60;    // pixels per wheel notch without pixel deltas
  static constexpr int kIdleResetMs = 400;  // overscroll pauses longer than this start over

  // Owned by `area`. The pauses that end a gesture are measured on `clock`.
  PullToRefresh(QAbstractScrollArea* area, Callback onRefresh, const services::Clock& clock);

  bool isRefreshing() const { return running_; }
  QWidget* indicator() const;
  // Runs the callback unless it is running already.
  QCoro::Task<void> refresh();
  void trigger();  // refresh() without waiting

 signals:
  void refreshStarted();
  void refreshFinished(bool ok);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool atTop() const;
  void addOverscroll(qreal pixels);

  QPointer<QAbstractScrollArea> area_;
  QPointer<QWidget> viewport_;  // the one watched, kept apart from the area (see eventFilter)
  Callback onRefresh_;
  RefreshIndicator* indicator_;
  bool running_ = false;
  qreal overscroll_ = 0;
  bool spent_ = false;  // this gesture already refreshed
  const services::Clock& clock_;
  std::optional<qint64> lastOverscrollMicros_;
  std::optional<qreal> dragStartY_;
};

}  // namespace ui
