#pragma once
// The message host of a window: one floating snack bar at a time over the window's
// content. A new message replaces the shown one at once; each hides after its duration.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace ui {

class TextBlock;

class MessageArea : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultDuration{4000};

  // The area of the window holding `context`, made on first use.
  static MessageArea* of(QWidget* context);

  void show(const QString& text, std::chrono::milliseconds duration = kDefaultDuration);
  void hideMessage();
  bool isShowing() const { return !isHidden(); }
  QString currentText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit MessageArea(QWidget* window);
  void place();

  TextBlock* label_;
  QTimer timer_;
};

// Shows `text` on the message area of `context`'s window (the `toast` of the views).
void toast(QWidget* context, const QString& text);

// The application-wide host for code without a widget: the app registers its main window.
void setRootMessenger(QWidget* window);
MessageArea* rootMessenger();  // null when none is registered or it is gone
// Shows on the root messenger when one is there; returns whether it was shown.
bool rootToast(const QString& text);

}  // namespace ui
