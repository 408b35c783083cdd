#pragma once
// The main window's place and size across starts, kept in the XDG state folder
// ($XDG_STATE_HOME/quillet/window.json, else ~/.local/state/quillet/window.json). The mini
// shape keeps its own bounds elsewhere: nothing is written while `paused` says so.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace desktop {

QString windowStatePath();
// The saved frame position and client size; none when missing or unreadable.
std::optional<QRect> loadWindowBounds(const QString& path);
QString saveWindowBounds(const QString& path, const QRect& bounds);  // an error text, or empty

// Where the main window opens: the saved bounds when enough of them show on one of
// `screens` (their available areas), else the saved size (or `standard`) centred on
// `primary`; the size is at least `minimum`.
QRect placeMainWindow(const std::optional<QRect>& saved, const QList<QRect>& screens,
                      const QRect& primary, QSize standard, QSize minimum);

// Places `window` from the saved bounds (unless `place` is false: a start in another shape),
// then keeps them: shortly after each move or resize and when the application quits.
class WindowMemory final : public QObject {
 public:
  static constexpr int kSaveDelayMs = 500;

  WindowMemory(QWidget* window, QString path, QSize standard, QSize minimum, bool place = true);
  void setPaused(std::function<bool()> paused) { paused_ = std::move(paused); }
  // Writes the window's current bounds now (unless paused, minimised or maximised).
  void save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QString path_;
  QTimer timer_;
  std::function<bool()> paused_;
};

}  // namespace desktop
