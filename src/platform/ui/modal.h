#pragma once
// Dialogs and bottom sheets drawn inside the window over a scrim, with awaitable results.
// Esc, a click outside the panel, or the window going away close them with no result; the
// content closes them with a value through closeModal(). After the co_await, check that
// the caller's view still exists (QPointer) before touching it.
#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <coroutine>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace ui {

enum class ModalKind { dialog, sheet };

struct ModalOptions {
  ModalKind kind = ModalKind::dialog;
  qreal maxHeightFraction = 0.85;                   // of the window's height (sheets)
  int maxWidth = 560;                               // dialogs; sheets use 640
  std::optional<QColor> background = std::nullopt;  // none: the style's surface
};

class ModalHost : public QWidget {
  Q_OBJECT
 public:
  struct State {
    std::optional<QVariant> result;
    bool done = false;
    std::coroutine_handle<> waiter;
  };

  // Covers `window` and takes ownership of `content`.
  ModalHost(QWidget* window, QWidget* content, const ModalOptions& options);
  ~ModalHost() override;

  QWidget* content() const { return content_; }
  QWidget* panel() const { return panel_; }
  const ModalOptions& options() const { return options_; }
  // Ends the modal (once); none means closed without a result.
  void finish(std::optional<QVariant> result);
  std::shared_ptr<State> state() const { return state_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QWidget* panel_;
  QWidget* content_;
  ModalOptions options_;
  std::shared_ptr<State> state_;
  QPointer<QWidget> previousFocus_;
};

// Awaits a host's end: its result, or none.
struct ModalAwaiter {
  std::shared_ptr<ModalHost::State> state;
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
  std::optional<QVariant> await_resume() const { return state->result; }
};

// Opens `content` as a modal over parent's window and waits for its result.
QCoro::Task<std::optional<QVariant>> showModal(QWidget* parent, QWidget* content,
                                               ModalOptions options);
QCoro::Task<std::optional<QVariant>> showDialog(QWidget* parent, QWidget* content);
QCoro::Task<std::optional<QVariant>> showBottomSheet(
    QWidget* parent, QWidget* content, qreal maxHeightFraction = 0.85,
    std::optional<QColor> background = std::nullopt);

// From inside a modal's content: close it with a value, or without one.
void closeModal(QWidget* inside, const QVariant& result);
void dismissModal(QWidget* inside);
ModalHost* modalHostOf(QWidget* inside);  // the innermost host around a widget, or null

// A result as T: none when there was none or it does not convert.
template <class T>
std::optional<T> resultAs(const std::optional<QVariant>& result) {
  if (!result || !result->canConvert<T>()) return std::nullopt;
  return result->value<T>();
}

}  // namespace ui
