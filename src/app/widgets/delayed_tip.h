#pragma once
// The one hover tooltip of the app: it shows after a delay of its own, counted on the app
// clock (the style's wake-up delay is fixed at about 700 ms and ignores ours), in a small
// window that accessibility tools do not announce.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace services {
class Timer;
}

namespace widgets {

class DelayedTip : public QObject {
 public:
  using TextOf = std::function<QString()>;

  DelayedTip(QWidget* owner, int delayMs);
  ~DelayedTip() override;

  // Hovering `owner` (entering it) starts the wait; leaving, pressing, hiding, moving or
  // resizing it ends it.
  // The text is read when the tip shows.
  static DelayedTip* attach(QWidget* owner, int delayMs, TextOf text);

  // The pointer rests at `globalPos` over something that reads `text`; the wait restarts
  // only when the text changes.
  void hover(const QString& text, QPoint globalPos);
  void leave();

  int delayMs() const { return delayMs_; }
  bool waiting() const { return bool(timer_); }
  // The text showing now, empty when none.
  QString shown() const;
  // The tip window while it shows (tests).
  static QWidget* window();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show();

  QPointer<QWidget> owner_;
  int delayMs_;
  TextOf textOf_;
  QString text_;
  QPoint at_;
  bool showing_ = false;
  std::unique_ptr<services::Timer> timer_;
};

}  // namespace widgets
