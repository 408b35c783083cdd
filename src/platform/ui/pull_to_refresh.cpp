#include "platform/ui/pull_to_refresh.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

#include "platform/services/clock.h"
#include "platform/ui/reduced_motion.h"
#include "platform/ui/ui_style.h"

namespace ui {

// A small spinning arc on a surface disc; still when motion is reduced.
class RefreshIndicator : public QWidget {
 public:
  explicit RefreshIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("refresh-indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(32, 32);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
      angle_ = (angle_ + 8) % 360;
      update();
    });
    hide();
  }

  void start() {
    place();
    show();
    raise();
    if (!reducedMotion()) timer_.start();
  }
  void stop() {
    timer_.stop();
    hide();
  }
  void place() {
    if (auto* p = parentWidget()) move((p->width() - width()) / 2, 12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(uiStyle().line, 1));
    p.setBrush(uiStyle().surface);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QPen arc(uiStyle().ink, 2.5);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    p.drawArc(QRectF(rect()).adjusted(8, 8, -8, -8), -angle_ * 16, 270 * 16);
  }

 private:
  QTimer timer_;
  int angle_ = 0;
};

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, Callback onRefresh,
                             const services::Clock& clock)
    : QObject(area),
      area_(area),
      viewport_(area->viewport()),
      onRefresh_(std::move(onRefresh)),
      indicator_(new RefreshIndicator(area)),
      clock_(clock) {
  area->viewport()->installEventFilter(this);
  area->installEventFilter(this);
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
    auto* shortcut = new QShortcut(keys, area, nullptr, nullptr, Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &PullToRefresh::trigger);
  }
}

QWidget* PullToRefresh::indicator() const { return indicator_; }

bool PullToRefresh::atTop() const {
  const QScrollBar* bar = area_ ? area_->verticalScrollBar() : nullptr;
  return !bar || bar->value() <= bar->minimum();
}

void PullToRefresh::addOverscroll(qreal pixels) {
  const qint64 now = clock_.nowMicros();
  const bool sameGesture =
      lastOverscrollMicros_ && now - *lastOverscrollMicros_ <= qint64(kIdleResetMs) * 1000;
  lastOverscrollMicros_ = now;
  if (!sameGesture) {
    overscroll_ = 0;
    spent_ = false;
  }
  // One pull, one refresh: the rest of a long wheel turn or fling is ignored until it pauses.
  if (running_) spent_ = true;
  if (spent_) return;
  overscroll_ += pixels;
  if (overscroll_ >= kThreshold) {
    overscroll_ = 0;
    spent_ = true;
    trigger();
  }
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
  // Compared as plain objects, never through the area: while the area is torn down its
  // children still send events here, and by then it is no scroll area any more.
  if (watched == parent() && event->type() == QEvent::Resize) indicator_->place();
  if (!viewport_ || watched != static_cast<QObject*>(viewport_.data())) return false;
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* e = static_cast<QWheelEvent*>(event);
      const qreal dy = !e->pixelDelta().isNull() ? e->pixelDelta().y()
                                                 : e->angleDelta().y() / 120.0 * kWheelNotch;
      // Only a pull that starts at the top counts; scrolling that reaches it does not.
      if (dy > 0 && atTop()) {
        addOverscroll(dy);
      } else {
        overscroll_ = 0;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton && atTop()) dragStartY_ = e->position().y();
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (dragStartY_ && (e->buttons() & Qt::LeftButton) &&
          e->position().y() - *dragStartY_ >= kThreshold) {
        dragStartY_.reset();
        trigger();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      dragStartY_.reset();
      break;
    default:
      break;
  }
  return false;
}

void PullToRefresh::trigger() { refresh(); }

QCoro::Task<void> PullToRefresh::refresh() {
  if (running_ || !onRefresh_) co_return;
  running_ = true;
  indicator_->start();
  emit refreshStarted();
  QPointer<PullToRefresh> self(this);
  // The callback is copied into this frame: the area may go away while it runs.
  Callback callback = onRefresh_;
  bool ok = true;
  try {
    co_await callback();
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  running_ = false;
  indicator_->stop();
  emit refreshFinished(ok);
}

}  // namespace ui

#include "moc_pull_to_refresh.cpp"
